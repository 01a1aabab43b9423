// The time stamps of the payroll rows read the local time themselves: the
// same texts as QDateTime's, the same moment.
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/ortszeit.h"

namespace {

struct Fall {
    QDate datum;
    QTime zeit;
};

TEST(Ortszeit, TexteWieQDateTime) {
    const Fall faelle[] = {
        {QDate(2026, 1, 31), QTime(14, 5, 9, 123)},
        {QDate(2026, 12, 31), QTime(23, 59, 59, 999)},
        {QDate(2025, 3, 30), QTime(2, 30, 0, 0)},  // the hour the clock skips in spring
        {QDate(2024, 2, 29), QTime(0, 0, 0, 7)},
        {QDate(1, 1, 1), QTime(9, 8, 7, 60)},
        {QDate(9999, 12, 31), QTime(10, 0, 0, 500)},
        // Outside the years 1 to 9999 and invalid values: Qt's own texts.
        {QDate(10000, 1, 1), QTime(1, 2, 3, 4)},
        {QDate(-5, 6, 7), QTime(1, 2, 3, 4)},
        {QDate(), QTime(1, 2, 3, 4)},
        {QDate(2026, 1, 31), QTime()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datum.toString(Qt::ISODate).toStdString());
        const core::Ortszeit o{f.datum, f.zeit};
        const QString erwartetMs = f.datum.toString(Qt::ISODate) + QLatin1Char('T') + f.zeit.toString(Qt::ISODateWithMs);
        EXPECT_EQ(o.isoMitMs(), erwartetMs);
        EXPECT_EQ(o.iso(), f.datum.toString(Qt::ISODate) + QLatin1Char('T') + f.zeit.toString(Qt::ISODate));
    }
    EXPECT_EQ((core::Ortszeit{QDate(2026, 1, 31), QTime(14, 5, 9, 123)}.isoMitMs()), "2026-01-31T14:05:09.123");
    EXPECT_EQ((core::Ortszeit{QDate(2026, 1, 31), QTime(14, 5, 9, 0)}.iso()), "2026-01-31T14:05:09");
    const QDateTime gewoehnlich(QDate(2026, 1, 31), QTime(14, 5, 9, 123));
    EXPECT_EQ((core::Ortszeit{gewoehnlich.date(), gewoehnlich.time()}.isoMitMs()),
              gewoehnlich.toString(Qt::ISODateWithMs));
}

TEST(Ortszeit, JetztIstDieOrtszeitVonQt) {
    const QDateTime vorher = QDateTime::currentDateTime().addMSecs(-1);
    const core::Ortszeit jetzt = core::Ortszeit::jetzt();
    const QDateTime nachher = QDateTime::currentDateTime().addMSecs(1);
    ASSERT_TRUE(jetzt.datum.isValid());
    ASSERT_TRUE(jetzt.zeit.isValid());
    const QDateTime gelesen(jetzt.datum, jetzt.zeit);
    EXPECT_LE(vorher, gelesen);
    EXPECT_LE(gelesen, nachher);
}

}  // namespace
