// Social-insurance and wage-tax days of a payroll period.

#include <gtest/gtest.h>

#include "qtdruck.h"

#include "social/svtage.h"

namespace {

TEST(BerechneSVTage, Zeitraeume) {
    struct Fall {
        const char* name;
        int art;
        QDate von, bis;
        int tage, fehltage;
    };
    const Fall faelle[] = {
        {"januar_ganz", social::kArtMonat, {2025, 1, 1}, {2025, 1, 31}, 30, 0},
        {"januar_ab_15", social::kArtMonat, {2025, 1, 15}, {2025, 1, 31}, 17, 14},
        {"februar_schaltjahr", social::kArtMonat, {2024, 2, 1}, {2024, 2, 29}, 30, 0},
        {"februar_2023", social::kArtMonat, {2023, 2, 1}, {2023, 2, 28}, 30, 0},
        // Leap years by the Gregorian rule, also after 2036.
        {"februar_2040_schaltjahr", social::kArtMonat, {2040, 2, 1}, {2040, 2, 28}, 28, 1},
        {"februar_2100_kein_schaltjahr", social::kArtMonat, {2100, 2, 1}, {2100, 2, 28}, 30, 0},
        {"april_30_tage", social::kArtMonat, {2025, 4, 1}, {2025, 4, 30}, 30, 0},
        // A part month counts its calendar days, a whole one 30 (steuerkurse.de,
        // "Berechnung der anteiligen Beitragsbemessungsgrenze"): from the 2nd of
        // a month of 31 days that is 30 as well, from the 2nd of February 27.
        {"eintritt_am_2_januar", social::kArtMonat, {2025, 1, 2}, {2025, 1, 31}, 30, 1},
        {"eintritt_am_2_februar", social::kArtMonat, {2025, 2, 2}, {2025, 2, 28}, 27, 1},
        {"eintritt_und_austritt_im_monat", social::kArtMonat, {2025, 3, 10}, {2025, 3, 20}, 11, 20},
        {"tage", social::kArtTag, {2025, 3, 10}, {2025, 3, 14}, 5, 0},
        {"woche", social::kArtWoche, {2025, 3, 10}, {2025, 3, 16}, 7, 0},
        {"jahr_ganz", social::kArtJahr, {2025, 1, 1}, {2025, 12, 31}, 360, 0},
        {"jahr_halb", social::kArtJahr, {2025, 1, 1}, {2025, 6, 30}, 180, 184},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        social::SVTageWerte w;
        ASSERT_TRUE(social::BerechneSVTage(f.art, QStringLiteral("1111"), false, f.von, f.bis, w));
        EXPECT_EQ(w.Tage, f.tage);
        EXPECT_EQ(w.Fehltage, f.fehltage);
        EXPECT_EQ(w.Jahr, f.von.year());
        EXPECT_EQ(w.Monat, f.von.month());
        EXPECT_EQ(w.Tag, f.von.day());
    }
}

TEST(BerechneSVTage, PassendeArtVerlangt) {
    struct Fall {
        const char* name;
        int art;
        QDate von, bis;
    };
    const Fall faelle[] = {
        {"monat_ueber_zwei_monate", social::kArtMonat, {2025, 1, 15}, {2025, 2, 14}},
        {"tage_ueber_zwei_monate", social::kArtTag, {2025, 1, 30}, {2025, 2, 2}},
        {"woche_mit_sechs_tagen", social::kArtWoche, {2025, 3, 10}, {2025, 3, 15}},
        {"zwei_kalenderjahre", social::kArtJahr, {2024, 7, 1}, {2025, 6, 30}},
        {"unbekannte_art", 7, {2025, 1, 1}, {2025, 1, 31}},
        {"ungueltiges_datum", social::kArtMonat, QDate(), {2025, 1, 31}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        social::SVTageWerte w;
        EXPECT_FALSE(social::BerechneSVTage(f.art, QStringLiteral("1111"), false, f.von, f.bis, w));
    }
}

TEST(BerechneSVTage, TageJeZweig) {
    social::SVTageWerte w;
    ASSERT_TRUE(social::BerechneSVTage(social::kArtMonat, QStringLiteral("1011"), false, {2025, 1, 1}, {2025, 1, 31}, w));
    EXPECT_EQ(w.TageKV, 30);
    EXPECT_EQ(w.TageRV, 0);
    EXPECT_EQ(w.TageAV, 30);
    EXPECT_EQ(w.TagePV, 30);
    EXPECT_EQ(w.TageFwRV, 0);
    ASSERT_TRUE(social::BerechneSVTage(social::kArtMonat, QStringLiteral("0100"), true, {2025, 1, 1}, {2025, 1, 31}, w));
    EXPECT_EQ(w.TageKV, 0);
    EXPECT_EQ(w.TageRV, 30);
    EXPECT_EQ(w.TageFwRV, 30);
    // A key that is too short leaves the missing branches without days.
    ASSERT_TRUE(social::BerechneSVTage(social::kArtMonat, QStringLiteral("11"), false, {2025, 1, 1}, {2025, 1, 31}, w));
    EXPECT_EQ(w.TageRV, 30);
    EXPECT_EQ(w.TageAV, 0);
    EXPECT_EQ(w.TagePV, 0);
}

// The wage tax's days of a period: 30 for a whole month of any length, the
// calendar days of a part month (R 39b.5 Abs. 2 LStR), 0 where the period is
// not one inside a month.
TEST(LStTageDesZeitraums, GanzerMonatUndTeilmonat) {
    struct Fall {
        const char* name;
        QDate von, bis;
        int tage;
        bool teilmonat;
    };
    const Fall faelle[] = {
        {"januar", {2025, 1, 1}, {2025, 1, 31}, 30, false},
        {"februar", {2025, 2, 1}, {2025, 2, 28}, 30, false},
        {"februar_schaltjahr", {2024, 2, 1}, {2024, 2, 29}, 30, false},
        {"eintritt_am_zweiten_31_tage", {2025, 1, 2}, {2025, 1, 31}, 30, true},
        {"eintritt_am_elften", {2025, 3, 11}, {2025, 3, 31}, 21, true},
        {"austritt_am_zwanzigsten", {2025, 8, 1}, {2025, 8, 20}, 20, true},
        {"ein_tag", {2025, 4, 30}, {2025, 4, 30}, 1, true},
        {"ueber_zwei_monate", {2025, 1, 15}, {2025, 2, 14}, 0, true},
        {"bis_vor_von", {2025, 3, 20}, {2025, 3, 10}, 0, true},
        {"ungueltig", {}, {2025, 3, 31}, 0, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(social::LStTageDesZeitraums(f.von, f.bis), f.tage);
        EXPECT_EQ(social::IstTeilmonat(f.von, f.bis), f.teilmonat);
    }
}

}  // namespace
