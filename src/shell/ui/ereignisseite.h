#pragma once
// The employee page's "Ereignisse": the current employee's logbook in
// DBGridPlus6, open entries blue and failed ones red, with "Aktualisieren",
// the manual entry "Arbeitnehmerdaten - Übertragung zufügen" (TFormUebertragung)
// a navigator (previous, next, delete) and "SV Meldung", which prints the
// notice a notice entry asks for and then sets it done. The data-transmission
// list belongs to the reports, which are not built: its button stays disabled.

#include <QWidget>
#include <functional>

#include "reporting/svmeldung.h"
#include "session/session.h"
#include "shell/ui/listen.h"

class QAction;
class QPushButton;
class QTableView;

namespace shell {

class EreignisModell : public TabellenModell {
    Q_OBJECT
public:
    EreignisModell(const Tabelle& tabelle, QObject* parent) : TabellenModell(tabelle, parent), m_tabelle(tabelle) {}
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const Tabelle& m_tabelle;
};

class EreignisSeite : public QWidget {
    Q_OBJECT
public:
    // Fills `seite` (TabSheetEreigniss of the employee page); follows the lists' reloads.
    EreignisSeite(session::Session& session, Hauptlisten& listen, QWidget* seite);

    QTableView* DBGridPlus6() const { return m_grid; }

    void SpeedButton217Click();  // "Aktualisieren"
    void SpeedButton177Click();  // "Arbeitnehmerdaten - Übertragung zufügen"
    void Vorheriger();
    void Naechster();
    void Loeschen();
    // "SV Meldung" and a double click on the list: the notice of the current entry.
    void Button13Click();

    // How a notice is shown, printed and written as PDF; set by the main window.
    reporting::Meldungsumgebung meldung;

    // "Offene Ereignisse" with its two entries: the windows of the open events
    // of all employees of the company and of all companies; set by the main
    // window (the entries stay disabled without).
    void setzeOffeneEreignisse(std::function<void()> personal, std::function<void()> mandanten);

private:
    void zeigeAn();
    int aktuelleZeile() const;

    session::Session& m_session;
    Hauptlisten& m_listen;
    EreignisModell* m_modell;
    QTableView* m_grid;
    std::vector<QPushButton*> m_schreibend;
    QAction* m_offenPersonal = nullptr;
    QAction* m_offenMandanten = nullptr;
};

}  // namespace shell
