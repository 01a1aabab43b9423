// The assistant for composed wage types and insurance subsidies.
#include <gtest/gtest.h>

#include "masterdata/lohnartexperte.h"

using core::Decimal;
using namespace masterdata;

namespace {
Decimal D(const char* t) { return Decimal::of(t); }

ZuschussEingabe eingabe2025() {
    // Computation values of 2025 (Sozialversicherungs-Rechengrößenverordnung 2025, the
    // average additional rate 2.5 % of the notice of 2024-11, care 3.6 %, surcharge 0.6 %).
    ZuschussEingabe e;
    e.arbeitsdatum = QDate(2025, 3, 14);
    e.kvJahresBBG = D("66150");
    e.rechenGueltigAb = QStringLiteral("01.01.2025");
    e.durchZusatzbeitrag = D("2.5");
    e.pvBeitrag = D("3.6");
    e.pvZusatzBeitrag = D("0.6");
    e.kassenZusatzbeitrag = D("2.9");
    e.kassenDatum = QStringLiteral("01.01.2025");
    return e;
}
}  // namespace

TEST(LohnartExperte, NeunundzwanzigAuswahlen) {
    ASSERT_EQ(LohnartExperteAuswahl().size(), 29);
    EXPECT_EQ(LohnartExperteAuswahl()[28], QStringLiteral("Dienstreise"));
}

TEST(LohnartExperte, FesteZeilen) {
    struct Fall { int item; std::vector<int> nummern; };
    const Fall faelle[] = {{0, {19000}}, {1, {17900, 99400}}, {5, {10000}}, {8, {10000, 30001}},
                           {10, {10000, 39902, 95030}}, {12, {25010, 99001}}, {26, {10000, 40025}},
                           {28, {93100, 93101, 95000}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.item);
        const auto e = LohnartExperteZeilen(f.item);
        ASSERT_TRUE(e.ok());
        ASSERT_EQ(e->zeilen.size(), f.nummern.size());
        for (size_t i = 0; i < f.nummern.size(); ++i) EXPECT_EQ(e->zeilen[i].lohnartNr, f.nummern[i]);
    }
    const auto reise = *LohnartExperteZeilen(8);
    EXPECT_EQ(*reise.zeilen[0].lohnsatz, D("-1"));
    EXPECT_FALSE(reise.zeilen[1].lohnsatz.has_value());
    const auto ticket = *LohnartExperteZeilen(26);
    EXPECT_EQ(ticket.zeilen[0].menge, D("-1"));
    const auto dienstreise = *LohnartExperteZeilen(28);
    EXPECT_EQ(*dienstreise.zeilen[0].lohnsatz, D("0.30"));
    EXPECT_EQ(dienstreise.zeilen[0].masseinheit, QStringLiteral("Kilometer"));
    EXPECT_EQ(*LohnartExperteZeilen(14)->zeilen[0].lohnsatz, Decimal(0));
    for (int item : {2, 3, 4, 15, 16, 17, 19, 29, -1}) EXPECT_FALSE(LohnartExperteZeilen(item).ok()) << item;
}

TEST(Zuschuss, BetraegeMitUndOhneKrankengeld) {
    ZuschussEingabe e = eingabe2025();
    auto b = BerechneZuschussBetraege(e, *LohnartWerteAm(e.arbeitsdatum));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b->h, D("402.41"));  // 66150 × 7.3 / 1200 = 402.4125
    EXPECT_EQ(b->z, D("68.91"));   // 66150 × 1.25 / 1200 = 68.90625
    EXPECT_EQ(b->p, D("99.23"));   // 66150 × 1.8 / 1200 = 99.225, the half goes up
    EXPECT_EQ(b->k, D("132.30"));  // 66150 × 2.4 / 1200
    EXPECT_EQ(b->f, D("79.93"));   // 66150 × 1.45 / 1200 = 79.93125
    e.krankengeld = false;
    b = BerechneZuschussBetraege(e, *LohnartWerteAm(e.arbeitsdatum));
    EXPECT_EQ(b->h, D("385.88"));  // 66150 × 7.0 / 1200 = 385.875
}

TEST(Zuschuss, SachsenArbeitgeberanteilNachDatum) {
    // § 58 Abs. 3 SGB XI: the employer in Saxony pays half the care rate less 0.5 points:
    // 1.3 % in 2025, 1.2 % from July 2023, 1.025 % before.
    ZuschussEingabe e = eingabe2025();
    e.sachsen = true;
    auto z = ZuschussZeilen(2, e, *LohnartWerteAm(e.arbeitsdatum));
    ASSERT_TRUE(z.ok()) << z.fehler().toStdString();
    EXPECT_EQ(*z->zeilen[1].lohnsatz, D("71.66"));  // 66150 × 1.3 / 1200 = 71.6625
    e.arbeitsdatum = QDate(2024, 3, 1);
    e.kvJahresBBG = D("62100");
    z = ZuschussZeilen(2, e, *LohnartWerteAm(e.arbeitsdatum));
    EXPECT_EQ(*z->zeilen[1].lohnsatz, D("62.10"));  // 62100 × 1.2 / 1200
}

