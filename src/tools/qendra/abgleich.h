#pragma once
// Bringing the fund master into line with the fund directory just imported:
// the successor check (funds whose company number the file names as closed
// with a successor get a new dated row under the successor's number), the
// company-number alignment of the undated fund rows, and the name, address
// and bank update from the directory.

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

#include "core/dialogs.h"
#include "core/keys.h"
#include "db/queryfile.h"
#include "social/ergebnis.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "tools/qendra/protokoll.h"

namespace tools::qendra {

inline constexpr char kBerichtDatei[] = "TempBetriebsnummerErgebnis.txt";

struct AbgleichUmgebung {
    QSqlDatabase db;
    const db::Abfragedateien& abfragen;
    core::Dialogs& dialogs;
    core::Schluesselgenerator& schluessel;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    Fortschritt fortschritt = {};
};

struct Nachfolgebericht {
    QStringList zeilen;  // empty when no fund was found
    int neueZeilen = 0;
};

// The successor check. Every fund with a successor that the fund master does
// not know yet gets a dated row under the successor's number, valid from the
// day after the old number's last day, with 14.6 / 14.0 and the successor's
// additional rate in force at that day from `zusatzbeitrag` (none found: left
// empty and said in the report), name and address from the directory. A fund
// whose last day is missing or no date is listed and gets no row. The report
// lists each fund with its employees. One transaction; a failure rolls it
// back and is reported.
social::Ergebnis<Nachfolgebericht> PruefeNachfolger(AbgleichUmgebung& u, const Beitragssatzdatei& datei);

// The report's closing block of nine lines.
QStringList Nachfolgeschluss();

// The company-number alignment, then names and addresses of every dated row
// and names, addresses, IBAN and BIC of every undated row from the directory
// entry of its company number. An empty directory value never replaces a
// stored one; an IBAN that fails its check digits is not taken (a log line
// says so); every change of IBAN or BIC is a log line. One transaction.
social::Status AktualisiereKassenstamm(AbgleichUmgebung& u, Laufprotokoll& protokoll);

}  // namespace tools::qendra
