#pragma once
// Asking another program of the installation to close as if its user had
// closed it: a notice on the program's socket (platform/ipc.h) with the code
// kBitteSchliessen. The receiver closes its window through its ordinary close
// handling and answers 1 (platform/schliessanfrage.h); a program that does not
// know the code answers 0.

#include <QString>

#include "platform/schliessanfrage.h"

namespace tools {

inline constexpr quint32 kBitteSchliessen = platform::kCloseRequest;

// Sends the request to the program with this window title; true when it
// answered that it closes. Nothing is sent when it does not run.
bool BitteSchliessen(const QString& titel, const QString& programmOrdner);

// Waits until the program with this window title no longer runs, keeping the
// caller's window painted; false when it still runs after ms.
bool WarteBisBeendet(const QString& titel, const QString& programmOrdner, int ms);

}  // namespace tools
