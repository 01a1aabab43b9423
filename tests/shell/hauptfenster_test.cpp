// What the main window's events compute: the ID-card picture rectangle, the
// payroll page's control height, the print options at show, "Aktuelle
// Änderungen", inserting an appointment.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <vector>

#include "platform/urlopener.h"

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "shell/hauptfenster.h"
#include "shell/termine.h"
#include "hilfen.h"
#include "shelltest.h"

namespace {

using shelltest::exec;
using shelltest::scalar;

// Records what the desktop is asked to open; starts nothing.
using Opener = AufzeichnenderOpener;

TEST(AusweisBildRechteck, ScalesFromTheSmallerSideAndCutsToWholePixels) {
    struct Fall {
        const char* name;
        QSize box, bild;
        QRect erwartet;
    };
    const Fall faelle[] = {
        // Taller than wide: s = 100 over the bitmap's width 30; 40 × 10/3 = 133.33 is cut.
        {"taller_than_wide", {100, 200}, {30, 40}, {0, 0, 100, 133}},
        // Wider than tall: s = 100 over the bitmap's height 20: 250 wide, past the box.
        {"wider_than_tall", {200, 100}, {50, 20}, {0, 0, 250, 100}},
        // Square counts as not taller: the height divides.
        {"square_box", {105, 105}, {10, 20}, {0, 0, 52, 105}},
        {"same_size", {64, 64}, {64, 64}, {0, 0, 64, 64}},
        {"shrinks_a_large_bitmap", {105, 105}, {1000, 300}, {0, 0, 350, 105}},
        {"empty_bitmap", {105, 105}, {0, 0}, {}},
        {"no_height", {105, 105}, {10, 0}, {}},
        {"empty_box", {0, 0}, {10, 10}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(shell::AusweisBildRechteck(f.box, f.bild), f.erwartet);
    }
}

TEST(PageControllHoehe, ClientHeightMinus190NeverBelowZero) {
    EXPECT_EQ(shell::PageControllHoehe(900), 710);
    EXPECT_EQ(shell::PageControllHoehe(190), 0);
    EXPECT_EQ(shell::PageControllHoehe(100), 0);
}

TEST(AustrittMenueEintrag, OneEntryPerLevelNoneOtherwise) {
    EXPECT_EQ(shell::AustrittMenueEintrag(1), QStringLiteral("AlleohneAustrittsdatum1"));
    EXPECT_EQ(shell::AustrittMenueEintrag(2), QStringLiteral("AllemitundohneAustrittsdatum1"));
    EXPECT_EQ(shell::AustrittMenueEintrag(3), QStringLiteral("AllenurmitAustrittsdatum1"));
    for (int anders : {0, 4, -1}) EXPECT_TRUE(shell::AustrittMenueEintrag(anders).isEmpty()) << anders;
}

class Druckoptionen : public ::testing::Test {
protected:
    shelltest::Installation inst;
};

TEST_F(Druckoptionen, EmptyTableGetsTheDefaultRowOnce) {
    exec(inst.lohn(), QStringLiteral("DELETE FROM Datei_Ini"));
    for (int lauf = 0; lauf < 2; ++lauf) {
        const auto ergebnis = shell::LeseDruckoptionen(inst.lohn(), false);
        ASSERT_TRUE(std::holds_alternative<shell::Druckoptionen>(ergebnis));
        const auto& o = std::get<shell::Druckoptionen>(ergebnis);
        EXPECT_EQ(o.AustrittArbeitnehmerLevel, 2);
        EXPECT_FALSE(o.SofortAusdrucken);
        EXPECT_TRUE(o.EreignisAbfragen);
    }
    EXPECT_EQ(scalar(inst.lohn(), QStringLiteral("SELECT COUNT(*) FROM Datei_Ini")).toInt(), 1);
    EXPECT_EQ(scalar(inst.lohn(), QStringLiteral("SELECT AbrechnungMitSVBrutto || AbrechnungNeutral || FirstStart "
                                                 "|| SofortDrucken FROM Datei_Ini"))
                  .toString(),
              QStringLiteral("1110"));
}

TEST_F(Druckoptionen, StoredValuesInTheFormsOlderProgramsWrote) {
    struct Fall {
        const char* name;
        QVariant level, sofort, ereignis;
        int erwartetLevel;
        bool erwartetSofort, erwartetEreignis;
    };
    const Fall faelle[] = {
        {"numbers", 3, 1, 0, 3, true, false},
        {"texts", QStringLiteral("1"), QStringLiteral("True"), QStringLiteral("-1"), 1, true, true},
        {"false_text", 2, QStringLiteral("False"), QStringLiteral("false"), 2, false, false},
        {"no_level", QVariant(), 0, 1, 0, false, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(inst.lohn(), QStringLiteral("DELETE FROM Datei_Ini"));
        exec(inst.lohn(),
             QStringLiteral("INSERT INTO Datei_Ini (AustrittArbeitnehmerLevel, SofortAusdrucken, EreignisAbfragen) "
                            "VALUES (?, ?, ?)"),
             {f.level, f.sofort, f.ereignis});
        const auto ergebnis = shell::LeseDruckoptionen(inst.lohn(), false);
        ASSERT_TRUE(std::holds_alternative<shell::Druckoptionen>(ergebnis));
        const auto& o = std::get<shell::Druckoptionen>(ergebnis);
        EXPECT_EQ(o.AustrittArbeitnehmerLevel, f.erwartetLevel);
        EXPECT_EQ(o.SofortAusdrucken, f.erwartetSofort);
        EXPECT_EQ(o.EreignisAbfragen, f.erwartetEreignis);
    }
}

TEST_F(Druckoptionen, ReadOnlyRunInsertsNothingAndADatabaseErrorIsReported) {
    exec(inst.lohn(), QStringLiteral("DELETE FROM Datei_Ini"));
    const auto nurLesen = shell::LeseDruckoptionen(inst.lohn(), true);
    ASSERT_TRUE(std::holds_alternative<shell::Druckoptionen>(nurLesen));
    EXPECT_EQ(std::get<shell::Druckoptionen>(nurLesen).AustrittArbeitnehmerLevel, 2);
    EXPECT_EQ(scalar(inst.lohn(), QStringLiteral("SELECT COUNT(*) FROM Datei_Ini")).toInt(), 0);

    exec(inst.lohn(), QStringLiteral("DROP TABLE Datei_Ini"));
    const auto fehler = shell::LeseDruckoptionen(inst.lohn(), false);
    ASSERT_TRUE(std::holds_alternative<shell::DruckoptionenFehler>(fehler));
    const auto& f = std::get<shell::DruckoptionenFehler>(fehler);
    EXPECT_TRUE(f.datenbank);
    EXPECT_TRUE(f.text.startsWith(QStringLiteral("Fehler: "))) << f.text.toStdString();
    EXPECT_TRUE(f.text.contains(QStringLiteral("Datei_Ini"))) << f.text.toStdString();
}

TEST_F(Druckoptionen, ARowThatDoesNotStayIsTheInitialisationFailure) {
    exec(inst.lohn(), QStringLiteral("DELETE FROM Datei_Ini"));
    // Something swallows every insert, as a folder without write rights may.
    exec(inst.lohn(), QStringLiteral("CREATE TRIGGER schlucke AFTER INSERT ON Datei_Ini BEGIN DELETE FROM Datei_Ini; END"));
    const auto ergebnis = shell::LeseDruckoptionen(inst.lohn(), false);
    ASSERT_TRUE(std::holds_alternative<shell::DruckoptionenFehler>(ergebnis));
    const auto& f = std::get<shell::DruckoptionenFehler>(ergebnis);
    EXPECT_FALSE(f.datenbank);
    EXPECT_EQ(f.text, QStringLiteral("Initialisierungsfehler. Ggf. ist der Zido Ordner Schreibgeschützt, oder es gibt zu "
                                     "wenig Rechte auf den Ordner zuzugreifen."));
}

TEST(Backuppfad, FirstRowOfDateiMarginEmptyWithout) {
    shelltest::Installation inst;
    exec(inst.lohn(), QStringLiteral("DELETE FROM Datei_Margin"));
    EXPECT_EQ(shell::LeseBackuppfad(inst.lohn()), QString());
    exec(inst.lohn(), QStringLiteral("INSERT INTO Datei_Margin (backuppfad) VALUES ('/srv/sicherung')"));
    EXPECT_EQ(shell::LeseBackuppfad(inst.lohn()), QStringLiteral("/srv/sicherung"));
}

TEST(AktuelleAenderungen, OpensHistoryTxtOfTheProgramFolderOrWarns) {
    QTemporaryDir ordner;
    Opener opener;
    core::ScriptedDialogs dialogs;
    const shell::ShellUmgebung umgebung{opener, dialogs, ordner.path()};

    // Missing: the desktop is not asked.
    EXPECT_FALSE(shell::ZeigeAktuelleAenderungen(umgebung));
    EXPECT_TRUE(opener.geoeffnet.empty());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte die Datei history.txt nicht öffnen."));

    shelltest::writeFile(QDir(ordner.path()).filePath(QStringLiteral("history.txt")), "Version 2025.7.0\n");
    dialogs.clear();
    EXPECT_TRUE(shell::ZeigeAktuelleAenderungen(umgebung));
    ASSERT_EQ(opener.geoeffnet.size(), 1u);
    EXPECT_EQ(opener.geoeffnet.front(), QUrl::fromLocalFile(QDir(ordner.path()).filePath(QStringLiteral("history.txt"))));
    EXPECT_TRUE(opener.gestartet.empty());
    EXPECT_TRUE(dialogs.shown().empty());

    // The desktop has no viewer for it.
    opener.oeffnenGelingt = false;
    EXPECT_FALSE(shell::ZeigeAktuelleAenderungen(umgebung));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte die Datei history.txt nicht öffnen."));
}

TEST(AktuelleAenderungen, AProgramNamedHistoryTxtIsNotStarted) {
    QTemporaryDir ordner;
    Opener opener;
    core::ScriptedDialogs dialogs;
    const QString pfad = QDir(ordner.path()).filePath(QStringLiteral("history.txt"));
    shelltest::writeFile(pfad, "#!/bin/sh\necho nein\n");
    QFile(pfad).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(shell::ZeigeAktuelleAenderungen({opener, dialogs, ordner.path()}));
    EXPECT_TRUE(opener.geoeffnet.empty());
    EXPECT_TRUE(opener.gestartet.empty());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte die Datei history.txt nicht öffnen."));
}

TEST(InsertTermin, StoresAnOpenAppointmentAndRefusesATextThatIsNoDate) {
    shelltest::Installation inst;
    exec(inst.lohn(), QStringLiteral("DELETE FROM Termine"));
    core::MemoryActionLog log;
    EXPECT_TRUE(shell::InsertTermin(inst.lohn(), log, QStringLiteral("10.02.2031"), QStringLiteral("2031"),
                                    QStringLiteral("Lohnsteuer-Anmeldung"), QStringLiteral("LStA 1/2031")));
    // Quotes in a text stay text.
    EXPECT_TRUE(shell::InsertTermin(inst.lohn(), log, QStringLiteral("1.3.2031"), QStringLiteral("2031"),
                                    QStringLiteral("X"), QStringLiteral("O'Brien'); DROP TABLE Termine; --")));
    for (const char* kaputt : {"31.02.2031", "2031-02-10", "", "10.02.31"})
        EXPECT_FALSE(shell::InsertTermin(inst.lohn(), log, QString::fromLatin1(kaputt), QStringLiteral("2031"),
                                         QStringLiteral("X"), QStringLiteral("kaputt")))
            << kaputt;
    EXPECT_EQ(shelltest::rows(inst.lohn(), QStringLiteral("Termine")),
              (QStringList{QStringLiteral("LStA 1/2031|2031-02-10|Nein|Lohnsteuer-Anmeldung|2031"),
                           QStringLiteral("O'Brien'); DROP TABLE Termine; --|2031-03-01|Nein|X|2031")}));
    ASSERT_EQ(log.lines().size(), 4);
    EXPECT_EQ(log.lines().first(),
              QStringLiteral("Termin \"kaputt\" nicht eingetragen: \"31.02.2031\" ist kein Datum der Form TT.MM.JJJJ."));
}

}  // namespace
