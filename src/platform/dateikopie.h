#pragma once
// A file copy that is trusted only when it is whole.

#include <QString>

namespace platform {

// Copies quelle to ziel (which must not exist) and keeps the copy only when it
// has the size and the SHA-256 of the original; a partial copy is removed.
bool KopiereGeprueft(const QString& quelle, const QString& ziel);

}  // namespace platform
