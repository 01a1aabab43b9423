// Working-time arithmetic in whole minutes: durations of pairs, minutes inside
// surcharge windows with pairs and windows cut at midnight, quarter-hour rounding.

#include <gtest/gtest.h>

#include "payroll/arbeitszeit.h"

namespace {

using namespace payroll;

struct Dauer {
    const char* name;
    const char* von;
    const char* bis;
    int minuten;
};
constexpr Dauer kDauern[] = {
    {"tagschicht", "08:00", "16:30", 510},
    {"nacht_ueber_mitternacht", "22:00", "06:00", 480},
    {"bis_tagesende", "22:00", "24:00", 120},
    {"gleiche_zeiten_kein_ganzer_tag", "08:00", "08:00", 0},
    {"von_leer", "", "16:30", 0},
    {"bis_leer", "08:00", "", 0},
    {"von_tagesende", "24:00", "06:00", 0},
    {"maske_mit_leerzeichen", " 8:00", "16:30", 510},
    {"einstellige_stunde", "8:00", "16:30", 510},
    {"stunde_25_unlesbar", "25:00", "10:00", 0},
    {"minute_60_unlesbar", "08:60", "10:00", 0},
    {"buchstaben", "ab:cd", "10:00", 0},
    {"leere_maske", "  :  ", "10:00", 0},
    {"ab_mitternacht", "00:00", "06:00", 360},
};

TEST(Arbeitszeit, ZeitDauer) {
    for (const auto& f : kDauern) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ZeitDauer(QString::fromLatin1(f.von), QString::fromLatin1(f.bis)), f.minuten);
    }
}

TEST(Arbeitszeit, ZeitWert) {
    EXPECT_EQ(ZeitWert(QStringLiteral("12:00")), 720);
    EXPECT_EQ(ZeitWert(QStringLiteral("24:00")), 1440);
    EXPECT_EQ(ZeitWert(QStringLiteral("0:00")), 0);
    EXPECT_FALSE(ZeitWert(QStringLiteral("")));
    EXPECT_FALSE(ZeitWert(QStringLiteral("24:30")));
    EXPECT_FALSE(ZeitWert(QStringLiteral("1200")));
    EXPECT_FALSE(ZeitWert(QStringLiteral("12:5")));
}

struct Fenster {
    const char* name;
    const char* fensterVon;
    const char* fensterBis;
    const char* von;
    const char* bis;
    int minuten;
};
// Windows and pairs that cross midnight count both of their parts.
constexpr Fenster kFenster[] = {
    {"abend_im_nachtfenster", "20:00", "6:00", "18:00", "23:00", 180},
    {"morgen_im_nachtfenster", "20:00", "6:00", "00:00", "06:00", 360},
    {"morgen_im_fenster_0_4", "0:00", "4:00", "00:00", "06:00", 240},
    {"mittag_im_samstagsfenster", "12:00", "24:00", "10:00", "14:00", 120},
    {"nachtschicht_eine_zeile", "20:00", "6:00", "22:00", "06:00", 480},
    {"nachtschicht_im_fenster_0_4", "0:00", "4:00", "22:00", "06:00", 240},
    {"kurze_nacht_ueber_mitternacht", "20:00", "6:00", "22:00", "02:00", 240},
    {"vierstellige_zeit_zaehlt", "0:00", "24:00", "8:00", "12:00", 240},
    {"beruehrt_nur_den_anfang", "20:00", "6:00", "16:00", "20:00", 0},
    {"beruehrt_nur_das_ende", "0:00", "4:00", "04:00", "08:00", 0},
    {"leeres_paar", "20:00", "6:00", "", "", 0},
    {"paar_deckt_fenster", "12:00", "14:00", "08:00", "18:00", 120},
    {"leeres_fenster", "12:00", "12:00", "08:00", "18:00", 0},
};

TEST(Arbeitszeit, UeberschneidungMinuten) {
    for (const auto& f : kFenster) {
        SCOPED_TRACE(f.name);
        const auto m = UeberschneidungMinuten(QString::fromLatin1(f.fensterVon), QString::fromLatin1(f.fensterBis),
                                              QString::fromLatin1(f.von), QString::fromLatin1(f.bis));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(*m, f.minuten);
    }
}

