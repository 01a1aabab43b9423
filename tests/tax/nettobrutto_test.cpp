// The net-to-gross search: the gross that gives the wanted net to the cent, the nearest
// below where none does, the limits, the daily kind, and the flows of 2018 to 2026.

#include <gtest/gtest.h>

#include <vector>

#include "lohnsteuerfall.h"
#include "steuersession.h"
#include "tax/kirchensteuer.h"
#include "tax/lohnsteuerpap.h"
#include "tax/nettobrutto.h"

namespace {

using core::Decimal;
using core::RoundingMode;

tax::NettoBruttoDaten daten(int jahr, int monat) {
    tax::NettoBruttoDaten d;
    d.abrechnung = steuertest::monatsdaten(jahr, monat).abrechnung;
    d.personal.krv2010 = 0;
    d.elstam.konfession = QStringLiteral("ev");
    d.elstam.Steuerklasse = QStringLiteral("1");
    d.elstam.Kinderfreibetrag = QStringLiteral("0");
    d.mandant.KiSt = Decimal(9);
    d.mandant.OstWest = QStringLiteral("West");
    d.kasseKV.Zusatzbeitrag = Decimal::of("2.5");
    d.rechen.RV_Beitrag = Decimal::of("18.6");
    d.rechen.AV_Beitrag = Decimal::of("2.6");
    d.rechen.PV_Beitrag = Decimal::of("3.6");
    d.rechen.PV_Zusatz_Beitrag = Decimal::of("0.6");
    d.rechen.KV_Jahres_BBGEur = Decimal(66150);
    d.rechen.RV_Jahres_BBGEur = Decimal(96600);
    d.rechen.AV_Jahres_BBGEur = Decimal(96600);
    return d;
}

Decimal netto(const tax::NettoBruttoDaten& d, const char* brutto) {
    core::ScriptedDialogs dialogs;
    const auto n = tax::NettoBeiBrutto(d, Decimal::of(brutto), dialogs);
    EXPECT_TRUE(n.ok()) << n.fehler().toStdString();
    return n.ok() ? *n : Decimal(-1);
}

TEST(NettoBrutto, AufDenCentJeJahr) {
    for (int jahr : {2018, 2024, 2025, 2026}) {
        for (const char* brutto : {"1234.56", "2500.00", "3999.99", "7000.00", "12500.10"}) {
            SCOPED_TRACE(std::to_string(jahr) + " " + brutto);
            const tax::NettoBruttoDaten d = daten(jahr, 5);
            const Decimal ziel = netto(d, brutto);
            core::ScriptedDialogs dialogs;
            const auto r = tax::NettoBruttoRechnung(d, ziel, dialogs);
            ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
            EXPECT_TRUE(r->exakt);
            EXPECT_EQ(r->netto, ziel);
            EXPECT_LE(r->brutto, Decimal::of(brutto));
            EXPECT_EQ(netto(d, r->brutto.toString().c_str()), ziel);
            // the smallest such gross: a cent less gives another net
            EXPECT_NE(netto(d, (r->brutto - Decimal::of("0.01")).toString().c_str()), ziel);
            EXPECT_GT(r->flussaufrufe, 0);
            EXPECT_LT(r->flussaufrufe, 80);
        }
    }
}

// The net rises by at most a cent per cent of gross, so every net in whole cents between
// the limits is reached. A wanted net of a day with a fraction of a cent (1,000.00 over 12
// days) gets the gross of the day whose net is the cent below it.
TEST(NettoBrutto, NaechsterDarunter) {
    tax::NettoBruttoDaten d = daten(2025, 5);
    d.abrechnung.LSt_Tage = Decimal(12);
    core::ScriptedDialogs dialogs;
    const auto r = tax::NettoBruttoRechnung(d, Decimal::of("1000.00"), dialogs);
    ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
    EXPECT_FALSE(r->exakt);
    EXPECT_EQ(r->netto, Decimal::of("83.33").multiply(Decimal(12)));
}

TEST(NettoBrutto, Grenzen) {
    const tax::NettoBruttoDaten d = daten(2025, 5);
    core::ScriptedDialogs dialogs;
    EXPECT_FALSE(tax::NettoBruttoRechnung(d, Decimal(0), dialogs).ok());
    EXPECT_FALSE(tax::NettoBruttoRechnung(d, Decimal(100000), dialogs).ok());
    // 2016 has no flow; 2017 has one.
    EXPECT_EQ(tax::NettoBruttoRechnung(daten(2016, 5), Decimal(2000), dialogs).fehler(), tax::KeinProgrammablaufText(2016));
    EXPECT_TRUE(tax::NettoBruttoRechnung(daten(2017, 5), Decimal(2000), dialogs).ok());
}

// Group "0000": no contributions, the gross differs from the net by the taxes only.
TEST(NettoBrutto, OhneBeitraege) {
    tax::NettoBruttoDaten d = daten(2025, 5);
    for (auto* feld : {&d.abrechnung.BGKV, &d.abrechnung.BGRV, &d.abrechnung.BGAV, &d.abrechnung.BGPV})
        *feld = QStringLiteral("0 kein Beitrag");
    core::ScriptedDialogs dialogs;
    const auto r = tax::NettoBruttoRechnung(d, Decimal::of("2500.00"), dialogs);
    ASSERT_TRUE(r.ok());
    tax::LohnsteuerPAP2025Eingaben e;
    e.af = 0;
    e.LZZ = 2;
    e.RE4 = r->brutto.multiply(Decimal(100));
    e.STKL = 1;
    e.R = 1;
    e.KVZ = Decimal::of("2.5");
    const auto f = *tax::LohnsteuerPAP2025(e, dialogs);
    const Decimal steuern = (f.LSTLZZ + f.SOLZLZZ + tax::KirchensteuerAusBasis(f.BK, Decimal(9))).divide(Decimal(100));
    EXPECT_EQ(r->brutto - r->netto, steuern);
}

TEST(NettoBrutto, UeberDerBeitragsbemessungsgrenze) {
    // Above 5,512.50 the health and care contributions stay; above 8,050.00 all of them.
    const tax::NettoBruttoDaten d = daten(2025, 5);
    core::ScriptedDialogs dialogs;
    tax::NettoBruttoDaten ohneSteuer = d;
    ohneSteuer.elstam.konfession = QStringLiteral("--");
    const Decimal a = netto(ohneSteuer, "9000.00"), b = netto(ohneSteuer, "9100.00");
    // 100.00 more gross: only the tax takes its share.
    tax::LohnsteuerPAP2025Eingaben e;
    e.af = 0;
    e.LZZ = 2;
    e.STKL = 1;
    e.KVZ = Decimal::of("2.5");
    e.RE4 = Decimal(900000);
    const auto f1 = *tax::LohnsteuerPAP2025(e, dialogs);
    e.RE4 = Decimal(910000);
    const auto f2 = *tax::LohnsteuerPAP2025(e, dialogs);
    EXPECT_EQ(b - a, Decimal(100) - (f2.LSTLZZ + f2.SOLZLZZ - f1.LSTLZZ - f1.SOLZLZZ).divide(Decimal(100)));
}

// The daily kind: the wanted net divided by the days, the gross times the days.
TEST(NettoBrutto, Tagesart) {
    tax::NettoBruttoDaten d = daten(2025, 5);
    d.abrechnung.LSt_Tage = Decimal(12);
    core::ScriptedDialogs dialogs;
    const auto r = tax::NettoBruttoRechnung(d, Decimal::of("1200.00"), dialogs);
    ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
    EXPECT_EQ(r->brutto.divide(Decimal(12), 2, RoundingMode::Down).multiply(Decimal(12)), r->brutto);
    EXPECT_LE(r->netto, Decimal::of("1200.00"));
    EXPECT_GT(r->netto, Decimal::of("1199.00"));
    EXPECT_EQ(r->text.size(), 10);
    EXPECT_EQ(r->text.trimmed(), QString::fromStdString(r->brutto.setScale(2, RoundingMode::Unnecessary).toString()));
}

// The kind of the period follows the payroll's wage tax: a part month of entry
// with 30 calendar days (from the 2nd of May) is daily, as R 39b.5 Abs. 2 LStR
// shortens the pay period at the start of employment; a whole month is monthly,
// also where an absence left fewer days stored (days without pay count along).
// Without contributions and church the gross less the net is the flow's tax:
// for the part month 30 times the tax of a day (LZZ 4), for the month LZZ 2.
TEST(NettoBrutto, TeilmonatDesEintrittsTaeglich) {
    struct Fall {
        const char* name;
        int vonTag;
        int gespeicherteTage;  // LSt_Tage of the row
        int lzz;
        int tage;
    };
    const Fall faelle[] = {{"ganzer_monat", 1, 30, 2, 1},
                           {"eintritt_am_zweiten", 2, 30, 4, 30},
                           {"ganzer_monat_mit_zehn_tagen_krankengeld", 1, 20, 2, 1}};
    std::vector<Decimal> brutto;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        tax::NettoBruttoDaten d = daten(2025, 5);
        for (auto* feld : {&d.abrechnung.BGKV, &d.abrechnung.BGRV, &d.abrechnung.BGAV, &d.abrechnung.BGPV})
            *feld = QStringLiteral("0 kein Beitrag");
        d.elstam.konfession = QStringLiteral("--");
        d.abrechnung.Abrechnungs_Zeitraum_Von = QDate(2025, 5, f.vonTag);
        d.abrechnung.Abrechnungs_Zeitraum_Bis = QDate(2025, 5, 31);
        d.abrechnung.LSt_Tage = Decimal(f.gespeicherteTage);
        core::ScriptedDialogs dialogs;
        const auto r = tax::NettoBruttoRechnung(d, Decimal::of("4500.00"), dialogs);
        ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
        tax::LohnsteuerPAP2025Eingaben e;
        e.af = 0;
        e.LZZ = f.lzz;
        e.RE4 = r->brutto.divide(Decimal(f.tage), 2, RoundingMode::Down).multiply(Decimal(100));
        e.STKL = 1;
        e.KVZ = Decimal::of("2.5");
        const auto fl = *tax::LohnsteuerPAP2025(e, dialogs);
        EXPECT_EQ(r->brutto - r->netto, (fl.LSTLZZ + fl.SOLZLZZ).multiply(Decimal(f.tage)).divide(Decimal(100)));
        brutto.push_back(r->brutto);
    }
    ASSERT_EQ(brutto.size(), 3u);
    EXPECT_NE(brutto[0], brutto[1]);
    EXPECT_EQ(brutto[0], brutto[2]);
}

