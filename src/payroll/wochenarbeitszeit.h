#pragma once
// The weekly working-time schedule of an employee (datei_arbeitszeit): one row
// per weekday "1-Montag" … "7-Sonntag" with four from-to pairs. Its
// recalculation gives the employee's regular daily hours (AverageArbeitszeit,
// 4 places, halves to even) and working days per week (ArbeitstageProWoche) on
// the dated employee row in force; it is also what the time-sheet import
// "Personalstamm" copies.

#include <QString>
#include <vector>

#include "core/decimal.h"
#include "payroll/arbeitszeit.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// "Der Personaleintrag wurde auf der Seite Personaldaten noch nicht gespeichert. Bitte machen Sie das zuerst."
QString PersonalNichtGespeichertText();
// "Speichern nicht möglich, da im Personalstamm noch keine Personalnummer vergeben wurde"
QString KeinePersonalnummerText();

struct Planzeile {
    qint64 rowid = 0;  // 0: a new row
    QString tag_Nr;
    Zeitpaare paare;
    QString summe;  // SummeTagNr as stored, for the grid
};
// The current employee's rows in the order entered.
std::vector<Planzeile> LadeWochenplan(const session::Session& session);

// TableArbeitszeitBeforePost: stores a row for the current company and
// employee. Refused while the employee's own data have unsaved changes
// (`personalUngespeichert`): those stay as they are, the user saves them first.
// Refused without company or employee number.
social::Ergebnis<qint64> SpeicherePlanzeile(session::Session& session, const Planzeile& zeile,
                                           bool personalUngespeichert);

struct Wochenergebnis {
    int minuten = 0;         // all rows
    int tage = 0;            // ArbeitstageProWoche: the number of rows
    core::Decimal stunden;   // AverageArbeitszeit
};
// Button2Click: every row's minutes (SummeTagNr; AnzahlTage 1 when 0), then
// AverageArbeitszeit = minutes / rows / 60 (0 without minutes) and
// ArbeitstageProWoche = rows on the employee row in force. A row without
// times counts as a working day. The caller saves pending employee edits first.
social::Ergebnis<Wochenergebnis> BerechneWochenplan(session::Session& session);

// JLabel28Click after the dialog "Wochentag hinzufügen": a row for each chosen
// weekday (1 Monday … 7 Sunday) that has none yet, with von1/bis1; then the
// recalculation.
social::Ergebnis<Wochenergebnis> FuegeWochentageHinzu(session::Session& session, const std::vector<int>& wochentage,
                                                     const QString& von, const QString& bis);

// SpeedButton147Click: the row after "Soll der Eintrag <tag_Nr> wirklich gelöscht werden ?".
bool LoescheWochentag(session::Session& session, qint64 rowid);
// SpeedButton42Click: the whole schedule after "Sollen alle Zeiten dieses
// Arbeitnehmers gelöscht werden?" through deletezeitenan.sql; a failure shows
// "deletezeitenan.sql fehlerhaft".
bool LoescheWochenplan(session::Session& session);

}  // namespace payroll
