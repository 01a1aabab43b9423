#pragma once
// The employee's tab "Cloud": the public link under which the employer shared
// the employee's cloud folder, its password (stored protected, shown masked),
// and the access sheet that hands both to the employee.

#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "documents/berichtsrahmen.h"
#include "platform/result.h"

namespace platform {
class SecretBox;
}

namespace documents {

struct CloudZugang {
    QString cloudOrdner;    // the public link of the employee's folder
    QString cloudPasswort;  // in clear
};

// The employee's link and password; nullopt with the text to show when the
// row cannot be read or the stored password cannot be opened. A password
// still in clear is stored protected at once.
std::optional<CloudZugang> LeseCloudZugang(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant,
                                           qint64 personal, QString* fehler);

// BitBtn20Click: link and password into the undated employee row, the
// password protected.
platform::Result SpeichereCloudZugang(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant, qint64 personal,
                                      const CloudZugang& zugang);

// SpeedButton263Click: the template "cloudzugang" with Vorname, Nachname,
// emzLoginName (the link), PINLIN (the cloud password) and pdfPasswort, in
// the designer, printed at once or previewed as the switches say. The PDF
// password on the sheet is the settings' PDFPasswort, the one the payslip,
// payroll account and pay certificate put into the cloud are protected with.
platform::Result DruckeCloudzugang(Berichtsumgebung& u, const platform::SecretBox& box);

}  // namespace documents
