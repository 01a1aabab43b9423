#pragma once
// The wage types of a certificate period distributed over the lines of the
// annual wage-tax certificate (Lohnsteuerbescheinigung), by the table of the
// certificate year. One table, so that every user of the lines agrees.
//
// Amounts are exact decimals as the positions store them; nothing is rounded.

#include <QList>

#include "core/decimal.h"
#include "db/generated/rows.h"

namespace elster {

// One row of the wage-type sums of the period.
struct Lohnartsumme {
    int Lohnart_Nr = 0;
    core::Decimal Betrag;
    core::Decimal Stunden_Tage_Stueck;
};

// The years that have a table: 2015 (the table of 2016 to 2024 without seven
// wage types), 2016 to 2024, 2025, and 2026 (the 2025 table without line 28:
// from 2026 the private health and care insurers report those contributions
// themselves, BMF of 29.08.2025, IV C 5 - S 2533/00123/007/007).
bool HatBescheinigungstabelle(int jahr);

// Distributes the sums over the amount fields of `zeile` (which the caller has
// emptied): the table's rows, then the subsidies to the employee's health and
// care contributions, then (2015 to 2024, when line 10 is over 1 euro) lines
// 10 to 14 taken out of lines 3 to 7, and for every year the tax allowance
// 90001 added to line 3, so that line 3 is 0 rather than empty. A year without
// a table leaves every other field as it was.
void VerteileLohnarten(int jahr, const QList<Lohnartsumme>& summen, db::row::datei_lohnsteuerbescheinigung& zeile);

// The columns that only the monthly figures of the audit export carry, for the
// years that have a table: the tax days (89002, from 2016), the flat-rate tax
// bases and taxes, the chamber gross, the pension subsidy and the payout. A
// year without a table leaves them as they were.
void VerteilePruefungsLohnarten(int jahr, const QList<Lohnartsumme>& summen,
                                db::row::datei_lohnsteuerbescheinigung& zeile);

}  // namespace elster
