// The window of the accident-insurance tool, offscreen: its controls by name,
// what a click does, a picture.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "tools/ruvezadezidir/gefahren.h"
#include "tools/ruvezadezidir/ui/tform1.h"
#include "werkzeugtest.h"
#include "zido_testpfade.h"

namespace {

namespace ruv = tools::ruvezadezidir;
using werkzeugtest::bild;
using werkzeugtest::lies;

QStringList spalte(QTableView* grid, int s) {
    QStringList werte;
    for (int r = 0; r < grid->model()->rowCount(); ++r) werte << grid->model()->index(r, s).data().toString();
    return werte;
}

struct RuvezadezidirFenster {
    RuvezadezidirFenster() : ini(arbeit.filePath(QStringLiteral("zido.ini")), arbeit.path(), log) {
        ini.setText(core::zidoini::zido::datenbankordner, lohn.ordner());
        for (const char* name : {"UVSD.txt", "UVGT.txt"}) {
            QString fehler;
            const auto z = ruv::LeseZeilen(testpfade::daten("/ruvezadezidir/") + QLatin1String(name), &fehler);
            zeilen << z.value_or(QStringList());
        }
    }
    void fuelle() {
        ASSERT_TRUE(ruv::ErzeugeTabellen(lohn.db()).ok());
        ASSERT_TRUE(ruv::Importiere(lohn.db(), ruv::LeseUnfallkassen(zeilen[0]).zeilen,
                                    ruv::LeseGefahrtarifstellen(zeilen[1]).zeilen)
                        .ok());
    }
    std::unique_ptr<ruv::TForm1> baue() {
        ruv::FensterUmgebung u{dialogs, ini, http, arbeit.path()};
        u.lohnprogrammLaeuft = [this] { return lohnLaeuft; };
        u.lohnprogrammNachVorne = [this] { ++nachVorne; };
        u.bitteSchliessen = [this] { ++schliessBitten; };
        u.warteBisBeendet = [this](int) { return !lohnBleibt; };
        return std::make_unique<ruv::TForm1>(std::move(u));
    }
    QTemporaryDir arbeit;
    core::MemoryActionLog log;
    core::ZidoIni ini;
    werkzeugtest::Lohndatenbank lohn;
    core::ScriptedDialogs dialogs;
    platform::HttpClient http;
    QList<QStringList> zeilen;
    bool lohnLaeuft = false, lohnBleibt = false;
    int nachVorne = 0, schliessBitten = 0;
};

TEST(RuvezadezidirFenster, ControlsAndPicture) {
    RuvezadezidirFenster f;
    f.fuelle();
    auto fenster = f.baue();
    fenster->FormCreate();
    // As built it fits the screen it opens on.
    fenster->show();
    EXPECT_LE(fenster->frameGeometry().height(), QGuiApplication::primaryScreen()->availableGeometry().height());
    fenster->resize(1366, 768);
    fenster->show();
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Unfallkasse und Ruvezadezidir ermitteln"));
    for (const char* name : {"CRDBGrid1", "CRDBGrid2", "Gauge1", "Label9", "StatusBar1", "CRDBGrid1Suche", "CRDBGrid2Suche"})
        EXPECT_NE(fenster->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(fenster->findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"))->text(), QStringLiteral("Version 2019"));
    auto* grid1 = fenster->findChild<QTableView*>(QStringLiteral("CRDBGrid1"));
    // Titles are the column names; values without trailing blanks.
    EXPECT_EQ(grid1->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("NummerTraeger"));
    EXPECT_EQ(spalte(grid1, 3), (QStringList{"BGBAU01", "VBG0001", "UKNRW"}));
    EXPECT_EQ(fenster->findChild<QLabel*>(QStringLiteral("CRDBGrid1Anzahl"))->text(), QStringLiteral("3 Datensätze"));
    EXPECT_TRUE(f.dialogs.shown().empty());  // tables with data: no first-run question
    bild(*fenster, "ruvezadezidir_fenster.png");
    werkzeugtest::pruefeHilfe(*fenster, "ruvezadezidir.html");
}

TEST(RuvezadezidirFenster, WithoutTheDatabaseTheWindowOpensEmpty) {
    RuvezadezidirFenster f;
    f.ini.setText(core::zidoini::zido::datenbankordner, f.arbeit.filePath(QStringLiteral("fehlt")));
    auto fenster = f.baue();
    fenster->FormCreate();
    EXPECT_FALSE(fenster->verbunden());
    EXPECT_EQ(f.dialogs.letzteMeldung(), QStringLiteral("Die Datenbank ") +
                                             QDir::toNativeSeparators(f.arbeit.filePath(QStringLiteral("fehlt/lohndatenbank.s3db"))) +
                                             QStringLiteral(" existiert nicht"));
    EXPECT_FALSE(QFile::exists(f.arbeit.filePath(QStringLiteral("fehlt/lohndatenbank.s3db"))));
}

TEST(RuvezadezidirFenster, EmptyTablesAskTheFirstRunQuestion) {
    RuvezadezidirFenster f;
    f.dialogs.queueButton(core::Button::No);
    auto fenster = f.baue();
    fenster->FormCreate();
    ASSERT_EQ(f.dialogs.shown().size(), 1u);
    EXPECT_EQ(f.dialogs.shown()[0].text, ruv::kErsteDatenFrage);
    EXPECT_EQ(f.lohn.wert(QStringLiteral("SELECT count(*) FROM uvkassen")).toInt(), 0);
}

TEST(RuvezadezidirFenster, AClickShowsTheCarriersPositionsAndTheCopyWritesBothFiles) {
    RuvezadezidirFenster f;
    f.fuelle();
    auto fenster = f.baue();
    fenster->FormCreate();
    fenster->show();
    auto* grid1 = fenster->findChild<QTableView*>(QStringLiteral("CRDBGrid1"));
    auto* grid2 = fenster->findChild<QTableView*>(QStringLiteral("CRDBGrid2"));
    EXPECT_EQ(grid2->model()->rowCount(), 0);  // until the first click

    // Before any click the copy writes gts1.txt from the first row only.
    fenster->Label9Click();
    EXPECT_EQ(lies(f.arbeit.filePath(QStringLiteral("gts1.txt"))), QByteArray("JAV:\r\n84000\r\nBBNRHV:\r\n14066582\r\n"));
    EXPECT_FALSE(QFile::exists(f.arbeit.filePath(QStringLiteral("gts2.txt"))));
    EXPECT_TRUE(f.dialogs.shown().empty());

    QTest::mouseClick(grid1->viewport(), Qt::LeftButton, {}, grid1->visualRect(grid1->model()->index(1, 0)).center());
    EXPECT_EQ(spalte(grid2, 1), (QStringList{"0100", "0200", "0300", "0400"}));
    auto* label9 = fenster->findChild<QLabel*>(QStringLiteral("Label9"));
    QTest::mouseClick(label9, Qt::LeftButton);
    EXPECT_EQ(lies(f.arbeit.filePath(QStringLiteral("gts1.txt"))), QByteArray("JAV:\r\n84000,5\r\nBBNRHV:\r\n15250094\r\n"));
    EXPECT_EQ(lies(f.arbeit.filePath(QStringLiteral("gts2.txt"))), QByteArray("GTSNR:\r\n0100\r\nBBNRUV:\r\n15250094\r\n"));
    EXPECT_EQ(f.dialogs.letzteMeldung(), ruv::KopiertMeldung(QStringLiteral("15250094"), QStringLiteral("15250094"),
                                                             QStringLiteral("0100")));
    EXPECT_TRUE(fenster->isVisible());  // no payroll program: the window stays for another choice

    // A carrier without positions: empty value lines; with the payroll program the tool hands over and ends.
    QTest::mouseClick(grid1->viewport(), Qt::LeftButton, {}, grid1->visualRect(grid1->model()->index(2, 0)).center());
    EXPECT_EQ(grid2->model()->rowCount(), 0);
    f.lohnLaeuft = true;
    fenster->Label9Click();
    EXPECT_EQ(lies(f.arbeit.filePath(QStringLiteral("gts1.txt"))), QByteArray("JAV:\r\n\r\nBBNRHV:\r\n34239086\r\n"));
    EXPECT_EQ(lies(f.arbeit.filePath(QStringLiteral("gts2.txt"))), QByteArray("GTSNR:\r\n\r\nBBNRUV:\r\n\r\n"));
    EXPECT_EQ(f.nachVorne, 1);
    EXPECT_FALSE(fenster->isVisible());
}

TEST(RuvezadezidirFenster, TheMenuImportRefusesWhileThePayrollProgramStaysOpen) {
    RuvezadezidirFenster f;
    f.fuelle();
    auto fenster = f.baue();
    fenster->FormCreate();
    f.lohnLaeuft = f.lohnBleibt = true;
    f.dialogs.queueButton(core::Button::Yes);
    fenster->ImportderneuenDaten1Click();
    EXPECT_EQ(f.schliessBitten, 1);
    EXPECT_EQ(f.dialogs.letzteMeldung(), ruv::kLohnprogrammLaeuftNoch);
    EXPECT_EQ(f.lohn.wert(QStringLiteral("SELECT count(*) FROM uvkassen")).toInt(), 3);
}

}  // namespace
