#pragma once
// The benefit-in-kind calculators: company bike, meals in the company, meal
// vouchers for meals outside, recovery aid. The official values of meals come
// from the Sozialversicherungsentgeltverordnung (§ 2 Abs. 1 SvEV) of each year.

#include <QString>
#include <optional>

#include "core/decimal.h"
#include "masterdata/lohnartzeile.h"
#include "social/ergebnis.h"

namespace payroll::rechner {

// Meal values of a year (EUR): per month for free board, per calendar day for a
// single meal.
struct Sachbezugswerte {
    int jahr;
    core::Decimal fruehstueckMonat, mittagMonat, abendMonat, verpflegungMonat;
    core::Decimal fruehstueckTag, mittagTag, abendTag, verpflegungTag;
};
// 2024 to 2026; nullopt for another year.
std::optional<Sachbezugswerte> SachbezugswerteDesJahres(int jahr);
QString KeineSachbezugswerteText(int jahr);

// Company bike (§ 6 Abs. 1 Nr. 4 Satz 2 Nr. 3 EStG): a quarter of the recommended
// retail price rounded down to full 100 EUR; a month 1 % of that base.
struct DienstradBasis {
    core::Decimal basis, einProzent;
};
// The price as typed ("." read as ","); nullopt for a text that is no number.
std::optional<DienstradBasis> BerechneDienstradBasis(const QString& preis);
inline const QString kDienstradFehlerText = QStringLiteral("Ist der Betrag richtig eingegeben?");

enum class Mahlzeit { Fruehstueck, Mittagessen, Abendessen };
QString MahlzeitText(Mahlzeit m);

// Meals in the company: free board a month (item 0) or a canteen meal a calendar
// day (item 1); the ticked meals less the employee's payment, not below 0.
core::Decimal BerechneMahlzeiten(const Sachbezugswerte& w, bool monatlich, bool fruehstueck, bool mittag, bool abend,
                                 const core::Decimal& zahlung);

// A meal voucher is valued with the meal's official value when its value exceeds
// that value by no more than 3.10 EUR (R 8.1 Abs. 7 Nr. 4 LStR); then the employer
// may tax it at the flat 25 %, else it is current pay.
inline const core::Decimal kEssensmarkeAufschlag = core::Decimal::ofUnscaled(310, 2);
struct Essensmarke {
    core::Decimal marge;  // official value + 3.10 − voucher
    bool pauschal;        // margin not below 0
    core::Decimal ergebnis;
};
Essensmarke PruefeEssensmarke(const Sachbezugswerte& w, Mahlzeit m, const core::Decimal& wert);
QString EssensmarkeZuHochText(const Sachbezugswerte& w);

inline const QString kPauschalText = QStringLiteral("Pauschalversteuerung vom Arbeitgeber mit 25%, SV - frei");
inline const QString kPflichtigText = QStringLiteral("Lohnsteuer- und Sozialversicherungspflichtig");

// Recovery aid a year (§ 40 Abs. 2 Nr. 3 EStG): 156 for the employee, 104 for the
// spouse, 52 for each child (item 0, 1, 2).
core::Decimal Erholungsbeihilfe(int item);

// The rows the experts write.
masterdata::AssistentErgebnis MahlzeitenZeilen(bool pauschal, bool kantine, const core::Decimal& betrag);
masterdata::AssistentErgebnis EssensmarkenZeilen(bool pauschal, Mahlzeit m, const core::Decimal& betrag);
masterdata::AssistentErgebnis ErholungsbeihilfeZeilen(int item, const core::Decimal& betrag);

}  // namespace payroll::rechner
