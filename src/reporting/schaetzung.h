#pragma once
// The estimate of the contribution debt: the amounts summed from the previous
// month's payrolls turned into the expected amounts of the statement month, by
// a percentage, by the change of the contribution rates between the two
// months, or by hand. Works on the amounts of the statement row; the dialog
// TFormSchaetzung shows them and calls these functions.

#include <QDate>
#include <QString>

#include "reporting/lauf.h"
#include "reporting/nachweis.h"

namespace session {
class Session;
}

namespace reporting {

// betrag × faktor / 100 to the cent, halves away from zero.
core::Decimal ZieheProzent(const core::Decimal& betrag, const core::Decimal& faktor);

// Gesamtsumme = every contribution and levy with plst; Betrag = Gesamtsumme +
// the voluntary members' amounts − Lohnfortzahlung.
void BerechneSummen(Betraege& b);

// Every amount but Lohnfortzahlung := ZieheProzent(amount, faktor); then the totals.
void WendeProzentAn(Betraege& b, const core::Decimal& faktor);

// The rate texts of one month as the dialog shows them (decimal comma).
struct Beitragssaetze {
    QString KVallgemein, Zusatzbeitrag, KVerhoeht, KVermaessigt, PV, AV, RV, RVgering, UI, U2;
};
// The rates in force at `datum`: the fund's (general, increased, reduced,
// additional, U2) and the computation values' (care, unemployment, pension,
// mini-job pension, insolvency levy). From 2015 the general rate is "14,6"
// and the reduced "14".
Beitragssaetze LadeBeitragssaetze(const session::Session& session, qint64 kasse, const QDate& datum);

// The rates of a pair differ (the dialog marks them).
bool SatzUnterschiedlich(const QString& aktuell, const QString& vorher);

// The rescaling by the rate change: each amount × current / previous rate, to
// the cent, where both rates are numbers other than 0. When the insolvency
// pair does not apply, UI_0050 is taken from RV_010 through the pension and
// levy rates of `jahr` (the computation values in force then). A rate text
// that is no number refuses and changes nothing.
Status AendereNachSaetzen(Betraege& b, const Beitragssaetze& aktuell, const Beitragssaetze& vorher, bool januar2009,
                          const Beitragssaetze& jahr);

// What the dialog does to the amounts when it opens: for the mini-job office
// the levy of 2011 to 2013, for January 2015 the split of the 0.9 points into
// the additional contribution, then the percentage (0 under the 1/6 rule,
// else 100, which rounds to cents and recomputes the totals).
void BeimOeffnen(Betraege& b, const Schaetzvorgabe& v);

}  // namespace reporting
