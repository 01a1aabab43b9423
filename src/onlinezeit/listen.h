#pragma once
// The printouts of the time-recording window: the month's time list
// (zeitenliste.sql, template zeiten) and the project evaluation
// (projektliste.sql, template projekte). The query's rows are the dataset
// LiteQueryTemp; vonbis1 names the range and MemoSumme carries the sum in the
// highlight colour of the settings (Datei_Margin.a_hintergrund_farbe).

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "db/queryfile.h"
#include "platform/report/report.h"

namespace documents {
struct Berichtsumgebung;
}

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
                                   const QString& summe, const QString& hervorhebung = {});

// The file name of a time-list PDF: "Arbeitszeitenliste_" + surname + "_" +
// first name + "_" + ddmmyyyy + "_" + hhmmss + ".pdf"; the names made fit for a
// file name, so the file stays in its folder.
QString ZeitenlistenDatei(const QString& nachname, const QString& vorname, const QDateTime& jetzt);

// The output switches of the time list (the main unit's PdfModus, EmailModus
// and CloudModus); the mail and cloud commands set them for one list.
struct Zeitenlistenmodus {
    bool PdfModus = false;
    bool EmailModus = false;
    bool CloudModus = false;
};

// The mail command's check: false, with the settings message shown, when
// Datei_Margin names no mail server.
bool MailZugangHinterlegt(QSqlDatabase db, core::Dialogs& dialogs);

// The PDF mode of the time list: the prepared report written as `datei` into
// the PDF folder (the frame's LohnkontoOrdner, "PDF Lohnkonto" when empty, and
// kept so), "Arbeitszeitenliste im PDF Ordner hinterlegt. <Ordner>" into "Letzte
// Aktionen"; with `cloud` and the settings' cloud option a checked copy into the
// employee's cloud folder with its line and the notice to the employee. Returns
// the failure of the PDF; a failed copy is shown by the copy itself.
platform::Result ZeitenlisteAlsPdf(documents::Berichtsumgebung& u, platform::report::Report& bericht, bool cloud,
                                   const QString& datei, qint64 mandantenNr, qint64 personalNr);

}  // namespace onlinezeit
