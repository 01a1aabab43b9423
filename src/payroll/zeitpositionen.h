#pragma once
// The time sheet of a payroll into its positions (JLabel27Click): hours worked
// (15000, or 15100 for a mini-job), short-time-work hours (9101), the hours in
// the night, Saturday, Sunday and holiday windows under the wage types of
// Datei_Zuschlaege, one position per absence kind of the sheet with its days,
// and the working days on the positions 8900.
//
// Each position the transfer writes carries the mark of its kind in Zeit, so a
// later transfer replaces it, and removes it when the kind's sum has fallen to
// 0. Breaks subtract, absence entries of the online time recording ("Urlaub",
// "Krank") are no hours worked. The working days are the distinct dates of
// rows with hours worked. All of it is one transaction: a failure leaves the
// positions as they were.

#include <QString>
#include <QStringList>

#include "core/decimal.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// GetLohnsatz: rate, factor, label, wage type and unit for a key `was`:
// "15000", "15100" and "9101" are their own wage type; "Nachtarbeit1" …
// "Feiertag" take wage type, label and factor from their first row of
// Datei_Zuschlaege; then the employee's standing wage type of that number, if
// any, gives rate, factor, unit and label. Defaults: factor 100, rate 0, label
// "Stunden aus Zeiterfassung", unit "Stunden". A factor text that is no number
// fails.
struct Lohnsatz {
    bool gefunden = false;  // a standing wage type of the employee
    core::Decimal satz;
    core::Decimal faktor{100};
    QString bezeichnung = QStringLiteral("Stunden aus Zeiterfassung");
    QString lohnart;  // empty: none configured
    QString masseinheit = QStringLiteral("Stunden");
};
social::Ergebnis<Lohnsatz> GetLohnsatz(const session::Session& session, const QString& was);

// The sums the transfer collects, in minutes and days.
struct Zettelsummen {
    int Arbeitsminuten = 0;
    int Kurzarbeitsminuten = 0;
    int Zuschlag[5] = {0, 0, 0, 0, 0};  // by Zuschlagsart
    int Tage[17] = {};                  // art 201 … 217
    QString Zeitraum[17];               // "dd.mm.yyyy-dd.mm.yyyy" of the last row of the kind
    int Arbeitstage = 0;
    int zeilen = 0;
};
social::Ergebnis<Zettelsummen> SummiereStundenzettel(const session::Session& session, qint64 abrechnungsNr);

// The wage type of an absence kind 201 … 217 of the sheet and its label without the period.
int FehlzeitLohnart(int art);
QString FehlzeitText(int art);

// "Zuschlag <Art> nicht eingerichtet": the kind has hours but no wage type in
// Datei_Zuschlaege; its hours are not transferred.
QString ZuschlagNichtEingerichtetText(const QString& art);

struct Uebertragung {
    bool leer = false;     // the sheet had no rows; nothing changed
    QStringList warnungen;  // shown and logged
};
// The transfer; nothing in read-only mode (leer is then true). Unless the option
// "minutendirekterfassen" is on, the sheet is recalculated first. A locked
// payroll is refused.
social::Ergebnis<Uebertragung> UebertrageStundenzettel(session::Session& session, qint64 abrechnungsNr);

}  // namespace payroll
