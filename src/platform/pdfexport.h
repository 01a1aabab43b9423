#pragma once
// Writing the loaded report as a protected PDF file without any dialog, and
// switching the dialogs back on afterwards.

#include <QString>

#include "platform/report/report.h"
#include "platform/result.h"

namespace platform {

// Where the passwords of an exported PDF come from.
struct PdfPasswordSources {
    bool EMailModus = false;  // a payslip e-mail run is going on
    QString EmailPasswort;    // the current employee's own password, in clear
    QString PDFPasswort;      // the company-wide password of the settings, in clear
    QString PDFPasswortUser{};  // the settings' password for changing the file, in clear
};

// The employee's password in e-mail mode when he has one, else the company's;
// empty means no password.
QString choosePdfPassword(const PdfPasswordSources& sources);

// The protection of an export: the chosen user password; PDFPasswortUser as
// owner password, and with it the file may only be printed.
PdfProtection choosePdfProtection(const PdfPasswordSources& sources);

// Prepares frxReport1 anew, switches its print dialog, export dialog and
// progress display off and writes the pages as PDF to Ordner/Dateiname,
// protected as choosePdfProtection says (AES-256, UTF-8). A relative Ordner counts
// from workingFolder; Dateiname must be a bare file name. An existing file is
// replaced. Failures (no template, a missing data field, a folder that cannot
// be written) come back as text, never naming the password.
Result ExportiereBerichtAlsPDF(report::Report& frxReport1, const QString& Ordner, const QString& Dateiname,
                               const PdfPasswordSources& passwords, const QString& workingFolder);

// Switches the print dialog, the export dialog and the progress display of
// frxReport1 back on; every caller of ExportiereBerichtAlsPDF calls it next.
void DruckDialogeWiederAn(report::Report& frxReport1);

}  // namespace platform
