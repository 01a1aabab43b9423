#include "reporting/ausgabehilfe.h"

namespace reporting {

QString Kopiertext(const core::Decimal& betrag) { return Zahl(betrag); }

QString KVSatzText(const std::optional<core::Decimal>& satz, const std::optional<core::Decimal>& zusatz,
                   const core::Decimal& betrag) {
    if (betrag.signum() <= 0) return {};
    return Zahl(satz.value_or(core::Decimal()) + zusatz.value_or(core::Decimal()));
}

}  // namespace reporting
