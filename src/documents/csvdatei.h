#pragma once
// Text files for spreadsheet programs: fields separated by ";" and quoted as
// RFC 4180 asks, lines ending CR LF, written in Windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/decimal.h"
#include "core/text.h"

namespace documents {

using core::CsvFeld;
using core::Windows1252;

// The fields, each followed by ";", as one line without its end.
QString CsvZeile(const QStringList& felder);

// An amount with the decimal comma and only the places it needs:
// 1234.50 -> "1234,5", 12.00 -> "12", 0 -> "0".
QString BetragKurz(const core::Decimal& betrag);

}  // namespace documents
