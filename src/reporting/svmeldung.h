#pragma once
// The social-insurance text notices of one employee: per reason code a plain
// text with the insurance data, the employment period and, for
// deregistrations and annual notices, the liable pay, then the fund's and the
// employer's address. The text is written into a file of the program folder
// (Windows-1252, CR LF after every line), which is opened in the editor and
// printed; in PDF mode the annual and one-off notices only write their file
// and the caller takes it from there.
//
// Reason codes are those of the notification procedure (DEÜV, Gemeinsame
// Grundsätze zum Meldeverfahren, Anlage 1: Abgabegründe; 92 the annual notice
// of the accident insurance, § 28a Abs. 2a SGB IV). The codes 31, 32, 51 and
// the others of the list have no text notice here (FindeMeldungsart gives
// none): their notice is made on the notification form.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/report/report.h"
#include "platform/result.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace reporting {

enum class Meldungslayout { Anmeldung, Abmeldung, Jahresmeldung, Einmalzahlung, Unfallversicherung };

struct Meldungsart {
    int grund;
    const char* grundzeile;    // line 3 of the notice
    Meldungslayout layout;
    const char* datei;         // in the program folder
    bool liestPDFModus;        // only writes its file in PDF mode
    const char* gleitzone;     // remark when the pay lay in the transition zone; null: none
};

// The text notice of a reason code; null for a code without one.
const Meldungsart* FindeMeldungsart(int grund);

struct Meldungsauftrag {
    int grund = 0;
    QDate datum;      // the notice date D
    qint64 kasse = 0; // the fund the notice goes to; 0: the employee's pension-insurance fund
    // The annual notices made for a date by the run over all employees
    // (DruckeSVMeldung50ZumDatum, DruckeUVMeldung92ZumDatum).
    bool zumDatum = false;
};

struct Meldungsumgebung {
    bool PDFModus = false;
    std::function<void(const QString& pfad)> zeige;   // opens the file in the editor
    std::function<void(const QString& pfad)> drucke;  // prints the file
    // Writes a prepared report as PDF into ordner/datei (the main window's
    // export with the settings' passwords); used in PDF mode.
    std::function<platform::Result(platform::report::Report&, const QString& ordner, const QString& datei)> schreibePdf;
};

// The employment period of the deregistrations and annual notices for the
// notice date D in year J: from the entry date when it is later than 01.01.J,
// else 01.01.J; to the leaving date when it lies before D and after the entry
// date, else D.
struct Beschaeftigungszeit {
    QDate von, bis;
};
Beschaeftigungszeit BeschaeftigungszeitZum(const QDate& D, const std::optional<QDate>& Eintritt,
                                          const std::optional<QDate>& Austritt);

// Positions company and employee (and looks up the fund) in force at D and
// builds the lines of the notice. Fails, with the text for the user, when a
// row in force is missing, a pay sum cannot be made or the code has no text
// notice.
social::Ergebnis<QStringList> SVMeldungZeilen(session::Session& session, const Meldungsauftrag& auftrag);

// Builds the notice, writes its file and, unless the notice reads PDF mode
// and it is on, opens and prints it. The path of the file written; a failure
// has been shown to the user (a file that cannot be written: error text 61)
// and leaves no new file.
social::Ergebnis<QString> DruckeSVMeldung(session::Session& session, const Meldungsauftrag& auftrag,
                                          const Meldungsumgebung& umgebung);

social::Ergebnis<QString> DruckeSVMeldung50ZumDatum(session::Session& session, const QDate& Datum,
                                                    const Meldungsumgebung& umgebung);
social::Ergebnis<QString> DruckeUVMeldung92ZumDatum(session::Session& session, const QDate& Datum,
                                                    const Meldungsumgebung& umgebung);

// The text file of an annual notice as PDF: the template "svmeldung" with the
// text in its memo "Memo3", written to pdf/<prefix><employee number>.pdf.
platform::Result ExportiereMeldungAlsPDF(session::Session& session, const QString& textdatei, const QString& prefix,
                                         const Meldungsumgebung& umgebung);

}  // namespace reporting
