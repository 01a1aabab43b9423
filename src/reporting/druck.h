#pragma once
// The printed contribution statement: the report of the statement under
// construction through the report engine (template and query file of the
// same name as the original: beitragsnachweis.sql feeds "TempTable", the
// statement row is "frxDBDatasetTableBeitragsnachweis", its amounts one line
// each in "Zeilen").

#include <QString>

#include "platform/report/report.h"
#include "reporting/nachweis.h"

namespace session {
class Session;
}

namespace reporting {

// The template of a statement year: "bnw_minijob" for the mini-job office
// (from 2009), "bnw2025" from 2025, "bnw2015" for 2016 to 2024; earlier
// years are not printed and give the message why.
Ergebnis<QString> Nachweisvorlage(int jahr, bool minijob);

// Loads the template, fills it from the statement row and the company and
// fund of beitragsnachweis.sql, and lays it out. A failing query is shown
// ("Abfrage beitragsnachweis.sql fehlerhaft") and the report still prepared.
platform::Result BereiteNachweisberichtVor(platform::report::Report& bericht, session::Session& session,
                                           const Nachweiszeile& zeile, const QString& vorlage, int jahr, int monat);

}  // namespace reporting
