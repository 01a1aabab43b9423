// The company record: church tax by state, the company-number form, saving a
// validity, new validities, the guarded delete and a new company.
#include <gtest/gtest.h>

#include "masterdata/firma.h"
#include "masterdata/personal_pruefungen.h"
#include "tax/arbeitskammer.h"
#include "sessiontest.h"

namespace {

using core::Decimal;
using masterdata::KirchensteuerNachLand;

TEST(Kirchensteuer, NachBundesland) {
    struct Fall {
        const char* land;
        QDate ab;
        bool vereinfacht;
        int kist;
        const char* pauschal;  // nullptr: unchanged
    };
    const Fall faelle[] = {
        {"Bayern", {2025, 1, 1}, true, 8, "7"},
        {"Hamburg", {2025, 1, 1}, true, 9, "4"},
        {"Baden-Württemberg", {2020, 12, 1}, true, 8, "5.5"},
        {"Baden-Württemberg", {2021, 1, 1}, true, 8, "5"},
        {"Baden-Württemberg", {2021, 1, 1}, false, 8, "8"},
        {"Niedersachsen", {2025, 1, 1}, true, 9, "6"},
        {"Berlin", {2025, 1, 1}, false, 9, "9"},
        {"Thüringen", {2025, 1, 1}, true, 9, "5"},
        {"", {2025, 1, 1}, true, 9, nullptr},
        {"Atlantis", {2025, 1, 1}, false, 9, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.land);
        const auto k = KirchensteuerNachLand(QString::fromUtf8(f.land), f.ab, f.vereinfacht);
        EXPECT_EQ(k.KiSt, Decimal(f.kist));
        if (f.pauschal) {
            ASSERT_TRUE(k.PauschalerKiStSatz);
            EXPECT_EQ(*k.PauschalerKiStSatz, Decimal::of(f.pauschal));
        } else {
            EXPECT_FALSE(k.PauschalerKiStSatz);
        }
    }
}

TEST(Betriebsnummer, FormUndPruefziffer) {
    struct Fall {
        const char* nummer;
        bool gut;
    };
    constexpr Fall faelle[] = {
        {"98000006", true},   // the miners' fund, r = 6
        {"98000001", true},   // (r + 5) mod 10
        {"98000007", false},
        {"9800000", false},   // seven digits
        {"980000066", false},
        {"01000002", true},   // prefix 0 + 01
        {"00000000", false},  // prefix 00
        {"10900000", false},  // prefix below 110
        {"11000003", true},
        {"11000008", true},
        {"11000004", false},
        {"1100000A", false},
        {"", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        EXPECT_EQ(masterdata::PruefeBetriebsnummerForm(QString::fromLatin1(f.nummer)), f.gut);
    }
}

class FirmaTest : public sessiontest::SessionTest {
protected:
    void validitaet(qint64 mandant, const QDate& ab, const QString& name, const QString& stempel,
                    const QString& telefon = QString()) {
        exec(QStringLiteral("INSERT INTO mandant_datum (Mandanten_Nr, DatumZeit, Datum, MandantenKey, Firmen_Name1, "
                            "Firmen_Telefon, Bundesland, mitUmlageberechnung) VALUES (?, ?, ?, ?, ?, ?, 'Bayern', 1)"),
             {mandant, stempel, ab.toString(Qt::ISODate), QStringLiteral("MK ") + stempel, name, telefon});
    }
    void undatiert(qint64 mandant, const QString& name) {
        exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1) VALUES (?, ?)"), {mandant, name});
    }
    int anzahl(const QString& sql, const QVariantList& werte = {}) { return wert(sql, werte).toInt(); }
};

TEST_F(FirmaTest, SpeichernSetztKirchensteuerUndSpiegeltDieZusammenfassung) {
    undatiert(1, QStringLiteral("Alt"));
    db::row::mandant_datum z;
    z.Mandanten_Nr = 1;
    z.Datum = QDate(2025, 1, 1);
    z.MandantenKey = QStringLiteral("K1");
    z.Bundesland = QStringLiteral("Bayern");
    z.Pauschale_KiSt_immer = true;
    z.Firmen_Name1 = QStringLiteral("Bäckerei Huber");
    z.Steuernummer = QStringLiteral("181 815 08155");
    z.Betriebsnummer = QStringLiteral("11000003");
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    EXPECT_EQ(z.KiSt, Decimal(8));
    EXPECT_EQ(z.PauschalerKiStSatz, Decimal(7));
    EXPECT_EQ(z.Geaendert_am, QDate(2025, 3, 14));
    EXPECT_EQ(wert(QStringLiteral("SELECT KiSt FROM mandant_datum")).toInt(), 8);
    EXPECT_EQ(wert(QStringLiteral("SELECT Firmen_Name1 FROM mandant WHERE Mandanten_Nr = 1")).toString(),
              QStringLiteral("Bäckerei Huber"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Steuernummer FROM mandant")).toString(), QStringLiteral("181 815 08155"));
    EXPECT_FALSE(log.lines().contains(QStringLiteral(
        "Die Betriebsnummer ist falsch - bitte die vom Arbeitsamt vergebene Betriebsnummer eintragen!")));

    // The same validity moved to Hamburg: saved again, not a second row.
    z.Bundesland = QStringLiteral("Hamburg");
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 1);
    EXPECT_EQ(wert(QStringLiteral("SELECT KiSt FROM mandant_datum")).toInt(), 9);
    EXPECT_EQ(wert(QStringLiteral("SELECT PauschalerKiStSatz FROM mandant_datum")).toInt(), 4);
    EXPECT_EQ(wert(QStringLiteral("SELECT Bundesland FROM mandant")).toString(), QStringLiteral("Hamburg"));
}

TEST_F(FirmaTest, OhneBundeslandBleibtDerPauschalsatz) {
    db::row::mandant_datum z;
    z.Mandanten_Nr = 1;
    z.Datum = QDate(2025, 1, 1);
    z.PauschalerKiStSatz = Decimal::of("6.5");
    z.Pauschale_KiSt_immer = true;
    ASSERT_TRUE(masterdata::MandantVorSpeichern(*s, z));
    EXPECT_EQ(z.KiSt, Decimal(9));
    EXPECT_EQ(z.PauschalerKiStSatz, Decimal::of("6.5"));
}

TEST_F(FirmaTest, FalscheBetriebsnummerNurImProtokoll) {
    db::row::mandant_datum z;
    z.Mandanten_Nr = 1;
    z.Datum = QDate(2025, 1, 1);
    z.Betriebsnummer = QStringLiteral("12345678");
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    EXPECT_TRUE(log.lines().contains(QStringLiteral(
        "Die Betriebsnummer ist falsch - bitte die vom Arbeitsamt vergebene Betriebsnummer eintragen!")));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 1);
}

TEST_F(FirmaTest, OhneMandantennummerNichtGespeichert) {
    db::row::mandant_datum z;
    z.Datum = QDate(2025, 1, 1);
    const auto r = masterdata::SpeichereMandantGueltigkeit(*s, z);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Eintrag nicht gespeichert, da keine Mandantennummer vergeben wurde."));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 0);
}

TEST_F(FirmaTest, NeueGueltigkeitKopiertDieAmDatumGueltige) {
    validitaet(1, {2019, 1, 1}, QStringLiteral("Stand 2019"), QStringLiteral("2019-01-01 08:00:00.000"), "0711 1");
    validitaet(1, {2022, 1, 1}, QStringLiteral("Stand 2022"), QStringLiteral("2022-01-01 08:00:00.000"), "0711 2");
    validitaet(1, {2024, 1, 1}, QStringLiteral("Stand 2024"), QStringLiteral("2024-01-01 08:00:00.000"), "0711 3");
    struct Fall {
        QDate ab;
        const char* vorlage;
        const char* telefon;
    };
    const Fall faelle[] = {
        {{2025, 1, 1}, "Stand 2024", "0711 3"},
        {{2023, 6, 1}, "Stand 2022", "0711 2"},
        {{2018, 1, 1}, "Stand 2019", "0711 1"},  // before all: the earliest
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorlage);
        const auto neu = masterdata::NeueMandantGueltigkeit(*s, 1, f.ab);
        ASSERT_TRUE(neu) << neu.fehler().toStdString();
        EXPECT_EQ(neu->Datum, f.ab);
        EXPECT_EQ(neu->Firmen_Name1, QString::fromUtf8(f.vorlage));
        EXPECT_EQ(neu->Firmen_Telefon, QString::fromUtf8(f.telefon));
        EXPECT_EQ(neu->Bundesland, QStringLiteral("Bayern"));
        EXPECT_EQ(neu->mitUmlageberechnung, true);
        EXPECT_EQ(neu->Geaendert_am, QDate(2025, 3, 14));
        ASSERT_TRUE(neu->MandantenKey);
        EXPECT_FALSE(neu->MandantenKey->startsWith(QStringLiteral("MK ")));
    }
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 6);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(DISTINCT MandantenKey) FROM mandant_datum")), 6);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(DISTINCT DatumZeit) FROM mandant_datum")), 6);
}

