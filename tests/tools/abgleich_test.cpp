#include <gtest/gtest.h>

#include "core/dialogs.h"
#include "db/queryfile.h"
#include "tools/qendra/abgleich.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "tools/qendra/import.h"
#include "werkzeugtest.h"

namespace {

using namespace tools::qendra;

const QDateTime kJetzt(QDate(2026, 1, 17), QTime(9, 35, 32, 41));

class Abgleich : public ::testing::Test {
protected:
    void SetUp() override {
        auto b = LeseBeitragssatzdatei(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML")));
        ASSERT_TRUE(b.ok());
        datei = *b;
        ASSERT_TRUE(ImportiereBeitragssatzdatei(db.db(), datei).ok());
        db.kasse(1, QStringLiteral("10000001"), QStringLiteral("2025-01-01"), QStringLiteral("AOK alt"));
        db.kasse(2, QStringLiteral("10000002"), QStringLiteral("2025-01-01"), QStringLiteral("BKK alt"));
        db.exec(QStringLiteral("UPDATE datei_krankenkasse SET Krankenkassen_Konto_Nr = 'DE48370501981000000002', "
                               "Krankenkassen_BLZ = 'COKSDE33XXX' WHERE Krankenkassen_Nr = 2"));
        db.kasse(3, QStringLiteral("10000003"), QStringLiteral("2024-01-01"), QStringLiteral("IKK Alt"));
        db.kasse(4, QStringLiteral("10000005"), QStringLiteral("2023-01-01"), QStringLiteral("BKK Erste"));
        for (int nr : {7, 8})
            db.exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr, Nachname, "
                                   "Sozialversicherungs_Nr, Krankenkassen_Nr_KV) VALUES (1, ?, ?, ?, 3)"),
                    {nr, QStringLiteral("Muster%1").arg(nr), QStringLiteral("12010180M00%1").arg(nr)});
    }
    AbgleichUmgebung umgebung() { return {db.db(), abfragen, dialogs, schluessel, [] { return kJetzt; }}; }

    werkzeugtest::Lohndatenbank db;
    db::Abfragedateien abfragen{db.db(), werkzeugtest::abfrageOrdner()};
    core::ScriptedDialogs dialogs;
    core::Schluesselgenerator schluessel{[] { return kJetzt; }};
    Beitragssatzdatei datei;
    Laufprotokoll protokoll;
};

TEST_F(Abgleich, ASuccessorGetsARowWithItsOwnAdditionalRate) {
    auto u = umgebung();
    const auto r = PruefeNachfolger(u, datei);
    ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
    EXPECT_EQ(r->neueZeilen, 2);
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT DATUM, Betriebsnummer, KV_allgemeiner_Beitrag, KV_ermaessigter_Beitrag, "
                                       "Zusatzbeitrag, Krankenkassen_Name1, Krankenkassen_Name2, Krankenkassen_Str, "
                                       "Krankenkassen_PLZ, Krankenkassen_Ort FROM datei_krankenkasse_datum WHERE "
                                       "Krankenkassen_Nr = 3 ORDER BY DatumZeit")),
              (QStringList{QStringLiteral("2024-01-01|10000003|-|-|-|IKK Alt|-|Altstraße 1|-|-"),
                           QStringLiteral("2025-01-01|10000004|14.6|14|3.1|IKK Nachfolge|Innungskrankenkasse|"
                                          "Hafenweg 7|20457|Hamburg")}));
    // A successor without employees and without a directory entry gets its row too, without a rate.
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT DATUM, Betriebsnummer, Zusatzbeitrag, Krankenkassen_Name1 FROM "
                                       "datei_krankenkasse_datum WHERE Krankenkassen_Nr = 4 ORDER BY DatumZeit")),
              (QStringList{QStringLiteral("2023-01-01|10000005|-|BKK Erste"),
                           QStringLiteral("2024-01-01|10000006|-|-")}));
    const QStringList erwartet{
        QString(),
        QStringLiteral("Es wurde für die Krankenkasse (3) eine Nachfolge Betriebsnummer gefunden:"),
        QStringLiteral("Alte Betriebsnummer : 10000003 -> Gültig bis: 31.12.2024 / Nachfolge Betriebsnummer: 10000004"),
        QStringLiteral("Zugeordnete Arbeitnehmer (Mandant,Personal,Nachname,SV-Nummer):"),
        QStringLiteral("1/7/Muster7/12010180M007"),
        QStringLiteral("1/8/Muster8/12010180M008"),
        QString(),
        QStringLiteral("Es wurde für die Krankenkasse (4) eine Nachfolge Betriebsnummer gefunden:"),
        QStringLiteral("Alte Betriebsnummer : 10000005 -> Gültig bis: 31.12.2023 / Nachfolge Betriebsnummer: 10000006"),
        QStringLiteral("Zugeordnete Arbeitnehmer (Mandant,Personal,Nachname,SV-Nummer):"),
        QStringLiteral("Für die Nachfolge Betriebsnummer 10000006 wurde kein Zusatzbeitrag gefunden: bitte im "
                       "Kassenstamm eintragen.")};
    EXPECT_EQ(r->zeilen.mid(0, erwartet.size()), erwartet);
    EXPECT_EQ(r->zeilen.mid(erwartet.size()), Nachfolgeschluss());
    EXPECT_EQ(Nachfolgeschluss().size(), 9);
    EXPECT_EQ(Nachfolgeschluss().front(), QString(71, QLatin1Char('-')));

    // A successor the fund master knows now is not reported again.
    auto zweite = PruefeNachfolger(u, datei);
    ASSERT_TRUE(zweite.ok());
    EXPECT_TRUE(zweite->zeilen.isEmpty());
    EXPECT_EQ(zweite->neueZeilen, 0);
}

