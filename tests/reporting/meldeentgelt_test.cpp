// The pay of the notification form by the year rules, its transition-zone
// mark and the accident-insurance lists.

#include "meldungtest.h"
#include "reporting/meldeentgelt.h"

namespace reportingtest {
namespace {

// Fixture for the pay reported for employee 7. `monate` stores equal payrolls with different
// amounts for the employee side, the employer side and the RV gross, so that a sum shows which of
// the three a year's rule has used.
class Meldeentgelt : public MeldungTest {
protected:
    void SetUp() override {
        MeldungTest::SetUp();
        if (HasFatalFailure()) return;
        // Dates the personnel record before the earliest payroll used here, that of 2018.
        exec(QStringLiteral("UPDATE datei_personal_datum SET Datum = '2015-01-01'"));
        ASSERT_TRUE(s->GeheZuMandantPersonal(sessiontest::am(2024, 12, 31)));
    }
    // One payroll per month of the year: employee side `an`, employer side
    // `ag`, RV gross `g`, transition-zone status `status`.
    void monate(int jahr, int von, int bis, const char* an, const char* ag, const char* g, const char* status = "") {
        // Both ends are included, so months 3 to 9 are seven payrolls.
        for (int m = von; m <= bis; ++m) {
            abrechnung(7, jahr, m, QStringLiteral("1111"), 100, {{91012, an}, {91014, ag}, {90004, g}});
            // The status is not an argument of `abrechnung` and is set afterwards. `naechsteNr -
            // 1` is the payroll just stored, so no other one may be created in between.
            exec(QStringLiteral("UPDATE datei_abrechnung SET status = ? WHERE Abrechnungs_Nr = ?"),
                 {QString::fromLatin1(status), naechsteNr - 1});
        }
    }
    // The end date is the 28th because that day exists in every month; the last month's payroll
    // still counts in full.
    reporting::Meldeentgelt ermittle(int jahr, int m1, int m2, bool midi = false) {
        const auto r = reporting::ErmittleMeldeentgelt(*s, QDate(jahr, m1, 1), QDate(jahr, m2, 28), midi);
        EXPECT_TRUE(r.ok()) << r.fehler().toStdString();
        return r.ok() ? *r : reporting::Meldeentgelt{};
    }
};

TEST_F(Meldeentgelt, Vor2019BeideBetraegeDieArbeitnehmerseite) {
    // Twelve months give 1200 for the employee side, 1800 for the employer side and 2400 for the
    // RV gross, so the 1200 in both fields can only come from the first.
    monate(2018, 1, 12, "100.00", "150.00", "200.00");
    const auto e = ermittle(2018, 1, 12);
    EXPECT_EQ(e.BruttoBetrag, D("1200"));
    EXPECT_EQ(e.BruttoRV, D("1200"));
    EXPECT_EQ(e.BruttoBetragAG, D("0"));
    EXPECT_EQ(e.Kennzeichen, QStringLiteral("0"));
}

TEST_F(Meldeentgelt, Ab2019DieRentenversicherungAusDerArbeitgeberseite) {
    monate(2019, 3, 9, "100.00", "150.00", "200.00");
    auto e = ermittle(2019, 3, 9);
    EXPECT_EQ(e.BruttoBetrag, D("700"));
    EXPECT_EQ(e.BruttoRV, D("1050"));
    // The same payrolls over a shorter period: only August and September count, 2 x 100 and 2 x
    // 150.
    e = ermittle(2019, 8, 9);
    EXPECT_EQ(e.BruttoBetrag, D("200"));
    EXPECT_EQ(e.BruttoRV, D("300"));
}

TEST_F(Meldeentgelt, Jahr2022TeiltDieArbeitgeberseiteImOktober) {
    // August and September count with the employee side, October and later with the employer side.
    // A period from November on therefore uses 150 throughout, 2 x 150 = 300.
    monate(2022, 8, 12, "100.00", "150.00", "200.00");
    EXPECT_EQ(ermittle(2022, 8, 11).BruttoBetragAG, D("500"));  // 2 x 100 + 2 x 150
    EXPECT_EQ(ermittle(2022, 11, 12).BruttoBetragAG, D("300"));
}

TEST_F(Meldeentgelt, Ab2023ErkenntDieMonateImUebergangsbereich) {
    // `midi` is passed as false, so the mark must come from the payrolls' status. The employee
    // side would sum to 3000 and appears in none of the results.
    monate(2024, 1, 6, "500.00", "700.00", "900.00", "10");
    const auto e = ermittle(2024, 1, 6);
    EXPECT_TRUE(e.midijob);
    EXPECT_EQ(e.Kennzeichen, QStringLiteral("1"));
    EXPECT_EQ(e.KennzeichenText, QStringLiteral("Arbeitsentgelt durchgehend innerhalb des Übergangsbereichs"));
    EXPECT_EQ(e.BruttoRV, D("5400"));        // the RV gross
    EXPECT_EQ(e.BruttoBetrag, D("4200"));    // the employer side
    EXPECT_EQ(e.BruttoBetragAG, D("4200"));
}

TEST_F(Meldeentgelt, KennzeichenInnerhalbUndAusserhalb) {
    monate(2024, 1, 3, "500.00", "700.00", "900.00", "10");
    // Status 11 with 2500.00 counts as outside the zone. Together with the first three months the
    // mark is 2, for these months alone 0.
    monate(2024, 4, 6, "2500.00", "2500.00", "2500.00", "11");
    EXPECT_EQ(ermittle(2024, 1, 6).Kennzeichen, QStringLiteral("2"));
    EXPECT_EQ(ermittle(2024, 4, 6).Kennzeichen, QStringLiteral("0"));
}

TEST_F(Meldeentgelt, HalbeEuroZurGeradenZahl) {
    // Halves go to the even euro: 2.50 becomes 2 where ordinary rounding gives 3, and 3.50 becomes
    // 4.
    monate(2021, 1, 1, "2.50", "3.50", "3.50");
    const auto e = ermittle(2021, 1, 1);
    EXPECT_EQ(e.BruttoBetrag, D("2"));
    EXPECT_EQ(e.BruttoRV, D("4"));
}

TEST_F(Meldeentgelt, OhneArbeitnehmerseiteDasRVBrutto) {
    // With nothing on the employee side the RV gross steps in, 2 x 1000.00, so that no pay of zero
    // is reported.
    monate(2021, 1, 2, "0.00", "0.00", "1000.00");
    EXPECT_EQ(ermittle(2021, 1, 2).BruttoBetrag, D("2000"));
}

TEST_F(Meldeentgelt, FehlgeschlageneAbfrageSchreibtNichts) {
    monate(2024, 1, 2, "100.00", "100.00", "100.00");
    // Only the query for the mark is removed; its failure alone must fail the whole call, not
    // return sums without a mark.
    loescheAbfrage(QStringLiteral("SQL_Datei_SVNachweis_Kennzeichen.TXT"));
    const auto r = reporting::ErmittleMeldeentgelt(*s, QDate(2024, 1, 1), QDate(2024, 2, 28), false);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.fehler().startsWith(QStringLiteral("Fehler : "))) << r.fehler().toStdString();
}

TEST_F(Meldeentgelt, SchreibtInDenMeldesatz) {
    // The values follow the order in which the fields are declared; reordering the struct would
    // shift them without an error where the types match.
    reporting::Meldeentgelt e{D("1200"), D("1300"), D("1400"), QStringLiteral("1"), {}, false};
    ASSERT_TRUE(reporting::SchreibeMeldeentgelt(s->lohn(), e).ok());
    // The second write changes one amount and must replace the first: one row remains, holding 99
    // beside the unchanged values.
    e.BruttoBetrag = D("99");
    ASSERT_TRUE(reporting::SchreibeMeldeentgelt(s->lohn(), e).ok());
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_meldungsv")), 1);
    EXPECT_EQ(wert(QStringLiteral("SELECT BruttoBetrag || '/' || BruttoRV || '/' || BruttoBetragAG || '/' || Kennzeichen "
                                  "FROM datei_meldungsv")).toString(),
              QStringLiteral("99/1300/1400/1"));
}

TEST_F(Meldeentgelt, UVEntgelteMitHoechstJAV) {
    struct F {
        const char* jav;
        const char* erwartet;
    };
    // Pay is 90000 each time. A maximum of 84000 caps it, 100000 leaves it alone, and 0 acts as a
    // real limit of zero, not as no limit.
    for (const F& f : {F{"84000", "84000"}, F{"0", "0"}, F{"100000", "90000"}}) {
        SCOPED_TRACE(f.jav);
        // Drops the positions of the previous round, which would otherwise add to the pay in the
        // same month.
        exec(QStringLiteral("DELETE FROM datei_position"));
        exec(QStringLiteral("UPDATE mandant_datum SET JAV = ?"), {QString::fromLatin1(f.jav)});
        // Follows the update, so that the company is visited again with the new maximum in place.
        ASSERT_TRUE(s->GeheZuMandantPersonal(sessiontest::am(2024, 12, 31)));
        abrechnung(7, 2024, 3, QStringLiteral("1111"), 100, {{90000, "90000.00"}, {90012, "90000.00"}});
        const auto n = reporting::FuelleUVEntgelte(*s, QDate(2024, 1, 1), QDate(2024, 12, 31));
        ASSERT_TRUE(n.ok()) << n.fehler().toStdString();
        EXPECT_EQ(*n, 1);
        // Compared as a decimal, so that the way the database prints the number does not matter.
        EXPECT_EQ(D(wert(QStringLiteral("SELECT CAST(UVEntgelt AS TEXT) FROM tempsv")).toString().toStdString().c_str()),
                  D(f.erwartet));
        EXPECT_EQ(wert(QStringLiteral("SELECT MitgliesnummerBBG FROM tempsv")).toString(), QStringLiteral("BG-4711"));
    }
}

TEST_F(Meldeentgelt, Arbeitsstunden) {
    abrechnung(7, 2024, 3, QStringLiteral("1111"), 100, {{90000, "1000.00"}});
    // Set directly in the payroll, without a condition on its number. The leading zero of 0815
    // must survive, so it has to be carried as text.
    exec(QStringLiteral("UPDATE datei_abrechnung SET Arbeitsstunden = 160.5, Ruvezadezidir = '0815'"));
    const auto n = reporting::FuelleArbeitsstunden(*s, QDate(2024, 1, 1), QDate(2024, 12, 31));
    ASSERT_TRUE(n.ok()) << n.fehler().toStdString();
    EXPECT_EQ(*n, 1);
    EXPECT_EQ(wert(QStringLiteral("SELECT Ruvezadezidir || ':' || Arbeitsstunden FROM TempArbeitsstunden")).toString(),
              QStringLiteral("0815:160.5"));
}

}  // namespace
}  // namespace reportingtest
