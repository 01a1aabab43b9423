#pragma once
// The texts of the amount helper: each value of a finished statement as the
// user pastes it into the insurers' reporting portal.

#include <QString>

#include "reporting/nachweis.h"

namespace reporting {

// An amount in its shortest form with the decimal comma, without grouping
// or trailing zeros: 123.50 → "123,5", 120.00 → "120".
QString Kopiertext(const core::Decimal& betrag);
// The health rate with the additional rate ("14,6" + "2,5" → "17,1"); empty
// when the statement has no amount of that rate (`betrag` not above 0). An
// empty rate counts as 0.
QString KVSatzText(const std::optional<core::Decimal>& satz, const std::optional<core::Decimal>& zusatz,
                   const core::Decimal& betrag);

}  // namespace reporting