TEST(Zuschuss, PrivatZeilen) {
    const ZuschussEingabe e = eingabe2025();
    const auto z = ZuschussZeilen(2, e, *LohnartWerteAm(e.arbeitsdatum));
    ASSERT_TRUE(z.ok());
    ASSERT_EQ(z->zeilen.size(), 2u);
    EXPECT_EQ(z->zeilen[0].lohnartNr, 93052);
    EXPECT_EQ(z->zeilen[0].bezeichnung, QStringLiteral("Private KV AG Zuschuss"));
    EXPECT_EQ(*z->zeilen[0].lohnsatz, D("471.32"));
    EXPECT_EQ(z->zeilen[0].bemerkung, QStringLiteral("Jahres BBG Stand :01.01.2025 : 66150,ZB:2,5%"));
    EXPECT_EQ(z->zeilen[1].lohnartNr, 93056);
    EXPECT_EQ(*z->zeilen[1].lohnsatz, D("99.23"));
    EXPECT_EQ(z->ersetzt, (std::vector<int>{93052, 93056}));
    EXPECT_TRUE(z->meldung.startsWith(QStringLiteral("Die Berechnung erfolgte für den links oben gesetzten Zeitraum.\n\n")));
}

TEST(Zuschuss, FirmenzahlerPflegeanteil) {
    ZuschussEingabe e = eingabe2025();
    e.ohneKinder = true;
    auto z = ZuschussZeilen(3, e, *LohnartWerteAm(e.arbeitsdatum));
    ASSERT_TRUE(z.ok());
    ASSERT_EQ(z->zeilen.size(), 6u);
    const int nummern[] = {93050, 93053, 93051, 93057, 93054, 93055};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(z->zeilen[i].lohnartNr, nummern[i]);
    EXPECT_EQ(z->zeilen[4].bezeichnung, QStringLiteral("Freiwillige PV AN Anteil (Kinderlos)"));
    EXPECT_EQ(*z->zeilen[4].lohnsatz, D("132.30"));
    EXPECT_EQ(z->zeilen[1].bemerkung, QStringLiteral("Zusatzbeitrag Stand :01.01.2025 : 2,9%"));
    EXPECT_EQ(z->ersetzt.size(), 6u);

    e.ohneKinder = false;
    e.pvSatzArbeitnehmer = D("1.55");  // two children under 25 in 2025: 1.8 − 0.25
    z = ZuschussZeilen(3, e, *LohnartWerteAm(e.arbeitsdatum));
    EXPECT_EQ(z->zeilen[4].bezeichnung, QStringLiteral("Freiwillige PV AN Anteil ab 3/2025"));
    EXPECT_EQ(*z->zeilen[4].lohnsatz, D("85.44"));  // 66150 × 1.55 / 1200 = 85.44375
    e.pvSatzArbeitnehmer.reset();
    EXPECT_FALSE(ZuschussZeilen(3, e, *LohnartWerteAm(e.arbeitsdatum)).ok());

    e.arbeitsdatum = QDate(2023, 6, 1);
    z = ZuschussZeilen(3, e, *LohnartWerteAm(e.arbeitsdatum));
    EXPECT_EQ(z->zeilen[4].bezeichnung, QStringLiteral("Freiwillige PV AN Anteil"));
}

TEST(Zuschuss, SelbstzahlerMeldung) {
    const ZuschussEingabe e = eingabe2025();
    const auto z = ZuschussZeilen(4, e, *LohnartWerteAm(e.arbeitsdatum));
    ASSERT_TRUE(z.ok());
    EXPECT_EQ(z->zeilen[0].lohnartNr, 93061);
    EXPECT_EQ(z->zeilen[1].lohnartNr, 93063);
    EXPECT_TRUE(z->meldung.contains(QStringLiteral("Die Beträge wurden bis zum Höchstzuschuss berechnet.\n")));
    ZuschussEingabe ohne = e;
    ohne.kvJahresBBG = Decimal(0);
    EXPECT_FALSE(ZuschussZeilen(4, ohne, *LohnartWerteAm(e.arbeitsdatum)).ok());
}

