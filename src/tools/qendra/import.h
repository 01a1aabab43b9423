#pragma once
// Refilling the reference tables krankenkassen, betriebsnummer, umlagesatz and
// zusatzbeitrag from a checked contribution-rate file, and recording the
// file's version in zido.ini.

#include <QSqlDatabase>

#include "core/settings.h"
#include "social/ergebnis.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "tools/qendra/protokoll.h"

namespace tools::qendra {

struct ImportZahlen {
    int kassen = 0, umlagen = 0, zusatzbeitraege = 0;
};

// Replaces the rows of the four tables by the file's records, in file order,
// all in one transaction: on any failure nothing is changed and the text
// names the table and the database's error. A date or rate that the file
// leaves empty is stored as NULL.
social::Ergebnis<ImportZahlen> ImportiereBeitragssatzdatei(QSqlDatabase db, const Beitragssatzdatei& datei,
                                                           const Fortschritt& fortschritt = {});

// [ZIDO] ZusatzBeitragDatum := the file's version date, only when the file
// carries one; false when there is none or the file could not be written.
bool SchreibeVersion(core::ZidoIni& ini, const Beitragssatzdatei& datei);

}  // namespace tools::qendra
