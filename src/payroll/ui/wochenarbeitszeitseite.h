#pragma once
// "Wöchentliche Arbeitszeiten" of an employee: the weekly schedule in DBGrid14
// with its commands and the two results of the recalculation. The handlers
// delegate to wochenarbeitszeit.h.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QTableWidget;

namespace session {
class Session;
}

namespace payroll {

// The choice of the dialog "Wochentag hinzufügen".
struct NeueWochentage {
    std::vector<int> tage;  // 1 Monday … 7 Sunday
    QString von, bis;
};

struct WochenarbeitszeitUmgebung {
    // True while the employee's own pages hold unsaved changes.
    std::function<bool()> personalUngespeichert;
    // Saves those changes; false when they were refused (the refusal is shown).
    std::function<bool()> speicherePersonal;
    // After the employee's row changed: the pages show it anew.
    std::function<void()> personalNeuLaden;
    // The dialog "Wochentag hinzufügen"; nothing on cancel. Without it
    // "Tag einfügen" stays disabled.
    std::function<std::optional<NeueWochentage>()> waehleWochentage;
    // The dialog "Ruvezadezidir und Betriebsnummer ändern" for the current
    // employee, shown modally. Without it the special function stays disabled.
    std::function<void()> ruvezadezidirAendern;
};

class Wochenarbeitszeitseite : public QWidget {
    Q_OBJECT
public:
    Wochenarbeitszeitseite(session::Session& session, WochenarbeitszeitUmgebung umgebung, QWidget* parent = nullptr);

    // The current employee's schedule and results.
    void aktualisiere();

public slots:
    void Button2Click();          // "Zeiten neu berechnen"
    void JLabel28Click();         // "Tag hinzufügen"
    void SpeedButton147Click();   // "Tag löschen"
    void SpeedButton42Click();    // "Alle Zeiten löschen"
    void Label400Click();         // "Sonderfunktion : Angaben rückwirkend in den Abrechnungen ändern"

private:
    void zelleGeaendert(int zeile, int spalte);

    session::Session& m_s;
    WochenarbeitszeitUmgebung m_u;
    QTableWidget* m_grid;
    QLabel* m_stunden;
    QLabel* m_tage;
    bool m_fuellt = false;
};

}  // namespace payroll