TEST_F(FirmaTest, NeueGueltigkeitAmVorhandenenDatumAbgelehnt) {
    validitaet(1, {2024, 1, 1}, QStringLiteral("A"), QStringLiteral("2024-01-01 08:00:00.000"));
    const auto neu = masterdata::NeueMandantGueltigkeit(*s, 1, {2024, 1, 1});
    ASSERT_FALSE(neu);
    EXPECT_EQ(neu.fehler(), QStringLiteral("Fehler: Es existiert schon ein Eintrag mit diesem Datum"));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 1);
}

TEST_F(FirmaTest, LoeschenGeschuetzt) {
    validitaet(1, {2024, 1, 1}, QStringLiteral("A"), QStringLiteral("2024-01-01 08:00:00.000"));
    const QDateTime a = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
    auto r = masterdata::LoescheMandantGueltigkeit(*s, 1, a);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Es ist nur eine Gültigkeit vorhanden. Diese kann nicht gelöscht werden."));

    validitaet(1, {2025, 1, 1}, QStringLiteral("B"), QStringLiteral("2025-01-01 08:00:00.000"));
    const QDateTime b = QDateTime(QDate(2025, 1, 1), QTime(8, 0));
    // A payroll of February 2025 reads the validity of 2025, not that of 2024.
    exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, "
                        "Abrechnungs_Zeitraum_Von, Abrechnungs_Zeitraum_Bis) VALUES (1, 1, 1, '2025-02-01', '2025-02-28')"));
    r = masterdata::LoescheMandantGueltigkeit(*s, 1, b);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral(
        "Es liegt schon eine Abrechnung mit diesem Gültigkeitszeitraum vor. Somit kann nicht gelöscht werden."));
    EXPECT_TRUE(dialogs.shown().empty());

    // The 2024 validity has no payroll: No keeps it, Yes deletes it.
    dialogs.queueButton(core::Button::No);
    EXPECT_FALSE(masterdata::LoescheMandantGueltigkeit(*s, 1, a));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Achtung: Wollen Sie wirklich den Eintrag löschen?"));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 2);
    dialogs.queueButton(core::Button::Yes);
    EXPECT_TRUE(masterdata::LoescheMandantGueltigkeit(*s, 1, a));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 1);
}

