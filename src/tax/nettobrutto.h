#pragma once
// The net-to-gross search of a net pay agreement: the gross pay of the payroll period that
// leaves the wanted net after the employee's contributions (by simplified rules) and the
// taxes of the year's program flow.

#include <QString>
#include <optional>

#include "core/decimal.h"
#include "core/dialogs.h"
#include "db/generated/rows.h"
#include "tax/steuerregeln.h"

namespace session {
class Session;
}

namespace tax {

inline constexpr const char* kNettoBruttoFehlerText = "Fehler bei der Netto-Brutto Rechnung";

// The rows the search reads.
struct NettoBruttoDaten {
    db::row::datei_personal_datum personal;     // Alter_SechsVier, krv2010, pensions, sterbe, ajahr
    db::row::datei_elstam elstam;               // konfession, Kinderfreibetrag, allowances, Steuerklasse
    db::row::mandant_datum mandant;             // KiSt, OstWest, PV_voll_vom_Arbeitnehmer
    db::row::datei_personal personalOhneDatum;  // schweiz
    db::row::datei_krankenkasse_datum kasseKV;  // KV_erhoehter_Beitrag, Zusatzbeitrag
    db::row::datei_rechen rechen;               // rates and ceilings of the year
    db::row::datei_abrechnung abrechnung;
};

struct NettoBrutto {
    core::Decimal brutto;   // the period's gross, euros
    core::Decimal netto;    // its net by the search's rules
    bool exakt = false;     // netto equals the wanted net to the cent
    QString text;           // brutto with a point and two places, right-aligned in ten characters
    int flussaufrufe = 0;   // calls of the program flow
};

// The net of one candidate gross (euros, per period of the search: the month, or the day
// when LSt_Tage is below 30 or the period a part month of entry or exit) by the search's rules: G − KV − RV − AV − PV − wage tax −
// surcharge − church tax, the contributions each rounded to the cent (half up) on the
// candidate up to the period's ceiling, the taxes by the flow of the payroll's year and
// month. Refused for a year or month without a flow.
Ergebnis<core::Decimal> NettoBeiBrutto(const NettoBruttoDaten& daten, const core::Decimal& brutto, core::Dialogs& dialogs);

// The search: a gross in whole cents from 1.00 to 60,100.10 per period whose net is the
// wanted one, the smallest of those near it; where no gross gives it to the cent (a wanted
// net of a day with a fraction of a cent), the one whose net is nearest below it. In the daily kind (LSt_Tage below 30, or a part month) the wanted net is divided by the days,
// the search runs per day and the result is the daily gross times the days. Refused for a
// year without a flow, and when the wanted net lies below the net of 1.00 or above that of
// 60,100.10.
Ergebnis<NettoBrutto> NettoBruttoRechnung(const NettoBruttoDaten& daten, const core::Decimal& zielNetto,
                                           core::Dialogs& dialogs);

// On the Session: the rows in force (employee, ELStAM, company, health fund KV,
// computation values) and the employee's undated row; a missing row is refused with the
// Session's text.
Ergebnis<NettoBrutto> NettoBruttoRechnung(const session::Session& session, const db::row::datei_abrechnung& Abrechnung,
                                           const core::Decimal& zielNetto);

}  // namespace tax
