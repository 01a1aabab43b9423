#pragma once
// The year's outputs of the current company in one step ("Alles erstellen :"):
// the year-end run of the chosen annual reports, and the export of payroll
// accounts, payslips, wage journal and attachment archives of a period into
// one folder for an auditor. Nothing is produced here: the run calls the
// report handlers of the other parts in a fixed order and hands each the
// output it asks for.
//
// The choice "alles als PDF" holds for every step of the year-end run, also
// after a handler that asks its own question; the export refuses a period
// across two years, and its folder is made with all missing parents.

#include <QDate>
#include <QString>
#include <functional>

#include "payroll/stapellaeufe.h"

namespace session {
class Session;
}

namespace payroll {

// The handlers a run calls; each gets the output asked for (true: PDF files).
// An empty one is left out (its check box is not offered).
struct JahresabschlussDienste {
    std::function<void(bool pdf)> svMeldungen;               // annual notices, reasons 50 and 92
    std::function<void(bool pdf, const QString& ordner)> lohnkonten;  // asks its own question; ordner empty: its own
    std::function<void(bool pdf)> fibu;                      // accounting evaluation of the whole year
    std::function<void(bool pdf)> uvListe;                   // pay list for the accident insurance
    std::function<void(bool pdf)> lohnsteuerbescheinigungen;  // asks its own question
    // The wage journal without questions; ordner empty: its own folder.
    std::function<void(bool pdf, const QString& ordner)> lohnjournal;
    std::function<void()> alleMitarbeiter;  // lists all employees, suppressed ones too
    std::function<void(const QString& ordner, const QString& jahr)> eubp;  // attachment archives
    std::function<void(const QString& ordner)> zeigeOrdner;  // the file manager on a folder
    LohnzettelDienste lohnzettel;                            // the payslips of the export
};

// The check boxes of the year-end half, all checked at start.
struct Jahresabschlussauswahl {
    bool UVJahresmeldung = true;
    bool Lohnsteuerbescheinigung = true;
    bool Lohnjournal = true;  // CheckBox6
    bool FiBu = true;
    bool Lohnkonto = true;
    bool SVMeldung50 = true;
    bool PDF = true;  // "Nicht drucken, sondern alles als PDF Datei exportieren"
};

// "Ausführen" of the year-end half: notices, payroll accounts, FiBu, pay list,
// certificates, then the wage journal without questions and without preview;
// with PDF the file manager shows the program's folder "pdf" at the end.
void Jahresabschluss(session::Session& session, const Jahresabschlussauswahl& auswahl,
                     const JahresabschlussDienste& dienste);

// Label7 "Zeitraum:" after "Zeitraum setzen": "von MM/yyyy bis MM/yyyy".
QString ExportZeitraumText(const QDate& von, const QDate& bis);
// Label8: "der Zeitraum muss im selben Jahr liegen" for a period across years, else empty.
QString ExportZeitraumWarnung(const QDate& von, const QDate& bis);
// The proposed folder: "PDF Export <yyyy>" in the program's folder of the
// user's documents ("<Dokumente>/zido").
QString ExportVorgabeordner(int jahr);

struct PeriodenexportAuftrag {
    QDate von, bis;
    QString Ordner;
    bool PDF = true;
    int Filter = 2;  // positions filter of the payslips
};

// "Ausführen" of the export half: refuses a period across years; makes the
// folder (with its parents), then all employees listed, payroll accounts,
// payslips of the months (their own question), the wage journal as PDF
// without questions, and the attachment archives, all into the folder.
// Done, or the text of the refusal (already shown).
social::Status Periodenexport(session::Session& session, const PeriodenexportAuftrag& auftrag,
                              const JahresabschlussDienste& dienste, const Stapelsteuerung& steuerung = {});

}  // namespace payroll
