#include "core/ortszeit.h"

#include "core/dates.h"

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

namespace {

// "yyyy-MM-ddTHH:mm:ss" and with `mitMs` ".zzz", written digit by digit: a
// payroll writes one with every position, and Qt's formatting goes through
// printf. Dates outside the years 1 to 9999 and invalid values take Qt's way,
// whose texts those are.
QString isoText(const QDate& datum, const QTime& zeit, bool mitMs) {
    const int jahr = datum.year();
    if (!datum.isValid() || !zeit.isValid() || jahr < 1 || jahr > 9999)
        return datum.toString(Qt::ISODate) + QLatin1Char('T') +
               zeit.toString(mitMs ? Qt::ISODateWithMs : Qt::ISODate);
    if (!mitMs)
        return ZiffernText({{jahr, 4, '-'}, {datum.month(), 2, '-'}, {datum.day(), 2, 'T'}, {zeit.hour(), 2, ':'},
                            {zeit.minute(), 2, ':'}, {zeit.second(), 2}});
    return ZiffernText({{jahr, 4, '-'}, {datum.month(), 2, '-'}, {datum.day(), 2, 'T'}, {zeit.hour(), 2, ':'},
                        {zeit.minute(), 2, ':'}, {zeit.second(), 2, '.'}, {zeit.msec(), 3}});
}

}  // namespace

QString Ortszeit::isoMitMs() const { return isoText(datum, zeit, true); }

QString Ortszeit::iso() const { return isoText(datum, zeit, false); }

}  // namespace core
