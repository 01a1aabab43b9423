#pragma once
// "Voraussichtliche Höhe der Beitragsschuld ermitteln": the estimate of the
// statement month from the amounts of the month before, by a percentage, by
// the change of the rates between the two months or by hand
// (TFormSchaetzungBetragsEingabe). The amounts stay in memory until the
// dialog closes with OK; the run then takes them over.

#include <QDialog>
#include <functional>
#include <vector>

#include "core/dialogs.h"

#include "reporting/lauf.h"
#include "reporting/schaetzung.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace session {
class Session;
}

namespace reporting::ui {

class TFormSchaetzungBetragsEingabe : public QDialog {
    Q_OBJECT
public:
    TFormSchaetzungBetragsEingabe(Betraege& betraege, core::Dialogs& dialogs, QWidget* parent = nullptr);
    void UebernehmenClick();

private:
    Betraege& m_b;
    core::Dialogs& m_dialogs;
    std::vector<std::pair<Feld, QLineEdit*>> m_felder;
};

class TFormSchaetzung : public QDialog {
    Q_OBJECT
public:
    TFormSchaetzung(session::Session& session, QWidget* parent = nullptr);

    // Shows the dialog over the statement row; true for OK, the row then holds the estimate.
    bool zeige(Nachweiszeile& zeile, const Schaetzvorgabe& vorgabe);
    // Fills the dialog as its show does (without running it).
    void bereite(const Nachweiszeile& zeile, const Schaetzvorgabe& vorgabe);
    const Nachweiszeile& zeile() const { return m_zeile; }

    void BitBtn1Click();  // "Ermittelte Beträge ändern"
    void BitBtn2Click();  // "Ermittelte Beträge auf Grund geänderten Beitragssätzen ändern"
    void Label3Click();   // "Ermittelte Beträge jetzt bearbeiten"

    // The hand entry; replaced in tests.
    std::function<bool(Betraege&)> betragsEingabe;
    // Opens the leaflet on the maker's site.
    std::function<void()> oeffneMerkblatt;

private:
    void zeigeBetraege();
    Beitragssaetze saetze(bool vorher) const;

    session::Session& m_session;
    Nachweiszeile m_zeile;
    Schaetzvorgabe m_vorgabe;
    bool schongeaendert = false;
    QLabel* m_labelDatum;
    QLabel* m_labelDatumVor;
    QSpinBox* m_spin;
    QWidget* m_panel9;
    QTableWidget* m_kasse;
    QTableWidget* m_betraege;
    struct Satzfeld {
        QString Beitragssaetze::*satz;
        QLineEdit* aktuell;
        QLineEdit* vorher;
    };
    std::vector<Satzfeld> m_saetze;
};

}  // namespace reporting::ui
