#pragma once
// The accounting export fibu_export.csv: the booking records of one payroll
// month, one line per cost centre, side and wage type that carries an
// accounting account, for import into an accounting program.
//
// The file is Windows-1252 with CR LF line ends and ";" between fields; a field
// holding ";", a double quote or a line break is quoted by RFC 4180. A month is
// refused while one of its payrolls is not calculated, and a wage type with an
// account but no counter account is refused too: its bookings would not
// balance. A negative amount is booked on the other side, so every Umsatz is
// positive.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/decimal.h"
#include "core/text.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payments {

struct FibuOptionen {
    int jahr = 0, monat = 0;
    QString kostenstelle;            // empty or "Alle Kostenstellen": all
    bool sollHabenGetrennt = false;  // CheckBoxSollHaben
    bool firmenanschrift = false;    // CheckBoxFirmenanschrift
};

// One row of the export query.
struct Buchung {
    core::Decimal umsatz;  // two places, not negative
    QChar seite;           // 'S' or 'H' (the first character of FiBu_Soll_Haben, 'H' when empty)
    QString gegenkonto, konto, kostenstelle, text;
    int monat = 0, jahr = 0;
};

// The lines of the file (without line ends) for the bookings and options;
// `firma` is Firmen_Name1 + " " + Firmen_Name2.
QStringList FibuZeilen(const QList<Buchung>& buchungen, const FibuOptionen& optionen, const QString& firma);

using core::CsvFeld;
using core::Windows1252;

// Sums of one side over all accounts, in cents.
struct FibuSalden {
    qint64 soll = 0, haben = 0;
};
// Every booking debits one account and credits the other.
FibuSalden SummiereBuchungen(const QList<Buchung>& buchungen);

// The bookings of the Session's company for the month; refused with the text
// the user sees (payrolls not calculated, missing counter account, failing query).
social::Ergebnis<QList<Buchung>> LeseBuchungen(session::Session& session, const FibuOptionen& optionen);

// Reads, checks and writes fibu_export.csv into the program folder; asks before
// replacing an existing file. The written file's path; an empty path when the
// month has no booking or the user declined; a refusal with its text (shown).
social::Ergebnis<QString> FibuExport(session::Session& session, const FibuOptionen& optionen);

}  // namespace payments
