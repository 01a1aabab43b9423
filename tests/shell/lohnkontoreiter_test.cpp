// The pages of "Lohnkonto" in the started window highlight their own tab
// while shown; the tab of a page left is cleared.
#include <QTabBar>
#include <QTabWidget>

#include "fenstertest.h"

namespace {

class LohnkontoReiter : public fenstertest::Hauptfenster {};

TEST_F(LohnkontoReiter, GezeigteSeiteHebtIhrenReiterHervor) {
    starte();
    fenster->pageControl()->setCurrentWidget(kind<QWidget>("TabSheetLohnkonto"));
    auto* reiter = kind<QTabWidget>("PageControlLohnkonto");
    ASSERT_NE(reiter, nullptr);
    const char* seiten[] = {"TabSheetLohnkontoAuswertungen", "TabSheetMeldungen", "TabSheetBeitragsnachweis",
                            "TabSheetAuszahlung", "TabSheetLohnkontoZeiterfassung", "TabSheetLohnkontoLohnartenAnzeige"};
    auto farbe = [reiter](const char* name) {
        return reiter->tabBar()->tabTextColor(reiter->indexOf(reiter->findChild<QWidget*>(QLatin1String(name))));
    };
    for (const char* gezeigt : seiten) {
        SCOPED_TRACE(gezeigt);
        QWidget* seite = kind<QWidget>(gezeigt);
        ASSERT_NE(seite, nullptr);
        ASSERT_GE(reiter->indexOf(seite), 0);
        reiter->setCurrentWidget(seite);
        EXPECT_EQ(farbe(gezeigt), seite->palette().color(QPalette::Highlight));
        for (const char* andere : seiten)
            if (andere != gezeigt) EXPECT_FALSE(farbe(andere).isValid()) << andere;
    }
    // "Statistik" is not one of them.
    reiter->setCurrentWidget(kind<QWidget>("TabSheetStatistik"));
    for (const char* andere : seiten) EXPECT_FALSE(farbe(andere).isValid()) << andere;
}

}  // namespace
