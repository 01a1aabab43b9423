// The generated row structs read and write exact values.
#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "db/generated/rows.h"
#include "db/rowvalue.h"
#include "dbtest.h"

using core::Decimal;

namespace {

TEST(Zeilen, BankzeileHinUndZurueck) {
    dbtest::Folder folder;
    folder.start();
    db::row::Datei_Bank row;
    row.Mandanten_Nr = 1;
    row.Empfaenger = QString::fromUtf8("Finanzamt Köln");
    row.Betrag = Decimal::of("1234.5678");
    row.InEuro = true;
    QSqlQuery insert(folder.lohn());
    QStringList marks;
    for (int i = 0; i < row.toValues().size(); ++i) marks << "?";
    ASSERT_TRUE(insert.prepare("INSERT INTO Datei_Bank VALUES (" + marks.join(',') + ")"));
    for (const QVariant& v : row.toValues()) insert.addBindValue(v);
    ASSERT_TRUE(insert.exec());

    QSqlQuery select(folder.lohn());
    ASSERT_TRUE(select.exec("SELECT * FROM Datei_Bank"));
    ASSERT_TRUE(select.next());
    const db::row::Datei_Bank back = db::row::Datei_Bank::fromRecord(select.record());
    EXPECT_EQ(back.Mandanten_Nr, 1);
    EXPECT_EQ(back.Empfaenger, QString::fromUtf8("Finanzamt Köln"));
    ASSERT_TRUE(back.Betrag.has_value());
    EXPECT_EQ(back.Betrag->toString(), "1234.5678");
    EXPECT_EQ(back.InEuro, true);
    EXPECT_FALSE(back.Personal_Nr.has_value());
    EXPECT_FALSE(back.neuBetrag.has_value());
}

TEST(Zeilen, DezimalstellenNachDeklaration) {
    dbtest::Folder folder;
    folder.start();
    dbtest::exec(folder.lohn(), {"INSERT INTO mandant_datum (Mandanten_Nr, DatumZeit, Datum, GeringverdienerEur) "
                                 "VALUES (1, '2024-01-01 10:11:12.013', '2024-01-01', 325.005)",
                                 "INSERT INTO datei_rechen (Gueltig_Ab, Faktor_F, KV620) VALUES ('2025-01-01', 0.6683, 13)"});
    QSqlQuery q(folder.lohn());
    ASSERT_TRUE(q.exec("SELECT * FROM mandant_datum"));
    ASSERT_TRUE(q.next());
    const auto mandant = db::row::mandant_datum::fromRecord(q.record());
    EXPECT_EQ(mandant.WBU_AG->toString(), "0.012");             // DECIMAL(10,3) default
    EXPECT_EQ(mandant.GeringverdienerEur->toString(), "325.01"); // DECIMAL(10,2), half-up
    EXPECT_EQ(mandant.Datum, QDate(2024, 1, 1));
    EXPECT_EQ(mandant.DatumZeit, QDateTime(QDate(2024, 1, 1), QTime(10, 11, 12, 13)));
    ASSERT_TRUE(q.exec("SELECT * FROM datei_rechen"));
    ASSERT_TRUE(q.next());
    const auto rechen = db::row::datei_rechen::fromRecord(q.record());
    EXPECT_EQ(rechen.Faktor_F->toString(), "0.6683");  // NUMERIC as stored
    EXPECT_EQ(rechen.Faktor_FU->toString(), "0.7417"); // the added column's default
    EXPECT_EQ(*rechen.KV620, Decimal(13));
}

}  // namespace

// A number stored as REAL reads as the shortest text that gives the same
// double back, as Qt writes it: exact cents, long fractions, large and tiny
// numbers, negative ones and zero.
TEST(Zeilen, RealWieSeineKuerzesteSchreibweise) {
    const double faelle[] = {0.0, -0.0, 0.1, 0.1 + 0.2, 14.6, 2211.005, 3200.004, -1234.5, 1e-7, 5e-324,
                             123456789012.25, 9007199254740993.0, 1e21, 1.7976931348623157e308, 2.5, 0.44,
                             0.0001, -0.0001, 0.00005, 99.995, 1234.5678, 1.0 / 3.0, 0.3, 1073741823.9999,
                             1073741824.5, -1073741823.75, 0.1 * 3, 12.345678, 1e-4 + 1e-12};
    std::vector<double> alle(std::begin(faelle), std::end(faelle));
    // Every cent and every fourth decimal of a range, computed the ways amounts come about.
    for (int k = -30000; k <= 30000; k += 7) {
        alle.push_back(k / 100.0);
        alle.push_back(k * 0.01);
        alle.push_back(k / 10000.0);
        alle.push_back(k * 0.0001 + 1000.0);
    }
    // Doubles of every magnitude around the bound of the short way, with all their bits.
    std::mt19937_64 zufall(20261216);
    for (int i = 0; i < 4000; ++i) {
        const double v = std::ldexp(1.0 + static_cast<double>(zufall() >> 12) / 4503599627370496.0,
                                    static_cast<int>(zufall() % 60) - 20);
        alle.push_back(v);
        alle.push_back(std::nearbyint(v * 100.0) / 100.0);
        alle.push_back(-std::nearbyint(v * 10000.0) / 10000.0);
    }
    for (const double v : alle) {
        SCOPED_TRACE(v);
        const auto erwartet = core::Decimal::parse(QString::number(v, 'f', QLocale::FloatingPointShortest).toStdString());
        const auto gelesen = db::row::readDecimal(QVariant(v), -1);
        ASSERT_EQ(gelesen.has_value(), erwartet.has_value());
        if (erwartet) {
            EXPECT_EQ(gelesen->toString('.'), erwartet->toString('.'));
        }
    }
}