TEST_F(FirmaTest, LoeschenOhnePruefabfrageAbgelehnt) {
    validitaet(1, {2024, 1, 1}, QStringLiteral("A"), QStringLiteral("2024-01-01 08:00:00.000"));
    validitaet(1, {2025, 1, 1}, QStringLiteral("B"), QStringLiteral("2025-01-01 08:00:00.000"));
    loescheAbfrage(QStringLiteral("SQL_Datums_Check_Mandant.TXT"));
    const auto r = masterdata::LoescheMandantGueltigkeit(*s, 1, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    ASSERT_FALSE(r);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().front().text.endsWith(QStringLiteral("SQL_Datums_Check_Mandant.TXT wurde nicht gefunden")));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 2);
}

TEST_F(FirmaTest, NurLesezugriffLoeschtNichts) {
    validitaet(1, {2024, 1, 1}, QStringLiteral("A"), QStringLiteral("2024-01-01 08:00:00.000"));
    validitaet(1, {2025, 1, 1}, QStringLiteral("B"), QStringLiteral("2025-01-01 08:00:00.000"));
    s->laufzeit.NurLesezugriff = true;
    dialogs.queueButton(core::Button::Yes);
    EXPECT_FALSE(masterdata::LoescheMandantGueltigkeit(*s, 1, QDateTime(QDate(2024, 1, 1), QTime(8, 0))));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 2);
}

