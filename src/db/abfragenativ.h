#pragma once
// Query files that a payroll runs many times, through their kept native
// statements: no QSqlQuery to prepare and no QSqlRecord to build per call. The
// failures and their texts are those of Abfragedateien::fuehreAus; a file of
// several statements runs through fuehreAus.

#include <QString>
#include <QVariant>
#include <optional>

#include "db/queryfile.h"

namespace db {

// The value of column `spalte` (empty: the first column) in the first row of
// the query file `name`, as QSqlQuery::value gives it; an invalid QVariant
// when the file returns no row or has no such column. Nullopt on a failure.
std::optional<QVariant> ErsterWert(const Abfragedateien& abfragen, const QString& name,
                                   const AbfrageParameterListe& parameter, const QString& spalte = {},
                                   AbfrageFehler* fehler = nullptr);

// Runs the query file `name`, a write; false on a failure.
bool FuehreAusNativ(const Abfragedateien& abfragen, const QString& name, const AbfrageParameterListe& parameter,
                    AbfrageFehler* fehler = nullptr);

}  // namespace db
