#pragma once
// The field search of the data pages ("suchen" on the fund, company, employee
// and positions pages): the first row of a table whose column holds exactly
// the text typed, compared as the page shows the value (dates as dd.mm.yyyy,
// amounts with the decimal comma), case-sensitive and whole.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace shell {

// Whether the stored value `wert` reads as `text` on a page.
bool FeldGleich(const QVariant& wert, const QString& text);

struct Zeilensuche {
    std::optional<qint64> rowid;  // the row found; none when no row holds the text
    QString fehler;               // the column is not one of the table's, or the database's text
};

// The first row of `tabelle` in its stored order, among the rows that meet
// `bedingung` (an SQL condition of the caller with positional parameters
// `werte`; empty for all rows), whose column `spalte` holds `text`. The
// column is checked against the table's columns first (case-insensitive).
Zeilensuche SucheErsteZeile(QSqlDatabase db, const QString& tabelle, const QString& spalte, const QString& text,
                            const QString& bedingung = {}, const QVariantList& werte = {});

}  // namespace shell