TEST_F(FirmaTest, VorschlagNachDerHoechstenNummer) {
    EXPECT_EQ(masterdata::VorschlagMandantenNr(*s), 1);
    for (int n : {1, 2, 7}) undatiert(n, QStringLiteral("F"));
    EXPECT_EQ(masterdata::VorschlagMandantenNr(*s), 8);
}

TEST_F(FirmaTest, NeueFirmaMitDenVorgaben) {
    masterdata::NeuerMandant neu;
    neu.Mandanten_Nr = 5;
    neu.Firmen_Name1 = QStringLiteral("Müller GmbH");
    neu.gueltigAb = QDate(2025, 2, 1);
    neu.Betriebsnummer = QStringLiteral("11000003");
    neu.Bundesland = QStringLiteral("Sachsen");
    const auto r = masterdata::LegeMandantAn(*s, neu);
    ASSERT_TRUE(r) << r.fehler().toStdString();
    EXPECT_TRUE(r->warnungen.isEmpty());
    const auto z = masterdata::MandantGueltigkeiten(*s, 5);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].Datum, QDate(2025, 2, 1));
    EXPECT_EQ(z[0].PV_voll_vom_Arbeitnehmer, true);
    EXPECT_EQ(z[0].mitUmlageberechnung, true);
    EXPECT_EQ(z[0].Insolvenzgeldpflichtig, true);
    EXPECT_EQ(z[0].DieseBNWNummer, false);
    EXPECT_EQ(z[0].Regelung16, false);
    EXPECT_EQ(z[0].OstWest, QStringLiteral("West"));
    EXPECT_EQ(z[0].KiSt, Decimal(9));
    // No built-in order key may reach the tax administration.
    EXPECT_EQ(z[0].ordnungsmerkmal.value_or(QString()), QString());
    EXPECT_EQ(wert(QStringLiteral("SELECT kostenproabrechnung FROM mandant WHERE Mandanten_Nr = 5")).toInt(), 16);
    EXPECT_EQ(wert(QStringLiteral("SELECT kostenlohnprogramm FROM mandant WHERE Mandanten_Nr = 5")).toInt(), 140);
    EXPECT_EQ(wert(QStringLiteral("SELECT schaetzung FROM mandant WHERE Mandanten_Nr = 5")).toInt(), 1);
    EXPECT_EQ(wert(QStringLiteral("SELECT unterdrueckt FROM mandant WHERE Mandanten_Nr = 5")).toInt(), 0);
    EXPECT_EQ(wert(QStringLiteral("SELECT Firmen_Name1 FROM mandant WHERE Mandanten_Nr = 5")).toString(),
              QStringLiteral("Müller GmbH"));
}

TEST_F(FirmaTest, NeueFirmaMitDenFaktenDesLaufs) {
    masterdata::NeuerMandant neu;
    neu.Mandanten_Nr = 6;
    neu.gueltigAb = QDate(2025, 1, 1);
    neu.Betriebsnummer = QStringLiteral("11000003");
    neu.Bundesland = QStringLiteral("Sachsen-Anhalt");
    neu.mitUmlageberechnung = false;
    neu.Insolvenzgeldpflichtig = false;
    neu.ordnungsmerkmal = QStringLiteral("4711");
    ASSERT_TRUE(masterdata::LegeMandantAn(*s, neu));
    const auto z = masterdata::MandantGueltigkeiten(*s, 6);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].PV_voll_vom_Arbeitnehmer, false);
    EXPECT_EQ(z[0].mitUmlageberechnung, false);
    EXPECT_EQ(z[0].Insolvenzgeldpflichtig, false);
    EXPECT_EQ(z[0].ordnungsmerkmal, QStringLiteral("4711"));
}

