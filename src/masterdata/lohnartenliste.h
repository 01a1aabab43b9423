#pragma once
// The printed wage-type catalogue: lohnartenliste.sql and the template lohnartenliste.

#include "platform/report/report.h"

namespace session {
class Session;
}

namespace masterdata {

// Loads the template with the catalogue and lays the report out. A missing query
// file: "<query folder>/lohnartenliste.sql wurde nicht gefunden"; a failing query:
// "Temp Datei konnte nicht erstellt werden"; a template failure as the engine says.
platform::Result BereiteLohnartenlisteVor(session::Session& session, platform::report::Report& bericht);

}  // namespace masterdata
