#pragma once
// Refilling the reference tables krankenkassen, betriebsnummer, umlagesatz and
// zusatzbeitrag from a checked contribution-rate file, and recording the
// file's version in zido.ini.

#include <QSqlDatabase>
#include <QStringList>

#include "core/settings.h"
#include "social/ergebnis.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "tools/qendra/protokoll.h"

namespace tools::qendra {

struct ImportZahlen {
    int kassen = 0, umlagen = 0, zusatzbeitraege = 0;
};

// The rows of krankenkassen, umlagesatz and zusatzbeitrag before an import.
social::Ergebnis<ImportZahlen> ZaehleBestand(QSqlDatabase db);

// Why the file must not replace the tables, empty when it may: a complete file
// has records in each of its three sections, and a file cut at a record
// boundary is well formed but short, so a section with less than half the rows
// its table holds now is refused too.
QString PruefeVollstaendigkeit(const Beitragssatzdatei& datei, const ImportZahlen& bisher);

// The funds of the directory (krankenkassen) that the file no longer holds:
// the import would remove them from all four tables. `verwendet` are those of
// them that a company's fund (datei_krankenkasse) names by its company number.
// Each entry is "<Betriebsnummer> <Kurzbezeichnung>".
struct EntfallendeKassen {
    QStringList alle, verwendet;
};
social::Ergebnis<EntfallendeKassen> SucheEntfallendeKassen(QSqlDatabase db, const Beitragssatzdatei& datei);
// The question before funds in use are removed (Yes removes them).
QString EntfallendeKassenFrage(const EntfallendeKassen& kassen);

// Replaces the rows of the four tables by the file's records, in file order,
// all in one transaction: on any failure, and for a file that
// PruefeVollstaendigkeit refuses, nothing is changed and the text names the
// table and the database's error or the reason. A date or rate that the file
// leaves empty is stored as NULL.
social::Ergebnis<ImportZahlen> ImportiereBeitragssatzdatei(QSqlDatabase db, const Beitragssatzdatei& datei,
                                                           const Fortschritt& fortschritt = {});

// [ZIDO] ZusatzBeitragDatum := the file's version date, only when the file
// carries one; false when there is none or the file could not be written.
bool SchreibeVersion(core::ZidoIni& ini, const Beitragssatzdatei& datei);

}  // namespace tools::qendra
