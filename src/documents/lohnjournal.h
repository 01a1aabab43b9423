#pragma once
// The payroll journal of the current company for a period: one line per stored
// payroll (or per employee over the year) with gross pay, taxes, contributions,
// net pay and payout, as a report or as the CSV file lohnjournal_export.csv.
// Nothing is computed anew: the lines are the payrolls' stored positions.

#include <QDate>
#include <QSqlQuery>
#include <QString>

#include "documents/berichtsrahmen.h"

namespace documents {

// The controls of the journal panel.
struct Journalauswahl {
    QDate von, bis;                        // DateTimePickerVon, DateTimePickerBis
    QString ComboBox4;                     // "Alle Arbeitnehmer", "Nur Aushilfen", "Ohne Aushilfen"; empty: all
    bool CheckBoxJahrLohnjournal = false;  // "Jahr (Zeitraum von - bis angeben)"
    bool CheckBoxZumExportieren = false;   // "Daten nach Excel exportieren"
};

// The query file the journal runs: the year, temporary-worker, GKV month-list
// and export variants replace one another in this order, the last that applies wins.
QString JournalAbfragedatei(const Journalauswahl& auswahl, bool gkvMonatsliste = false);

// "1/2025 bis 12/2025": the months and years of the period without leading zeros.
QString VonBisText(const QDate& von, const QDate& bis);

// The journal handler: logs the period, positions the company at the from-date,
// runs the query and puts out the template zido_journal (PDF "Lohnjournal.pdf"
// in the folder "pdf", or OneStepOrdner during the year-end run), or with the
// export box writes the CSV file and opens it. With the switch GKVMonatsliste
// it prints the GKV month list (template meldung_gkv, no PDF) instead. Periods over two years are
// refused. Failures are shown with the frame's texts.
void SpeedButton44Click(Berichtsumgebung& u, const Journalauswahl& auswahl);

// "Liste GKV-Monatsmeldung": the journal with the switch GKVMonatsliste set for
// the call (the switch is as before afterwards). It is always printed: the
// export box belongs to the journal itself.
void GkvMonatsliste(Berichtsumgebung& u, const Journalauswahl& auswahl);

// The journal lines of the export query's rows (one row per payroll position,
// the positions of one payroll together): a line whenever the payroll number
// changes and after the last row, so no payroll is lost whatever the number
// of its rows. Header line first; every line ends with ";" and CR LF.
// Failure: the text of a value that is no amount.
struct JournalCsv {
    QString text;
    QString fehler;
    int zeilen = 0;  // payroll lines written
};
JournalCsv BaueJournalCsv(QSqlQuery& exportZeilen);

// The header line of the CSV file, without its end.
QString JournalCsvKopf();

}  // namespace documents