TEST(NettoBrutto, Dezember2024UndJanuar2025) {
    const Decimal ziel = Decimal::of("3000.00");
    core::ScriptedDialogs dialogs;
    const auto dez = tax::NettoBruttoRechnung(daten(2024, 12), ziel, dialogs);
    const auto jan = tax::NettoBruttoRechnung(daten(2025, 1), ziel, dialogs);
    ASSERT_TRUE(dez.ok() && jan.ok());
    EXPECT_NE(dez->brutto, jan->brutto);
}

TEST(NettoBrutto, Text) {
    core::ScriptedDialogs dialogs;
    const auto r = tax::NettoBruttoRechnung(daten(2025, 5), Decimal::of("2000.00"), dialogs);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->text, QStringLiteral("%1").arg(QString::fromStdString(r->brutto.toString()), 10));
    EXPECT_TRUE(r->text.startsWith(QLatin1Char(' ')));
}

class NettoBruttoSession : public steuertest::SteuerSessionTest {};

TEST_F(NettoBruttoSession, OhneElstamAbgelehnt) {
    stammdaten(QStringLiteral("Berlin"));
    navigiere(QDate(2025, 5, 1));
    const auto r = tax::NettoBruttoRechnung(*s, steuertest::monatsdaten(2025, 5).abrechnung, Decimal(2000));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), session::KeinStandText(session::Bestand::ELStAM, QDate(2025, 5, 1)));
}

}  // namespace