TEST_F(Abgleich, AFundWithoutALastValidDayGetsNoRow) {
    Beitragssatzdatei ohneDatum = datei;
    for (Nachfolger& n : ohneDatum.nachfolger) n.gueltigBis.clear();
    auto u = umgebung();
    const auto r = PruefeNachfolger(u, ohneDatum);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->neueZeilen, 0);
    EXPECT_TRUE(r->zeilen.join(QLatin1Char('\n')).contains(QStringLiteral("keine neue Gültigkeit eingetragen")));
}

TEST_F(Abgleich, EmptyDirectoryValuesNeverReplaceStoredOnes) {
    auto u = umgebung();
    ASSERT_TRUE(AktualisiereKassenstamm(u, protokoll).ok());
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT Krankenkassen_Nr, Betriebsnummer, Krankenkassen_Name1, "
                                       "Krankenkassen_Name2, Krankenkassen_Ort, Krankenkassen_Konto_Nr, "
                                       "Krankenkassen_BLZ FROM datei_krankenkasse ORDER BY Krankenkassen_Nr")),
              (QStringList{QStringLiteral("1|10000001|AOK Testland|Die Gesundheitskasse|Stuttgart|"
                                          "DE85600501017400000001|SOLADEST600"),
                           // The directory has no account for this fund: the stored one stays.
                           QStringLiteral("2|10000002|BKK O'Neill|Betriebskrankenkasse|Köln|DE48370501981000000002|"
                                          "COKSDE33XXX"),
                           QStringLiteral("3|10000003|IKK Alt|-|-|-|-"),
                           QStringLiteral("4|10000005|BKK Erste|-|-|-|-")}));
    EXPECT_EQ(db.zeilen(QStringLiteral("SELECT Krankenkassen_Name1, Krankenkassen_Str FROM datei_krankenkasse_datum "
                                       "WHERE Krankenkassen_Nr = 2")),
              QStringList{QStringLiteral("BKK O'Neill|Am Markt 1")});
    EXPECT_TRUE(protokoll.zeilen.contains(
        QStringLiteral("Kasse 1: IBAN geändert von \"\" auf \"DE85600501017400000001\"")));
    EXPECT_TRUE(protokoll.zeilen.contains(QStringLiteral("Kasse 1: BIC geändert von \"\" auf \"SOLADEST600\"")));
    EXPECT_EQ(protokoll.zeilen.filter(QStringLiteral("Kasse 2")), QStringList{});
}

TEST_F(Abgleich, AnIbanWithWrongCheckDigitsIsNotTaken) {
    db.exec(QStringLiteral("UPDATE krankenkassen SET IBAN = 'DE00600501017400000001' WHERE Betriebsnummer = '10000001'"));
    auto u = umgebung();
    ASSERT_TRUE(AktualisiereKassenstamm(u, protokoll).ok());
    EXPECT_TRUE(
        db.wert(QStringLiteral("SELECT Krankenkassen_Konto_Nr FROM datei_krankenkasse WHERE Krankenkassen_Nr = 1")).isNull());
    EXPECT_EQ(protokoll.zeilen.filter(QStringLiteral("ungültig")).size(), 1);
}

TEST_F(Abgleich, TheAlignmentTakesTheFirstRowWhenTheLatestHasNoName) {
    db.kasse(1, QStringLiteral("99999999"), QStringLiteral("2026-01-01"), QString(),
             QStringLiteral("2021-01-01 10:00:00.000"));
    db.kasse(2, QStringLiteral("10000009"), QStringLiteral("2026-01-01"), QStringLiteral("BKK neu"),
             QStringLiteral("2021-01-01 10:00:00.000"));
    auto u = umgebung();
    ASSERT_TRUE(AktualisiereKassenstamm(u, protokoll).ok());
    EXPECT_EQ(db.wert(QStringLiteral("SELECT Betriebsnummer FROM datei_krankenkasse WHERE Krankenkassen_Nr = 1")),
              QVariant(QStringLiteral("10000001")));
    EXPECT_EQ(db.wert(QStringLiteral("SELECT Betriebsnummer FROM datei_krankenkasse WHERE Krankenkassen_Nr = 2")),
              QVariant(QStringLiteral("10000009")));
}

}  // namespace
