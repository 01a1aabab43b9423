#pragma once
// The open events of the logbook (status "offen": a notice still has to be
// made) over all employees of one company, or over all companies, for the
// windows "Offene Ereignisse". The employee page shows them one employee at a time.

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace shell {

struct OffenesEreignis {
    qint64 Mandanten_Nr = 0;
    QString Firma;  // Firmen_Name1 of the company
    qint64 Personal_Nr = 0;
    QString Name;  // "Nachname, Vorname"; empty when the employee is gone
    int Monat = 0;
    int Jahr = 0;
    QString Datum;     // the day the entry was written
    QString Was_A;     // "Meldung SV", …
    QString Was_B;     // the notice's reason code
    QString ZumDatum;  // the date the notice is due for
    QString Krankenkassen_Nr;
};

struct OffeneEreignisseErgebnis {
    std::vector<OffenesEreignis> zeilen;
    QString fehler;  // the database's text when the list could not be read
};

// The open events, oldest payroll month first, then by company and employee
// number. With `mandant` only that company's.
OffeneEreignisseErgebnis LeseOffeneEreignisse(QSqlDatabase db, std::optional<qint64> mandant);

}  // namespace shell
