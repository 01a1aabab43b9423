#pragma once
// The download helper of the companion programs: fetches one file from the
// download server over verified https into a private temporary file beside the
// target, lets the caller check it, and only then puts it in the target's
// place (a rename, so the old file stays whole until the new one is good).
// Nothing downloaded is ever run here.

#include <QString>
#include <functional>

#include "core/settings.h"
#include "platform/http.h"
#include "platform/result.h"

namespace tools {

// The download server: the same host the payroll program asks for its update
// information, as "https://host" (a bare host name means https).
inline constexpr core::IniKey kDownloadServer{"ZIDO", "UpdateServer", core::IniForm::Text, nullptr};

// The address of `pfad` ("/bsd/bs2024.XML") on the server `server`. Empty when
// the server is not set, names another scheme than https, or carries user
// data (credentials never travel in an address).
QString DownloadAdresse(const QString& server, const QString& pfad);

// Progress of one transfer: bytes so far and the expected total (0 when
// unknown); set cancel to stop the transfer.
using DownloadFortschritt = std::function<void(qint64 geladen, qint64 gesamt, bool& cancel)>;
// Checks a downloaded file at `pfad` before it replaces anything; a failure's
// text is shown to the user.
using DownloadPruefung = std::function<platform::Result(const QString& pfad)>;

// Fetches url into `zielDatei`. The target is replaced only when the transfer
// completed with status 200 and `pruefe` (when given) accepted the file; on
// every failure the temporary file is removed and the target stays as it was.
// Only https addresses are fetched.
platform::Result DownloadFile(platform::HttpClient& http, const QString& url, const QString& zielDatei,
                              const DownloadFortschritt& fortschritt = {}, const DownloadPruefung& pruefe = {},
                              int timeoutMs = 120000);

}  // namespace tools
