#pragma once
// The correction of a payroll of a closed month: the old payroll is kept and
// marked "alt", a cancellation ("Storno") reverses all its positions in the
// current statement month, and a new payroll of the same period is created
// with the master data in force now and calculated.
//
// Marking, cancellation with its positions, the new payroll and the references
// between them are written in one transaction: when the number cannot be drawn
// or the new payroll is refused, everything is rolled back and the old payroll
// stays as it was (correctable again). The references are set from the numbers
// actually drawn. The calculation of the new payroll runs after the commit, in
// its own transaction; a failed calculation leaves the corrected set in place
// and the new payroll uncalculated, as any payroll that failed to calculate.

#include <QString>
#include <functional>

#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

struct KorrekturAuftrag {
    // Correction runs over several payrolls: no question, no message for a
    // cancelled payroll, and a locked new payroll is calculated too.
    bool SperreIgnorieren = false;
    // The choice of the dialog "Abrechnungspositionen übernehmen": true for
    // "1. aus alter Abrechnung", false for "2. aus Personalstamm". Asked after
    // the confirmation; empty: take over (the dialog's preselection).
    std::function<bool()> waehlePositionenUebernehmen;
    // Used instead of asking while SperreIgnorieren is set.
    bool PositionenUebernehmen = true;
};

// What a correction created.
struct Korrektur {
    qint64 alt = 0;      // the corrected payroll, now "alt"
    qint64 storno = 0;   // its cancellation
    qint64 neu = 0;      // the new payroll
    bool berechnet = false;
};

QString NochImAbrechnungsmonatText(int monat, int jahr);
// "Eine stornierte Abrechnung kann nicht korrigiert werden."
QString StorniertText();
QString KorrekturFrageText();
// "Das Abrechnungsjahr 2009 und davor kann nicht mehr aufgerollt werden."
QString ZuAltText();
// The lines of the dialog "Abrechnungspositionen übernehmen".
QString AbrechnungspositionenText();

// Corrects payroll `abrechnungsNr`; the Session is moved to its company and
// employee and, on success, to the new payroll. An empty failure text when
// nothing was to be done (read-only mode, the working month, a question
// answered No); otherwise the text shown.
social::Ergebnis<Korrektur> KorrigiereAbrechnung(session::Session& session, qint64 abrechnungsNr,
                                                 const KorrekturAuftrag& auftrag = {});

}  // namespace payroll
