#pragma once
// The pending transfers to the tax office and the insurers (table Datei_Bank),
// as the transfer table window shows and empties them.

#include <QSqlDatabase>
#include <QVariant>

#include "platform/result.h"

namespace payments {

// Deletes every row of Datei_Bank, of all companies and months, in one
// transaction; the database's message on failure.
platform::Result LoescheAlleUeberweisungen(QSqlDatabase db);

// A stored amount as the grid shows it: two places, the decimal comma and
// thousands points ("1.234,50"); empty for an empty or unreadable value.
QString BetragsText(const QVariant& wert);

}  // namespace payments
