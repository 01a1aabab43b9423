#include "tax/kirchensteuer.h"

#include <array>

namespace tax {

using core::Decimal;
using core::RoundingMode;

namespace {

constexpr std::array<const char*, 20> kKuerzel = {"",   "ev", "rk", "ib", "fb", "iw", "ak", "is", "fs", "is",
                                                  "jd", "fg", "fm", "lt", "rf", "fr", "fa", "il", "jh", "ih"};

// The rate of the church tax is 8 % in Baden-Württemberg and Bavaria and 9 % in every
// other state; minimum amounts per year as the churches resolved them. Sources: the
// states' church-tax laws and the churches' resolutions, e.g. Kirchensteuerbeschluss
// der Ev.-Luth. Landeskirche Mecklenburgs § 3 (3.60 euros a year, 0.30 a month, 0.07 a
// week, 0.01 a day, "nur erhoben, wenn Einkommensteuer (Lohnsteuer) unter Beachtung von
// § 51a EStG anfällt"); the list of the minimum amounts by state (Hamburg, Mecklenburg-
// Vorpommern, Sachsen, Sachsen-Anhalt, Schleswig-Holstein, Thüringen 3.60 euros, Hessen
// 1.80 euros; Sachsen and Thüringen only for the Protestant church) in the tax lexicon
// "Kirchensteuer – Mindestbetrags-Kirchensteuer" (steuerschroeder.de,
// hannovers-steuerberater.de). Exceptions for tax classes V and VI (Hamburg,
// Schleswig-Holstein) and for a church tax of 0 (Hessen) as the payroll has always
// applied them.
constexpr Decimal k8 = Decimal(8);
constexpr Decimal k9 = Decimal(9);
constexpr Decimal k0 = Decimal(0);
constexpr Decimal k180 = Decimal::ofUnscaled(180, 2);
constexpr Decimal k360 = Decimal::ofUnscaled(360, 2);

constexpr const char* kQuelleSatz = "Kirchensteuergesetz des Landes, Kirchensteuerbeschlüsse";
constexpr const char* kQuelleMindest =
    "Kirchensteuerbeschlüsse; Steuerlexikon Mindestbetrags-Kirchensteuer";

constexpr std::array<Kirchensteuerregeln, 16> kRegeln = {{
    {"Baden-Württemberg", 2017, 2026, k8, k0, false, false, false, kQuelleSatz},
    {"Bayern", 2017, 2026, k8, k0, false, false, false, kQuelleSatz},
    {"Berlin", 2017, 2026, k9, k0, false, false, false, kQuelleSatz},
    {"Brandenburg", 2017, 2026, k9, k0, false, false, false, kQuelleSatz},
    {"Bremen", 2017, 2026, k9, k0, false, false, false, kQuelleSatz},
    {"Hamburg", 2017, 2026, k9, k360, false, true, false, kQuelleMindest},
    {"Hessen", 2017, 2026, k9, k180, false, false, true, kQuelleMindest},
    {"Mecklenburg-Vorpommern", 2017, 2026, k9, k360, false, false, false, kQuelleMindest},
    {"Niedersachsen", 2017, 2026, k9, k0, false, false, false, kQuelleSatz},
    {"Nordrhein-Westfalen", 2017, 2026, k9, k0, false, false, false, kQuelleSatz},
    {"Rheinland-Pfalz", 2017, 2026, k9, k0, false, false, false, kQuelleSatz},
    {"Saarland", 2017, 2026, k9, k0, false, false, false, kQuelleSatz},
    {"Sachsen", 2017, 2026, k9, k360, true, false, false, kQuelleMindest},
    {"Sachsen-Anhalt", 2017, 2026, k9, k360, false, false, false, kQuelleMindest},
    {"Schleswig-Holstein", 2017, 2026, k9, k360, false, true, false, kQuelleMindest},
    {"Thüringen", 2017, 2026, k9, k360, true, false, false, kQuelleMindest},
}};

}  // namespace

QString Konfessionskuerzel(int code) {
    if (!IstKonfession(code)) return {};
    return QString::fromLatin1(kKuerzel[static_cast<std::size_t>(code)]);
}

Decimal KirchensteuerAusBasis(const Decimal& basisCent, const Decimal& satz) {
    return basisCent.multiply(satz).divide(Decimal(100), 0, RoundingMode::Down);
}

std::span<const Kirchensteuerregeln> AlleKirchensteuerregeln() { return kRegeln; }

std::optional<Kirchensteuerregeln> KirchensteuerregelnFuer(const QString& bundesland, int jahr) {
    for (const Kirchensteuerregeln& r : kRegeln)
        if (bundesland == QString::fromUtf8(r.land) && jahr >= r.abJahr && jahr <= r.bisJahr) return r;
    return std::nullopt;
}

Decimal MindestkirchensteuerImZeitraum(const Decimal& mindestJahrEuro, int lzz) {
    const Decimal cent = mindestJahrEuro.multiply(Decimal(100));
    switch (lzz) {
        case 1: return cent.setScale(0, RoundingMode::HalfUp);
        case 2: return cent.divide(Decimal(12), 0, RoundingMode::HalfUp);
        case 3: return cent.multiply(Decimal(7)).divide(Decimal(360), 0, RoundingMode::HalfUp);
        default: return cent.divide(Decimal(360), 0, RoundingMode::HalfUp);
    }
}

Decimal WendeMindestkirchensteuerAn(const Mindestfall& fall, const std::optional<Kirchensteuerregeln>& regeln) {
    if (fall.lohnsteuer.signum() <= 0) return fall.kirchensteuer;
    if (fall.mindest.compareTo(fall.kirchensteuer) <= 0) return fall.kirchensteuer;
    if (regeln) {
        if (regeln->mindestNichtInKlasse5und6 && (fall.steuerklasse == 5 || fall.steuerklasse == 6))
            return fall.kirchensteuer;
        if (regeln->mindestNurMitKirchensteuer && fall.kirchensteuer.isZero()) return fall.kirchensteuer;
        if (regeln->mindestNurEvangelisch && fall.konfession != 1) return fall.kirchensteuer;
    }
    return fall.mindest;
}

bool IstEhegattenteilung(int konfessionArbeitnehmer, int konfessionEhegatte, const QString& bundesland) {
    // No half-sharing in the wage-tax deduction of these states (their church-tax
    // laws; Hartz/Meeßen/Wolf, ABC-Führer Lohnsteuer, "Kirchensteuer" Rz. 34).
    static const QStringList ohneTeilung = {QStringLiteral("Bayern"), QStringLiteral("Bremen"),
                                            QStringLiteral("Niedersachsen")};
    if (ohneTeilung.contains(bundesland.trimmed())) return false;
    return konfessionEhegatte != 0 && konfessionEhegatte != konfessionArbeitnehmer;
}

Kirchensteueranteile TeileKirchensteuer(const Decimal& kirchensteuer, int konfessionArbeitnehmer,
                                        int konfessionEhegatte, const QString& bundesland) {
    if (!IstEhegattenteilung(konfessionArbeitnehmer, konfessionEhegatte, bundesland))
        return {kirchensteuer, Decimal(0), false};
    const Decimal ehegatte = kirchensteuer.divide(Decimal(2), 0, RoundingMode::Floor);
    return {kirchensteuer - ehegatte, ehegatte, true};
}

}  // namespace tax
