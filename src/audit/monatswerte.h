#pragma once
// The wage-tax certificate figures of one payroll month of an employee, for
// the wage-account file of the DLS set. The lines come from the one table of
// certificate lines that the annual certificate uses (elster/
// bescheinigungszeilen), so the auditor finds the same distribution in both;
// the audit file's own columns (flat-rate taxes, chamber gross, payout, …)
// are added by the same table's extra rules.

#include <QString>
#include <optional>

#include "db/generated/rows.h"

namespace session {
class Session;
}

namespace audit {

// What the payroll row gives the figures.
struct Monatsrahmen {
    qint64 mandant = 0;
    qint64 personal = 0;
    int jahr = 0;
    int monat = 0;
    bool franzGrenz = false;  // cross-border commuter to France
    QString bundesland;
};

// The figures of the month, also left as the one row of
// datei_lohnsteuerbescheinigung. A failing query or the failed write shows
// one message ("Fehler bei " and the file) and gives nullopt: the caller stops
// rather than write another payroll's figures.
std::optional<db::row::datei_lohnsteuerbescheinigung> LohnsteuerbescheinigungMonatswerte(session::Session& s,
                                                                                          const Monatsrahmen& r);

}  // namespace audit
