// The one-time data upgrades and repairs.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSqlQuery>

#include "db/upgrades.h"
#include "dbtest.h"
#include "zido_testpfade.h"

using dbtest::exec;
using dbtest::scalar;

namespace {

class MemoryIni : public db::IniStore {
public:
    QString value(const QString& section, const QString& key, const QString& defaultValue) const override {
        return values.value(section + '/' + key, defaultValue);
    }
    bool setValue(const QString& section, const QString& key, const QString& value) override {
        values[section + '/' + key] = value;
        return true;
    }
    QMap<QString, QString> values;
};

class Upgrade : public ::testing::Test {
protected:
    void SetUp() override { folder.start(); }
    QSqlDatabase lohn() { return folder.lohn(); }
    dbtest::Folder folder;
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
};

void addPayroll(QSqlDatabase lohn, int nr, const char* abTyp, int jahr = 2024, int monat = 3) {
    QSqlQuery q(lohn);
    q.prepare("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Abrechnungs_Jahr, Abrechnungs_Monat, AbTyp) "
              "VALUES (?, 1, 7, ?, ?, ?)");
    q.addBindValue(nr);
    q.addBindValue(jahr);
    q.addBindValue(monat);
    q.addBindValue(QString::fromUtf8(abTyp));
    ASSERT_TRUE(q.exec());
}

QString orgNumbers(QSqlDatabase lohn) {
    return scalar(lohn, "SELECT group_concat(ifnull(org_abrechnungs_nr, '-')) FROM (SELECT org_abrechnungs_nr FROM "
                        "datei_abrechnung ORDER BY Abrechnungs_Nr)").toString();
}

TEST_F(Upgrade, KorrekturabrechnungenBekommenIhreErsteAbrechnung) {
    struct Payroll { int nr; const char* abTyp; int jahr; int monat; };
    struct Fall { const char* name; std::vector<Payroll> payrolls; const char* expected; };
    const Fall faelle[] = {
        {"eine Korrektur", {{100, "Abrechnung", 2024, 2}, {101, "alt", 2024, 3}, {102, "Storno", 2024, 3}, {103, "1. Abrechnung", 2024, 3}},
         "-,101,101,101"},
        {"zehnte Korrektur", {{200, "alt", 2024, 3}, {201, "9. Abrechnung", 2024, 3}, {202, "10. Abrechnung", 2024, 3}},
         "200,200,200"},
        {"vor 2006", {{300, "alt", 2005, 3}, {301, "1. Abrechnung", 2005, 3}}, "-,-"},
        {"nur Storno", {{400, "Storno", 2024, 3}}, "-"},
        {"getrennte Monate", {{500, "alt", 2024, 3}, {501, "1. Abrechnung", 2024, 4}, {502, "alt", 2024, 4}}, "500,501,501"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(lohn(), {"DELETE FROM datei_abrechnung"});
        for (const Payroll& p : f.payrolls) addPayroll(lohn(), p.nr, p.abTyp, p.jahr, p.monat);
        EXPECT_TRUE(db::SetzeOrgAbrechnungsNr(folder.lohn(), log));
        EXPECT_EQ(orgNumbers(lohn()), f.expected);
    }
}

TEST_F(Upgrade, NummerierungLaeuftNurEinmal) {
    addPayroll(lohn(), 100, "alt");
    addPayroll(lohn(), 101, "1. Abrechnung");
    ASSERT_TRUE(db::SetzeOrgAbrechnungsNr(folder.lohn(), log));
    addPayroll(lohn(), 90, "2. Abrechnung");  // a later correction is numbered by the payroll run itself
    ASSERT_TRUE(db::SetzeOrgAbrechnungsNr(folder.lohn(), log));
    EXPECT_EQ(orgNumbers(lohn()), "-,100,100");
}

class Minijob : public Upgrade {
protected:
    void SetUp() override {
        Upgrade::SetUp();
        exec(lohn(), {
            "INSERT INTO mandant (Mandanten_Nr) VALUES (1)",
            "INSERT INTO datei_personal (Personal_Nr, Mandanten_Nr) VALUES (7, 1)",
            "INSERT INTO datei_personal (Personal_Nr, Mandanten_Nr) VALUES (8, 1)",
            "INSERT INTO datei_personal_datum (Personal_Nr, Mandanten_Nr, DatumZeit, Datum, job620) VALUES (7, 1, 'a', '2020-01-01', 1)",
            "INSERT INTO datei_personal_datum (Personal_Nr, Mandanten_Nr, DatumZeit, Datum, job620) VALUES (8, 1, 'a', '2020-01-01', 0)",
            "INSERT INTO datei_personal_lohnart (Mandanten_Nr, Personal_Nr, Lohnart_Nr) VALUES (1, 7, 10000), (1, 7, 15050), (1, 7, 16100), (1, 7, 10050)",
            "INSERT INTO datei_personal_lohnart (Mandanten_Nr, Personal_Nr, Lohnart_Nr) VALUES (1, 8, 10000)",
            "INSERT INTO datei_abrechnung (Abrechnungs_Nr, PGS) VALUES (1, '109'), (2, '101')",
            "INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr) VALUES (1, 15000), (1, 20000), (2, 15000)",
            "INSERT INTO Datei_QZ_Zund (DatenbankVersion) VALUES (0)",
        });
    }
    QString standing() {
        return scalar(lohn(), "SELECT group_concat(Lohnart_Nr) FROM (SELECT Lohnart_Nr FROM datei_personal_lohnart ORDER BY rowid)").toString();
    }
    QString positions() {
        return scalar(lohn(), "SELECT group_concat(Lohnart_Nr) FROM (SELECT Lohnart_Nr FROM datei_position ORDER BY rowid)").toString();
    }
};

TEST_F(Minijob, LohnartenDerMinijobberWandern) {
    EXPECT_TRUE(db::SetzeLohnartMinijob(folder.lohn(), log, dialogs, {}, 31));
    EXPECT_EQ(standing(), "10100,15150,16100,10050,10000");
    EXPECT_EQ(positions(), "15100,20000,15000");
    EXPECT_EQ(scalar(lohn(), "SELECT DatenbankVersion FROM Datei_QZ_Zund").toInt(), 202100);
    EXPECT_EQ(log.lines(), (QStringList{QString::fromUtf8("Bitte warten, Datenbankupdate für läuft..."), "Fertig."}));
    // A second run finds the version and changes nothing.
    EXPECT_TRUE(db::SetzeLohnartMinijob(folder.lohn(), log, dialogs, {}, 31));
    EXPECT_EQ(standing(), "10100,15150,16100,10050,10000");
}

TEST_F(Minijob, NurBisVersion201805) {
    struct Fall { int version; bool runs; };
    for (const Fall f : {Fall{201805, true}, Fall{201806, false}}) {
        SCOPED_TRACE(f.version);
        exec(lohn(), {QString("UPDATE Datei_QZ_Zund SET DatenbankVersion = %1").arg(f.version),
                      "UPDATE datei_personal_lohnart SET Lohnart_Nr = 10000 WHERE rowid = 1"});
        EXPECT_TRUE(db::SetzeLohnartMinijob(folder.lohn(), log, dialogs, {}, 31));
        EXPECT_EQ(scalar(lohn(), "SELECT Lohnart_Nr FROM datei_personal_lohnart WHERE rowid = 1").toInt(), f.runs ? 10100 : 10000);
    }
}

// An old row (an early version or none written) is upgraded exactly once.
TEST_F(Minijob, AlteZeileWirdEinmalUmgestellt) {
    for (const char* version : {"201800", "NULL"}) {
        SCOPED_TRACE(version);
        exec(lohn(), {QString("UPDATE Datei_QZ_Zund SET DatenbankVersion = %1").arg(version),
                      "UPDATE datei_personal_lohnart SET Lohnart_Nr = 10000 WHERE rowid = 1"});
        EXPECT_TRUE(db::SetzeLohnartMinijob(folder.lohn(), log, dialogs, {}, 31));
        EXPECT_EQ(scalar(lohn(), "SELECT Lohnart_Nr FROM datei_personal_lohnart WHERE rowid = 1").toInt(), 10100);
        EXPECT_EQ(scalar(lohn(), "SELECT DatenbankVersion FROM Datei_QZ_Zund").toInt(), db::AktuelleDatenbankVersion);
        // Entered after the upgrade: stays.
        exec(lohn(), {"UPDATE datei_personal_lohnart SET Lohnart_Nr = 10000 WHERE rowid = 1"});
        EXPECT_TRUE(db::SetzeLohnartMinijob(folder.lohn(), log, dialogs, {}, 31));
        EXPECT_EQ(scalar(lohn(), "SELECT Lohnart_Nr FROM datei_personal_lohnart WHERE rowid = 1").toInt(), 10000);
    }
}

TEST_F(Minijob, FehlerNimmtAllesZurueck) {
    exec(lohn(), {"ALTER TABLE datei_position RENAME TO datei_position_weg"});
    EXPECT_FALSE(db::SetzeLohnartMinijob(folder.lohn(), log, dialogs, {}, 31));
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith("Update Datei_Position PSG 109 : ")) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(standing(), "10000,15050,16100,10050,10000");
    EXPECT_EQ(scalar(lohn(), "SELECT DatenbankVersion FROM Datei_QZ_Zund").toInt(), 0);
    EXPECT_FALSE(log.lines().contains("Fertig."));
}

TEST_F(Minijob, AnzeigeJeZwanzigArbeitnehmer) {
    for (int i = 100; i < 160; ++i) exec(lohn(), {QString("INSERT INTO datei_personal (Personal_Nr, Mandanten_Nr) VALUES (%1, 1)").arg(i)});
    QList<int> gauge;
    db::SetzeLohnartMinijob(folder.lohn(), log, dialogs, [&](int v) { gauge << v; }, 31);
    EXPECT_EQ(gauge, (QList<int>{27, 32, 33, 34}));  // 62 employees
}

class Kassenschluessel : public Upgrade {
protected:
    void SetUp() override {
        Upgrade::SetUp();
        exec(lohn(), {
            "INSERT INTO datei_krankenkasse (Krankenkassen_Nr) VALUES (1), (2)",
            "INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit, KrankenkassenKey) VALUES "
            "(1, '2024-01-01 10:00:00.000', 'K1'), (2, '2024-01-01 10:00:00.001', 'K1'), (1, '2024-02-01', 'K2'), "
            "(1, '2024-03-01', 'K3'), (1, '2024-03-02', 'K3')",
        });
    }
    void writeQueryFile(const QByteArray& sql) {
        QFile file(folder.file("SQL_Datei_kkkey.sql"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sql);
    }
    QString keys() {
        return scalar(lohn(), "SELECT group_concat(KrankenkassenKey) FROM (SELECT KrankenkassenKey FROM datei_krankenkasse_datum ORDER BY rowid)").toString();
    }
    MemoryIni ini;
};

TEST_F(Kassenschluessel, DoppelteSchluesselWerdenEindeutig) {
    QFile shipped(testpfade::quelle("/data/sql/SQL_Datei_kkkey.sql"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    writeQueryFile(shipped.readAll());
    EXPECT_TRUE(db::AktualisiereKrankenkassenKey(folder.lohn(), folder.path(), ini, log));
    EXPECT_EQ(keys(), "K11,K12,K2,K31,K31-2");
    EXPECT_EQ(ini.values.value("ZIDO/kkkey"), "nein");
    // Done once: a new duplicate stays.
    exec(lohn(), {"UPDATE datei_krankenkasse_datum SET KrankenkassenKey = 'K2' WHERE rowid = 1"});
    EXPECT_TRUE(db::AktualisiereKrankenkassenKey(folder.lohn(), folder.path(), ini, log));
    EXPECT_EQ(keys(), "K2,K12,K2,K31,K31-2");
}

TEST_F(Kassenschluessel, OhneAbfragedateiBleibtSieOffen) {
    EXPECT_FALSE(db::AktualisiereKrankenkassenKey(folder.lohn(), folder.path(), ini, log));
    EXPECT_FALSE(ini.values.contains("ZIDO/kkkey"));
    EXPECT_EQ(keys(), "K1,K1,K2,K3,K3");
}

TEST_F(Kassenschluessel, AbfragedateiKannNichtsAendern) {
    writeQueryFile("DELETE FROM datei_krankenkasse_datum");
    EXPECT_FALSE(db::AktualisiereKrankenkassenKey(folder.lohn(), folder.path(), ini, log));
    EXPECT_EQ(keys(), "K1,K1,K2,K3,K3");
    EXPECT_FALSE(ini.values.contains("ZIDO/kkkey"));
    ASSERT_FALSE(log.lines().isEmpty());
}

TEST_F(Upgrade, FeldlaengenWerdenDenDeklariertenAngeglichen) {
    exec(lohn(), {"DROP TABLE datei_krankenkasse_datum",
                  "CREATE TABLE datei_krankenkasse_datum (Krankenkassen_Nr INTEGER, DatumZeit DATETIME, "
                  "Krankenkassen_Name1 char(20), eigene char(3), PRIMARY KEY (Krankenkassen_Nr, DatumZeit))",
                  "INSERT INTO datei_krankenkasse_datum VALUES (1, 'a', 'AOK Nordwest Gesundheitskasse', 'x')"});
    MemoryIni ini;
    EXPECT_TRUE(db::LoeseFeldlaengenProblem(folder.lohn(), ini, log));
    EXPECT_EQ(ini.values.value("ZIDO/FieldLengthProblemGeloest"), "ja");
    const auto columns = dbtest::tableInfo(lohn(), "datei_krankenkasse_datum");
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[2], std::make_pair(QString("Krankenkassen_Name1"), QString("char(30)")));
    EXPECT_EQ(columns[3], std::make_pair(QString("eigene"), QString("char(3)")));
    EXPECT_EQ(scalar(lohn(), "SELECT Krankenkassen_Name1 || eigene FROM datei_krankenkasse_datum").toString(),
              "AOK Nordwest Gesundheitskassex");
    // The key survives the rebuild.
    QSqlQuery q(lohn());
    EXPECT_FALSE(q.exec("INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit) VALUES (1, 'a')"));
}

TEST_F(Upgrade, FeldlaengenBleibenOffenWennDerUmbauScheitert) {
    // Rows that the declared key forbids: the rebuild fails and is rolled back.
    exec(lohn(), {"DROP TABLE datei_krankenkasse",
                  "CREATE TABLE datei_krankenkasse (Krankenkassen_Nr INTEGER, Krankenkassen_Name1 char(20))",
                  "INSERT INTO datei_krankenkasse VALUES (1, 'a'), (1, 'b')"});
    MemoryIni ini;
    EXPECT_FALSE(db::LoeseFeldlaengenProblem(folder.lohn(), ini, log));
    EXPECT_FALSE(ini.values.contains("ZIDO/FieldLengthProblemGeloest"));
    EXPECT_EQ(scalar(lohn(), "SELECT count(*) FROM datei_krankenkasse").toInt(), 2);
    EXPECT_EQ(dbtest::tableInfo(lohn(), "datei_krankenkasse")[1].second, "char(20)");
    ASSERT_FALSE(log.lines().isEmpty());
}

}  // namespace
