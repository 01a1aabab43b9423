#pragma once
// Text files for spreadsheet programs: fields separated by ";" and quoted as
// RFC 4180 asks, lines ending CR LF, written in Windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/decimal.h"

namespace documents {

// A field as it stands, or between double quotes (inner quotes doubled) when
// it holds ";", a quote, CR or LF; so a name can never shift the columns.
QString CsvFeld(const QString& text);

// The fields, each followed by ";", as one line without its end.
QString CsvZeile(const QStringList& felder);

// Windows-1252 bytes of the text; a character the code page lacks becomes "?".
QByteArray Windows1252(const QString& text);

// An amount with the decimal comma and only the places it needs:
// 1234.50 -> "1234,5", 12.00 -> "12", 0 -> "0".
QString BetragKurz(const core::Decimal& betrag);

}  // namespace documents
