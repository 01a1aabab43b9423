// The print menu of the tab sheet "Personal" offscreen: its entries, the
// right click that opens it without waiting, and each entry reaching its
// handler; the employee sheet is read back from its printed pages.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "documents/ui/personaldruckmenue.h"
#include "dokumenttest.h"

namespace {

class PersonalDruckmenue : public dokumenttest::ListenTest {
protected:
    void SetUp() override {
        ListenTest::SetUp();
        if (HasFatalFailure()) return;
        auto* spalte = new QVBoxLayout(&blatt);
        feld = new QLabel(QStringLiteral("Nachname"), &blatt);
        spalte->addWidget(feld);
        blatt.resize(600, 400);
        documents::PersonalDruckdienste d;
        d.arbeitnehmerAuswaehlen = [this] { aufrufe << QStringLiteral("Auswahl"); };
        d.lauf = [this](const std::function<void(documents::Berichtsumgebung&)>& handler) {
            auto u = umgebung();
            handler(u);
        };
        d.lohnsteuerbescheinigung = [this] { aufrufe << QStringLiteral("Bescheinigung"); };
        menue = new documents::PersonalDruckmenue(&blatt, std::move(d));
    }
    QAction* eintrag(const char* name) { return dokumenttest::kind<QAction>(menue, name); }

    QWidget blatt;
    QLabel* feld = nullptr;
    documents::PersonalDruckmenue* menue = nullptr;
    QStringList aufrufe;
};

TEST_F(PersonalDruckmenue, Eintraege) {
    EXPECT_EQ(menue->objectName(), QStringLiteral("PopupMenuDrucken"));
    QStringList texte, namen;
    for (QAction* a : menue->actions())
        if (!a->isSeparator()) {
            texte << a->text();
            namen << a->objectName();
        }
    EXPECT_EQ(texte, (QStringList{QStringLiteral("Arbeitnehmer auswählen"), QStringLiteral("Personalblatt drucken"),
                                  QStringLiteral("Lohnsteuer-Bescheinigung drucken"), QStringLiteral("Liste drucken")}));
    EXPECT_EQ(namen, (QStringList{QStringLiteral("Arbeitnehmerauswhlen4"), QStringLiteral("Personalblattdrucken1"),
                                  QStringLiteral("LohnsteuerBescheinigungdrucken1"), QStringLiteral("Listedrucken1")}));
    // "Liste drucken" has no command: it cannot be chosen, and choosing it anyway does nothing.
    EXPECT_FALSE(eintrag("Listedrucken1")->isEnabled());
    eintrag("Listedrucken1")->trigger();
    EXPECT_TRUE(aufrufe.isEmpty());
    EXPECT_TRUE(druck.aufrufe.isEmpty());
}

// A right click on a field without a menu of its own opens the sheet's menu
// where the mouse is; the menu pops up and the call returns at once.
TEST_F(PersonalDruckmenue, RechtsklickOeffnetDasMenue) {
    blatt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
    const QPoint stelle(5, 5);
    QContextMenuEvent klick(QContextMenuEvent::Mouse, stelle, feld->mapToGlobal(stelle));
    QApplication::sendEvent(feld, &klick);
    EXPECT_TRUE(menue->isVisible());
    menue->hide();
    EXPECT_TRUE(aufrufe.isEmpty());
}

TEST_F(PersonalDruckmenue, JederEintragRuftSeinenHandler) {
    eintrag("Arbeitnehmerauswhlen4")->trigger();
    EXPECT_EQ(aufrufe, QStringList{QStringLiteral("Auswahl")});
    eintrag("LohnsteuerBescheinigungdrucken1")->trigger();
    EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("Auswahl"), QStringLiteral("Bescheinigung")}));

    // "Personalblatt drucken": the sheet of the current employee as the preview shows it.
    eintrag("Personalblattdrucken1")->trigger();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_EQ(druck.vorlage, QStringLiteral("personalblatt"));
    const QString seite = text();
    for (const char* erwartet : {"Personalstamm", "Muster", "Hauptstraße 5", "80331 München", "86095742719"})
        EXPECT_TRUE(seite.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << seite.toStdString();
    bild("personalblatt_popup");
}

}  // namespace
