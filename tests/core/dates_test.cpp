#include <gtest/gtest.h>

#include <QTimeZone>
#include <vector>

#include "core/dates.h"
#include "core/dialogs.h"

using namespace core;

namespace {
QDateTime um(int j, int m, int t, int h, int min) { return QDateTime(QDate(j, m, t), QTime(h, min)); }
}  // namespace

TEST(TageZwischen, GanzeTageAbgeschnittenInBeideRichtungen) {
    // 0.9 days apart
    EXPECT_EQ(TageZwischen(um(2024, 1, 1, 1, 0), um(2024, 1, 1, 22, 36)), 0);
    // across midnight, but two hours
    EXPECT_EQ(TageZwischen(um(2024, 1, 1, 23, 0), um(2024, 1, 2, 1, 0)), 0);
    EXPECT_EQ(TageZwischen(um(2024, 1, 1, 12, 0), um(2024, 1, 3, 0, 0)), 1);
    EXPECT_EQ(TageZwischen(um(2024, 1, 3, 0, 0), um(2024, 1, 1, 12, 0)), 1);
    EXPECT_EQ(TageZwischen(QDate(2024, 12, 31), QDate(2024, 1, 1)), 365);
    EXPECT_EQ(TageZwischen(QDate(2023, 3, 1), QDate(2023, 2, 28)), 1);
    EXPECT_EQ(TageZwischen(QDate(), QDate(2023, 2, 28)), 0);
    EXPECT_EQ(TageZwischen(QDateTime(), um(2024, 1, 1, 0, 0)), 0);
}

TEST(TageZwischen, SommerzeitVerschiebtKeinenTag) {
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid()) GTEST_SKIP() << "no time-zone data";
    // 31 March 2024 has 23 hours in Berlin; noon to noon is still one day.
    const QDateTime a(QDate(2024, 3, 30), QTime(12, 0), berlin);
    const QDateTime b(QDate(2024, 3, 31), QTime(12, 0), berlin);
    EXPECT_EQ(TageZwischen(a, b), 1);
}

TEST(TagDesJahres, SchaltjahrUndUngueltig) {
    EXPECT_EQ(TagDesJahres(QDate(2024, 1, 1)), 1);
    EXPECT_EQ(TagDesJahres(QDate(2024, 3, 1)), 61);
    EXPECT_EQ(TagDesJahres(QDate(2023, 3, 1)), 60);
    EXPECT_EQ(TagDesJahres(QDate(2024, 12, 31)), 366);
    EXPECT_EQ(TagDesJahres(QDate(2023, 12, 31)), 365);
    EXPECT_EQ(TagDesJahres(QDate(2023, 2, 29)), 0);
}

TEST(Schaltjahr, GregorianischeRegel) {
    struct Fall { int jahr; bool schalt; };
    constexpr Fall faelle[] = {{1900, false}, {2000, true}, {2024, true}, {2100, false}, {2004, true},
                               {2040, true},  {2023, false}, {1600, true}, {2400, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.jahr);
        EXPECT_EQ(IstSchaltjahr(f.jahr), f.schalt);
        EXPECT_EQ(TageImMonat(QStringLiteral("2"), QString::number(f.jahr)),
                  std::optional<QString>(f.schalt ? QStringLiteral("29") : QStringLiteral("28")));
    }
}

TEST(TageImMonat, AlleMonate) {
    constexpr int tage2023[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(TageImMonat(m, 2023), tage2023[m - 1]);
        EXPECT_EQ(TageImMonat(QString::number(m), QStringLiteral("2023")), QString::number(tage2023[m - 1]));
    }
    EXPECT_EQ(TageImMonat(QStringLiteral("02"), QStringLiteral("2024")), QStringLiteral("29"));
    EXPECT_EQ(TageImMonat(QStringLiteral(" 4 "), QStringLiteral("2024")), QStringLiteral("30"));
    EXPECT_EQ(TageImMonat(2, 2024), 29);
}

TEST(TageImMonat, UngueltigeEingabenWerdenAbgewiesen) {
    struct Fall { const char* monat; const char* jahr; };
    constexpr Fall faelle[] = {
        {"", "2020"},  // not February
        {"13", "2020"}, {"0", "2020"}, {"-1", "2020"}, {"x", "2020"}, {"2.5", "2020"}, {"100", "2020"},
        {"2", ""},      {"2", "abcd"}, {"2", "0"},     {"2", "20240"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.monat) + "/" + f.jahr);
        EXPECT_EQ(TageImMonat(QString::fromUtf8(f.monat), QString::fromUtf8(f.jahr)), std::nullopt);
    }
    EXPECT_EQ(TageImMonat(0, 2020), 0);
    EXPECT_EQ(TageImMonat(13, 2020), 0);
    EXPECT_EQ(TageImMonat(2, 0), 0);
}

