#pragma once
// The printed documents of the employee pages: "Kinderliste drucken" on the
// page "Pflegeversicherung", the group "Formulare" (questionnaire for
// marginal employment, employer certificate) on the page of the personal
// data, and the group "Hinweis für Arbeitnehmer" with the remaining-leave
// notice on the page "Urlaub". The commands run the report handlers.

#include <QObject>
#include <functional>

#include "documents/berichtsrahmen.h"

class QSpinBox;
class QTabWidget;

namespace documents {

struct Personalberichtsdienste {
    // Runs a handler with the window's outputs and settings.
    std::function<void(const std::function<void(Berichtsumgebung&)>&)> lauf;
    // The main window's period (DateTimePickerVon, DateTimePickerBis).
    std::function<std::pair<QDate, QDate>()> zeitraum;
};

class Personalberichte : public QObject {
public:
    // Adds the commands to the pages of `pageControl2` (the employee pages);
    // a page that is missing gets none.
    Personalberichte(QTabWidget* pageControl2, Personalberichtsdienste dienste);

    void SpeedButton284Click();  // "Kinderliste drucken"
    void Label226Click();        // the questionnaire for marginal employment
    void Label613Click();        // "Arbeitgeberbescheinigung"
    void Label552Click();        // "Resturlaub Hinweis für das Jahr drucken"
    QSpinBox* SpinEditResturlaubhinweis() const { return m_jahr; }

private:
    Personalberichtsdienste m_d;
    QSpinBox* m_jahr = nullptr;
};

}  // namespace documents
