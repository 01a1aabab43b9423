#pragma once
// The employer's annual wage-tax adjustment in the December payroll (§ 42b EStG): the
// tax of the whole year on the year's wage with the annual table, less what was withheld
// this year by this and earlier employers, charged or refunded in the December payroll.

#include <QString>
#include <optional>
#include <vector>

#include "core/decimal.h"
#include "core/dialogs.h"
#include "db/generated/rows.h"
#include "tax/ergebnisposition.h"
#include "tax/lohnsteuerlaufend.h"

namespace session {
class Session;
}

namespace tax {

// The year's figures the entry hands over, in euros.
struct Jahresausgleichswerte {
    core::Decimal jahresSteuerbrutto;       // yearly allowance + earlier payrolls + this one + earlier employers
    core::Decimal lohnsteuerGezahlt;
    core::Decimal soliGezahlt;
    core::Decimal vorsorgepauschaleBisher;  // earlier payrolls' line 90050
    core::Decimal kirchensteuerANGezahlt;
    core::Decimal kirchensteuerEhegatteGezahlt;
    core::Decimal entschaedigungBisher;     // earlier payrolls' line 90025
    // The employer's subsidy to a private health and care insurance, a month (the 2026
    // flow's PKPVAGZ).
    core::Decimal zuschussPKV;
    // What December's own monthly computation withholds. Given, each tax of December
    // is at most this amount: the adjustment only refunds (§ 42b Abs. 1 Satz 1 EStG,
    // § 3 Abs. 5 SolZG, the church-tax laws of the states), it never charges more
    // than the month's regular tax.
    struct Monat {
        core::Decimal lohnsteuer, soli, kirchensteuerAN, kirchensteuerEhegatte;
    };
    std::optional<Monat> dezember;
};

// What the adjustment gives, in cents; the positions in euros.
struct Jahresausgleich {
    Ablauf ablauf = Ablauf::PAP2025;
    Ablaufeingaben eingaben;
    core::Decimal jahresLohnsteuer, jahresSoli, kirchensteuer;
    std::optional<core::Decimal> jahresVorsorgepauschale;  // empty for a flow without it (2026)
    std::vector<Ergebnisposition> positionen;
};

// One flow call for the year (LZZ 1) and the differences to what was paid. Refused for
// a year without a program flow: a year tax of 0 would refund everything that was paid.
Ergebnis<Jahresausgleich> BerechneJahresausgleich(const Lohnsteuerdaten& daten, const Jahresausgleichswerte& werte,
                                                  core::Dialogs& dialogs);

// The adjustment on the Session; the positions in one transaction. A refusal is shown
// as a warning, a database error with its text; nothing is written then. The
// certificate letters are not touched; the employer-tax total is passed through.
Status LohnsteuerJahresausgleich(session::Session& session, const db::row::datei_abrechnung& Abrechnung,
                                 const db::row::mandant_datum& Mandant, const db::row::datei_personal_datum& Personal,
                                 const Jahresausgleichswerte& werte, core::Decimal& ArbeitgeberSteuern,
                                 const db::row::datei_personal& PersonalOhneDatum);

// The exclusion checks of the adjustment: the exclusion query files beside the
// program with ParameterPersonalnummer, ParameterMandantennummer and ParameterJahr
// (the additional rate's also ParameterZusatzbeitrag; an exclusion applies when its
// query returns a row), then JahresausgleichAusschluesse. `gruende` receives the
// reasons, one a line, without leading punctuation. Every reason is a case in
// which § 42b Abs. 1 EStG forbids the adjustment: false without a question, and
// *verboten (when given) true. A tax class II, III or IV for the whole year is no
// reason (Satz 3 Nr. 3 excludes them only for a part of the year); class V or VI
// and a change of class are found by JahresausgleichAusschluesse.
// A query that fails is shown with its text and the check is refused: an
// adjustment that could not be checked is not made.
Ergebnis<bool> PruefeJahresausgleich(const session::Session& session, const db::row::datei_abrechnung& Abrechnung,
                                     QString& gruende, bool* verboten = nullptr);

// The message that the December of `jahr` is computed without the adjustment.
QString JahresausgleichVerbotenText(int jahr, const QString& gruende);

// The question whether the adjustment is made for 12/`jahr` (Yes, No, Help; default No).
QString JahresausgleichFrage(int jahr);

}  // namespace tax