TEST(Dienstrad, Zeilen) {
    DienstradEingabe d;
    d.anAnteil = QStringLiteral("45,10");
    d.anZahltVersicherung = true;
    d.versicherung = QStringLiteral("5.5");
    d.agAnteil = QString();
    d.preis = QStringLiteral("537,5");
    auto e = DienstradZeilen(d);
    ASSERT_EQ(e.zeilen.size(), 4u);
    EXPECT_EQ(*e.zeilen[0].lohnsatz, D("-45.10"));
    EXPECT_EQ(*e.zeilen[1].lohnsatz, D("-5.5"));
    EXPECT_EQ(*e.zeilen[2].lohnsatz, Decimal(0));  // empty counts as 0
    EXPECT_EQ(e.zeilen[3].bezeichnung, QStringLiteral("Jobrad,Geldwerter Vorteil,BMG:537,5 €"));
    EXPECT_EQ(*e.zeilen[3].lohnsatz, D("5.375"));
    d.steuerpflichtig = false;
    d.steuerfreierBetrag = QStringLiteral("30");
    e = DienstradZeilen(d);
    ASSERT_EQ(e.zeilen.size(), 2u);
    EXPECT_EQ(e.zeilen[0].lohnartNr, 25200);
    EXPECT_EQ(e.zeilen[1].lohnartNr, 99000);
}

// The employee's care rate behind 93054 for an employee with children, from July
// 2023. Figures: § 55 Abs. 1 SGB XI (3.4 % from 1.7.2023, 3.6 % from 1.1.2025),
// § 55 Abs. 3 Satz 4 SGB XI (0.25 points for each child from the 2nd to the 5th
// under 25, to the end of the month of the 25th birthday), § 58 Abs. 3 SGB XI
// (Saxony: employee 0.5 points more). Worked examples: GKV-Spitzenverband,
// Grundsätzliche Hinweise zur Beitragsdifferenzierung vom 28.03.2024, Abschnitt
// 3.1 (two children 1.7 − 0.25 = 1.45 in 2023/2024), and the Techniker
// Krankenkasse's example (children of 15, 21 and 27 years: one reduction).
TEST(Zuschuss, PflegesatzMitKindernAbJuli2023) {
    struct Fall {
        const char* name;
        QDate arbeitsdatum;
        std::vector<QDate> kinder;
        bool sachsen;
        const char* satz;     // employee rate, percent
        const char* betrag;   // RundeCent(66150 × satz / 1200), the 93054 rate
    };
    const Fall faelle[] = {
        {"kein_kind_erfasst", {2025, 3, 14}, {}, false, "1.8", "99.23"},
        {"ein_kind", {2025, 3, 14}, {{2010, 5, 1}}, false, "1.8", "99.23"},
        {"zwei_kinder", {2025, 3, 14}, {{2010, 5, 1}, {2014, 2, 2}}, false, "1.55", "85.44"},
        {"drei_kinder_eines_ueber_25", {2023, 7, 3}, {{2008, 6, 1}, {2002, 1, 1}, {1996, 1, 1}}, false, "1.45",
         "79.93"},
        {"sechs_kinder_hoechstens_vier_abschlaege",
         {2025, 3, 14},
         {{2005, 1, 1}, {2007, 1, 1}, {2009, 1, 1}, {2011, 1, 1}, {2013, 1, 1}, {2015, 1, 1}},
         false,
         "0.8",
         "44.10"},
        // The second child completes its 25th year on 14.03.2025: it counts to the end of March.
        {"fuenfundzwanzig_im_monat", {2025, 3, 31}, {{2012, 1, 1}, {2000, 3, 15}}, false, "1.55", "85.44"},
        {"fuenfundzwanzig_im_vormonat", {2025, 4, 1}, {{2012, 1, 1}, {2000, 3, 15}}, false, "1.8", "99.23"},
        {"sachsen_zwei_kinder", {2025, 3, 14}, {{2010, 5, 1}, {2014, 2, 2}}, true, "2.05", "113.01"},
        {"juli_2023_ein_kind", {2023, 7, 3}, {{2010, 5, 1}}, false, "1.7", "93.71"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto satz = PVSatzMitKindern(f.kinder, f.arbeitsdatum, f.sachsen);
        ASSERT_TRUE(satz.ok()) << satz.fehler().toStdString();
        EXPECT_EQ(*satz, D(f.satz));
        ZuschussEingabe e = eingabe2025();
        e.arbeitsdatum = f.arbeitsdatum;
        e.sachsen = f.sachsen;
        e.pvSatzArbeitnehmer = *satz;
        const auto z = ZuschussZeilen(3, e, *LohnartWerteAm(e.arbeitsdatum));
        ASSERT_TRUE(z.ok()) << z.fehler().toStdString();
        EXPECT_EQ(z->zeilen[4].lohnartNr, 93054);
        EXPECT_EQ(z->zeilen[4].bezeichnung, QStringLiteral("Freiwillige PV AN Anteil ab %1/%2")
                                                .arg(f.arbeitsdatum.month())
                                                .arg(f.arbeitsdatum.year()));
        EXPECT_EQ(*z->zeilen[4].lohnsatz, D(f.betrag));
    }
    // After the care table's end the rate is refused, not taken as 0.
    EXPECT_FALSE(PVSatzMitKindern({}, QDate(2027, 1, 1), false).ok());
}
