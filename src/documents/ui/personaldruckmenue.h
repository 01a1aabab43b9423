#pragma once
// The print menu of the tab sheet "Personal" (PopupMenuDrucken), opened by a
// right click on the sheet where no control has a menu of its own. Each entry
// is one call of a handler the window owns: the employee picker, the employee
// sheet and the wage-tax certificate of the certificate panel.

#include <QMenu>
#include <functional>

#include "documents/berichtsrahmen.h"

class QAction;

namespace documents {

struct PersonalDruckdienste {
    // Shows the employee picker without waiting for it.
    std::function<void()> arbeitnehmerAuswaehlen;
    // Runs a report handler with the window's outputs and settings.
    std::function<void(const std::function<void(Berichtsumgebung&)>&)> lauf;
    // The print-only certificate of the current employee (the panel's Label437Click).
    std::function<void()> lohnsteuerbescheinigung;
};

class PersonalDruckmenue : public QMenu {
public:
    // The menu belongs to `tabSheet`, whose right clicks open it.
    PersonalDruckmenue(QWidget* tabSheet, PersonalDruckdienste dienste);

    void Arbeitnehmerauswhlen4Click();          // "Arbeitnehmer auswählen"
    void Personalblattdrucken1Click();          // "Personalblatt drucken"
    void LohnsteuerBescheinigungdrucken1Click();  // "Lohnsteuer-Bescheinigung drucken"

private:
    QAction* eintrag(const char* name, const QString& text, void (PersonalDruckmenue::*handler)());

    PersonalDruckdienste m_d;
};

}  // namespace documents
