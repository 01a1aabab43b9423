#pragma once
// The journal view of the page "Journal-Anzeige": one line per payroll of the
// company in the period dialog's payroll month with gross pay, taxes,
// contributions, net pay and payout, read by SQL_Datei_Lohnjournal.TXT
// (QueryLohnjournal) into rows the grid shows as they are.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace session {
class Session;
}

namespace documents {

extern const QString kLohnjournalAnzeige;  // "SQL_Datei_Lohnjournal.TXT"

struct Journalzeilen {
    QStringList spalten;             // the query's column names
    std::vector<QStringList> zeilen;  // amounts with the decimal comma and thousands points
    std::vector<bool> rechts;         // per column: a number, shown right-aligned
};

// The payroll month of the view: the period dialog's AbJahr and AbMonat, the
// working month while the dialog has not been applied yet.
std::pair<int, int> JournalanzeigeMonat(const session::Session& s);

// SpeedButton13Click: the journal of company `mandantenNr` in `monat`/`jahr`,
// the values bound as ParameterJahr, ParameterMonat and
// ParameterMandantenNummer. A missing or failing file shows
// "SQL_Datei_Lohnjournal.TXT fehlerhaft" (information box) and gives nothing.
std::optional<Journalzeilen> LiesJournalanzeige(const session::Session& s, int jahr, int monat, qint64 mandantenNr);

}  // namespace documents
