#pragma once
// Church tax of one payroll from the church-tax base the program flow gives: the
// rate, the cut to whole cents, the minimum church tax of some states and the split
// between the employee and a spouse of another confession. Amounts in cents (scale 0)
// unless said otherwise.

#include <QString>
#include <optional>
#include <span>

#include "core/decimal.h"

namespace tax {

// The abbreviation of a confession code: 1 "ev", 2 "rk", 3 "ib", 4 "fb", 5 "iw", 6 "ak",
// 7 "is", 8 "fs", 9 "is", 10 "jd", 11 "fg", 12 "fm", 13 "lt", 14 "rf", 15 "fr", 16 "fa",
// 17 "il", 18 "jh", 19 "ih"; empty outside 1..19.
QString Konfessionskuerzel(int code);
inline bool IstKonfession(int code) { return code >= 1 && code <= 19; }
// The wage types of the church-tax lines: 90110 + code for the employee, 90130 + code
// for the spouse.
inline int LohnartKirchensteuer(int code) { return 90110 + code; }
inline int LohnartKirchensteuerEhegatte(int code) { return 90130 + code; }

// Church tax of a base: base × rate / 100, cut toward zero to whole cents (never
// rounded). satz in percent (8, 9).
core::Decimal KirchensteuerAusBasis(const core::Decimal& basisCent, const core::Decimal& satz);

// The church-tax rules of one state for a span of years (§ 51a EStG and the state's
// church-tax law with the churches' resolutions on the rate and the minimum amount).
struct Kirchensteuerregeln {
    const char* land;
    int abJahr;
    int bisJahr;
    core::Decimal satz;          // percent of the wage tax
    core::Decimal mindestJahr;   // yearly minimum church tax in euros; 0 where there is none
    // The minimum applies to the Protestant church tax only (confession code 1).
    bool mindestNurEvangelisch = false;
    // No minimum in tax classes V and VI.
    bool mindestNichtInKlasse5und6 = false;
    // No minimum where the church tax by the rate is 0 (the child allowances took the
    // whole base), although wage tax is due.
    bool mindestNurMitKirchensteuer = false;
    const char* quelle = "";
};

// Every row of the table, by state and years.
std::span<const Kirchensteuerregeln> AlleKirchensteuerregeln();
// The rules of the state (its name compared exactly) in the year; empty for a name that
// is no state or a year the table does not cover.
std::optional<Kirchensteuerregeln> KirchensteuerregelnFuer(const QString& bundesland, int jahr);

// The minimum church tax for one pay period (the flow's LZZ: 1 year, 2 month, 3 week,
// 4 day) from the yearly minimum in euros, in cents: year × 100, a twelfth, 7/360 and
// 1/360 of it, rounded to the nearest cent (half up).
core::Decimal MindestkirchensteuerImZeitraum(const core::Decimal& mindestJahrEuro, int lzz);

// What the minimum rule decides on.
struct Mindestfall {
    core::Decimal kirchensteuer;       // K by the rate, cents
    core::Decimal mindest;             // minimum of the pay period, cents
    core::Decimal lohnsteuer;          // the wage tax of the period, cents
    int steuerklasse = 1;
    int konfession = 0;                // the employee's confession code
};

// The church tax to charge. The minimum is a minimum of a surcharge on the wage tax, so
// it applies only when wage tax is due (§ 51a EStG; the states' laws levy it "wenn
// Einkommensteuer (Lohnsteuer) … anfällt"); then, unless the state's rules except the
// case, K is raised to the minimum. Without rules (a state not in the table) the
// minimum applies to every confession.
core::Decimal WendeMindestkirchensteuerAn(const Mindestfall& fall, const std::optional<Kirchensteuerregeln>& regeln);

// The split between the employee and a spouse of another confession, in whole cents:
// the spouse bears half of K rounded down to the cent, the employee the rest, so the
// two add up to K. Without a split (no spouse code, or the same confession) the
// employee bears K. Bayern, Bremen and Niedersachsen (the company's state, where the
// wage tax is withheld) do not split the church tax of the wage tax: all of it goes
// to the employee's church.
struct Kirchensteueranteile {
    core::Decimal arbeitnehmer;
    core::Decimal ehegatte;
    bool geteilt = false;
};
bool IstEhegattenteilung(int konfessionArbeitnehmer, int konfessionEhegatte, const QString& bundesland);
Kirchensteueranteile TeileKirchensteuer(const core::Decimal& kirchensteuer, int konfessionArbeitnehmer,
                                        int konfessionEhegatte, const QString& bundesland);

}  // namespace tax
