#pragma once
// The pension-insurance pay figures of the text notices: what the stored
// payrolls of the current employee at the current company hold for a notice
// period, totalled by wage type through a query file.
//
// Wage types (system positions the payroll run writes): 90004 "RV Brutto"
// (actual pay); 91012 "RV Beitragspflichtig AN" and 99940 (employee side);
// 91014 "RV Beitragspflichtig AG" and 99942 (employer side); 92112 and 92114
// the sides of the pay the March clause moved into the previous year
// (§ 23a Abs. 4 SGB IV).
//
// The period is the months of `von` to `bis` in the year of `von`: `bis`
// gives only its month. Company and employee are the Session's rows in force;
// the caller positions them first. Every failure — no row in force, a query
// file that is missing or fails, a row that cannot be read — is a failure
// with its German text, so that a notice is never printed with an empty or
// partial amount.

#include <QDate>
#include <QString>
#include <map>

#include "core/decimal.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace reporting {

inline constexpr char kAbfrageSVNachweis[] = "SQL_Datei_SVNachweis.TXT";
inline constexpr char kAbfrageSVNachweisMaerzklausel[] = "SQL_Datei_SVNachweis_Maerzklausel.TXT";

// The sums per wage type of a query file of the notices (Lohnart_Nr,
// SummeBetragEur) for the months vonMonat to bisMonat of `jahr`; an empty
// range gives no rows. ParameterVonDatum is `vonDatum`.
social::Ergebnis<std::map<int, core::Decimal>> SummenJeLohnart(session::Session& session, const QString& datei, int jahr,
                                                               int vonMonat, int bisMonat, const QDate& vonDatum);

// The two sides of the liable pay as the query gave them, in euros to the cent.
struct RVSeiten {
    core::Decimal AN, AG;
};

// The contribution-liable pension pay for the notice: with `NurArbeitnehmer`
// (transition zone) the employee side, otherwise the larger of the two sides;
// rounded to whole euros, halves to the even neighbour (2.5 → 2, 3.5 → 4).
core::Decimal MeldeBetrag(const RVSeiten& seiten, bool NurArbeitnehmer);

// The sides summed from SQL_Datei_SVNachweis.TXT (wage types 91012/99940 and
// 91014/99942) or, with `maerzklausel`, from SQL_Datei_SVNachweis_Maerzklausel.TXT
// (92112 and 92114).
social::Ergebnis<RVSeiten> SummeRVSeiten(session::Session& session, const QDate& von, const QDate& bis,
                                         bool maerzklausel);

// The notice figures as number texts (decimal comma, no thousands separator,
// no trailing zeros: "1234", "1500,15").
// Wage type 90004 of the period, not rounded.
social::Ergebnis<QString> SummeRVBrutto(session::Session& session, const QDate& von, const QDate& bis);
// MeldeBetrag over the sides of the period.
social::Ergebnis<QString> SummeRVBeitragspflichtig(session::Session& session, const QDate& von, const QDate& bis,
                                                   bool NurArbeitnehmer);
// MeldeBetrag over the March-clause sides of the period.
social::Ergebnis<QString> SummeRVBeitragspflichtigMaerzklausel(session::Session& session, const QDate& von,
                                                               const QDate& bis, bool NurArbeitnehmer);

}  // namespace reporting
