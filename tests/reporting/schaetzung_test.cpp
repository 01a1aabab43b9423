#include <gtest/gtest.h>

#include "nachweistest.h"
#include "reporting/schaetzung.h"

namespace reportingtest {
namespace {

using reporting::Feld;

TEST(ZieheProzent, RundetAufCentHalbAufwaerts) {
    struct Fall { const char* betrag; const char* faktor; const char* ergebnis; };
    const Fall faelle[] = {
        {"123.46", "110", "135.81"},  // 135.806
        {"0.05", "50", "0.03"},       // 0.025, the half goes up
        {"100.00", "0", "0.00"},
        {"-0.05", "50", "-0.03"},     // away from zero
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrag);
        EXPECT_EQ(reporting::ZieheProzent(D(f.betrag), D(f.faktor)), D(f.ergebnis));
    }
}

TEST(Schaetzung, ProzentRechnetDieSummenNeu) {
    reporting::Betraege b;
    b[Feld::KV_100] = D("123.46");
    b[Feld::plst] = D("10.00");
    b[Feld::Fw_KV] = D("50.00");
    b.Lohnfortzahlung = D("20.00");
    reporting::WendeProzentAn(b, D("110"));
    EXPECT_EQ(b[Feld::KV_100], D("135.81"));
    EXPECT_EQ(b[Feld::plst], D("11.00"));
    EXPECT_EQ(b[Feld::Fw_KV], D("55.00"));
    EXPECT_EQ(b.Lohnfortzahlung, D("20.00"));  // not scaled
    EXPECT_EQ(b.Gesamtsumme, D("146.81"));
    EXPECT_EQ(b.Betrag, D("181.81"));
}

TEST(Schaetzung, RegelungOeffnetMitNull) {
    reporting::Betraege b;
    b[Feld::KV_600] = D("80.00");
    b.Lohnfortzahlung = D("5.00");
    reporting::BeimOeffnen(b, {true, true, QStringLiteral("01.1.2006"), QStringLiteral("01.12.2005")});
    EXPECT_EQ(b[Feld::KV_600], D("0.00"));
    EXPECT_EQ(b.Betrag, D("-5.00"));
}

TEST(Schaetzung, Januar2015TeiltDenZusatzbeitragAb) {
    reporting::Betraege b;
    b[Feld::KV_100] = D("155.00");
    reporting::BeimOeffnen(b, {false, false, QStringLiteral("01.1.2015"), QStringLiteral("01.12.2014")});
    EXPECT_EQ(b[Feld::ZBP], D("9.00"));
    EXPECT_EQ(b[Feld::KV_100], D("146.00"));
}

TEST(Schaetzung, Minijob2013InsolvenzgeldumlageAusDemPauschalbeitrag) {
    reporting::Betraege b;
    b[Feld::KV_600] = D("130.00");  // 1000.00 at 13 %
    reporting::BeimOeffnen(b, {false, true, QStringLiteral("01.3.2013"), QStringLiteral("01.2.2013")});
    EXPECT_EQ(b[Feld::UI_0050], D("1.50"));
}

reporting::Beitragssaetze saetze(const char* pv, const char* zusatz, const char* ui = "0,15", const char* rv = "18,6") {
    reporting::Beitragssaetze s;
    s.PV = QString::fromLatin1(pv);
    s.Zusatzbeitrag = QString::fromLatin1(zusatz);
    s.UI = QString::fromLatin1(ui);
    s.RV = QString::fromLatin1(rv);
    return s;
}

TEST(Beitragssatzwechsel, SkaliertNachDemVerhaeltnis) {
    reporting::Betraege b;
    b[Feld::PV_006] = D("100.00");
    b[Feld::ZBP] = D("100.00");
    b[Feld::KV_100] = D("500.00");
    ASSERT_TRUE(reporting::AendereNachSaetzen(b, saetze("3,4", "2,9"), saetze("3,05", "2,5"), false, saetze("3,4", "2,9")).ok());
    EXPECT_EQ(b[Feld::PV_006], D("111.48"));
    EXPECT_EQ(b[Feld::ZBP], D("116.00"));
    EXPECT_EQ(b[Feld::KV_100], D("500.00"));  // the general rate changes nothing
    EXPECT_EQ(b.Gesamtsumme, D("727.48"));
}

TEST(Beitragssatzwechsel, LeererOderNullSatzLaesstDenBetrag) {
    reporting::Betraege b;
    b[Feld::ZBP] = D("100.00");
    ASSERT_TRUE(reporting::AendereNachSaetzen(b, saetze("3,4", "0,9"), saetze("3,4", ""), false, saetze("3,4", "0,9")).ok());
    EXPECT_EQ(b[Feld::ZBP], D("100.00"));
    // January 2009: the previous rate plus 0.9 points; a previous 0 does not apply.
    ASSERT_TRUE(reporting::AendereNachSaetzen(b, saetze("3,4", "0,9"), saetze("3,4", "0,9"), true, saetze("3,4", "0,9")).ok());
    EXPECT_EQ(b[Feld::ZBP], D("50.00"));
    ASSERT_TRUE(reporting::AendereNachSaetzen(b, saetze("3,4", "0,9"), saetze("3,4", "0"), true, saetze("3,4", "0,9")).ok());
    EXPECT_EQ(b[Feld::ZBP], D("50.00"));
}

// Without a previous levy rate the levy comes from the pension amount and the
// year's rates of the computation values.
TEST(Beitragssatzwechsel, InsolvenzgeldumlageAusDenRechengroessenDesJahres) {
    reporting::Betraege b;
    b[Feld::RV_010] = D("558.00");  // 3000.00 at 18.6 %
    ASSERT_TRUE(reporting::AendereNachSaetzen(b, saetze("3,6", "2,5", "0,15"), saetze("3,6", "2,5", ""), false,
                                              saetze("3,6", "2,5", "0,15"))
                    .ok());
    EXPECT_EQ(b[Feld::UI_0050], D("4.50"));
}

TEST(Beitragssatzwechsel, KeineZahlAendertNichts) {
    reporting::Betraege b;
    b[Feld::PV_006] = D("100.00");
    const auto r = reporting::AendereNachSaetzen(b, saetze("3,x", "2,5"), saetze("3,05", "2,5"), false, saetze("3,4", "2,5"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(b[Feld::PV_006], D("100.00"));
}

TEST(Erstattung, EinmalGeprueftMitBeidenTrennern) {
    struct Fall { const char* text; const char* betrag; const char* fehler; };
    const Fall faelle[] = {
        {"", "0", nullptr},
        {"12,50", "12.50", nullptr},
        {"12.5", "12.50", nullptr},
        {"7", "7.00", nullptr},
        {"1.234,56", nullptr, "Fehler: Der Betrag muss in der Form EE,CC eingegeben werden"},
        {"12,345", nullptr, "Fehler: Der Betrag muss in der Form EE,CC eingegeben werden"},
        {"abc", nullptr, "Fehler: Der Betrag muss in der Form EE,CC eingegeben werden"},
        {"-5,00", nullptr, "Der Lohnfortzahlungsbetrag darf kein Minuszeichen enthalten, bitte ändern"},
        {"+5,00", nullptr, "Der Lohnfortzahlungsbetrag darf kein Vorzeichen enthalten, bitte ändern"},
        {"5,00 ", nullptr, "Der Lohnfortzahlungsbetrag darf kein Leerzeichen enthalten, bitte ändern"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        const auto r = reporting::LiesErstattung(QString::fromLatin1(f.text));
        if (f.betrag) {
            ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
            EXPECT_EQ(*r, D(f.betrag));
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.fehler(), QString::fromUtf8(f.fehler));
        }
    }
}

TEST(Nachweis, DatumOhneFuehrendeNull) {
    EXPECT_EQ(reporting::DatumText(1, 2025), QStringLiteral("1.2025"));
    EXPECT_EQ(reporting::DatumText(11, 2024), QStringLiteral("11.2024"));
    int m = 1, j = 2026;
    reporting::Vormonat(m, j);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(j, 2025);
}

}  // namespace
}  // namespace reportingtest
