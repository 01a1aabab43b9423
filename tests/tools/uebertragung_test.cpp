/*
 * Runs the transfer of contribution rates from an imported rates file into the dated fund rows of
 * a payroll database, and compares the outcome as text. One test looks up the rules by year and
 * needs no database; the others share a fixture that gives each test a fresh database with three
 * funds. The rates file has to be imported before a run, because the transfer is handed only the
 * database and the query files. Afterwards a test reads the rows back and checks them with the
 * returned counters and the log. Two tests run with a copy of the query folder that lacks one
 * file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/dialogs.h"
#include "db/queryfile.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "tools/qendra/import.h"
#include "tools/qendra/uebertragung.h"
#include "werkzeugtest.h"

namespace {

using namespace tools::qendra;

// The one time used for both the transfer and the key generator, so creation stamps and the start
// of the keys can be compared as literal texts.
const QDateTime kJetzt(QDate(2026, 1, 17), QTime(9, 35, 32, 41));

class Uebertragung : public ::testing::Test {
protected:
    // A failed ASSERT written directly in here keeps the test body from running. The rows are
    // inserted with creation stamps in ascending order per fund, which fixes the indices the tests
    // use: for both funds the row valid earlier comes first.
    void SetUp() override {
        auto b = LeseBeitragssatzdatei(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML")));
        ASSERT_TRUE(b.ok());
        ASSERT_TRUE(ImportiereBeitragssatzdatei(db.db(), *b).ok());
        // Fund 1: one row of 2024, older rows created before it.
        db.kasse(1, QStringLiteral("10000001"), QStringLiteral("1985-01-01"), QStringLiteral("AOK alt"),
                 QStringLiteral("2019-01-01 10:00:00.000"));
        // The default creation stamp of 2020 is later than the 2019 given above, so this is the
        // fund's most recently created row and the one whose address part is copied.
        db.kasse(1, QStringLiteral("10000001"), QStringLiteral("2024-01-01"), QStringLiteral("AOK alt"));
        // Fund 2: a row of 2025 that a payroll has read, and a later one.
        db.kasse(2, QStringLiteral("10000002"), QStringLiteral("2025-01-01"), QStringLiteral("BKK"));
        // Has to run before the row of 2026 is inserted: the WHERE names only the fund, so a later
        // UPDATE would give both rows 14.6 and 1.7. Those rates are how a test sees that the
        // locked row was left alone.
        db.exec(QStringLiteral("UPDATE datei_krankenkasse_datum SET KV_allgemeiner_Beitrag = 14.6, Zusatzbeitrag = 1.7 "
                               "WHERE Krankenkassen_Nr = 2"));
        db.kasse(2, QStringLiteral("10000002"), QStringLiteral("2026-03-01"), QStringLiteral("BKK"),
                 QStringLiteral("2020-02-01 10:00:00.000"));
        // The payroll of March 2025 lies after 2025-01-01 and before 2026-03-01, so it read the
        // first row of fund 2 and not the second.
        db.exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Krankenkasse_KV, Abrechnungs_Zeitraum_Von, "
                               "Abrechnungs_Zeitraum_Bis) VALUES (1, 2, '2025-03-01', '2025-03-31')"));
        // Fund 3 without dated rows.
        db.exec(QStringLiteral("INSERT INTO datei_krankenkasse (Krankenkassen_Nr, Betriebsnummer) VALUES (3, '10000001')"));
    }

    // The query files are looked up in ordner, so a test can pass a folder that lacks one. The log
    // is the fixture's own and can be examined after the run.
    UebertragungsZahlen lauf(const QString& ordner = werkzeugtest::abfrageOrdner()) {
        const db::Abfragedateien abfragen(db.db(), ordner);
        UebertragungsUmgebung u{db.db(), abfragen, dialogs, schluessel};
        u.jetzt = [] { return kJetzt; };
        return UebertrageBeitragssaetze(u, protokoll);
    }

    // DATUM | KV general | reduced | increased | additional rate, oldest created first.
    QStringList kv(int kasse) const {
        // Ordering by creation stamp puts new rows last, since kJetzt is later than the stamps
        // from SetUp. A rate that was not written is NULL and reads "-", which differs from a
        // written 0.
        return db.zeilen(QStringLiteral("SELECT DATUM, KV_allgemeiner_Beitrag, KV_ermaessigter_Beitrag, "
                                        "KV_erhoehter_Beitrag, Zusatzbeitrag FROM datei_krankenkasse_datum WHERE "
                                        "Krankenkassen_Nr = ? ORDER BY DatumZeit"),
                         {kasse});
    }
    // Same order of rows as kv(), so an index means the same row in both. The ten values after the
    // date are four of U1, three of U2, one refund rate of U1 and two of U2.
    QStringList umlage(int kasse) const {
        return db.zeilen(QStringLiteral("SELECT DATUM, U1_allgemeiner_Beitrag, U1_erhoehter_Beitrag, "
                                        "U1_ermaessigter_Beitrag, U1_Beitrag_4, U2_allgemeiner_Beitrag, "
                                        "U2_erhoehter_Beitrag, U2_ermaessigter_Beitrag, U1_Erstattungssatz_1, "
                                        "U2_Erstattungssatz_1, U2_Erstattungssatz_2 FROM datei_krankenkasse_datum "
                                        "WHERE Krankenkassen_Nr = ? ORDER BY DatumZeit"),
                         {kasse});
    }

    werkzeugtest::Lohndatenbank db;
    core::ScriptedDialogs dialogs;
    // Gets its own clock function, apart from the one in the transfer's environment; both have to
    // return kJetzt for key and creation stamp to agree.
    core::Schluesselgenerator schluessel{[] { return kJetzt; }};
    Laufprotokoll protokoll;
};

// The expected values are the rule's texts, not computed rates. F stands for the fund's additional
// rate: with 2.5, "F+14.6" becomes 17.1, "F+14.0" becomes 16.5 and "F" is 2.5, as the next test
// finds in the table. A text without F is a fixed rate.
TEST(Jahresregeln, RatesOfANewRowByYear) {
    struct Fall {
        const char* name;
        QDate datum;
        const char* allgemein;
        const char* ermaessigt;
        const char* zusatz;
    };
    // Several dates sit on the edge of a rule: 1 July 2009 is the first day of the changed rates
    // within that year, and 1 January 2015 the first day on which F enters the general rate.
    const Fall faelle[] = {
        {"2009_erste_haelfte", QDate(2009, 3, 15), "15.5", "14.9", "0.9"},
        {"2009_ab_juli", QDate(2009, 7, 1), "14.9", "14.3", "F"},
        {"2010", QDate(2010, 5, 1), "14.9", "14.3", "0.9"},
        {"2012", QDate(2012, 12, 31), "15.5", "14.9", "0.9"},
        {"2014", QDate(2014, 1, 1), "15.5", "14.9", "0.9"},
        {"2015", QDate(2015, 1, 1), "F+14.6", "F+14.0", "F"},
        {"2025", QDate(2025, 12, 31), "F+14.6", "F+14.0", "F"},
        {"2026", QDate(2026, 1, 1), "F+14.6", "F+14.0", "F"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Jahresregel* r = RegelFuer(f.datum);
        // Fatal, because the lines below read through the pointer.
        ASSERT_NE(r, nullptr);
        // Compares the characters; EXPECT_EQ on two const char* would compare addresses.
        EXPECT_STREQ(r->neuZusatz.allgemein, f.allgemein);
        EXPECT_STREQ(r->neuZusatz.ermaessigt, f.ermaessigt);
        EXPECT_STREQ(r->neuZusatz.erhoeht, "0");
        EXPECT_STREQ(r->neuZusatz.zusatz, f.zusatz);
    }
    // Outside the years covered the lookup returns null instead of the nearest rule. Both dates
    // are one day beyond an edge.
    EXPECT_EQ(RegelFuer(QDate(2008, 12, 31)), nullptr);
    EXPECT_EQ(RegelFuer(QDate(2027, 1, 1)), nullptr);
    // Only 2013 and 2014 write rates into an existing row met by a levy row.
    EXPECT_NE(RegelFuer(QDate(2013, 6, 1))->vorhandenUmlage.allgemein, nullptr);
    // A null text is a rate the rule does not write, unlike the text "0", which puts a 0 into the
    // row.
    EXPECT_EQ(RegelFuer(QDate(2026, 6, 1))->vorhandenUmlage.allgemein, nullptr);
}

TEST_F(Uebertragung, NewRowsForEachValidFromDate) {
    const UebertragungsZahlen z = lauf();
    EXPECT_TRUE(protokoll.fehlerfrei()) << protokoll.fehler.join(QLatin1Char('\n')).toStdString();
    // Both belong to fund 1, which lacks rows for 2025-01-01 and 2026-01-01. Fund 3 has the same
    // Betriebsnummer, but without a dated row there is nothing to copy from.
    EXPECT_EQ(z.neueZeilen, 2);
    // 2.5 from 2025: 17.1 / 16.5 / 0 / 2.5; 2.9 from 2026: 17.5 / 16.9 / 0 / 2.9. The old rows stay.
    EXPECT_EQ(kv(1), (QStringList{QStringLiteral("1985-01-01|-|-|-|-"), QStringLiteral("2024-01-01|-|-|-|-"),
                                  QStringLiteral("2025-01-01|17.1|16.5|0|2.5"),
                                  QStringLiteral("2026-01-01|17.5|16.9|0|2.9")}));
    // The levy row of 2026 on the new row of 2026: U2 general 0 takes the increased 0.5, refund 0 takes 80.
    EXPECT_EQ(umlage(1).at(3), QStringLiteral("2026-01-01|2.7|2.2|1.8|1.5|0.5|0.5|-|80|80|80"));
    // A new row copies the address part of the fund's most recently created row.
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT Betriebsnummer, Krankenkassen_Name1, Krankenkassen_Str, Telefon, "
                                       "DatumZeit, KrankenkassenKey FROM datei_krankenkasse_datum WHERE "
                                       "Krankenkassen_Nr = 1 AND DATUM = '2025-01-01'")),
              QStringList{QStringLiteral("10000001|AOK alt|Altstraße 1|0711 1|2026-01-17 09:35:32.041|17.01.2026 "
                                         "09:35:32") +
                          db.wert(QStringLiteral("SELECT substr(KrankenkassenKey, 20) FROM datei_krankenkasse_datum "
                                                 "WHERE Krankenkassen_Nr = 1 AND DATUM = '2025-01-01'"))
                              .toString()});
    // The key begins with the stamp as "17.01.2026 09:35:32", which is 19 characters, and substr
    // counts from 1, so position 20 is where the generator's number starts.
    const int zahl = db.wert(QStringLiteral("SELECT substr(KrankenkassenKey, 20) FROM datei_krankenkasse_datum "
                                            "WHERE Krankenkassen_Nr = 1 AND DATUM = '2026-01-01'"))
                         .toInt();
    EXPECT_LT(zahl, 12555);
    // Two new rows of one fund never share a creation stamp.
    EXPECT_EQ(db.wert(QStringLiteral("SELECT count(DISTINCT DatumZeit) FROM datei_krankenkasse_datum WHERE "
                                     "Krankenkassen_Nr = 1")).toInt(),
              4);
    // A fund without dated rows gets none.
    EXPECT_EQ(kv(3), QStringList{});
}

// The lock applies to single rows, not to the fund: the row of 2025 keeps 14.6 and 1.7 while the
// row of March 2026 is filled in the same run. That row existed already, so its increased rate
// stays NULL where a new row gets 0.
TEST_F(Uebertragung, ARowAPayrollReadStaysAsItWas) {
    const UebertragungsZahlen z = lauf();
    EXPECT_EQ(z.gesperrteZeilen, 1);
    EXPECT_EQ(kv(2).at(0), QStringLiteral("2025-01-01|14.6|-|-|1.7"));
    EXPECT_TRUE(protokoll.zeilen.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Kasse 2, Gültigkeit ab 01.01.2025: Es liegen schon Abrechnungen vor")));
    // The later row takes the rates in force at its date.
    EXPECT_EQ(kv(2).at(1), QStringLiteral("2026-03-01|17.1|16.5|-|2.5"));
    EXPECT_EQ(umlage(2).at(1), QStringLiteral("2026-03-01|3.1|-|-|-|0.4|-|-|80|100|-"));
}

TEST_F(Uebertragung, ASecondRunChangesNothing) {
    lauf();
    // Takes every column, so a second run that only renewed a key or a creation stamp would show
    // up too. The counters alone could not prove that.
    const QStringList vorher = db.zeilen(QStringLiteral("SELECT * FROM datei_krankenkasse_datum ORDER BY "
                                                        "Krankenkassen_Nr, DatumZeit"));
    const UebertragungsZahlen z = lauf();
    EXPECT_EQ(z.neueZeilen, 0);
    EXPECT_EQ(z.geaenderteZeilen, 0);
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT * FROM datei_krankenkasse_datum ORDER BY Krankenkassen_Nr, DatumZeit")),
              vorher);
}

// The log ends after the first Betriebsnummer and its error, so fund 2 is not reached, and the
// table is the same as before the run.
TEST_F(Uebertragung, AMissingQueryFileEndsTheTransferAndIsReported) {
    QTemporaryDir ordner;
    for (const QString& name : QDir(werkzeugtest::abfrageOrdner()).entryList(QDir::Files))
        if (name != QLatin1String("SQL_BS_Suche_Alle_Zusatzbeitrag.TXT"))
            QFile::copy(QDir(werkzeugtest::abfrageOrdner()).filePath(name), ordner.filePath(name));
    const QStringList vorher = db.zeilen(QStringLiteral("SELECT * FROM datei_krankenkasse_datum"));
    lauf(ordner.path());
    EXPECT_EQ(protokoll.zeilen, (QStringList{QStringLiteral("10000001"),
                                             QStringLiteral("Fehler: Konnte SQL_BS_Suche_Alle_Zusatzbeitrag.TXT nicht "
                                                            "ausführen, BN: 10000001")}));
    EXPECT_FALSE(protokoll.fehlerfrei());
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT * FROM datei_krankenkasse_datum")), vorher);
}

// Unlike the query in the test above, this one is not needed to go on: the error is logged for
// each row concerned and the run continues. That makes three rows of fund 1 and two of fund 2,
// five lines in all.
TEST_F(Uebertragung, AMissingLookupFileIsOneLinePerRowFrom1990) {
    QTemporaryDir ordner;
    for (const QString& name : QDir(werkzeugtest::abfrageOrdner()).entryList(QDir::Files))
        if (name != QLatin1String("SQL_BS_Suche_Alle_Umlagesaetze3.TXT"))
            QFile::copy(QDir(werkzeugtest::abfrageOrdner()).filePath(name), ordner.filePath(name));
    lauf(ordner.path());
    // Fund 1: 2024, 2025, 2026 (1985 is skipped); fund 2: two rows.
    EXPECT_EQ(protokoll.fehler.size(), 5);
    // The additional rates are still written in full, the same values as with a complete folder.
    EXPECT_EQ(kv(1).at(3), QStringLiteral("2026-01-01|17.5|16.9|0|2.9"));
}

}  // namespace
