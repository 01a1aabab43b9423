#pragma once
// The pay of the notification form's period and its accident-insurance
// lists, from the stored payroll results of the current employee at the
// current company (rows in force positioned by the caller).
//
// The period S..E lies within the year of S; E gives only its month.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include "core/decimal.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace reporting {

// The liable pay of the notice in whole euros (halves to the even neighbour)
// and the transition-zone mark.
struct Meldeentgelt {
    core::Decimal BruttoBetrag;    // liable pay
    core::Decimal BruttoRV;        // pay liable for pension insurance
    core::Decimal BruttoBetragAG;  // employer-side liable pay (from 2022)
    QString Kennzeichen;           // "0" none, "1" always, "2" partly within the transition zone
    QString KennzeichenText;
    bool midijob = false;          // the Midi-job box after the run (set from 2023 by the months' status "10")
};

// The determination of "Betrag ermitteln" with the year rules of the notices:
// before 2019 both amounts the employee side; from 2019 the pension amount the
// employer side; from 2020 the RV gross (90004); 2022 the employer-side amount
// split at October (employee side to September, employer side from October);
// from 2023 the employer side. With the Midi-job box the pension amount is the
// RV gross and the liable pay the employer-side amount; a liable pay of 0
// takes the RV gross. Employee side: 39902, 91012, 92112, 99940; employer
// side: 91014, 92114, 99942. A query that fails stops the determination with
// its text and nothing is written.
social::Ergebnis<Meldeentgelt> ErmittleMeldeentgelt(session::Session& session, const QDate& S, const QDate& E,
                                                    bool midijob);

// Writes the amounts and the mark into the notification record (the one row
// of datei_meldungsv, made when there is none).
social::Status SchreibeMeldeentgelt(QSqlDatabase db, const Meldeentgelt& e);

// Fills tempsv from entgeltliste_an_jahr.sql for the year of E and the months
// S..E; the accident-insurance pay of a row whose gross exceeds the company's
// maximum annual earnings (JAV) is that maximum. The number of rows.
social::Ergebnis<int> FuelleUVEntgelte(session::Session& session, const QDate& S, const QDate& E);
// Fills TempArbeitsstunden from arbeitsstundenliste_an_jahr.sql likewise.
social::Ergebnis<int> FuelleArbeitsstunden(session::Session& session, const QDate& S, const QDate& E);

}  // namespace reporting
