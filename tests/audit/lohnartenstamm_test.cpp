// The fixed wage-type master file of the DLS set.
#include <QCryptographicHash>
#include <QStringDecoder>
#include <QStringList>
#include <gtest/gtest.h>

#include "audit/lohnartenstamm.h"

namespace {

QStringList Zeilen() {
    QStringDecoder cp1252("windows-1252");
    QStringList l = QString(cp1252.decode(audit::Lohnartenstammdaten())).split(QStringLiteral("\r\n"));
    l.removeLast();  // after the last CR LF
    return l;
}

QString Nein(int n) { return QStringLiteral("nein;").repeated(n); }

TEST(Lohnartenstamm, UmfangUndForm) {
    const QByteArray datei = audit::Lohnartenstammdaten();
    EXPECT_EQ(audit::LohnartenstammEintraege(), 287);
    EXPECT_EQ(datei.size(), 3716573);
    EXPECT_EQ(datei.count("\r\n"), 17972);
    EXPECT_TRUE(datei.endsWith(";\r\n"));
    EXPECT_FALSE(datei.startsWith("\xEF\xBB\xBF"));
    // The umlauts are single Windows-1252 bytes.
    EXPECT_TRUE(datei.contains("Bezahlte Urlaubstage"));
    EXPECT_TRUE(datei.contains("Systemlohnart - Sachbez\xFC" "ge"));
    EXPECT_EQ(datei, audit::Lohnartenstammdaten());  // the same bytes every time
}

TEST(Lohnartenstamm, Zeilen) {
    const QStringList l = Zeilen();
    ASSERT_EQ(l.size(), 17972);
    for (const QString& z : l) ASSERT_EQ(z.count(QLatin1Char(';')), 35) << z.toStdString();
    EXPECT_EQ(l.first(), QStringLiteral("8910;01.01.2010;00.00.0000;Kranktage;0;0;0;") + Nein(28));
    EXPECT_EQ(l.last(), QStringLiteral("99500;01.01.2010;00.00.0000;Auszahlung;0;0;0;") + Nein(28));
    auto zeile = [&](const QString& anfang) {
        QStringList treffer;
        for (const QString& z : l)
            if (z.startsWith(anfang)) treffer << z;
        return treffer;
    };
    EXPECT_EQ(zeile(QStringLiteral("10000;")).value(0),
              QStringLiteral("10000;01.01.2010;00.00.0000;Bruttolohn. Steuerpflichtig und SV Pflichtig;0;0;3;ja;ja;") +
                  Nein(26));
    EXPECT_EQ(zeile(QStringLiteral("25012;")).value(0),
              QStringLiteral("25012;01.01.2020;31.12.2023;Corona Bonus, Inflatiosausgleichsprämie, SV und LSt frei ;0;0;"
                             "0;ja;") + Nein(27));
    // Mini-job pay: columns 8 and 27.
    EXPECT_EQ(zeile(QStringLiteral("10150;")).value(0).section(QLatin1Char(';'), 7),
              QStringLiteral("ja;") + Nein(18) + QStringLiteral("ja;") + Nein(8));
    EXPECT_EQ(zeile(QStringLiteral("90100;")).value(0),
              QStringLiteral("90100;01.01.2010;00.00.0000;Systemlohnart - Lohnsteuer;0;42;4;") + Nein(28));
    EXPECT_EQ(zeile(QStringLiteral("92012;")).value(0).section(QLatin1Char(';'), 6, 6), QStringLiteral("23a"));
    // Numbers with two entries have two lines; gaps have none.
    for (int n : {24910, 25100, 25101, 25102, 29910, 39902, 39903, 99500})
        EXPECT_EQ(zeile(QString::number(n) + QLatin1Char(';')).size(), 2) << n;
    for (int n : {8911, 8915, 8917, 8919, 8920, 8932, 25005})
        EXPECT_TRUE(zeile(QString::number(n) + QLatin1Char(';')).isEmpty()) << n;
    // Table order, not number order.
    EXPECT_LT(l.indexOf(zeile(QStringLiteral("41625;")).value(0)), l.indexOf(zeile(QStringLiteral("19000;")).value(0)));
    EXPECT_LT(l.indexOf(zeile(QStringLiteral("93001;")).value(0)), l.indexOf(zeile(QStringLiteral("80000;")).value(0)));
}

TEST(Lohnartenstamm, Fortschritt) {
    std::vector<int> punkte;
    audit::Lohnartenstammdaten([&](int p) { punkte.push_back(p); });
    EXPECT_EQ(punkte, (std::vector<int>{2, 4, 5, 6, 8, 8, 10, 12, 20, 25, 30, 33, 38, 45, 56, 66, 87}));
}

}  // namespace
