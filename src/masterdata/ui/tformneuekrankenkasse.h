#pragma once
// "Eine neue Krankenkasse anlegen": the facts of a new fund, the rate search
// in the reference tables and the creation through LegeKrankenkasseAn. A
// refusal keeps the dialog open with its message.

#include <QDialog>
#include <functional>

#include "session/session.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace masterdata::ui {

class TFormNeueKrankenkasse : public QDialog {
    Q_OBJECT
public:
    TFormNeueKrankenkasse(session::Session& session, QWidget* parent = nullptr);
    qint64 angelegt() const { return m_angelegt; }

    // "Beitragssätze jetzt automatisch suchen": fills the rate edits.
    void SucheSaetze();
    // "Krankenkasse jetzt anlegen".
    void Anlegen();
    // "Prüflauf": the clean-up of rate rows left behind by a deleted fund.
    void PruefLaufClick();

    // "Betriebsnummer suchen": the company-number program (the main window's command).
    std::function<void()> betriebsnummernsuche;

private:
    void dummyGeaendert();
    session::Session& m_session;
    QLineEdit* m_name;
    QLineEdit* m_nummer;
    QDateEdit* m_ab;
    QLineEdit* m_betriebsnummer;
    QCheckBox* m_versorgung;
    QCheckBox* m_dummy;
    QCheckBox* m_mini;
    QCheckBox* m_normal;
    QCheckBox* m_rentner;
    QPushButton* m_suchen;
    QLabel* m_hinweis;
    QLabel* m_zusatzLabel;
    QLineEdit* m_zusatz;
    QLineEdit* m_u1[4];
    QLineEdit* m_e1[4];
    QLineEdit* m_u2[2];
    QLineEdit* m_e2[2];
    qint64 m_angelegt = 0;
};

}  // namespace masterdata::ui
