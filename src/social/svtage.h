#pragma once
// Social-insurance and wage-tax days. Social insurance counts a month as 30
// days and a year as 360. BerechneSVTage gives the days of a new payroll from
// its period; SchreibeSVTage writes the days of the absence evaluation into the
// payroll row and inserts them as day lines among the positions, where the
// totals count them.

#include <QDate>
#include <QString>

#include "db/generated/rows.h"
#include "social/abrechnungsdaten.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace social {

// Pay-period kinds of BerechneSVTage.
enum : int { kArtMonat = 0, kArtTag = 1, kArtWoche = 2, kArtJahr = 3 };

struct SVTageWerte {
    int Tage = 0;
    int TageKV = 0;
    int TageRV = 0;
    int TageAV = 0;
    int TagePV = 0;
    int TageFwRV = 0;
    int Fehltage = 0;
    int Jahr = 0;   // of Von
    int Monat = 0;
    int Tag = 0;
};

// The days of a period of kind Art for the contribution-group key Gruppe
// (health, pension, unemployment, care; a "0" leaves that branch without days,
// a missing character counts as "0"):
// - month: 30 for the whole month, else the days of the span; Fehltage the days
//   of the month outside it (month lengths by the Gregorian calendar);
// - day: the days of the span; week: 7; year: 360 for 1 January to
//   31 December, else 30 per month between the dates plus the days, Fehltage
//   364 less that.
// TageFwRV only with MitFwRV. False when the dates do not fit the kind (two
// calendar years, a month or day period across two months, a week that is not
// 7 days, an invalid date); the values are then not all set.
bool BerechneSVTage(int Art, const QString& Gruppe, bool MitFwRV, const QDate& Von, const QDate& Bis,
                    SVTageWerte& werte);

// The wage-tax days of a payroll period inside one month: 30 for the whole
// month, else its calendar days (the days of employment when the employment
// begins or ends in it); 0 for an invalid period or one across two months.
// Days without pay while the employment goes on count along (sick pay,
// parental leave, unpaid leave: R 39b.5 Abs. 2 Satz 3 LStR), so an
// interruption leaves a whole month a monthly pay period.
int LStTageDesZeitraums(const QDate& Von, const QDate& Bis);

// True for a valid period that does not run from the month's first to its
// last day: a part month of entry or exit, taxed with the daily table.
bool IstTeilmonat(const QDate& Von, const QDate& Bis);

// "Kann die SV- und LSt-Tage nicht eingetragen"
QString SVTageFehlerText();

// At the start of every calculation pass: the SVTage days of the absence
// evaluation, split by the payroll's SV_Gruppe (a key shorter than four
// characters counts as "0000"), into SVTage_KV, SVTage_PV, SVTage_AV,
// SVTage_RV (and SVTage_FWRV for an employee with RV_Apotheker), SV_Tage (the
// pension days) and LSt_Tage (the payroll period's LStTageDesZeitraums, not
// the reduced days; unchanged for a mini-job with Job620 and
// MiniLSTKarte), each with its day line 89010, 89011, 89012, 89013, 89014 and
// 89002 (rate 0). GanzerMonatOhneSVTage is set when the four branches have no
// days while the key is not "0000".
//
// All or nothing: a failure undoes what the routine wrote, shows
// SVTageFehlerText() (information) and is returned; `abrechnung` is updated
// only on success.
Status SchreibeSVTage(session::Session& session, db::row::datei_abrechnung& abrechnung, int SVTage,
                      bool& GanzerMonatOhneSVTage);

// The same with columns of the payroll row an earlier step of the pass left
// to be written (`zuerst`), in the one UPDATE of the wide row with the days.
// A failure undoes all of it, shows and logs nothing and drops the run's kept
// row: the caller then writes the columns and the days each on its own as
// before, so that the failing one gives its message.
Status SchreibeSVTageMit(session::Session& session, db::row::datei_abrechnung& abrechnung, int SVTage,
                         bool& GanzerMonatOhneSVTage, const Spaltenwerte& zuerst);

}  // namespace social