// A new company in the Saarland or in Bremen gets its chamber's rate of the start date;
// any other state none.
TEST_F(FirmaTest, NeueFirmaMitDemKammersatz) {
    struct Fall {
        qint64 nr;
        const char* land;
        QDate ab;
        const char* satz;  // empty: none
    };
    const Fall faelle[] = {
        {11, "Saarland", {2025, 3, 1}, "0.15"},
        {12, "Bremen", {2024, 1, 1}, "0.14"},
        {13, "Bremen", {2025, 1, 1}, "0.12"},
        {14, "Niedersachsen", {2025, 1, 1}, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.land);
        masterdata::NeuerMandant neu;
        neu.Mandanten_Nr = f.nr;
        neu.gueltigAb = f.ab;
        neu.Betriebsnummer = QStringLiteral("11000003");
        neu.Bundesland = QString::fromUtf8(f.land);
        ASSERT_TRUE(masterdata::LegeMandantAn(*s, neu));
        const auto z = masterdata::MandantGueltigkeiten(*s, f.nr);
        ASSERT_EQ(z.size(), 1u);
        if (*f.satz == 0) EXPECT_FALSE(z[0].Arbeitskammer.has_value());
        else EXPECT_EQ(z[0].Arbeitskammer, Decimal::of(f.satz));
    }
}

// A saved validity without a rate gets the state's; a rate entered stays. A new validity
// copied from one with the program's rate takes the rate in force at its date (Bremen changed
// it in 2025); one copied from a rate of the company's own keeps that rate.
TEST_F(FirmaTest, KammersatzBeimSpeichernUndNeuerGueltigkeit) {
    db::row::mandant_datum z;
    z.Mandanten_Nr = 1;
    z.Datum = QDate(2024, 1, 1);
    z.Bundesland = QStringLiteral("Bremen");
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    EXPECT_EQ(z.Arbeitskammer, Decimal::of("0.14"));

    const auto neu = masterdata::NeueMandantGueltigkeit(*s, 1, {2025, 1, 1});
    ASSERT_TRUE(neu) << neu.fehler().toStdString();
    EXPECT_EQ(neu->Arbeitskammer, Decimal::of("0.12"));

    z.Arbeitskammer = Decimal::of("0.13");
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    EXPECT_EQ(z.Arbeitskammer, Decimal::of("0.13"));
    const auto eigen = masterdata::NeueMandantGueltigkeit(*s, 1, {2024, 7, 1});
    ASSERT_TRUE(eigen) << eigen.fehler().toStdString();
    EXPECT_EQ(eigen->Arbeitskammer, Decimal::of("0.13"));
    // Elsewhere the copied value stays as it was.
    validitaet(2, {2024, 1, 1}, QStringLiteral("B"), QStringLiteral("2024-01-01 08:00:00.000"));
    const auto bayern = masterdata::NeueMandantGueltigkeit(*s, 2, {2025, 1, 1});
    ASSERT_TRUE(bayern);
    EXPECT_FALSE(bayern->Arbeitskammer.has_value());
}

// The hint beside the chamber rate: a Bremen company of 2020 with the program's 0,15 sees
// what payrolls of each year apply; a rate of its own, a state without a chamber and a date
// before the validity get none. Rates: Bremen 0.15 % until 2022, 0.14 % from 2023, 0.12 % from
// 2025 (Die Senatorin für Finanzen Bremen, "Beiträge zur Arbeitnehmerkammer").
TEST_F(FirmaTest, KammersatzHinweisDesJahres) {
    struct Fall {
        const char* land;
        const char* satz;  // empty: none stored
        QDate datum;
        const char* hinweis;
    };
    const Fall faelle[] = {
        {"Bremen", "0.15", {2025, 9, 1}, "Satz nach Gesetz für 2025: 0,12 %"},
        {"Bremen", "0.15", {2023, 3, 1}, "Satz nach Gesetz für 2023: 0,14 %"},
        {"Bremen", "0.15", {2022, 12, 1}, ""},
        {"Bremen", "", {2025, 1, 1}, "Satz nach Gesetz für 2025: 0,12 %"},
        {"Bremen", "0.16", {2025, 9, 1}, ""},
        {"Bremen", "0.15", {2019, 6, 1}, ""},
        {"Saarland", "0.15", {2025, 9, 1}, ""},
        {"Bayern", "", {2025, 9, 1}, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.land) + " " + f.satz + " " + f.datum.toString(Qt::ISODate).toStdString());
        db::row::mandant_datum z;
        z.Datum = QDate(2020, 1, 1);
        z.Bundesland = QString::fromUtf8(f.land);
        if (*f.satz) z.Arbeitskammer = Decimal::of(f.satz);
        EXPECT_EQ(masterdata::ArbeitskammerSatzHinweis(z, f.datum), QString::fromUtf8(f.hinweis));
    }
}

