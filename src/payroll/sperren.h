#pragma once
// Commands that change one field of a payroll without recalculating it: the
// lock (abGesperrt "gesperrt" or empty), the contribution-statement month
// (BNWMonat, BNWJahr) and the mark of a new interruption period (AbUnter),
// and the check whether the annual tax adjustment may be made. The changing
// commands do nothing in read-only mode.

#include <QString>
#include <QStringList>
#include <optional>

#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// Only this text locks, and only it draws the list cell red.
inline constexpr char kGesperrt[] = "gesperrt";
bool IstSperrvermerk(const QString& abGesperrt);

// Locks (sperren) or unlocks the payroll through SQL_Update_Abrechnung_Sperren.TXT.
// Failure: the information " SQL_Update_Abrechnung_Sperren.TXT fehlerhaft".
social::Status SperreAbrechnung(session::Session& session, qint64 abrechnungsNr, bool sperren);

// The statement month's dialog lists: months 1 to 12, the years in their order.
QStringList BNWMonatsliste();
QStringList BNWJahresliste();
// Writes month and year through SQL_Update_BNWMonat_Abrechnung.TXT. Failure:
// "SQL_Update_BNWMonat_Abrechnung.TXT fehlerhaft".
social::Status AendereBNWMonat(session::Session& session, qint64 abrechnungsNr, int monat, int jahr);

// "jetzt setzen": AbUnter = "Unterbrechung".
void SetzeUnterbrechung(session::Session& session, qint64 abrechnungsNr);
// "setzen/ändern": "Unterbrechung" becomes "Abrechnung", anything else "Unterbrechung".
void WechsleUnterbrechung(session::Session& session, qint64 abrechnungsNr);

// The memo manager's take-over: the payslip texts Abrechnungstext,
// Abrechnungstext2 and Abrechnungstext3 from the memo's first three lines, each
// empty when the memo has fewer; a fourth line is dropped. Errors are ignored.
void UebernimmMemoInAbrechnung(session::Session& session, qint64 abrechnungsNr, const QString& memo);

// The annual-adjustment check of a December payroll: when the adjustment may
// not be made, "Kein Jahresausgleich möglich, weil : " + the reasons is shown.
// Other months: nothing. Returns whether the check ran and allowed it.
bool PruefeJahresausgleichDerAbrechnung(session::Session& session, qint64 abrechnungsNr);

}  // namespace payroll
