#pragma once
// The rules every stored position of a payroll passes, whoever writes it: a new
// position gets the factor 100 and a key in Zeit; storing rounds the rate to
// cents and sets the amount quantity × factor / 100 × rate, rounded to cents,
// both with halves to the even cent; a wage type that does not fit the
// payroll's person group (mini-job or not) adds a warning line and is stored
// all the same. A locked, cancelling or replaced payroll takes no changes.

#include <QString>
#include <optional>

#include "core/decimal.h"
#include "db/generated/rows.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// The warning for wage type `lohnart` in a payroll of person group PGS, empty
// when it fits.
QString LohnartWarnung(const QString& PGS, qint64 lohnart);

// Rate and amount of the post rule on the position's quantity, factor and rate
// (an empty factor counts as 100, an empty quantity or rate as 0).
void WendePostregelAn(db::row::datei_position& position);

// The key of a new position: the milliseconds since midnight followed by a
// random number, both decimal.
QString NeuerPositionsschluessel();

// "Abrechnung konnte nicht bearbeitet werden, da sie gesperrt ist. …"
QString PositionGesperrtText();

// The payroll's lock mark abGesperrt is "gesperrt".
bool IstGesperrt(const session::Session& session, qint64 abrechnungsNr);

// "Eine Storno Abrechnung und eine stornierte Abrechnung (alt) kann nicht … werden."
QString ErsetztText();
// The payroll is a cancellation ("Storno") or was replaced by a correction
// ("alt"): its figures are those reported, so it never changes again.
bool IstErsetztOderStorno(const session::Session& session, qint64 abrechnungsNr);
// Why the payroll takes no change: `gesperrtText` when it is locked, ErsetztText()
// when it is a cancellation or replaced one; the reason goes to the log. Done
// when it may be changed.
social::Status PruefeAenderbar(session::Session& session, qint64 abrechnungsNr, const QString& gesperrtText);
// Locked, a cancellation or replaced: the grid offers no editing.
bool IstUnveraenderlich(const session::Session& session, qint64 abrechnungsNr);

// Stores a new position of the payroll `abrechnung` (the number is taken from
// it): defaults, warning, post rule, insert. Returns the new row's rowid.
// Refused on a locked, cancelling or replaced payroll (its line in the log) and
// on a database error.
social::Ergebnis<qint64> FuegePositionEin(session::Session& session, const db::row::datei_abrechnung& abrechnung,
                                         db::row::datei_position position);
// The same without that check: for the cancellation a correction is building
// (it takes its positions once, before its lock mark is set, although it is a
// "Storno" already) and for the first positions of a payroll just written.
social::Ergebnis<qint64> FuegeStornoPositionEin(session::Session& session, const db::row::datei_abrechnung& storno,
                                               db::row::datei_position position);
// Stores the changed position `rowid` with the warning and the post rule;
// refused as FuegePositionEin.
social::Status AenderePosition(session::Session& session, const db::row::datei_abrechnung& abrechnung, qint64 rowid,
                               db::row::datei_position position);
// Deletes the position `rowid`; refused as FuegePositionEin.
social::Status LoeschePosition(session::Session& session, qint64 abrechnungsNr, qint64 rowid);

// A position row for a wage type, quantity, factor and rate (factor empty: 100).
db::row::datei_position Position(int lohnart, const QString& text, const core::Decimal& menge,
                                 const std::optional<core::Decimal>& faktor, const core::Decimal& satz,
                                 const QString& masseinheit = {});

}  // namespace payroll
