// The report entries of the print menu in the started window.
#include "fenstertest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class Berichtsmenue : public fenstertest::Hauptfenster {
protected:
    QString letzteAktion() {
        const QStringList zeilen = s().log().lines();
        return zeilen.isEmpty() ? QString() : zeilen.last();
    }
};

TEST_F(Berichtsmenue, JournalOhneFirmaMeldetDenFehlendenStand) {
    starte();
    s().zeitraum.von = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    s().zeitraum.bis = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
    dialogs.clear();
    ASSERT_TRUE(waehle("Lohnjournal1"));
    EXPECT_EQ(dialogs.letzteMeldung(), session::KeinStandText(session::Bestand::Firma, QDate(2025, 3, 1)));
    EXPECT_TRUE(s().log().lines().contains(QStringLiteral("Journal drucken, Zeitraum :01.03.2025-31.03.2025")));
}

TEST_F(Berichtsmenue, AlleLohnkontenBeiLeererListe) {
    starte();
    dialogs.clear();
    dialogs.queueButton(core::Button::No);  // "PDF erstellen"
    ASSERT_TRUE(waehle("LohnkontenvonallenArbeitnehmern1"));
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().front().buttonCaptions,
              (QStringList{QStringLiteral("Drucken"), QStringLiteral("PDF erstellen"), QStringLiteral("Abbrechen")}));
    EXPECT_EQ(letzteAktion(), QStringLiteral("In der Liste links sind keine Arbeitnehmer. Bitte oben auf Mandant klicken."));
}

TEST_F(Berichtsmenue, LohnkontoOhneArbeitnehmerTutNichts) {
    starte();
    dialogs.clear();
    ASSERT_TRUE(waehle("LohnkontofrgewhltenArbeitnehmer1"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(Berichtsmenue, EintraegeSindFreigeschaltet) {
    starte();
    for (const char* name : {"Lohnjournal1", "LohnkontofrgewhltenArbeitnehmer1", "LohnkontenvonallenArbeitnehmern1",
                             "ArbeitnehmerInMonate1", "ArbeitnehmerInLohnartenMonat1", "LohnartenArbeitnehmerInMonat1"}) {
        SCOPED_TRACE(name);
        auto* a = kind<QAction>(name);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
    }
}

// The page "Auswertungen" of "Lohnkonto": its controls at start, and a click
// on "Lohnjournal" runs the journal of the period with the page's choices.
TEST_F(Berichtsmenue, SeiteAuswertungen) {
    starte();
    auto* tabs = kind<QTabWidget>("PageControlLohnkonto");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Auswertungen"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("weitere Auswertungen"));
    auto* combo = kind<QComboBox>("ComboBox4");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(kind<QCheckBox>("CheckBoxLKJahresauswertung")->isChecked());
    EXPECT_TRUE(kind<QCheckBox>("CheckBoxJahresauswertung")->isChecked());
    EXPECT_TRUE(kind<QRadioButton>("RadioGroupAnteile2")->isChecked());
    EXPECT_EQ(kind<QLineEdit>("MaskEditAuswahlLohnartenVon")->text(), QStringLiteral("99500"));

    fenster->pageControl()->setCurrentWidget(kind<QWidget>("TabSheetLohnkonto"));
    auto* export_ = kind<QCheckBox>("CheckBoxZumExportieren");
    QTest::mouseClick(export_, Qt::LeftButton, {}, QPoint(5, export_->height() / 2));
    EXPECT_FALSE(combo->isVisible());
    EXPECT_FALSE(kind<QCheckBox>("CheckBoxJahrLohnjournal")->isVisible());

    s().zeitraum.von = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    s().zeitraum.bis = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
    dialogs.clear();
    klicke("SpeedButton44");
    EXPECT_EQ(dialogs.letzteMeldung(), session::KeinStandText(session::Bestand::Firma, QDate(2025, 3, 1)));
}

TEST_F(Berichtsmenue, SeiteStatistik) {
    starte();
    auto* tabs = kind<QTabWidget>("PageControlLohnkonto");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Statistik"));
    EXPECT_EQ(text("StatistikAnzahlJahr"), QStringLiteral("nicht berechnet"));
    dialogs.clear();
    klicke("SpeedButton72");
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    // A fresh database has no payroll.
    EXPECT_EQ(text("StatistikAnzahlJahr"), QStringLiteral("0"));
    EXPECT_EQ(text("StatistikAnzahlJahrBeginn"), QStringLiteral("0"));
}

}  // namespace