TEST(AlterInJahren, GeburtstagNochNichtErreicht) {
    struct Fall { QDate a, b; int jahre; };
    const Fall faelle[] = {
        {QDate(2000, 2, 29), QDate(2018, 2, 28), 17},
        {QDate(2018, 2, 28), QDate(2000, 2, 29), 17},
        {QDate(2000, 2, 29), QDate(2018, 3, 1), 18},
        {QDate(1990, 6, 15), QDate(2024, 6, 14), 33},
        {QDate(1990, 6, 15), QDate(2024, 6, 15), 34},
        {QDate(2024, 6, 15), QDate(2024, 6, 15), 0},
        {QDate(1990, 6, 15), QDate(), 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.a.toString(Qt::ISODate).toStdString() + " " + f.b.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(AlterInJahren(f.a, f.b), f.jahre);
    }
}

TEST(Firmenjubilaeum, DiesenUndNaechstenMonat) {
    EXPECT_TRUE(IstFirmenjubilaeum(QDate(2025, 3, 15), QDate(2015, 3, 1)));
    EXPECT_TRUE(IstFirmenjubilaeum(QDate(2025, 3, 31), QDate(2020, 3, 31)));
    EXPECT_FALSE(IstFirmenjubilaeum(QDate(2025, 3, 15), QDate(2025, 3, 1)));  // entry month itself
    EXPECT_FALSE(IstFirmenjubilaeum(QDate(2025, 3, 15), QDate(2015, 4, 1)));
    EXPECT_FALSE(IstFirmenjubilaeum(QDate(2025, 3, 15), QDate(2018, 3, 1)));
    EXPECT_FALSE(IstFirmenjubilaeum(QDate(2020, 3, 15), QDate(2025, 3, 1)));  // entry in the future
    EXPECT_FALSE(IstFirmenjubilaeum(QDate(), QDate(2015, 3, 1)));

    EXPECT_TRUE(IstFirmenjubilaeumNaechsterMonat(QDate(2024, 12, 15), QDate(2000, 1, 3)));  // wraps into 2025
    EXPECT_FALSE(IstFirmenjubilaeumNaechsterMonat(QDate(2024, 12, 15), QDate(2001, 1, 3)));
    EXPECT_FALSE(IstFirmenjubilaeumNaechsterMonat(QDate(2024, 12, 15), QDate(1999, 12, 3)));
    EXPECT_TRUE(IstFirmenjubilaeumNaechsterMonat(QDate(2024, 11, 15), QDate(2019, 12, 3)));
    EXPECT_FALSE(IstFirmenjubilaeumNaechsterMonat(QDate(2024, 12, 15), QDate(2025, 1, 3)));
}

TEST(DatumTeile, JahrUndMonat) {
    const QDate d(2024, 7, 5);
    EXPECT_EQ(JahrText(d), QStringLiteral("2024"));
    EXPECT_EQ(JahrVon(d), 2024);
    EXPECT_EQ(MonatJahrText(d), QStringLiteral("7.2024"));
    EXPECT_EQ(MonatZweistellig(d), QStringLiteral("07"));
    EXPECT_EQ(MonatZweistellig(QDate(2024, 11, 1)), QStringLiteral("11"));
    EXPECT_EQ(MonatText(d), QStringLiteral("7"));
    EXPECT_EQ(JahrText(QDate()), QString());
    EXPECT_EQ(JahrVon(QDate()), 0);
    EXPECT_EQ(MonatJahrText(QDate()), QString());
    EXPECT_TRUE(IstJanuar2009(2009, 1));
    EXPECT_FALSE(IstJanuar2009(2009, 2));
    EXPECT_FALSE(IstJanuar2009(2010, 1));
}

TEST(DatumText, LesenUndSchreiben) {
    struct Fall { const char* text; bool datum; };
    constexpr Fall faelle[] = {
        {"01.07.2024", true}, {"1.7.2024", true},    {" 01.07.2024 ", true}, {"29.02.2024", true},
        {"29.02.2023", false}, {"31.02.2024", false}, {"2024-07-01", false}, {"01.07.24", false},
        {"", false},          {"01.07.2024x", false}, {"01..2024", false},   {"1.1.1.2024", false},
        {"+1.7.2024", false}, {"32.01.2024", false},  {"01.13.2024", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(IstDatum(QString::fromUtf8(f.text)), f.datum);
    }
    EXPECT_EQ(LeseDatumText(QStringLiteral("1.7.2024")), QDate(2024, 7, 1));
    EXPECT_EQ(DatumText(QDate(2024, 7, 1)), QStringLiteral("01.07.2024"));
    EXPECT_EQ(DatumText(QDate()), QString());
}

TEST(DatumZuIsoText, UmstellenUndFehler) {
    ScriptedDialogs dialogs;
    EXPECT_EQ(DatumZuIsoText(QStringLiteral("01.07.2024"), dialogs), QStringLiteral("2024-07-01"));
    EXPECT_EQ(DatumZuIsoText(QStringLiteral("1.7.2024"), dialogs), QStringLiteral("2024-07-01"));
    EXPECT_EQ(DatumZuKurzText(QStringLiteral("1.7.2024"), dialogs), QStringLiteral("20240701"));
    EXPECT_EQ(DatumZuKurzText(QStringLiteral("31.12.1999"), dialogs), QStringLiteral("19991231"));
    EXPECT_TRUE(dialogs.shown().empty());

    EXPECT_EQ(DatumZuIsoText(QStringLiteral("31.02.2024"), dialogs), QString());
    EXPECT_EQ(dialogs.letzteMeldung(),
              QString::fromUtf8("Fehler im Datumsformat :31.02.2024 Es muss in der Form TT.MM.JJJJ sein. "
                                "Bitte in den Systemsteuerungen ändern"));
    // Ten characters but no date: not rearranged into something that looks like one.
    EXPECT_EQ(DatumZuIsoText(QStringLiteral("2024-07-01"), dialogs), QString());
    EXPECT_EQ(DatumZuKurzText(QStringLiteral("gestern"), dialogs), QString());
    EXPECT_EQ(dialogs.letzteMeldung(),
              QString::fromUtf8("Fehler im Datumsformat :gestern Es muss in der Form TT.MM.JJJJ sein. "
                                "Bitte das in den Systemsteuerungen prüfen"));
    EXPECT_EQ(dialogs.shown().size(), 3u);
}

TEST(DatumOhnePunkte, AchtZeichenOderMeldung) {
    ScriptedDialogs dialogs;
    EXPECT_EQ(DatumOhnePunkte(QStringLiteral("01.07.2024"), dialogs), QStringLiteral("01072024"));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(DatumOhnePunkte(QStringLiteral("1.7.2024"), dialogs), QStringLiteral("172024"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fehler: Das Datumsformat ist nicht in der Form TT.MM.JJJJ "
                                                      "in der Windows Systemsteuerung eingestellt"));
}

TEST(DatumWertZuIsoText, Nullgefuellt) {
    EXPECT_EQ(DatumWertZuIsoText(QDate(2024, 7, 1)), QStringLiteral("2024-07-01"));
    EXPECT_EQ(DatumWertZuIsoText(QDate(987, 3, 4)), QStringLiteral("0987-03-04"));
    EXPECT_EQ(DatumWertZuIsoText(QDate()), QString());
}

TEST(IsoDatum, WieQt) {
    // Every day of a few years, the ends of the range Qt writes and beyond.
    std::vector<QDate> daten{QDate(), QDate(1, 1, 1), QDate(9, 9, 9), QDate(999, 12, 31), QDate(9999, 12, 31),
                             QDate(10000, 1, 1), QDate(12345, 6, 7), QDate(-1, 12, 31), QDate(-44, 3, 15)};
    for (QDate d(1899, 12, 1); d <= QDate(1901, 3, 1); d = d.addDays(1)) daten.push_back(d);
    for (QDate d(2023, 12, 1); d <= QDate(2026, 3, 1); d = d.addDays(1)) daten.push_back(d);
    for (const QDate& d : daten) {
        SCOPED_TRACE(d.toJulianDay());
        const QString iso = IsoDatum(d), qtIso = d.toString(Qt::ISODate);
        EXPECT_EQ(iso, qtIso);
        EXPECT_EQ(iso.isNull(), qtIso.isNull());
        const QString punkt = PunktDatum(d), qtPunkt = d.toString(QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(punkt, qtPunkt);
        EXPECT_EQ(punkt.isNull(), qtPunkt.isNull());
    }
    EXPECT_EQ(IsoDatum(QDate(2026, 1, 31)), QStringLiteral("2026-01-31"));
    EXPECT_EQ(PunktDatum(QDate(987, 3, 4)), QStringLiteral("04.03.0987"));
}

TEST(ZeitZuKurzText, ZeitDatumOderNichts) {
    EXPECT_EQ(ZeitZuKurzText(QStringLiteral("09:05:03")), QStringLiteral("090503"));
    EXPECT_EQ(ZeitZuKurzText(QStringLiteral("23:59:59")), QStringLiteral("235959"));
    EXPECT_EQ(ZeitZuKurzText(QStringLiteral("01.07.2024")), QStringLiteral("000000"));
    // eight characters, but a date and no time
    EXPECT_EQ(ZeitZuKurzText(QStringLiteral("1.7.2024")), QStringLiteral("000000"));
    for (const char* kein : {"25:00:00", "ab/..\\cd", "", "9:05:03", "heute"}) {
        SCOPED_TRACE(kein);
        EXPECT_EQ(ZeitZuKurzText(QString::fromUtf8(kein)), std::nullopt);
    }
}

TEST(JetztDatumZeitText, FuehrendeNullen) {
    const auto t = JetztDatumZeitText(QDateTime(QDate(2024, 7, 1), QTime(9, 5, 3)));
    EXPECT_EQ(t.datum, QStringLiteral("20240701"));
    EXPECT_EQ(t.zeit, QStringLiteral("090503"));
    const auto jetzt = JetztDatumZeitText();
    EXPECT_EQ(jetzt.datum.size(), 8);
    EXPECT_EQ(jetzt.zeit.size(), 6);
}
