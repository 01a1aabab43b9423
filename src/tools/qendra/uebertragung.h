#pragma once
// The rate transfer: carries the reference tables zusatzbeitrag and umlagesatz
// into the dated rows of every fund of the fund master. For each valid-from
// date of the fund's company number a dated row exists afterwards (a new one
// is a copy of the fund's most recently created row with the address part);
// the health-insurance rates follow the year rules below, the levy rates the
// levy mapping; then every other dated row from 1990 on takes the rates in
// force at its own date.
//
// Each fund is one transaction: a failure rolls that fund back and is
// reported. A dated row that a stored payroll already read (query file
// SQL_Datums_Check_KK.TXT) is never changed; the run log names it when the
// reference data would have changed it.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <functional>
#include <optional>
#include <span>

#include "core/dialogs.h"
#include "core/decimal.h"
#include "core/keys.h"
#include "db/queryfile.h"
#include "tools/qendra/protokoll.h"

namespace tools::qendra {

// One cell of the year rules: the general, reduced, increased and additional
// health-insurance rate in percent. nullptr keeps the column as it is; "F" is
// the additional rate of the reference row, "F+14.6" that rate plus 14.6.
struct KVSaetze {
    const char* allgemein;
    const char* ermaessigt;
    const char* erhoeht;
    const char* zusatz;
};

// The rule of the valid-from dates von..bis (inclusive, as yyyymmdd), for the four cases:
// a new row made from an additional-rate row (pass 1), an existing row met by
// one (pass 1), a new row made from a levy row (pass 2), an existing row met
// by one (pass 2). `nachschlagen`: rows of these dates take F, F + 14.6 and
// F + 14.0 from the additional rate in force at their date (pass 4).
struct Jahresregel {
    int von, bis;
    KVSaetze neuZusatz, vorhandenZusatz, neuUmlage, vorhandenUmlage;
    bool nachschlagen;
};

// The rules 2009 to 2026. General rate 14.6 % (§ 241 SGB V) and reduced rate
// 14.0 % (§ 243 SGB V) since 2015, unchanged for 2026.
std::span<const Jahresregel> Jahresregeln();
// The rule of a date; nullptr for a date outside every rule.
const Jahresregel* RegelFuer(const QDate& datum, std::span<const Jahresregel> regeln = Jahresregeln());

struct UebertragungsUmgebung {
    QSqlDatabase db;
    const db::Abfragedateien& abfragen;
    core::Dialogs& dialogs;          // only for the warning of a key that cannot be made
    core::Schluesselgenerator& schluessel;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    std::span<const Jahresregel> regeln = Jahresregeln();
    Fortschritt fortschritt = {};
};

struct UebertragungsZahlen {
    int neueZeilen = 0;
    int geaenderteZeilen = 0;
    int gesperrteZeilen = 0;  // left as they were because payrolls read them
};

// Runs the transfer over every fund; log lines and failures go to `protokoll`.
UebertragungsZahlen UebertrageBeitragssaetze(UebertragungsUmgebung& u, Laufprotokoll& protokoll);

}  // namespace tools::qendra
