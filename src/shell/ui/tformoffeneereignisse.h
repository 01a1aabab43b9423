#pragma once
// "Offene Ereignisse  (Personalstamm)": the open events of all employees of the
// current company; "Offene Ereignisse / Mandantenstamm / Beitragsnachweise":
// those of all companies. Both live for the run and are shown without
// waiting; each show reads the list again. A double click or "Zum
// Arbeitnehmer" makes the row's company and employee current and shows the
// employee's "Ereignisse", where the notice is made.

#include <QDialog>
#include <functional>
#include <vector>

#include "session/session.h"
#include "shell/offeneereignisse.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace shell {

class OffeneEreignisseFenster : public QDialog {
    Q_OBJECT
public:
    // Reads the list again (also at each show); a failure is told and leaves it empty.
    void aktualisiere();
    // "Zum Arbeitnehmer" for the selected row; nothing without one.
    void geheZuAuswahl();

    QTableWidget* DBGridOffeneEreignisse() const { return m_liste; }
    const std::vector<OffenesEreignis>& zeilen() const { return m_zeilen; }

    // Makes company and employee current and shows the employee's logbook; set by the main window.
    std::function<void(qint64 mandant, qint64 personal)> geheZu;

protected:
    OffeneEreignisseFenster(session::Session& session, bool alleMandanten, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    session::Session& m_session;
    const bool m_alleMandanten;
    QTableWidget* m_liste;
    QLabel* m_anzahl;
    QPushButton* m_geheZu;
    std::vector<OffenesEreignis> m_zeilen;
};

class TFormOffeneEreignisse : public OffeneEreignisseFenster {
    Q_OBJECT
public:
    TFormOffeneEreignisse(session::Session& session, QWidget* parent);
};

class TFormOffeneEreignisseMandant : public OffeneEreignisseFenster {
    Q_OBJECT
public:
    TFormOffeneEreignisseMandant(session::Session& session, QWidget* parent);
};

}  // namespace shell