TEST(Arbeitszeit, UnlesbaresFensterIstKeinErgebnis) {
    EXPECT_FALSE(UeberschneidungMinuten(QString(), QStringLiteral("6:00"), QStringLiteral("22:00"),
                                        QStringLiteral("23:00")));
    EXPECT_FALSE(UeberschneidungMinuten(QStringLiteral("20:00"), QStringLiteral("6 Uhr"), QStringLiteral("22:00"),
                                        QStringLiteral("23:00")));
}

TEST(Arbeitszeit, AbschnitteNachTag) {
    const auto nacht = Abschnitte(QStringLiteral("22:00"), QStringLiteral("06:00"));
    ASSERT_EQ(nacht.size(), 2u);
    EXPECT_EQ(nacht[0].tagVersatz, 0);
    EXPECT_EQ(nacht[0].anfang, 1320);
    EXPECT_EQ(nacht[0].ende, 1440);
    EXPECT_EQ(nacht[1].tagVersatz, 1);
    EXPECT_EQ(nacht[1].ende, 360);
    // Up to midnight exactly: nothing on the next day.
    EXPECT_EQ(Abschnitte(QStringLiteral("22:00"), QStringLiteral("00:00")).size(), 1u);
    EXPECT_EQ(Abschnitte(QStringLiteral("22:00"), QStringLiteral("24:00")).size(), 1u);
    EXPECT_TRUE(Abschnitte(QStringLiteral("08:00"), QStringLiteral("08:00")).empty());
}

struct Rundung {
    QTime zeit;
    QTime gerundet;
};

TEST(Arbeitszeit, RundeAufViertelstunde) {
    const Rundung faelle[] = {
        {QTime(12, 34), QTime(12, 30)},     {QTime(12, 37, 59), QTime(12, 30)}, {QTime(12, 38), QTime(12, 45)},
        {QTime(23, 53), QTime(0, 0)},       {QTime(12, 7), QTime(12, 0)},       {QTime(12, 8), QTime(12, 15)},
        {QTime(9, 0, 30), QTime(9, 0)},     {QTime(10, 52), QTime(10, 45)},     {QTime(10, 53), QTime(11, 0)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeit.toString().toStdString());
        EXPECT_EQ(RundeAufViertelstunde(f.zeit), f.gerundet);
    }
    EXPECT_EQ(RundeZeitText(QStringLiteral("12:34")), QStringLiteral("12:30:00"));
    EXPECT_EQ(RundeZeitText(QStringLiteral("23:53")), QStringLiteral("00:00:00"));
    EXPECT_EQ(RundeZeitText(QStringLiteral("kein")), QString());
}

TEST(Arbeitszeit, Wochentage) {
    EXPECT_EQ(WochentagText(QDate(2025, 3, 3)), QStringLiteral("1-Montag"));
    EXPECT_EQ(WochentagText(QDate(2025, 3, 9)), QStringLiteral("7-Sonntag"));
    EXPECT_EQ(WochentagKurz(QDate(2025, 3, 8)), QStringLiteral("Sa"));
    EXPECT_EQ(WochentagKurz(QDate(2025, 3, 6)), QStringLiteral("Do"));
}

TEST(Arbeitszeit, Tagesminuten) {
    Zeitpaare p;
    p.von[0] = QStringLiteral("08:00");
    p.bis[0] = QStringLiteral("12:00");
    p.von[1] = QStringLiteral("12:30");
    p.bis[1] = QStringLiteral("16:30");
    p.von[3] = QStringLiteral("22:00");
    p.bis[3] = QStringLiteral("24:00");
    EXPECT_EQ(Tagesminuten(p), 600);
    EXPECT_TRUE(UnlesbareZeiten(p).isEmpty());
    p.bis[2] = QStringLiteral("25:00");
    EXPECT_EQ(UnlesbareZeiten(p), QStringList{QStringLiteral("bis3 '25:00'")});
}

}  // namespace
