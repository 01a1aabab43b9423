#include "tools/common/schliessen.h"

namespace tools {

bool BitteSchliessen(const QString& titel, const QString& programmOrdner) {
    return platform::requestClose(titel, programmOrdner);
}

bool WarteBisBeendet(const QString& titel, const QString& programmOrdner, int ms) {
    return platform::waitUntilEnded(titel, programmOrdner, ms);
}

}  // namespace tools
