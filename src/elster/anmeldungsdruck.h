#pragma once
// The printed wage-tax return: the stored row on the report template
// "lohnsteueranmeldung" with the company, the tax office and one line per
// Kennzahl (the same lines and amounts as the ELSTER document).

#include "db/generated/rows.h"
#include "elster/lohnsteueranmeldung.h"
#include "platform/report/report.h"

namespace elster {

inline const QString kKeinBundesland = QStringLiteral("Achtung: Es wurde im Firmenstamm kein Bundesland hinterlegt.");

// Loads the template from `vorlagen`, hands it the data and prepares the pages.
platform::Result BereiteAnmeldungsdruckVor(platform::report::Report& bericht, const QString& vorlagen,
                                           const db::row::sql_antwort_lohnsteuer_anmeldung& anmeldung,
                                           const db::row::mandant_datum& mandant, int jahr);

}  // namespace elster
