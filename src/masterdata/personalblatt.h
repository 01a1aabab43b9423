#pragma once
// The employee sheet with the standing wage types: the validity shown, its
// ELStAM data and the wage types, from personalblatt.sql and the template
// personalblatt_lohnarten.

#include <QSqlDatabase>

#include "masterdata/personalzeile.h"
#include "platform/report/report.h"

namespace session {
class Session;
}

namespace masterdata {

// Loads the template and the two data sources and lays the report out. A
// missing query file: "<query folder>/personalblatt.sql wurde nicht gefunden";
// any other failure: "Temp Datei konnte nicht erstellt werden". Without an
// ELStAM row the sheet would carry empty tax lines (see HatElstamZeile).
// True when the employee has an ELStAM row; without one the program prints the
// plain employee sheet instead of this one.
bool HatElstamZeile(QSqlDatabase db, qint64 mandant, qint64 personal);

platform::Result BereitePersonalblattVor(session::Session& session, platform::report::Report& bericht,
                                         const GueltigkeitsSchluessel& schluessel);

}  // namespace masterdata
