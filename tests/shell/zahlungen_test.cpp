// The main window's hooks of the payments: the page "Überweisungen" under
// "Lohnkonto" and the accounting export of the menu "&Tools".
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "fenstertest.h"

namespace {

class Zahlungen : public fenstertest::Hauptfenster {};

TEST_F(Zahlungen, SeiteUeberweisungenUnterLohnkonto) {
    starte();
    auto* reiter = kind<QTabWidget>("PageControlLohnkonto");
    ASSERT_NE(reiter, nullptr);
    // The page sits beside the other pages of "Lohnkonto".
    auto* seite = kind<QWidget>("TabSheetAuszahlung");
    ASSERT_NE(seite, nullptr);
    const int index = reiter->indexOf(seite);
    ASSERT_GE(index, 0);
    EXPECT_EQ(reiter->tabText(index), QStringLiteral("Überweisungen"));
    EXPECT_EQ(text("JLabel72"), QStringLiteral("Ravolta, Pfändung, VWL und Riester Überweisungen"));
    // The folder of SEPA files under the program folder.
    klicke("SpeedButton199");
    ASSERT_EQ(opener.geoeffnet.size(), 1u);
    EXPECT_EQ(opener.geoeffnet[0].toLocalFile(), installation.workingFolder(QStringLiteral("SEPA")));
}

TEST_F(Zahlungen, FiBuExportNurMitWeiter) {
    starte();
    // "abbrechen" ends without an export; "weiter" exports (here: a month without bookings, so no file).
    for (const char* knopf : {"ButtonAbbrechen", "ButtonWeiter"}) {
        SCOPED_TRACE(knopf);
        bool gezeigt = false;
        QTimer::singleShot(0, fenster.get(), [&gezeigt, knopf] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            gezeigt = dialog->objectName() == QLatin1String("TFormFiBuExport");
            if (auto* k = dialog->findChild<QPushButton*>(QLatin1String(knopf))) k->click();
        });
        EXPECT_TRUE(waehle("FiBuDateninExcelexportieren1"));
        EXPECT_TRUE(gezeigt);
    }
    EXPECT_FALSE(QFile::exists(installation.programFolder() + QStringLiteral("/fibu_export.csv")));
    EXPECT_TRUE(opener.geoeffnet.empty());
}

}  // namespace
