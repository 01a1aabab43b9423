// The annual adjustment's figures: the year's tax by the flow with LZZ 1, the differences
// to what was paid, refunds, the church tax of the year with the spouse split.

#include <gtest/gtest.h>

#include "lohnsteuerfall.h"
#include "tax/jahresausgleich.h"
#include "tax/lohnsteuerpap.h"

namespace {

using core::Decimal;
using core::RoundingMode;
using steuertest::monatsdaten;
using tax::Ergebnisposition;

Decimal euro(const Decimal& cent) { return cent.divide(Decimal(100), 2, RoundingMode::Unnecessary); }
Decimal kist(const Decimal& bk, int satz) { return bk.multiply(Decimal(satz)).divide(Decimal(100), 0, RoundingMode::Down); }

// The year's results of the 2025 flow for a yearly wage in cents.
tax::LohnsteuerPAP2025Ergebnisse jahr2025(std::int64_t re4, int stkl = 1) {
    tax::LohnsteuerPAP2025Eingaben e;
    e.af = 0;
    e.LZZ = 1;
    e.RE4 = Decimal(re4);
    e.STKL = stkl;
    e.R = 1;
    e.KVZ = Decimal::of("2.5");
    core::ScriptedDialogs d;
    return *tax::LohnsteuerPAP2025(e, d);
}

struct Ausgleich {
    tax::Lohnsteuerdaten d = monatsdaten(2025, 12);
    tax::Jahresausgleichswerte w;
    core::ScriptedDialogs dialogs;
    tax::Jahresausgleich ok() {
        auto r = tax::BerechneJahresausgleich(d, w, dialogs);
        EXPECT_TRUE(r.ok()) << r.fehler().toStdString();
        return r.ok() ? *r : tax::Jahresausgleich{};
    }
};

TEST(Jahresausgleich, ErstattungUndNachzahlung) {
    const auto f = jahr2025(4800000);
    struct Fall {
        const char* name;
        Decimal gezahlt;
    };
    const Fall faelle[] = {
        {"erstattung_150", euro(f.LSTLZZ) + Decimal(150)},
        {"nachzahlung_20", euro(f.LSTLZZ) - Decimal(20)},
        {"gleich", euro(f.LSTLZZ)},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Ausgleich a;
        a.w.jahresSteuerbrutto = Decimal(48000);
        a.w.lohnsteuerGezahlt = fall.gezahlt;
        const tax::Jahresausgleich j = a.ok();
        EXPECT_EQ(j.positionen.at(0),
                  (Ergebnisposition{90100, QStringLiteral("LSt nach Jahresaugleich"), euro(f.LSTLZZ) - fall.gezahlt}));
        EXPECT_EQ(j.positionen.at(1).text, QStringLiteral("SolZ nach Jahresaugleich"));
        EXPECT_EQ(j.eingaben.LZZ, 1);
        EXPECT_EQ(j.eingaben.RE4, Decimal(4800000));
    }
}

// With December's own monthly taxes given, each tax of December is the smaller of
// the difference and the month's tax: a refund stands, an additional charge does not
// (§ 42b Abs. 1 Satz 1 EStG; § 3 Abs. 5 SolZG). Each church's share on its own.
TEST(Jahresausgleich, HoechstensDieSteuerDesMonats) {
    const auto f = jahr2025(4800000);
    const Decimal k = kist(f.BK, 9);
    const Decimal ehegatte = k.divide(Decimal(2), 0, RoundingMode::Floor);
    struct Fall {
        const char* name;
        Decimal mehr;         // paid this much less than the year's tax (negative: more)
        Decimal monat;        // December's own tax of each kind
        Decimal erwartet;     // December's wage tax after the adjustment
    };
    const Fall faelle[] = {
        {"erstattung_bleibt", Decimal(-150), Decimal(400), Decimal(-150)},
        {"differenz_unter_monat", Decimal(300), Decimal(400), Decimal(300)},
        {"differenz_ueber_monat", Decimal(500), Decimal(400), Decimal(400)},
        {"cent_mehr_bei_gleichem_lohn", Decimal::of("400.04"), Decimal(400), Decimal(400)},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Ausgleich a;
        a.d.abrechnung.Kirche_Arbeitnehmer = Decimal(1);
        a.d.abrechnung.Kirchen_Ehegatte = Decimal(2);
        a.w.jahresSteuerbrutto = Decimal(48000);
        a.w.lohnsteuerGezahlt = euro(f.LSTLZZ) - fall.mehr;
        a.w.soliGezahlt = euro(f.SOLZLZZ) - fall.mehr;
        a.w.kirchensteuerANGezahlt = euro(k - ehegatte) - fall.mehr;
        a.w.kirchensteuerEhegatteGezahlt = euro(ehegatte) + Decimal(1);
        a.w.dezember = tax::Jahresausgleichswerte::Monat{fall.monat, fall.monat, fall.monat, Decimal(0)};
        const tax::Jahresausgleich j = a.ok();
        ASSERT_EQ(j.positionen.size(), 4u);
        EXPECT_EQ(j.positionen[0].betrag, fall.erwartet);
        EXPECT_EQ(j.positionen[1].betrag, fall.erwartet);
        EXPECT_EQ(j.positionen[2].betrag, fall.erwartet);
        // The spouse's church paid a euro too much: refunded, whatever the employee's share does.
        EXPECT_EQ(j.positionen[3].betrag, Decimal(-1));
    }
}

// ev with a Catholic spouse: the year's church tax split in cents, less each one's paid.
TEST(Jahresausgleich, KirchensteuerGeteilt) {
    const auto f = jahr2025(4800000);
    const Decimal k = kist(f.BK, 9);
    const Decimal ehegatte = k.divide(Decimal(2), 0, RoundingMode::Floor);
    Ausgleich a;
    a.d.abrechnung.Kirche_Arbeitnehmer = Decimal(1);
    a.d.abrechnung.Kirchen_Ehegatte = Decimal(2);
    a.w.jahresSteuerbrutto = Decimal(48000);
    a.w.kirchensteuerANGezahlt = euro(k - ehegatte) - Decimal(5);
    a.w.kirchensteuerEhegatteGezahlt = euro(ehegatte) - Decimal(3);
    const tax::Jahresausgleich j = a.ok();
    ASSERT_EQ(j.positionen.size(), 4u);
    EXPECT_EQ(j.positionen[2], (Ergebnisposition{90111, QStringLiteral("KiSt AN ev n. Jahresausgleich"), Decimal(5)}));
    EXPECT_EQ(j.positionen[3],
              (Ergebnisposition{90132, QStringLiteral("KiSt Ehegatte rk n. Jahresausgleich"), Decimal(3)}));
}

TEST(Jahresausgleich, KirchensteuerAllein) {
    const auto f = jahr2025(4800000);
    const Decimal k = kist(f.BK, 9);
    Ausgleich a;
    a.d.abrechnung.Kirche_Arbeitnehmer = Decimal(1);
    a.d.abrechnung.Kirchen_Ehegatte = Decimal(1);
    a.w.jahresSteuerbrutto = Decimal(48000);
    a.w.kirchensteuerANGezahlt = euro(k) + Decimal(5);
    const tax::Jahresausgleich j = a.ok();
    ASSERT_EQ(j.positionen.size(), 3u);
    EXPECT_EQ(j.positionen[2], (Ergebnisposition{90111, QStringLiteral("KiSt ev n. Jahresausgleich"), Decimal(-5)}));

    // Confession code 3 with a spouse of another one: the abbreviation of code 3.
    Ausgleich b;
    b.d.abrechnung.Kirche_Arbeitnehmer = Decimal(3);
    b.d.abrechnung.Kirchen_Ehegatte = Decimal(2);
    b.w.jahresSteuerbrutto = Decimal(48000);
    EXPECT_EQ(b.ok().positionen.at(2).text, QStringLiteral("KiSt AN ib n. Jahresausgleich"));

    // Outside a church and without a spouse code: no church line at all.
    Ausgleich c;
    c.w.jahresSteuerbrutto = Decimal(48000);
    EXPECT_EQ(c.ok().positionen.size(), 2u);
}

// Schleswig-Holstein, tax class I, no wage tax in the year: no minimum church tax; what
// was paid comes back.
TEST(Jahresausgleich, OhneLohnsteuerKeinMindestbetrag) {
    Ausgleich a;
    a.d.mandant.Bundesland = QStringLiteral("Schleswig-Holstein");
    a.d.abrechnung.Kirche_Arbeitnehmer = Decimal(1);
    a.d.abrechnung.Mindest_KiSt_JahrEur = Decimal::of("3.60");
    a.w.jahresSteuerbrutto = Decimal(11000);
    a.w.kirchensteuerANGezahlt = Decimal::of("1.20");
    const tax::Jahresausgleich j = a.ok();
    EXPECT_EQ(j.jahresLohnsteuer, Decimal(0));
    EXPECT_EQ(j.positionen.at(2).betrag, Decimal::of("-1.20"));

    // With wage tax in the year and less church tax than the minimum: the yearly minimum.
    Ausgleich b;
    b.d.mandant.Bundesland = QStringLiteral("Mecklenburg-Vorpommern");
    b.d.abrechnung.Lohnsteuerklasse = QStringLiteral("5");
    b.d.abrechnung.Kirche_Arbeitnehmer = Decimal(2);
    b.d.abrechnung.KiSt = Decimal(0);
    b.d.abrechnung.Mindest_KiSt_JahrEur = Decimal::of("3.60");
    b.w.jahresSteuerbrutto = Decimal(11000);
    const tax::Jahresausgleich m = b.ok();
    ASSERT_GT(m.jahresLohnsteuer, Decimal(0));
    EXPECT_EQ(m.positionen.at(2).betrag, Decimal::of("3.60"));
}

TEST(Jahresausgleich, Vorsorgepauschale) {
    // Private insurance: the year's allowance for it is reported; nothing when it equals
    // what the earlier payrolls reported.
    Ausgleich a;
    a.d.abrechnung.pkv = QStringLiteral("ausschliesslich privat ohne Arbeitgeberzuschuss");
    a.d.abrechnung.pkpv = Decimal(500);
    a.w.jahresSteuerbrutto = Decimal(60000);
    const tax::Jahresausgleich j = a.ok();
    ASSERT_TRUE(j.jahresVorsorgepauschale.has_value());
    ASSERT_GT(*j.jahresVorsorgepauschale, Decimal(0));
    ASSERT_EQ(j.positionen.size(), 3u);
    EXPECT_EQ(j.positionen[2], (Ergebnisposition{90050, QStringLiteral("Vorsorgep. nach J.ausgleich LB Zeile 28"),
                                                  euro(*j.jahresVorsorgepauschale)}));
    a.w.vorsorgepauschaleBisher = euro(*j.jahresVorsorgepauschale);
    EXPECT_EQ(a.ok().positionen.size(), 2u);

    // 2026: the flow reports none, and the adjustment writes none.
    Ausgleich b;
    b.d = monatsdaten(2026, 12);
    b.d.abrechnung.pkv = QStringLiteral("ausschliesslich privat mit Arbeitgeberzuschuss");
    b.d.abrechnung.pkpv = Decimal(500);
    b.w.jahresSteuerbrutto = Decimal(60000);
    b.w.zuschussPKV = Decimal(250);
    const tax::Jahresausgleich j26 = b.ok();
    EXPECT_FALSE(j26.jahresVorsorgepauschale.has_value());
    EXPECT_EQ(j26.positionen.size(), 2u);
    EXPECT_EQ(j26.eingaben.PKPVAGZ, Decimal(25000));
}

TEST(Jahresausgleich, JahreOhneAblaufErstattenNichts) {
    for (int jahr : {2013, 2016, 2027}) {
        SCOPED_TRACE(jahr);
        Ausgleich a;
        a.d = monatsdaten(jahr, 12);
        a.w.jahresSteuerbrutto = Decimal(40000);
        a.w.lohnsteuerGezahlt = Decimal(5000);
        const auto r = tax::BerechneJahresausgleich(a.d, a.w, a.dialogs);
        EXPECT_FALSE(r.ok());
    }
}

TEST(Jahresausgleich, DezemberAblaeufe) {
    struct Fall {
        int jahr;
        tax::Ablauf ablauf;
    };
    for (const Fall& f : {Fall{2023, tax::Ablauf::PAP2023Juli}, Fall{2024, tax::Ablauf::PAP2024Dezember},
                          Fall{2025, tax::Ablauf::PAP2025}, Fall{2026, tax::Ablauf::PAP2026}}) {
        SCOPED_TRACE(f.jahr);
        Ausgleich a;
        a.d = monatsdaten(f.jahr, 12);
        a.w.jahresSteuerbrutto = Decimal(40000);
        EXPECT_EQ(a.ok().ablauf, f.ablauf);
    }
}

// The pensions of the year: the December amount for the months paid.
TEST(Jahresausgleich, VersorgungsbezuegeDesJahres) {
    Ausgleich a;
    a.d.abrechnung.VersorgungsbezuegeEur = Decimal(1000);
    a.d.abrechnung.zmvb = 7;
    a.w.jahresSteuerbrutto = Decimal(40000);
    EXPECT_EQ(a.ok().eingaben.VBEZ, Decimal(700000));
    a.d.abrechnung.zmvb = std::nullopt;
    EXPECT_EQ(a.ok().eingaben.VBEZ, Decimal(1200000));
}

}  // namespace