// Dates and date-times are bound as Qt writes them with the formats of the
// stored texts, for every year, the edges of the time of day and invalid values.
TEST(Zeilen, DatumTexteWieQtsFormat) {
    const QDate daten[] = {QDate(2026, 1, 31), QDate(1, 1, 1),     QDate(999, 12, 31), QDate(9999, 12, 31),
                           QDate(10000, 1, 1), QDate(-44, 3, 15), QDate(2024, 2, 29), QDate()};
    const QTime zeiten[] = {QTime(0, 0), QTime(23, 59, 59, 999), QTime(7, 5, 3, 40), QTime(12, 0, 0, 7)};
    for (const QDate& d : daten) {
        EXPECT_EQ(db::row::toVariant(std::optional<QDate>(d)), QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))))
            << d.toString().toStdString();
        for (const QTime& t : zeiten)
            for (const QDateTime& dt : {QDateTime(d, t), QDateTime(d, t, Qt::UTC), QDateTime(d, t, Qt::OffsetFromUTC, -3600)}) {
                const QVariant v = db::row::toVariant(std::optional<QDateTime>(dt));
                EXPECT_EQ(v, QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))))
                    << dt.toString(Qt::ISODateWithMs).toStdString();
                EXPECT_EQ(v.toString().isNull(), !dt.isValid());
            }
    }
    EXPECT_TRUE(db::row::toVariant(std::optional<QDateTime>(QDateTime())).toString().isNull());
    EXPECT_TRUE(db::row::toVariant(std::optional<QDate>()).isNull());
}

// A number is bound as its text at its scale, the first time and again: the
// texts of numbers bound before are kept, and more numbers than places, equal
// numbers of other scales and numbers beyond 64 bits never give one another's.
TEST(Zeilen, ZahltextBeimZweitenBindenGleich) {
    std::vector<Decimal> zahlen;
    // Each unscaled value at each scale, one after the other at first.
    for (int i = -600; i <= 600; ++i)
        for (int scale = 0; scale <= 4; ++scale) zahlen.push_back(Decimal::ofUnscaled(i, scale));
    const Decimal::Int gross = static_cast<Decimal::Int>(1) << 100;
    zahlen.push_back(Decimal::ofUnscaled(gross, 2));
    zahlen.push_back(Decimal::ofUnscaled(gross + 1, 2));
    zahlen.push_back(Decimal::ofUnscaled(-gross, 2));
    zahlen.push_back(Decimal::ofUnscaled(gross, 36));
    std::mt19937 zufall(7);
    for (int runde = 0; runde < 3; ++runde) {
        SCOPED_TRACE(runde);
        for (const Decimal& z : zahlen) {
            const QVariant v = db::row::toVariant(std::optional<Decimal>(z));
            ASSERT_EQ(v.typeId(), QMetaType::QString);
            EXPECT_EQ(v.toString().toStdString(), z.toString('.'));
        }
        std::shuffle(zahlen.begin(), zahlen.end(), zufall);
    }
    // A text bound and then changed by its caller leaves the next one as written.
    QVariant v = db::row::toVariant(std::optional<Decimal>(Decimal::of("12.50")));
    static_cast<QString*>(v.data())->append(QLatin1Char('0'));
    EXPECT_EQ(v.toString(), QStringLiteral("12.500"));
    EXPECT_EQ(db::row::toVariant(std::optional<Decimal>(Decimal::of("12.50"))).toString(), QStringLiteral("12.50"));
    const QVariant leer = db::row::toVariant(std::optional<Decimal>());
    EXPECT_TRUE(leer.isNull());
    EXPECT_EQ(leer.typeId(), QMetaType::QString);
}
