// Benefits in kind: the company bike's base, meals in the company, meal vouchers
// and recovery aid, with the official meal values of 2024 to 2026.
//
// Meal values (§ 2 Abs. 1 SvEV): 2024 breakfast 65 / 2.17, lunch and dinner
// 124 / 4.13, board 313 (14th amending ordinance, BR-Drs. 512/23); 2025 69 / 2.30,
// 132 / 4.40, board 333 / 11.10; 2026 71 / 2.37, 137 / 4.57, board 345 / 11.50
// (published 29.12.2025; the health fund TK and DEHOGA Berlin list the same).

#include <gtest/gtest.h>

#include "payroll/rechner/sachbezug.h"

namespace {

using core::Decimal;
using namespace payroll::rechner;

Decimal d(const char* t) { return Decimal::of(t); }

Sachbezugswerte jahr(int j) {
    const auto w = SachbezugswerteDesJahres(j);
    EXPECT_TRUE(w) << j;
    return w ? *w : Sachbezugswerte{};
}

TEST(Sachbezugswerte, JahreUndSummen) {
    for (int j : {2024, 2025, 2026}) {
        SCOPED_TRACE(j);
        const auto w = jahr(j);
        EXPECT_EQ(w.fruehstueckMonat + w.mittagMonat + w.abendMonat, w.verpflegungMonat);
        // A day's meal is the thirtieth of its monthly value, rounded to the cent.
        EXPECT_EQ(w.mittagMonat.divide(Decimal(30), 2, core::RoundingMode::HalfUp), w.mittagTag);
        EXPECT_EQ(w.fruehstueckMonat.divide(Decimal(30), 2, core::RoundingMode::HalfUp), w.fruehstueckTag);
    }
    EXPECT_FALSE(SachbezugswerteDesJahres(2023));
    EXPECT_EQ(jahr(2026).verpflegungTag, d("11.50"));
}

TEST(Dienstrad, ViertelAufVolleHundertAbgerundet) {
    struct Fall {
        const char *preis, *basis, *prozent;
    } faelle[] = {{"2999", "700", "7"}, {"2.999,00", "", ""}, {"2999.00", "700", "7"}, {"4000", "1000", "10"},
                  {"399,99", "0", "0"}, {"abc", "", ""}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.preis);
        const auto b = BerechneDienstradBasis(QString::fromUtf8(f.preis));
        if (!*f.basis) {
            EXPECT_FALSE(b);
            continue;
        }
        ASSERT_TRUE(b);
        EXPECT_EQ(b->basis, d(f.basis));
        EXPECT_EQ(b->einProzent, d(f.prozent));
    }
}

TEST(Mahlzeiten, VerpflegungUndKantine) {
    struct Fall {
        const char* name;
        int jahr;
        bool monat, f, m, a;
        const char *zahlung, *wert;
    } faelle[] = {
        {"voll_2025", 2025, true, true, true, true, "50", "283"},
        {"voll_zu_viel_gezahlt", 2025, true, true, true, true, "400", "0"},
        {"kantine_mittag_2025", 2025, false, false, true, false, "1.50", "2.90"},
        {"kantine_alles_2026", 2026, false, true, true, true, "0", "11.50"},
        {"voll_2026", 2026, true, true, true, true, "0", "345"},
        {"fruehstueck_2024", 2024, true, true, false, false, "0", "65"},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BerechneMahlzeiten(jahr(c.jahr), c.monat, c.f, c.m, c.a, d(c.zahlung)), d(c.wert));
    }
}

TEST(Essensmarke, HoechstensDreiZehnUeberDemSachbezugswert) {
    struct Fall {
        const char* name;
        int jahr;
        Mahlzeit m;
        const char *wert, *marge;
        bool pauschal;
    } faelle[] = {
        // 2025: 4.40 + 3.10 = 7.50 is still valued with the official value
        // (the tax administration's example in H 8.1 (7) LStH).
        {"mittag_2025_grenze", 2025, Mahlzeit::Mittagessen, "7.50", "0", true},
        {"mittag_2025_drueber", 2025, Mahlzeit::Mittagessen, "7.51", "-0.01", false},
        {"mittag_2024", 2024, Mahlzeit::Mittagessen, "7.40", "-0.17", false},
        {"mittag_2024_darunter", 2024, Mahlzeit::Abendessen, "7.20", "0.03", true},
        {"fruehstueck_2026", 2026, Mahlzeit::Fruehstueck, "5.47", "0", true},
        {"mittag_2026", 2026, Mahlzeit::Mittagessen, "7.68", "-0.01", false},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        const auto r = PruefeEssensmarke(jahr(c.jahr), c.m, d(c.wert));
        EXPECT_EQ(r.marge, d(c.marge));
        EXPECT_EQ(r.pauschal, c.pauschal);
        EXPECT_EQ(r.ergebnis, d(c.wert));  // the voucher's value in both cases
    }
    EXPECT_TRUE(EssensmarkeZuHochText(jahr(2025)).contains(QStringLiteral("als EUR 2,30 für Frühstück bzw. 4,40 für Mittag")));
}

TEST(Erholungsbeihilfe, JePerson) {
    EXPECT_EQ(Erholungsbeihilfe(0), Decimal(156));
    EXPECT_EQ(Erholungsbeihilfe(1), Decimal(104));
    EXPECT_EQ(Erholungsbeihilfe(2), Decimal(52));
    const auto e = ErholungsbeihilfeZeilen(1, Decimal(104));
    ASSERT_EQ(e.zeilen.size(), 1u);
    EXPECT_EQ(e.zeilen[0].lohnartNr, 41325);
    EXPECT_EQ(e.zeilen[0].bezeichnung, QStringLiteral("Erholungsbeihilfen für AN Ehegatte"));
}

TEST(SachbezugZeilen, NachBehandlung) {
    EXPECT_EQ(MahlzeitenZeilen(true, true, d("2.90")).zeilen[0].lohnartNr, 41025);
    EXPECT_EQ(MahlzeitenZeilen(true, true, d("2.90")).zeilen[0].masseinheit, QStringLiteral("Mahlzeit"));
    EXPECT_EQ(MahlzeitenZeilen(false, false, d("283")).zeilen[0].lohnartNr, 18100);
    const auto m = EssensmarkenZeilen(false, Mahlzeit::Mittagessen, d("7.51"));
    EXPECT_EQ(m.zeilen[0].lohnartNr, 18102);
    EXPECT_EQ(m.zeilen[0].bezeichnung, QStringLiteral("Abg. v. Mahlzeiten aus. Betrieb Mittagessen"));
    EXPECT_EQ(m.zeilen[0].masseinheit, QStringLiteral("Essensmarke"));
    EXPECT_EQ(EssensmarkenZeilen(true, Mahlzeit::Fruehstueck, d("5")).zeilen[0].lohnartNr, 41125);
}

}  // namespace
