#pragma once
// The flat net pay of short-time work (§ 106 SGB III, GetKugPauschalNetto): a
// monthly gross is rounded to the 20-EUR step of the employment agency's table,
// capped at the year's pension and unemployment ceiling, reduced by the flat 20 %
// social-insurance share and by the month's wage tax and solidarity surcharge of
// the year's official flow; the benefit rate of the level and step is applied to
// what remains. The expert computes it for the target and for the actual pay; the
// difference is the allowance.

#include <QString>
#include <optional>

#include "core/decimal.h"
#include "core/dialogs.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll::rechner {

// The constants of one year of the table (EUR a month, percent).
struct KugJahr {
    int jahr;
    core::Decimal grenzeWest;
    core::Decimal grenzeOst;
    core::Decimal zusatzbeitrag;  // average additional health rate passed to the flow
};

// The years 2017 to 2026; nullopt for another year. The ceilings are the monthly
// pension and unemployment ceilings of the Sozialversicherungs-Rechengrößenverordnung
// of each year (2022: 7,050 West and 6,750 East); from 2025 one value for all of
// Germany.
std::optional<KugJahr> KugJahreswerte(int jahr);

// The ceiling for the company's OstWest text ("Ost" selects the eastern one).
core::Decimal KugGrenze(const KugJahr& jahr, const QString& ostWest);

// The benefit rate in percent: index 0, 2, 4 (levels 1, 3, 5, with a child) give
// 67, 77, 87 for step 1, 4, 7; the other indexes 60, 70, 80. Any other step counts
// as step 1.
core::Decimal KugLeistungsprozent(int leistungssatzIndex, int stufe);

// The 20-EUR step of the table in cents: Trunc((cents + 1000) / 2000) × 2000, so
// 2,990.00 and 2,999.99 give 3,000.00 and 2,989.99 gives 2,980.00.
core::Decimal KugStufenbrutto(const core::Decimal& bruttoEuro);

// The employee's data the routine reads.
struct KugPerson {
    int steuerklasse = 0;            // 0 when the ELStAM row has none
    bool faktorverfahren = false;    // factor given and class 4
    core::Decimal faktor{1};
    core::Decimal pkpvEuro;          // private health and care premium a month
    bool schweiz = false;
    bool geringverdiener = false;
    QString ostWest;
};

struct KugEingabe {
    int leistungssatzIndex = 1;  // 0..5
    int stufe = 1;               // 1, 4 or 7
    int jahr = 0;
    int kinderUnter25 = 0;
    core::Decimal bruttoEuro;
};

inline const QString kGeringverdienerText = QStringLiteral(
    "Der AN ist Geringverdiener und verdient weniger als 325 EUR, bitte diesen Fall von Hand eintragen.");
inline const QString kGeringverdienerText2020 = QStringLiteral(
    "AN ist Geringverdiener und verdient weniger als 325 EUR, bitte diesen Fall von Hand eintragen.");

// The benefit amount in EUR, rounded to the cent (half to even). A gross of 0 and a
// year without a table give 0 without running the flow. A low earner with a step
// gross of at most 325 EUR gets the warning above and the amount all the same.
// Refused with the flow's text when the flow cannot compute the inputs.
social::Ergebnis<core::Decimal> GetKugPauschalNetto(const KugEingabe& eingabe, const KugPerson& person,
                                                    core::Dialogs& dialogs);

// The person from the Session's current company, employee and ELStAM rows.
KugPerson KugPersonAusSession(const session::Session& session);

}  // namespace payroll::rechner
