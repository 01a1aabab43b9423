#pragma once
// A report a caller has just loaded, sent to the current employee as a
// protected PDF (MaileBerichtAlsPDF): for runs in the e-mail mode, such as the
// work-time list mailed from the time recording.

#include <QString>
#include <functional>

#include "platform/result.h"
#include "shell/smtpmail.h"

namespace core {
class Dialogs;
}

namespace shell {

struct Berichtsmail {
    bool EMailModus = false;
    QString arbeitsordner;  // the folder "pdf" lies in it
    QString an;             // the employee's email
    // Writes the loaded report as ordner/datei with the employee's password.
    std::function<platform::Result(const QString& ordner, const QString& datei)> exportiere;
    // SendeMailJetzt with its confirmation.
    std::function<MailErgebnis(const QString& an, const QString& betreff, const QString& datei)> sende;
};

// Makes sure the folder "pdf" exists; in the e-mail mode writes the report
// there as Dateiname (made fit for a file name; an earlier file of that name
// is replaced) and mails it with Betreff. A failed export is shown and nothing
// is sent, so no earlier file goes out in its place. The PDF stays in the folder.
void MaileBerichtAlsPDF(const Berichtsmail& mail, core::Dialogs& dialogs, const QString& Dateiname,
                        const QString& Betreff);

}  // namespace shell
