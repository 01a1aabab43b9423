#pragma once
// The pay certificate of the current employee for the month of the main
// window's From date: the lines of that month's payrolls with the company and
// employee data, optionally the year sums, printed, previewed or written as a
// PDF (and then copied into the employee's cloud folder when asked for).

#include <QDate>
#include <QString>

#include "documents/berichtsrahmen.h"

namespace documents {

// "Entgeltbescheinigung_<yyyy>_<Nachname>_<Personal_Nr>_<Mandanten_Nr>.pdf" in
// the folder "PDF Entgeltbescheinigung".
QString EntgeltbescheinigungDateiname(int jahr, const QString& nachname, qint64 personalNr, qint64 mandantenNr);
inline const QString kEntgeltbescheinigungOrdner = QStringLiteral("PDF Entgeltbescheinigung");

// Label547Click: `von` is the main window's From date, `mitJahressummen` its
// box "mit Jahressummen". Years before 2015 have no certificate layout and
// are refused with a message. True when the certificate was put out.
bool DruckeEntgeltbescheinigung(Berichtsumgebung& u, const QDate& von, bool mitJahressummen);

}  // namespace documents
