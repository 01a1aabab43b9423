// Church tax from the flow's base: the cut to cents, the minimum church tax by state and
// the split with a spouse of another confession.

#include <gtest/gtest.h>

#include "tax/kirchensteuer.h"

namespace {

using core::Decimal;

TEST(Kirchensteuer, KuerzelUndLohnarten) {
    const char* const kuerzel[] = {"ev", "rk", "ib", "fb", "iw", "ak", "is", "fs", "is", "jd",
                                   "fg", "fm", "lt", "rf", "fr", "fa", "il", "jh", "ih"};
    for (int code = 1; code <= 19; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(tax::Konfessionskuerzel(code), QString::fromLatin1(kuerzel[code - 1]));
        EXPECT_EQ(tax::LohnartKirchensteuer(code), 90110 + code);
        EXPECT_EQ(tax::LohnartKirchensteuerEhegatte(code), 90130 + code);
    }
    EXPECT_EQ(tax::Konfessionskuerzel(0), QString());
    EXPECT_EQ(tax::Konfessionskuerzel(20), QString());
    EXPECT_EQ(tax::LohnartKirchensteuer(9), 90119);  // "is" of code 9 differs from code 7 by its wage type
}

TEST(Kirchensteuer, AusBasisAbgeschnitten) {
    EXPECT_EQ(tax::KirchensteuerAusBasis(Decimal(10000), Decimal(9)), Decimal(900));
    EXPECT_EQ(tax::KirchensteuerAusBasis(Decimal(12345), Decimal(8)), Decimal(987));  // 987.6 cut
    EXPECT_EQ(tax::KirchensteuerAusBasis(Decimal(55), Decimal(9)), Decimal(4));       // 4.95 cut
    EXPECT_EQ(tax::KirchensteuerAusBasis(Decimal(10000), Decimal(0)), Decimal(0));
}

TEST(Kirchensteuer, MindestbetragJeZeitraum) {
    struct Fall {
        const char* jahr;
        int lzz;
        int cent;
    };
    // 3.60 a year: 0.30 a month, 0.07 a week, 0.01 a day; 1.80: 0.15, 0.04, 0.01.
    const Fall faelle[] = {{"3.60", 1, 360}, {"3.60", 2, 30}, {"3.60", 3, 7}, {"3.60", 4, 1},
                           {"1.80", 1, 180}, {"1.80", 2, 15}, {"1.80", 3, 4}, {"1.80", 4, 1},
                           {"0", 2, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.jahr) + " LZZ " + std::to_string(f.lzz));
        EXPECT_EQ(tax::MindestkirchensteuerImZeitraum(Decimal::of(f.jahr), f.lzz), Decimal(f.cent));
    }
}

struct MindestFall {
    const char* name;
    const char* land;
    int kirchensteuer;  // K by the rate, cents
    int lohnsteuer;     // cents
    int klasse;
    int konfession;
    int erwartet;
};

// A monthly payroll; the minimum of the month is the state's (0.30 or 0.15).
TEST(Kirchensteuer, Mindestkirchensteuer) {
    const MindestFall faelle[] = {
        {"mindest_angehoben", "Mecklenburg-Vorpommern", 5, 1000, 1, 1, 30},
        {"hamburg_klasse5", "Hamburg", 5, 1000, 5, 1, 5},
        {"hamburg_klasse1", "Hamburg", 5, 1000, 1, 2, 30},
        {"hessen_null_bleibt", "Hessen", 0, 1000, 1, 1, 0},
        {"hessen_angehoben", "Hessen", 5, 1000, 1, 1, 15},
        {"sachsen_rk", "Sachsen", 5, 1000, 1, 2, 5},
        {"sachsen_ev", "Sachsen", 5, 1000, 1, 1, 30},
        {"thueringen_rk", "Thüringen", 5, 1000, 1, 2, 5},
        {"schleswig_holstein_klasse6", "Schleswig-Holstein", 5, 1000, 6, 1, 5},
        // No wage tax, no church tax: the minimum is one of a surcharge on the wage tax.
        {"schleswig_holstein_ohne_lohnsteuer", "Schleswig-Holstein", 0, 0, 1, 1, 0},
        {"ohne_lohnsteuer", "Sachsen-Anhalt", 0, 0, 1, 1, 0},
        {"ueber_dem_mindestbetrag", "Hamburg", 31, 1000, 1, 1, 31},
        {"bayern_kein_mindestbetrag", "Bayern", 5, 1000, 1, 1, 5},
    };
    for (const MindestFall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString land = QString::fromUtf8(f.land);
        const auto regeln = tax::KirchensteuerregelnFuer(land, 2025);
        ASSERT_TRUE(regeln.has_value());
        tax::Mindestfall fall;
        fall.kirchensteuer = Decimal(f.kirchensteuer);
        fall.mindest = tax::MindestkirchensteuerImZeitraum(regeln->mindestJahr, 2);
        fall.lohnsteuer = Decimal(f.lohnsteuer);
        fall.steuerklasse = f.klasse;
        fall.konfession = f.konfession;
        EXPECT_EQ(tax::WendeMindestkirchensteuerAn(fall, regeln), Decimal(f.erwartet));
    }
}

