#pragma once
// The printed wage-tax certificate of a mini-job employee without an own tax
// card: such an employee gets no electronic certificate, only this page, from
// the stored certificate row and the employee's and company's rows in force
// (lohnsteuerbescheinigung2.sql, report lohnsteuerbescheinigung_minijob).

#include <QString>

namespace documents {
struct Berichtsumgebung;
}

namespace elster {

// The report's template name and its PDF in the folder "pdf".
inline constexpr char kMinijobVorlage[] = "lohnsteuerbescheinigung_minijob";
QString MinijobPdfName(qint64 personalNr);

// Puts the certificate of the Session's current employee out: the designer
// when asked for, the PDF "Lohnsteuerbescheinigung_<Personal_Nr>.pdf" in
// PDF mode, printed at once with SofortAusdrucken, else the preview. An empty
// query still prints (an empty page). False after a failure, whose message
// has been shown.
bool DruckeMinijobBescheinigung(documents::Berichtsumgebung& u);

}  // namespace elster
