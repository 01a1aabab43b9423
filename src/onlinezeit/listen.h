#pragma once
// The printouts of the time-recording window: the month's time list
// (zeitenliste.sql, template zeiten) and the project evaluation
// (projektliste.sql, template projekte). The query's rows are the dataset
// LiteQueryTemp; vonbis1 names the range and MemoSumme carries the sum.

#include <QString>

#include "db/queryfile.h"
#include "platform/report/report.h"

namespace onlinezeit {

struct Liste {
    QString abfrage;        // "zeitenliste.sql"
    QString vorlage;        // "zeiten"
    QString abfrageFehler;  // "Temp Datei Zeiten konnte nicht erstellt werden"
    QString vorlageFehler;  // "fastreports\zeiten.fr3 konnte nicht geladen werden "
};
Liste Zeitenliste();
Liste Projektliste();

struct Listenvorbereitung {
    QString warnung;  // "<Ordner>\<abfrage> nicht gefunden !" when the query file is missing
    QString fehler;   // the text to show when nothing can be printed; empty: prepared
    bool ok() const { return fehler.isEmpty(); }
};
Listenvorbereitung BereiteListeVor(platform::report::Report& bericht, const db::Abfragedateien& abfragen,
                                   const QString& vorlagenOrdner, const Liste& liste,
                                   const db::AbfrageParameterListe& parameter, const QString& vonbis,
                                   const QString& summe);

}  // namespace onlinezeit
