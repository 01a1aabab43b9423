#pragma once
// The payroll page's tabs "Arbeitszeiten" (the day-by-day time sheet of the
// current payroll in DBGridPlus2 with its import, recalculation and transfer
// into positions) and "Fehlzeiten" (the employee's absences in DBGridPlus11
// with the absence entry). The handlers delegate to the time-sheet logic
// (stundenzettel.h, zeitpositionen.h) and the absence entry of master data.

#include <QObject>
#include <functional>

class QComboBox;
class QDialog;
class QLabel;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace session {
class Session;
}

namespace payroll {

class Arbeitszeitseite : public QObject {
    Q_OBJECT
public:
    // Adds the two tabs to `PageControll`; `zeigePositionen` switches to the
    // tab "Positionen" and shows the current payroll's positions.
    Arbeitszeitseite(session::Session& session, QTabWidget* PageControll, std::function<void()> zeigePositionen);

    // Reloads both grids for the current payroll and employee.
    void aktualisiere();

    // How a dialog is shown; tests replace it to fill the dialog and answer.
    std::function<int(QDialog&)> zeigeModal;
    // Refreshes the main window's payroll list after a run over several payrolls.
    std::function<void()> aktualisiereListe;

public slots:
    void JLabel26Click();        // "1.) Arbeitszeiten einlesen aus :"
    void JLabel27Click();        // "2.) Arbeitszeiten in die Abrechnungspositionen übertragen"
    void JLabel59Click();        // the stored hours into the payrolls of the main window's period
    void Button3Click();         // "Berechnen"
    void SpeedButton157Click();  // "Tag einfügen"
    void SpeedButton119Click();  // "Tag löschen"
    void SpeedButton6Click();    // "Alle löschen"
    void SpeedButton188Click();  // "Feiertage löschen"
    void SpeedButton122Click();  // "Fehlzeitart einfügen"
    void DBGridPlus2DblClick();
    void Label363Click();        // "mehr"
    void Label364Click();        // "weniger"
    void Button15Click();        // "Runden auf Quarter Hours"
    void Label461Click();        // "Neue Fehlzeit für den gewählten Arbeitnehmer einfügen"

private:
    void zeigeZettel();
    void zeigeFehlzeiten();
    void zelleGeaendert(int zeile, int spalte);
    void fehlzeitGeaendert(int zeile, int spalte);
    void loescheFehlzeit();
    void meldeFehler(const QString& text);

    session::Session& m_s;
    QTabWidget* m_tabs;
    std::function<void()> m_zeigePositionen;
    QWidget* m_tabZeiten;
    QWidget* m_tabFehlzeiten;
    QWidget* m_kopf;  // Panel31
    QLabel* m_mehr;
    QLabel* m_weniger;
    QComboBox* m_quelle;
    QTableWidget* m_zettel;
    QTableWidget* m_fehlzeiten;
    bool m_fuellt = false;
};

}  // namespace payroll
