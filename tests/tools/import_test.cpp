#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QTemporaryDir>

#include "core/actionlog.h"
#include "core/settings.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "tools/qendra/import.h"
#include "werkzeugtest.h"

namespace {

using namespace tools::qendra;

Beitragssatzdatei gut() {
    auto r = LeseBeitragssatzdatei(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML")));
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : Beitragssatzdatei{};
}

// The four tables, row by row, as the file says them.
TEST(Import, TheTablesHoldWhatTheFileSays) {
    werkzeugtest::Lohndatenbank db;
    db.exec(QStringLiteral("INSERT INTO krankenkassen (Betriebsnummer) VALUES ('alt')"));
    const auto r = ImportiereBeitragssatzdatei(db.db(), gut());
    ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
    EXPECT_EQ(r->kassen, 4);
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT Betriebsnummer, Kurzbezeichnung, FA_Name_1, FA_Name_2, FA_Name_3, "
                                       "Adr_Ans, Adr_PLZ, Adr_Ort, IBAN, BIC, Postfach_Ans, Email FROM krankenkassen "
                                       "ORDER BY rowid")),
              (QStringList{
                  QStringLiteral("10000001|AOK Test|AOK Testland|Die Gesundheitskasse||Presselstraße 19|70191|"
                                 "Stuttgart|DE85600501017400000001|SOLADEST600|-|-"),
                  QStringLiteral("10000002|BKK Ohne Konto|BKK O'Neill|Betriebskrankenkasse||Am Markt 1|50667|Köln|||-|-"),
                  QStringLiteral("10000004|IKK Neu|IKK Nachfolge|Innungskrankenkasse||Hafenweg 7|20457|Hamburg|"
                                 "DE68100100100000000007|PBNKDEFFXXX|-|-"),
                  QStringLiteral("10000007||BKK Dritte|||Ringstraße 3|70173|Stuttgart|||-|-")}));
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT Betriebsnummer, FA_Name_1, Adr_Ort, Postfach_Ort FROM betriebsnummer "
                                       "ORDER BY rowid")),
              (QStringList{QStringLiteral("10000001|AOK Testland|Stuttgart|-"),
                           QStringLiteral("10000002|BKK O'Neill|Köln|-"),
                           QStringLiteral("10000004|IKK Nachfolge|Hamburg|-"),
                           QStringLiteral("10000007|BKK Dritte|Stuttgart|-")}));
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT Betriebsnummer, US_Gueltig_Ab, U1_Erstattungssatz_1, U1_Umlagesatz_1, "
                                       "U1_Lohnfortzahlung_1, U2_Erstattungssatz_2, U2_Umlagesatz_2, U2_Umlagesatz_3, "
                                       "US_Last_Change FROM umlagesatz ORDER BY rowid")),
              (QStringList{QStringLiteral("10000001|2026-01-01|80|2.7|-|80|0.5|-|-"),
                           QStringLiteral("10000002|2025-01-01|80|3.1|-|-|-|-|-")}));
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT Betriebsnummer, AG_gueltig_ab, ZS_gueltig_ab, letzte_aenderung, "
                                       "Beitragssatz FROM zusatzbeitrag ORDER BY rowid")),
              (QStringList{QStringLiteral("10000001|2025-01-01|2025-01-01|2024-11-01|2.5"),
                           QStringLiteral("10000001|2026-01-01|2026-01-01|2025-11-01|2.9"),
                           QStringLiteral("10000002|2025-01-01|2025-01-01|2024-11-01|2.5"),
                           QStringLiteral("10000004|2025-01-01|2025-01-01|2024-11-01|3.1")}));
    // The same file again: the same rows, no duplicates.
    const QStringList vorher = db.zeilen(QStringLiteral("SELECT * FROM zusatzbeitrag"));
    ASSERT_TRUE(ImportiereBeitragssatzdatei(db.db(), gut()).ok());
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT * FROM zusatzbeitrag")), vorher);
    EXPECT_EQ(db.wert(QStringLiteral("SELECT count(*) FROM krankenkassen")).toInt(), 4);
}