// Saving a validity whose program rate was left as it was keeps it the program's: with the
// same date it stays 0,15 (payrolls of 2025 still take 0,12); moved to 2025 it becomes that
// year's rate, not 0,15 as a rate of the company's own. A rate typed by hand stays on a move.
TEST_F(FirmaTest, KammersatzBleibtVorgabeBeimSpeichern) {
    db::row::mandant_datum z;
    z.Mandanten_Nr = 1;
    z.Datum = QDate(2020, 1, 1);
    z.Bundesland = QStringLiteral("Bremen");
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    ASSERT_EQ(z.Arbeitskammer, Decimal::of("0.15"));
    z.Firmen_Ort = QStringLiteral("Bremen");
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    auto gespeichert = masterdata::MandantGueltigkeiten(*s, 1);
    ASSERT_EQ(gespeichert.size(), 1u);
    EXPECT_EQ(gespeichert[0].Arbeitskammer, Decimal::of("0.15"));
    EXPECT_EQ(tax::ArbeitskammerSatzAm(gespeichert[0].Arbeitskammer, gespeichert[0], {2025, 9, 1}), Decimal::of("0.12"));

    z.Datum = QDate(2025, 1, 1);
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    gespeichert = masterdata::MandantGueltigkeiten(*s, 1);
    ASSERT_EQ(gespeichert.size(), 1u);
    EXPECT_EQ(gespeichert[0].Arbeitskammer, Decimal::of("0.12"));

    z.Arbeitskammer = Decimal::of("0.13");
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    z.Datum = QDate(2023, 1, 1);
    ASSERT_TRUE(masterdata::SpeichereMandantGueltigkeit(*s, z));
    gespeichert = masterdata::MandantGueltigkeiten(*s, 1);
    ASSERT_EQ(gespeichert.size(), 1u);
    EXPECT_EQ(gespeichert[0].Arbeitskammer, Decimal::of("0.13"));
}

TEST_F(FirmaTest, NeueFirmaAbgelehnt) {
    validitaet(3, {2024, 1, 1}, QStringLiteral("A"), QStringLiteral("2024-01-01 08:00:00.000"));
    masterdata::NeuerMandant neu;
    neu.gueltigAb = QDate(2025, 1, 1);
    neu.Bundesland = QStringLiteral("Bayern");
    neu.Betriebsnummer = QStringLiteral("11000003");
    neu.Mandanten_Nr = 3;
    auto r = masterdata::LegeMandantAn(*s, neu);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Diese Mandanten Nr. existiert schon. Bitte eine andere eintragen."));
    neu.Mandanten_Nr.reset();
    r = masterdata::LegeMandantAn(*s, neu);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Es muss eine Mandanten Nummer eingetragen werden!"));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant")), 0);
}

TEST_F(FirmaTest, FalscheBetriebsnummerIstNurEineWarnung) {
    masterdata::NeuerMandant neu;
    neu.Mandanten_Nr = 4;
    neu.gueltigAb = QDate(2025, 1, 1);
    neu.Bundesland = QStringLiteral("Bayern");
    neu.Betriebsnummer = QStringLiteral("1234567");
    const auto r = masterdata::LegeMandantAn(*s, neu);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->warnungen.size(), 1);
    EXPECT_EQ(r->warnungen[0], QStringLiteral("Die Betriebsnummer ist falsch eingegeben, bitte prüfen !\nDie "
                                              "Betriebsnummer für Ihre Firma erhalten Sie vom Arbeitsamt."));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum WHERE Mandanten_Nr = 4")), 1);
}

}  // namespace