// Every state's rate and minimum, each year from 2017 to 2026.
TEST(Kirchensteuer, JedesLandJedesJahr) {
    struct Land {
        const char* name;
        int satz;
        const char* mindest;
        bool nurEvangelisch;
    };
    const Land laender[] = {
        {"Baden-Württemberg", 8, "0", false},      {"Bayern", 8, "0", false},
        {"Berlin", 9, "0", false},                 {"Brandenburg", 9, "0", false},
        {"Bremen", 9, "0", false},                 {"Hamburg", 9, "3.60", false},
        {"Hessen", 9, "1.80", false},              {"Mecklenburg-Vorpommern", 9, "3.60", false},
        {"Niedersachsen", 9, "0", false},          {"Nordrhein-Westfalen", 9, "0", false},
        {"Rheinland-Pfalz", 9, "0", false},        {"Saarland", 9, "0", false},
        {"Sachsen", 9, "3.60", true},              {"Sachsen-Anhalt", 9, "3.60", false},
        {"Schleswig-Holstein", 9, "3.60", false},  {"Thüringen", 9, "3.60", true},
    };
    ASSERT_EQ(tax::AlleKirchensteuerregeln().size(), 16u);
    for (int jahr = 2017; jahr <= 2026; ++jahr) {
        for (const Land& l : laender) {
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(jahr));
            const auto r = tax::KirchensteuerregelnFuer(QString::fromUtf8(l.name), jahr);
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->satz, Decimal(l.satz));
            EXPECT_EQ(r->mindestJahr, Decimal::of(l.mindest));
            EXPECT_EQ(r->mindestNurEvangelisch, l.nurEvangelisch);
            // 1,000.00 of base: 80.00 or 90.00 of church tax.
            EXPECT_EQ(tax::KirchensteuerAusBasis(Decimal(100000), r->satz), Decimal(l.satz * 1000));
            // A Catholic with 0.05 of church tax on 10.00 of wage tax in a month.
            tax::Mindestfall fall{Decimal(5), tax::MindestkirchensteuerImZeitraum(r->mindestJahr, 2), Decimal(1000), 1, 2};
            const Decimal monat = tax::MindestkirchensteuerImZeitraum(r->mindestJahr, 2);
            const Decimal erwartet = (l.nurEvangelisch || monat.compareTo(Decimal(5)) <= 0) ? Decimal(5) : monat;
            EXPECT_EQ(tax::WendeMindestkirchensteuerAn(fall, r), erwartet);
        }
    }
    EXPECT_FALSE(tax::KirchensteuerregelnFuer(QStringLiteral("Bayern"), 2027).has_value());
    EXPECT_FALSE(tax::KirchensteuerregelnFuer(QStringLiteral("bayern"), 2025).has_value());
}

// The split of a confession-mixed marriage; Bayern, Bremen and Niedersachsen do not
// split in the wage-tax deduction (Hartz/Meeßen/Wolf, ABC-Führer Lohnsteuer,
// "Kirchensteuer" Rz. 34; also lohnexperte.de, "Konfessionen in der Entgeltabrechnung").
TEST(Kirchensteuer, EhegattenteilungInGanzenCent) {
    struct Fall {
        const char* name;
        const char* land;
        int k;
        int an, ehe;
        int arbeitnehmer, ehegatte;
        bool geteilt;
    };
    const Fall faelle[] = {
        {"ungerade", "Nordrhein-Westfalen", 5, 1, 2, 3, 2, true},  // 0.05: 0.03 + 0.02, never 0.02 + 0.02
        {"gerade", "Nordrhein-Westfalen", 9000, 1, 2, 4500, 4500, true},
        {"ein_cent", "Nordrhein-Westfalen", 1, 1, 2, 1, 0, true},
        {"gleiche_konfession", "Nordrhein-Westfalen", 9000, 1, 1, 9000, 0, false},
        {"ohne_ehegatte", "Nordrhein-Westfalen", 9000, 2, 0, 9000, 0, false},
        {"ehegatte_ohne_eigene", "Nordrhein-Westfalen", 4321, 0, 2, 2161, 2160, true},
        {"hessen", "Hessen", 9000, 2, 1, 4500, 4500, true},
        {"bayern", "Bayern", 9000, 2, 1, 9000, 0, false},
        {"bremen", "Bremen", 9000, 1, 2, 9000, 0, false},
        {"niedersachsen", "Niedersachsen", 9000, 1, 2, 9000, 0, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const tax::Kirchensteueranteile a =
            tax::TeileKirchensteuer(Decimal(f.k), f.an, f.ehe, QString::fromUtf8(f.land));
        EXPECT_EQ(a.arbeitnehmer, Decimal(f.arbeitnehmer));
        EXPECT_EQ(a.ehegatte, Decimal(f.ehegatte));
        EXPECT_EQ(a.geteilt, f.geteilt);
        EXPECT_EQ(a.arbeitnehmer + a.ehegatte, Decimal(f.k));
    }
}

}  // namespace