TEST(Import, AFailureChangesNoTable) {
    werkzeugtest::Lohndatenbank db;
    ASSERT_TRUE(ImportiereBeitragssatzdatei(db.db(), gut()).ok());
    const QStringList vorher = db.zeilen(QStringLiteral("SELECT * FROM krankenkassen"));
    // A table the import cannot write: the earlier tables are not emptied either.
    db.exec(QStringLiteral("CREATE TRIGGER sperre BEFORE INSERT ON zusatzbeitrag BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    const auto r = ImportiereBeitragssatzdatei(db.db(), gut());
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.fehler().contains(QStringLiteral("zusatzbeitrag"))) << r.fehler().toStdString();
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT * FROM krankenkassen")), vorher);
    EXPECT_EQ(db.wert(QStringLiteral("SELECT count(*) FROM zusatzbeitrag")).toInt(), 4);
}

// A database the updater may only read: the clerk reads why in German, not
// the engine's English.
TEST(Import, AReadOnlyDatabaseIsToldInGerman) {
    werkzeugtest::Lohndatenbank db;
    ASSERT_TRUE(ImportiereBeitragssatzdatei(db.db(), gut()).ok());
    const QStringList vorher = db.zeilen(QStringLiteral("SELECT * FROM krankenkassen"));
    {
        QSqlDatabase nurLesen = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nur_lesen"));
        nurLesen.setDatabaseName(db.datei());
        nurLesen.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ASSERT_TRUE(nurLesen.open());
        const auto r = ImportiereBeitragssatzdatei(nurLesen, gut());
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.fehler().contains(QStringLiteral("Die Datenbank ist schreibgeschützt"))) << r.fehler().toStdString();
        EXPECT_FALSE(r.fehler().contains(QStringLiteral("readonly"))) << r.fehler().toStdString();
        nurLesen.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("nur_lesen"));
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT * FROM krankenkassen")), vorher);
}

// Well-formed files that are not whole: the tables keep what they hold.
TEST(Import, AFileWithoutRecordsOrFarFewerIsRefusedAndTheTablesStay) {
    auto ohne = [](auto feld) {
        Beitragssatzdatei b = gut();
        feld(b);
        return b;
    };
    struct Fall {
        const char* name;
        Beitragssatzdatei datei;
        const char* grund;
    };
    Beitragssatzdatei wenige = gut();
    wenige.kassen.resize(1);
    const Fall faelle[] = {
        {"ohne_datensaetze", Beitragssatzdatei{}, "enthält keine Krankenkassen (ADR)"},
        // cut after the last ADR record
        {"nach_den_kassen_abgeschnitten", ohne([](Beitragssatzdatei& b) {
             b.umlagen.clear();
             b.zusatzbeitraege.clear();
         }),
         "enthält keine Umlagesätze (UME)"},
        {"ohne_zusatzbeitraege", ohne([](Beitragssatzdatei& b) { b.zusatzbeitraege.clear(); }),
         "enthält keine Zusatzbeiträge (KIBS)"},
        {"weit_weniger_kassen", wenige, "enthält nur 1 Krankenkassen (ADR), die Tabelle krankenkassen hat bisher 4"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        werkzeugtest::Lohndatenbank db;
        ASSERT_TRUE(ImportiereBeitragssatzdatei(db.db(), gut()).ok());
        QStringList vorher;
        for (const char* t : {"krankenkassen", "betriebsnummer", "umlagesatz", "zusatzbeitrag"})
            vorher << db.zeilen(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
        const auto r = ImportiereBeitragssatzdatei(db.db(), f.datei);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.fehler().contains(QString::fromUtf8(f.grund))) << r.fehler().toStdString();
        EXPECT_TRUE(r.fehler().contains(QStringLiteral("die Tabellen bleiben unverändert")));
        QStringList nachher;
        for (const char* t : {"krankenkassen", "betriebsnummer", "umlagesatz", "zusatzbeitrag"})
            nachher << db.zeilen(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
        EXPECT_EQ(nachher, vorher);
    }
    // Into empty tables any file with records of each kind is taken.
    werkzeugtest::Lohndatenbank leer;
    EXPECT_TRUE(ImportiereBeitragssatzdatei(leer.db(), wenige).ok());
}

TEST(Import, TheVersionIsWrittenOnlyWhenTheFileNamesIt) {
    QTemporaryDir dir;
    core::MemoryActionLog log;
    core::ZidoIni ini(dir.filePath(QStringLiteral("zido.ini")), dir.path(), log);
    Beitragssatzdatei b;
    EXPECT_FALSE(SchreibeVersion(ini, b));
    b.version = QString();
    EXPECT_FALSE(SchreibeVersion(ini, b));
    EXPECT_EQ(ini.text(core::zidoini::zido::ZusatzBeitragDatum), QStringLiteral("2025-01-01"));  // the default
    EXPECT_TRUE(SchreibeVersion(ini, gut()));
    EXPECT_EQ(ini.text(core::zidoini::zido::ZusatzBeitragDatum), QStringLiteral("2026-01-01"));
}

}  // namespace
