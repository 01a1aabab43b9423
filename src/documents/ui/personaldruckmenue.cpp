#include "documents/ui/personaldruckmenue.h"

#include <QAction>

#include "documents/stammlisten.h"

namespace documents {

PersonalDruckmenue::PersonalDruckmenue(QWidget* tabSheet, PersonalDruckdienste dienste)
    : QMenu(tabSheet), m_d(std::move(dienste)) {
    setObjectName(QStringLiteral("PopupMenuDrucken"));
    eintrag("Arbeitnehmerauswhlen4", QStringLiteral("Arbeitnehmer auswählen"), &PersonalDruckmenue::Arbeitnehmerauswhlen4Click);
    addSeparator();
    eintrag("Personalblattdrucken1", QStringLiteral("Personalblatt drucken"), &PersonalDruckmenue::Personalblattdrucken1Click);
    eintrag("LohnsteuerBescheinigungdrucken1", QStringLiteral("Lohnsteuer-Bescheinigung drucken"),
            &PersonalDruckmenue::LohnsteuerBescheinigungdrucken1Click);
    // The entry has no command of its own; it is shown, but cannot be chosen.
    eintrag("Listedrucken1", QStringLiteral("Liste drucken"), nullptr)->setEnabled(false);
    // Children without a menu of their own pass their right click up to the sheet.
    tabSheet->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabSheet, &QWidget::customContextMenuRequested, this,
            [this, tabSheet](const QPoint& pos) { popup(tabSheet->mapToGlobal(pos)); });
}

QAction* PersonalDruckmenue::eintrag(const char* name, const QString& text, void (PersonalDruckmenue::*handler)()) {
    QAction* a = addAction(text);
    a->setObjectName(QLatin1String(name));
    if (handler) connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
}

void PersonalDruckmenue::Arbeitnehmerauswhlen4Click() {
    if (m_d.arbeitnehmerAuswaehlen) m_d.arbeitnehmerAuswaehlen();
}

void PersonalDruckmenue::Personalblattdrucken1Click() {
    if (m_d.lauf) m_d.lauf([](Berichtsumgebung& u) { Personalblatt1Click(u); });
}

void PersonalDruckmenue::LohnsteuerBescheinigungdrucken1Click() {
    if (m_d.lohnsteuerbescheinigung) m_d.lohnsteuerbescheinigung();
}

}  // namespace documents
