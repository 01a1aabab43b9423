#pragma once
// The older audit export (GDPdU): seven tab-separated files of one company and
// period and their index file, in a fresh folder of their own under "gdpdu"
// in the program folder, for a tax or social-insurance auditor.
//
// Files: UTF-16 little-endian with byte-order mark, CR LF after every line,
// TAB between fields, no quoting; a TAB, CR or LF inside a value becomes a
// blank (the index says so), so no value can shift the columns. Numbers with
// decimal comma, dates yyyy-mm-dd, date-times with their time when it is not
// midnight, NULL empty. A file whose query fails is not written, and the run
// ends with a message that names it instead of "ist fertig".

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "platform/urlopener.h"

namespace session {
class Session;
}

namespace audit {

struct GdpduEingabe {
    QString mandant;
    QDate von, bis;
    bool feldnamen = false;
};

struct GdpduUmgebung {
    std::function<std::optional<GdpduEingabe>()> parameter;  // nullopt: "Abbruch"
    platform::UrlOpener* opener = nullptr;                   // the folder and the CD program
};

// The range the index declares: within one year the first day of the from-month
// to the last day of the to-month (only months count there), across years the
// two dates.
std::pair<QDate, QDate> GdpduZeitraum(const QDate& von, const QDate& bis);

// "für den Zeitraum 1.2024 bis 12.2024" within a year, "für die Jahre
// 2024-12-01 bis 2025-01-31" across years.
QString GdpduZeitraumText(const QDate& von, const QDate& bis);

// The run folder relative to the program folder: "gdpdu/Mandant<nr>_<yyyymmdd>-<yyyymmdd>".
QString GdpduOrdner(qint64 mandant, const QDate& von, const QDate& bis);

// The whole command; the folder written, or nullopt when it ended early.
std::optional<QString> GdpduExport(session::Session& s, const GdpduUmgebung& u);

}  // namespace audit
