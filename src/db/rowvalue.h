#pragma once
// Conversions between the values of the engine and the members of the row
// structs (db/generated/rows.h). Money and rates are exact: a number stored as
// REAL is read through its shortest decimal text, never used as a double.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

#include "core/decimal.h"

struct sqlite3_stmt;

namespace db::row {

// The position of the column `name` in the record, or -1. `vermutet` is its
// position in the table's own column order, tried first: a whole row read with
// SELECT * then costs one comparison per column instead of a search each.
int fieldIndex(const QSqlRecord& record, const QString& name, int vermutet);

std::optional<qint64> readInteger(const QVariant& value);
std::optional<QString> readText(const QVariant& value);
std::optional<QByteArray> readBlob(const QVariant& value);
std::optional<bool> readBool(const QVariant& value);
std::optional<double> readReal(const QVariant& value);
// scale >= 0: rounded half-up to that scale (the declared DECIMAL(p,s) or the
// four places of currency); scale < 0: exactly the stored value (NUMERIC).
// A value that is no number reads as empty.
std::optional<core::Decimal> readDecimal(const QVariant& value, int scale);
// DATE as "yyyy-MM-dd", DATETIME as "yyyy-MM-dd HH:mm:ss.zzz" (a "T" or no
// fraction is read too), TIME as "HH:mm:ss".
std::optional<QDate> readDate(const QVariant& value);
std::optional<QDateTime> readDateTime(const QVariant& value);
std::optional<QTime> readTime(const QVariant& value);

// The same readers on column `spalte` of a statement's current row (db::Anweisung):
// each gives what it gives for the QVariant Qt's SQLite driver reads from that
// column, without building one where the stored value makes that plain.
std::optional<qint64> readInteger(sqlite3_stmt* stmt, int spalte);
std::optional<QString> readText(sqlite3_stmt* stmt, int spalte);
std::optional<QByteArray> readBlob(sqlite3_stmt* stmt, int spalte);
std::optional<bool> readBool(sqlite3_stmt* stmt, int spalte);
std::optional<double> readReal(sqlite3_stmt* stmt, int spalte);
std::optional<core::Decimal> readDecimal(sqlite3_stmt* stmt, int spalte, int scale);
std::optional<QDate> readDate(sqlite3_stmt* stmt, int spalte);
std::optional<QDateTime> readDateTime(sqlite3_stmt* stmt, int spalte);
std::optional<QTime> readTime(sqlite3_stmt* stmt, int spalte);

// The value to bind: NULL for an empty optional; a Decimal as its text with
// "." (the column's numeric affinity stores it as a number); dates in the
// formats above; bool as 0 or 1.
QVariant toVariant(const std::optional<qint64>& value);
QVariant toVariant(const std::optional<QString>& value);
QVariant toVariant(const std::optional<QByteArray>& value);
QVariant toVariant(const std::optional<bool>& value);
QVariant toVariant(const std::optional<double>& value);
QVariant toVariant(const std::optional<core::Decimal>& value);
QVariant toVariant(const std::optional<QDate>& value);
QVariant toVariant(const std::optional<QDateTime>& value);
QVariant toVariant(const std::optional<QTime>& value);

}  // namespace db::row
