#pragma once
// The garnishment step of a payroll on the Session: net pay and payout from the
// payroll's positions, the garnishable amount by the table in force
// (pfaendung.h) and the result positions 92600 "Netto", 92609 and 99500
// "Auszahlung".

#include <vector>

#include "core/decimal.h"
#include "db/generated/rows.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace social {

struct Pfaendungsposition;

// The positions of a payroll the step works on, in the order of
// LadePositionen: every one of wage type 90000, 10, 22000 or 93100 or of a
// garnishment group (PfaendungsgruppeVon), and some others. The contributory
// pay, the day counts and the employer's shares of 89000 to 92999, which count
// for nothing here, are not read.
Ergebnis<std::vector<Pfaendungsposition>> LadePfaendungspositionen(const session::Session& session,
                                                                   qint64 abrechnungsNr);

// One pass (Durchgang 1 or 2) on the payroll's positions:
// - the certificate letters the positions call for ("E", "F", "M") are added to
//   the payroll's Grossbuchstaben, each letter once, however many passes and
//   recalculations run;
// - with a garnishment set, pass 1 computes the amount of the garnishable net
//   by the table in force and keeps it with that net in PfaendungsNetto and
//   Pfaendungsbetrag; every pass deducts it from the payout;
// - the result positions are inserted.
// A garnished payroll in a month without a table is refused with the table's
// text (shown as information): it must not be finished without its
// garnishment. All or nothing: a failure undoes what the step wrote.
Status BerechneLohnpfaendung(session::Session& session, db::row::datei_abrechnung& abrechnung,
                             core::Decimal& PfaendungsNetto, core::Decimal& Pfaendungsbetrag, int Durchgang);

}  // namespace social
