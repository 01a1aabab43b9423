// The main window's hook of the social-insurance notices: the page
// "Meldungen" under "Lohnkonto".
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>

#include "fenstertest.h"

namespace {

class Meldungen : public fenstertest::Hauptfenster {};

TEST_F(Meldungen, SeiteMeldungenUnterLohnkonto) {
    starte();
    auto* reiter = kind<QTabWidget>("PageControlLohnkonto");
    ASSERT_NE(reiter, nullptr);
    auto* seite = kind<QWidget>("TabSheetMeldungen");
    ASSERT_NE(seite, nullptr);
    const int index = reiter->indexOf(seite);
    ASSERT_GE(index, 0);
    EXPECT_EQ(reiter->tabText(index), QStringLiteral("Meldungen"));
    auto* formular = kind<QPushButton>("SpeedButton10");
    ASSERT_NE(formular, nullptr);
    EXPECT_TRUE(formular->isEnabled());
    EXPECT_EQ(formular->text(), QStringLiteral("Meldung zur Sozialversicherung"));
    // The applications of the page are not built yet; the notice to a pension
    // scheme and the period lists are, with the choices they read.
    for (const char* name : {"SpeedButton49", "Label244", "Label181"}) {
        auto* k = kind<QPushButton>(name);
        ASSERT_NE(k, nullptr) << name;
        EXPECT_FALSE(k->isEnabled()) << name;
        EXPECT_EQ(k->toolTip(), QStringLiteral("noch nicht verfügbar")) << name;
    }
    for (const char* name : {"Label374", "Label362", "Label353", "Label371"}) {
        auto* k = kind<QPushButton>(name);
        ASSERT_NE(k, nullptr) << name;
        EXPECT_TRUE(k->isEnabled()) << name;
    }
    for (const char* name : {"CheckBoxBG_Jahr", "CheckBoxUVJahresmeldungAlle", "CheckBoxLKJahresauswertung", "CheckBox4"})
        EXPECT_NE(kind<QCheckBox>(name), nullptr) << name;
    EXPECT_TRUE(kind<QCheckBox>("CheckBoxBG_Jahr")->isChecked());
    EXPECT_FALSE(kind<QCheckBox>("CheckBox4")->isChecked());
    // The wage-tax certificate: printing, the runs for the transmission program and its start.
    ASSERT_NE(kind<QWidget>("PanelLohnsteuerbescheinigung"), nullptr);
    for (const char* name : {"SpeedButton180", "SpeedButton289", "SpeedButton348", "Image6"})
        EXPECT_TRUE(kind<QToolButton>(name)->isEnabled()) << name;
    // Without an employee the form says so instead of opening.
    klicke("SpeedButton10");
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Es ist kein Arbeitnehmer ausgewählt."));
}

}  // namespace
