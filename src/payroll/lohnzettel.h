#pragma once
// The payslip ("Verdienstabrechnung") of one stored payroll: the year-to-date
// sums and the payslip lines from their query files into a report template,
// then printed, previewed, opened in the designer or written as PDF, with the
// PDF copied to the employee's cloud folder, mailed by SMTP or handed to the
// user's mail program. The services that belong to the shell (the PDF export
// with the settings' passwords, SMTP, starting a program) come in as
// functions, so that the payslip needs no window and tests can watch them.

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/report.h"
#include "platform/result.h"

namespace session {
class Session;
}

namespace payroll {

// What the caller selects; the batch runs set these per payroll.
struct LohnzettelAuftrag {
    bool PdfModus = false;
    bool EmailModus = false;  // in PDF mode: mail the file
    bool CloudModus = false;  // in PDF mode: copy the file to the cloud folder
    bool Druckvorschau = true;
    QString PdfZielordner;
    int Filter = 2;  // RadioGroupFilter: 0 all wage types, 1 employer parts, 2 employee parts
    bool BerichtDesigner = false;
    bool CheckBoxCloud = false;
};

// The services of the shell. Empty ones count as failed.
struct LohnzettelDienste {
    // Writes the prepared report as ordner/datei, protected as the settings say.
    std::function<platform::Result(platform::report::Report&, const QString& ordner, const QString& datei)> exportierePdf;
    // The same export split in two for the runs that write many files at once:
    // called on the Session's thread it reads what the export needs from the
    // Session (the passwords) and gives back the export itself, which touches
    // no Session and may run on any thread. Empty: such runs write one file
    // after the other through exportierePdf.
    std::function<std::function<platform::Result()>(std::shared_ptr<platform::report::Report> bericht,
                                                    const QString& ordner, const QString& datei)>
        bereitePdfExportVor;
    std::function<platform::Result(platform::report::Report&)> vorschau;
    std::function<platform::Result(platform::report::Report&, int kopien)> drucke;
    // The print split the same way for the runs that print many payslips:
    // called on the Session's thread with the laid-out report it gives back
    // the print, which touches no Session; the run prints one payslip after
    // the other on a thread of its own, in the run's order. Empty: such runs
    // print through drucke.
    std::function<std::function<platform::Result()>(std::shared_ptr<platform::report::Report> bericht, int kopien)>
        bereiteDruckVor;
    std::function<platform::Result(platform::report::Report&)> designer;
    // SMTP: the file to the address; true when it was sent.
    std::function<bool(const QString& von, const QString& an, const QString& betreff, const QString& datei)> sendeMail;
    std::function<bool(const QString& von, const QString& an, const QString& cloudordner, const QString& betreff,
                       const QString& text)>
        sendeInfoMail;
    // Starts a program with its arguments, without a shell; true when it started.
    std::function<bool(const QString& programm, const QStringList& argumente)> starteProgramm;
};

// The settings the payslip reads, from zido.ini [OPTIONEN], Datei_Ini and Datei_Margin.
struct Lohnzettelschalter {
    bool ZuschlagAnzeigen = true;
    bool SVTageDrucken = true;
    bool AbrechnungMitSVBrutto = false;  // also while Datei_Ini holds no row
    bool AbrechnungMitKVRVAV = false;
    bool AbrechnungFormular = false;
    bool AbrechnungHS2Endlos = false;
    bool AbrechnungNeutral = false;
    bool AbrechnungOhneLAN = false;
    int AnzahlKopien = 1;
    QString pdfabrechnungenbackuppfad;
    QString cloudOrdner;
    bool emaildirekt = false;
    bool emailindirekt = false;
    QString emailprogramm;
};

// The settings of the Session's database and [OPTIONEN] copy.
Lohnzettelschalter LeseLohnzettelschalter(const session::Session& session);

// The lines appended to the payslip query for the options that are off, in the
// order SV gross, KV/RV/AV gross, surcharges, SV days; each names 92404 first.
QStringList Ausschlusszeilen(const Lohnzettelschalter& schalter);

// The template by the print options, the first that applies.
QString LohnzettelVorlage(const Lohnzettelschalter& schalter);

// The query file of the payslip lines for the filter item (0, 1, 2; others as 2).
QString LohnzettelAbfrage(int filter);

// A part of a file name taken from data: path separators, the characters no
// file system takes, controls and leading dots become "_", so that the name
// stays one file inside its folder.
QString Dateinamensteil(const QString& text);

// "Lohnabrechnung_<Monat>_<Jahr>_<Nachname>_<Personal_Nr>_<Mandanten_Nr>.pdf",
// and without the last two parts the name of the cloud copy.
QString LohnzettelDateiname(int monat, int jahr, const QString& nachname, qint64 personalNr, qint64 mandantenNr);
QString LohnzettelCloudDateiname(int monat, int jahr, const QString& nachname);

// One start of the user's mail program: the program and its arguments, each
// argument one item, never joined into a command line.
struct Mailprogrammaufruf {
    QString programm;
    QStringList argumente;
    bool operator==(const Mailprogrammaufruf&) const = default;
};
// The mail programs to start for a PDF (full path) and an address: the
// Thunderbird, The Bat! and Outlook forms when emailindirekt is set and
// emailprogramm names them ("bird" and "thebat" case-sensitive, "outlook" in
// any case), each that applies; else the generic form with emailprogramm.
// Empty when the address is not a valid mail address or no program is set.
std::vector<Mailprogrammaufruf> Mailprogrammaufrufe(const Lohnzettelschalter& schalter, const QString& email,
                                                    const QString& pdf);

// What one payslip run did, for the caller and the tests.
struct LohnzettelErgebnis {
    QString pdf;        // the written file, empty without one
    QString cloudKopie;  // the copy in the cloud folder, empty without one
    bool gedruckt = false;
    bool mailGesendet = false;
    bool mailVersucht = false;           // sent by SMTP (emaildirekt): mailGesendet says how it went
    bool mailprogrammGestartet = false;  // handed to the user's mail program
};

// Whether the settings name a way to mail: the SMTP server (emailhost) or the
// mail program (emailprogramm) of Datei_Margin.
bool MailZugangHinterlegt(const session::Session& session);
inline const QString kKeineMailZugangsdaten =
    QStringLiteral("Es wurden unter Einstellungen noch keine E-Mail Zugangsdaten hinterlegt.");

// The payslip of payroll `abrechnungsNr` as the payroll tab and the batch runs print it.
// "Keine Abrechnungen zum Drucken gefunden" without a payroll; a failing
// year-to-date query or template ends the run with its message; a failing
// payslip query shows "Fehler: " + its text and the payslip is made with what
// it holds. Without DruckenBerechnen a payroll whose results no longer match
// its positions (PruefeBerechnungsstand) is calculated first when the user
// agrees, else not printed. Every step goes to "Letzte Aktionen". `lauf`: the
// settings and queries of a run over many payslips (see BereiteLohnzettelVor).
struct Lohnzettellauf;
LohnzettelErgebnis DruckeLohnzettel(session::Session& session, qint64 abrechnungsNr, const LohnzettelAuftrag& auftrag,
                                    const LohnzettelDienste& dienste, Lohnzettellauf* lauf = nullptr);

// A payslip made ready for its output: the report with its data and what the
// payslip needs afterwards.
struct Lohnzettelvorlauf {
    std::shared_ptr<platform::report::Report> bericht;  // may be let go once handed to the export
    Lohnzettelschalter schalter;
    qint64 mandant = 0, personal = 0;
    int monat = 0, jahr = 0;
    QString ordner, datei, nachname, emailAN, emailFirma;
    QString pdf() const;  // ordner/datei
};

// What a run over many payslips reads once and keeps: the settings as they
// were at its start and the payslip query prepared once per text.
struct Lohnzettellauf {
    Lohnzettelschalter schalter;
    std::map<QString, QSqlQuery> abfragen;
};

// DruckeLohnzettel in two halves for the runs that write or print many
// payslips at once: everything before the export, on the Session's thread
// (empty when the payslip ended there, its messages given), and everything
// after it, with what the export gave. Both halves with an export between
// them do what DruckeLohnzettel does in PDF mode, line for line.
// `lauf`: the run's; none: the settings read now, the query prepared now.
std::optional<Lohnzettelvorlauf> BereiteLohnzettelVor(session::Session& session, qint64 abrechnungsNr,
                                                      const LohnzettelAuftrag& auftrag, Lohnzettellauf* lauf = nullptr);
LohnzettelErgebnis SchliesseLohnzettelPdfAb(session::Session& session, const Lohnzettelvorlauf& vorlauf,
                                            const LohnzettelAuftrag& auftrag, const LohnzettelDienste& dienste,
                                            const platform::Result& exportErgebnis);
// The same for printing: the report laid out on the Session's thread and the
// print of dienste.bereiteDruckVor given back (empty when the layout failed,
// its message given); then what the printer gave, as DruckeLohnzettel takes it.
std::function<platform::Result()> BereiteLohnzettelDruckVor(session::Session& session, Lohnzettelvorlauf& vorlauf,
                                                            const LohnzettelDienste& dienste);
LohnzettelErgebnis SchliesseLohnzettelDruckAb(session::Session& session, const platform::Result& druckErgebnis);

// The yearly payslip of the Session's employee for `jahr` (2025 when 0):
// abrechnungjahr.sql, abrechnungjahr1.sql or abrechnungjahr2.sql by the filter
// item into the template verdienstabrechnung_jahr_neutralespapier, then the
// designer, printing at once (`sofort`) or the preview. Any failure shows
// "Jahresverdienstabrechnung konnte nicht geladen werden.".
void DruckeJahreslohnzettel(session::Session& session, int jahr, int filter, bool designer, bool sofort,
                            const LohnzettelDienste& dienste);

}  // namespace payroll
