#include "core/ortszeit.h"

#include <algorithm>
#include <ctime>

namespace core {

Ortszeit Ortszeit::jetzt() {
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    const time_t sekunden = ts.tv_sec;
    tm t {};
    localtime_r(&sekunden, &t);
    return {QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
            QTime(t.tm_hour, t.tm_min, std::min(t.tm_sec, 59), int(ts.tv_nsec / 1000000))};
}

QString Ortszeit::isoMitMs() const {
    return datum.toString(Qt::ISODate) + QLatin1Char('T') + zeit.toString(Qt::ISODateWithMs);
}

QString Ortszeit::iso() const { return datum.toString(Qt::ISODate) + QLatin1Char('T') + zeit.toString(Qt::ISODate); }

}  // namespace core
