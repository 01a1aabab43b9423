// The pages of "Lohnkonto" in the started window highlight their own tab
// while shown; the tab of a page left is cleared.
#include <QCheckBox>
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
                            "TabSheetAuszahlung", "TabSheetLohnkontoZeiterfassung", "TabSheetLohnkontoLohnartenAnzeige",
                            "TabSheetLohnkontoJournal"};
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

namespace {

// "Weitere individuelle Auswertungen über den SQL Manager" on "weitere
// Auswertungen": the button and its label open the SQL manager.
TEST_F(LohnkontoReiter, SqlManagerAusWeitereAuswertungen) {
    starte();
    fenster->pageControl()->setCurrentWidget(kind<QWidget>("TabSheetLohnkonto"));
    auto* reiter = kind<QTabWidget>("PageControlLohnkonto");
    ASSERT_NE(reiter, nullptr);
    reiter->setCurrentWidget(kind<QWidget>("TabSheetWeitereAuswertungen"));
    auto* label = kind<QLabel>("Label97");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Weitere individuelle Auswertungen über den SQL Manager"));
    EXPECT_TRUE(label->isVisible());
    klicke("SpeedButton97");
    auto* konsole = fenster->findChild<QWidget*>(QStringLiteral("TForm_SQL_Manager"));
    ASSERT_NE(konsole, nullptr);
    EXPECT_TRUE(konsole->isVisible());
    konsole->close();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(konsole->isVisible());
    konsole->close();
}

// Choosing the page "Beitragsnachweis" reads its fund list again: without
// the query file the user is told at each change to the page.
TEST_F(LohnkontoReiter, BeitragsnachweisLiestBeimWechselNeu) {
    starte();
    fenster->pageControl()->setCurrentWidget(kind<QWidget>("TabSheetLohnkonto"));
    auto* reiter = kind<QTabWidget>("PageControlLohnkonto");
    ASSERT_NE(reiter, nullptr);
    reiter->setCurrentWidget(kind<QWidget>("TabSheetLohnkontoAuswertungen"));
    ASSERT_TRUE(QFile::remove(s().abfragen().pfad(QStringLiteral("SQL_Krankenkassen_auflisten_alle.TXT"))));
    dialogs.clear();
    reiter->setCurrentWidget(kind<QWidget>("TabSheetBeitragsnachweis"));
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("SQL_Krankenkassen_auflisten_alle.TXT")))
        << dialogs.letzteMeldung().toStdString();
    const auto gezeigt = dialogs.texts().size();
    reiter->setCurrentWidget(kind<QWidget>("TabSheetLohnkontoAuswertungen"));
    EXPECT_EQ(dialogs.texts().size(), gezeigt);  // leaving the page reads nothing
}

// "Eingabehilfe für das SV-Meldeportal öffnen" stands on the start page and
// on "Beitragsnachweis": a click on either sets the other and the setting.
TEST_F(LohnkontoReiter, EingabehilfeAufBeidenSeitenGleich) {
    starte();
    auto* start = fenster->pageControl()->widget(0)->findChild<QCheckBox*>(QStringLiteral("CheckBoxEingabehilfe"),
                                                                          Qt::FindDirectChildrenOnly);
    QWidget* seite = kind<QWidget>("TabSheetBeitragsnachweis");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(seite, nullptr);
    auto* hier = seite->findChild<QCheckBox*>(QStringLiteral("CheckBoxEingabehilfe"));
    ASSERT_NE(hier, nullptr);
    ASSERT_NE(hier, start);
    EXPECT_EQ(hier->isChecked(), start->isChecked());
    for (QCheckBox* geklickt : {start, hier, hier, start}) {
        const bool vorher = geklickt->isChecked();
        geklickt->click();
        EXPECT_EQ(start->isChecked(), !vorher);
        EXPECT_EQ(hier->isChecked(), !vorher);
        EXPECT_EQ(fenster->ini().flag(core::zidoini::zido::BNWEingabehilfe), !vorher);
    }
    // For a look at both pages: ZIDO_BILDORDNER names a folder for the pictures.
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty()) {
        fenster->resize(1366, 768);
        fenster->pageControl()->setCurrentIndex(0);
        fenster->grab().save(ordner + QStringLiteral("/startseite.png"));
        fenster->pageControl()->setCurrentWidget(kind<QWidget>("TabSheetLohnkonto"));
        kind<QTabWidget>("PageControlLohnkonto")->setCurrentWidget(seite);
        fenster->grab().save(ordner + QStringLiteral("/beitragsnachweis.png"));
    }
}

}  // namespace