namespace {

TEST_F(FirmaTest, ListeUndUnterdrueckt) {
    undatiert(2, QStringLiteral("Zander"));
    undatiert(1, QStringLiteral("Adler"));
    undatiert(3, QStringLiteral("Berg"));
    ASSERT_TRUE(masterdata::SchalteUnterdrueckt(*s, 3));
    auto alle = masterdata::Firmenliste(*s);
    ASSERT_EQ(alle.size(), 3u);
    EXPECT_EQ(alle[0].Mandanten_Nr, 1);
    EXPECT_TRUE(alle[2].unterdrueckt);
    // "ABC sortiert anzeigen": the active ones by name.
    const auto aktiv = masterdata::Firmenliste(*s, true);
    ASSERT_EQ(aktiv.size(), 2u);
    EXPECT_EQ(aktiv[0].Firmen_Name1, QStringLiteral("Adler"));
    EXPECT_EQ(aktiv[1].Firmen_Name1, QStringLiteral("Zander"));
    ASSERT_TRUE(masterdata::SchalteUnterdrueckt(*s, 1));
    ASSERT_TRUE(masterdata::AlleFirmenAktiv(*s));
    EXPECT_EQ(masterdata::Firmenliste(*s, true).size(), 3u);
}

TEST_F(FirmaTest, FirmaLoeschenNurOhnePersonal) {
    undatiert(1, QStringLiteral("Adler"));
    validitaet(1, {2024, 1, 1}, QStringLiteral("Adler"), QStringLiteral("2024-01-01 08:00:00.000"));
    validitaet(1, {2025, 1, 1}, QStringLiteral("Adler"), QStringLiteral("2025-01-01 08:00:00.000"));
    mandantKasse(1, 5, {2025, 1, 1}, QStringLiteral("1. Beitrag"));
    personal(1, 7, {2024, 1, 1}, QStringLiteral("Muster"), QStringLiteral("2024-01-01 08:00:00.000"));
    dialogs.queueButton(core::Button::Yes);
    auto r = masterdata::LoescheMandantOhnePersonal(*s, 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Es existieren noch Personaldatensätze. Die Mitarbeiter müssen zuerst im "
                                         "Personalstamm gelöscht werden."));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Jetzt wirklich MandantIn mit Nummer 1 löschen ?"));

    exec(QStringLiteral("DELETE FROM datei_personal_datum"));
    s->laufzeit.NurLesezugriff = true;
    dialogs.queueButton(core::Button::Yes);
    r = masterdata::LoescheMandantOhnePersonal(*s, 1);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.fehler().isEmpty());
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant")), 1);

    s->laufzeit.NurLesezugriff = false;
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(masterdata::LoescheMandantOhnePersonal(*s, 1));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant")), 0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM mandant_datum")), 0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM datei_mandantkasse")), 1);
}

}  // namespace

namespace {

TEST_F(FirmaTest, ArbeitszeitUeberMitternacht) {
    undatiert(1, QStringLiteral("Adler"));
    const QDateTime beginn(QDate(2025, 3, 13), QTime(23, 50));
    ASSERT_TRUE(masterdata::ZaehleArbeitszeit(*s, 1, beginn, QDateTime(QDate(2025, 3, 14), QTime(0, 20, 59))));
    EXPECT_EQ(wert(QStringLiteral("SELECT TimeSumme FROM mandant")).toInt(), 30);
    ASSERT_TRUE(masterdata::ZaehleArbeitszeit(*s, 1, beginn, beginn.addSecs(-60)));
    EXPECT_EQ(wert(QStringLiteral("SELECT TimeSumme FROM mandant")).toInt(), 30);
    ASSERT_TRUE(masterdata::MerkeArbeitsbeginn(*s, 1));
    EXPECT_EQ(wert(QStringLiteral("SELECT TimeStart FROM mandant")).toString(), QStringLiteral("2025-03-14"));
    s->heute = [] { return QDate(2025, 4, 1); };
    ASSERT_TRUE(masterdata::MerkeArbeitsbeginn(*s, 1));
    EXPECT_EQ(wert(QStringLiteral("SELECT TimeStart FROM mandant")).toString(), QStringLiteral("2025-03-14"));
    s->laufzeit.NurLesezugriff = true;
    ASSERT_TRUE(masterdata::ZaehleArbeitszeit(*s, 1, beginn, beginn.addSecs(3600)));
    EXPECT_EQ(wert(QStringLiteral("SELECT TimeSumme FROM mandant")).toInt(), 30);
}

}  // namespace
