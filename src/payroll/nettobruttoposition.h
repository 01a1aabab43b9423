#pragma once
// Net to gross of one position: the amount the user entered on the position is
// the wanted net; the net-to-gross search of the wage tax finds the gross of
// the period that leaves it, the position's rate is set to that gross (its own
// wage type, quantity and factor stay, so the amount is quantity × factor / 100
// × gross) and the payroll is calculated. The search and the calculation run
// twice, the second search on the calculated payroll.

#include <optional>

#include "core/decimal.h"
#include "payroll/berechnung.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// "Kassentabellen nicht offen"
QString KassentabellenNichtOffenText();

struct NettoBruttoLauf {
    std::optional<core::Decimal> brutto;  // the gross of the last successful search
    int berechnungen = 0;                 // calculations run
};

// On position `rowid` of payroll `abrechnungsNr`. Nothing (an empty failure)
// in read-only mode and for an amount below 1.00. A locked payroll adds the
// lock line to "Letzte Aktionen" and ends; a fund row of the employee missing
// at the period start shows "Kassentabellen nicht offen" and ends. A failed
// search shows "Fehler bei der Netto-Brutto Rechnung", keeps the rate and the
// payroll is calculated all the same; a failed calculation ends the command.
social::Ergebnis<NettoBruttoLauf> NettoBruttoPosition(session::Session& session, qint64 abrechnungsNr, qint64 rowid,
                                                       const Berechnungsoptionen& optionen = {});

}  // namespace payroll
