#pragma once
// The local date and time of now, for the time stamps written with every row
// of a payroll. QDateTime::currentDateTime and QTime::currentTime look the
// time zone up again on each call (glibc then reads /etc/localtime anew),
// which a run of many payrolls pays thousands of times; this reads the zone
// once per process, as localtime_r does.

#include <QDate>
#include <QString>
#include <QTime>

namespace core {

struct Ortszeit {
    QDate datum;
    QTime zeit;  // to the millisecond

    static Ortszeit jetzt();

    // As QDateTime::toString(Qt::ISODateWithMs) of the local date-time: "2026-01-31T14:05:09.123".
    QString isoMitMs() const;
    // As QDateTime::toString(Qt::ISODate): "2026-01-31T14:05:09".
    QString iso() const;
};

}  // namespace core
