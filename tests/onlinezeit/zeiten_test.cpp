// The month reply into zeiten, the sums, the target, the six-month check, the
// colours and the names of the time list.
#include <gtest/gtest.h>

#include "onlinetest.h"
#include "onlinezeit/zeiten.h"

namespace onlinezeittest {
namespace {

using namespace onlinezeit;

TEST(Zeittexte, SekundenUndWochentage) {
    EXPECT_EQ(SekundenAlsZeitText(30600), QStringLiteral("8:30:0"));
    EXPECT_EQ(SekundenAlsZeitText(97200), QStringLiteral("27:0:0"));
    const qint64 montag8 = Wandzeit(QDate(2024, 1, 1), QTime(8, 0));
    EXPECT_EQ(montag8, 1704096000);  // 01.01.2024 08:00 counted as UTC
    EXPECT_EQ(Wochentag(montag8), QStringLiteral("Mo"));
    EXPECT_EQ(ZeitText(montag8), QStringLiteral("01.01.2024 08:00:00"));
    EXPECT_EQ(ZeitText(Wandzeit(QDate(2024, 1, 1), QTime(0, 0))), QStringLiteral("01.01.2024"));
    EXPECT_EQ(Wochentag(Wandzeit(QDate(2024, 1, 7), QTime(12, 0))), QStringLiteral("So"));
}

TEST(Zeitbereiche, MonatSechsMonateProjekt) {
    EXPECT_EQ(MonatsBereich(12, 2024), std::pair(Wandzeit(QDate(2024, 12, 1), {0, 0}), Wandzeit(QDate(2025, 1, 1), {0, 0})));
    struct Fall {
        int monat, jahr;
        QDate von, bis;
    };
    const Fall faelle[] = {{1, 2025, {2024, 7, 1}, {2025, 1, 1}},
                           {6, 2025, {2024, 12, 1}, {2025, 6, 1}},
                           {7, 2025, {2025, 1, 1}, {2025, 7, 1}}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.monat);
        EXPECT_EQ(SechsMonatsBereich(f.monat, f.jahr), std::pair(Wandzeit(f.von, {0, 0}), Wandzeit(f.bis, {0, 0})));
    }
    EXPECT_EQ(ProjektBereich(3, 12, 2024).second, Wandzeit(QDate(2025, 1, 1), {0, 0}));
}

Zeitzeile zeile(qint64 anfang, qint64 ende, const char* typ = "") {
    Zeitzeile z;
    z.UnixAnfangZeit = anfang;
    z.UnixEndeZeit = ende;
    z.FehlzeitTyp = QString::fromLatin1(typ);
    z.Arbeitszeit = QStringLiteral("x");
    return z;
}

TEST(Arbeitssumme, PausenAbgezogenUrlaubKrankUndOffeneNicht) {
    const qint64 t = Wandzeit(QDate(2024, 3, 4), QTime(0, 0));
    const std::vector<Zeitzeile> zeilen{zeile(t + 8 * 3600, t + 16 * 3600 + 1800, "Arbeitszeit"),
                                        zeile(t + 12 * 3600, t + 12 * 3600 + 1800, "Pause"),
                                        zeile(t + 86400, 0),
                                        zeile(t + 2 * 86400, t + 3 * 86400, "Urlaub"),
                                        zeile(t + 3 * 86400, t + 4 * 86400, "Krank"),
                                        zeile(t + 5 * 86400, t + 5 * 86400 - 60)};
    EXPECT_EQ(Arbeitssumme(zeilen), 28800);
}

TEST(SechsMonate, GrenzeUndPausen) {
    // 1152 hours exactly are still below; breaks are taken off as in the month.
    std::vector<Zeitzeile> zeilen{zeile(0, 1152 * 3600)};
    EXPECT_EQ(SechsMonatsText(zeilen, 7),
              QStringLiteral("Die Arbeitszeit der letzten 6 Monate (ausgehend von Monat 7) war 1152 Stunden und liegt "
                             "unterhalb der max. gesetzlichen Arbeitszeit von 1152 Stunden."));
    zeilen.push_back(zeile(10, 10 + 2 * 3600, "Pause"));
    zeilen.push_back(zeile(20, 20 + 3 * 3600));
    EXPECT_EQ(SechsMonatsText(zeilen, 7),
              QStringLiteral("Die Arbeitszeit der letzten 6 Monate (ausgehend von Monat 7) war  1153 Stunden. Diese ist "
                             "zu hoch und liegt in den letzten 6 Monaten über der max. Arbeitszeit von 1152 Stunden"));
}

TEST(Sollminuten, ExaktGerechnet) {
    EXPECT_EQ(SollMinuten(core::Decimal(40)), 10440);
    EXPECT_EQ(SollMinuten(core::Decimal(38)), 9918);
    EXPECT_EQ(SollMinuten(core::Decimal(12)), 3132);  // 12 × 4.35 × 60, no binary rounding
}

TEST(Zeilenfarben, DauerUndFehlzeit) {
    const auto acht = std::optional(core::Decimal(8));
    EXPECT_EQ(FarbeFuer(zeile(0, 601 * 60), acht).text, QColor(Qt::red));
    EXPECT_EQ(FarbeFuer(zeile(0, 481 * 60), acht).text, QColor(Qt::blue));
    EXPECT_EQ(FarbeFuer(zeile(0, 480 * 60), acht).text, QColor(Qt::black));
    EXPECT_EQ(FarbeFuer(zeile(0, 601 * 60), std::nullopt).text, QColor(Qt::black));
    const Zeilenfarbe urlaub = FarbeFuer(zeile(0, 700 * 60, "Urlaub"), acht);
    EXPECT_EQ(urlaub.text, QColor(Qt::white));
    EXPECT_EQ(urlaub.hintergrund, QColor(Qt::red));
    EXPECT_EQ(FarbeFuer(zeile(0, 60, "Krank"), acht).hintergrund, QColor(Qt::blue));
}

TEST(Zeitenliste, DateinameMitBereinigtenNamen) {
    const QDateTime t(QDate(2026, 12, 14), QTime(20, 30, 15));
    EXPECT_EQ(ZeitenlisteDateiname(QStringLiteral("Muster"), QStringLiteral("Max"), t),
              QStringLiteral("Arbeitszeitenliste_Muster_Max_14122026_203015.pdf"));
    EXPECT_EQ(ZeitenlisteDateiname(QStringLiteral("../a/b"), QStringLiteral("c:\\d"), t),
              QStringLiteral("Arbeitszeitenliste____a_b_c__d_14122026_203015.pdf"));
}

class Monatsantwort : public OnlineTest {
protected:
    Leseergebnis lies(const char* json) { return LiesMonatsantwort(s->lohn(), QByteArray(json), 1, 7); }
    QString feld(const char* spalte, int id = 1) {
        return wert(QStringLiteral("SELECT %1 FROM zeiten WHERE ZeitenID = ?").arg(QLatin1String(spalte)), {id}).toString();
    }
    int anzahl() { return wert(QStringLiteral("SELECT COUNT(*) FROM zeiten")).toInt(); }
};

TEST_F(Monatsantwort, LeerOderUngueltig) {
    EXPECT_TRUE(lies(R"({"friends": []})").ok());
    EXPECT_FALSE(lies("Error409").ok());
    EXPECT_FALSE(lies(R"({"andere": []})").ok());
    const Leseergebnis r = lies(R"({"friends": [{"ZeitenID": 1, "UnixAnfangZeit": 10}, 5, {"ZeitenID": 2}]})");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.eintraege, 1);
    EXPECT_EQ(anzahl(), 1);
}

TEST_F(Monatsantwort, FelderWieGesendet) {
    const QByteArray json = QStringLiteral(
        R"({"friends": [{"ZeitenID": "1", "LoginName": "FIRMA1", "ArbeitnehmerID": "7", "UnixAnfangZeit": "1704096000",
        "UnixEndeZeit": "1704126600", "AnfangZeit": "1704096000", "EndeZeit": "1704126600", "Arbeitszeit": "8:30",
        "AnfangNachricht": "Er sagte \"hallo\" it's", "EndeNachricht": null, "AnfangAdresse": "Weg 1/2",
        "AnfangLat": "52,5", "ProjektID": null, "FehlzeitTyp": null, "Unbekannt": "x"},
        {"ZeitenID": 2, "UnixAnfangZeit": 1704067200, "AnfangZeit": 1704067200, "ProjektID": "P-12",
         "FehlzeitTyp": "Pause"}]})")
                               .toUtf8();
    ASSERT_TRUE(LiesMonatsantwort(s->lohn(), json, 1, 7).ok());
    EXPECT_EQ(feld("Tag"), QStringLiteral("Mo"));
    EXPECT_EQ(feld("AnfangZeit"), QStringLiteral("01.01.2024 08:00:00"));
    EXPECT_EQ(feld("EndeZeit"), QStringLiteral("01.01.2024 16:30:00"));
    EXPECT_EQ(feld("AnfangNachricht"), QStringLiteral("Er sagte hallo it s"));
    EXPECT_EQ(feld("EndeNachricht"), QString());
    EXPECT_EQ(feld("AnfangAdresse"), QStringLiteral("Weg 1/2"));
    EXPECT_EQ(feld("AnfangLat"), QStringLiteral("52,5"));
    EXPECT_EQ(feld("ProjektID"), QString());
    EXPECT_EQ(feld("Fehlzeittyp"), QString());
    EXPECT_EQ(feld("Mandanten_Nr"), QStringLiteral("1"));
    EXPECT_EQ(feld("Personal_Nr"), QStringLiteral("7"));
    EXPECT_EQ(feld("AnfangZeit", 2), QStringLiteral("01.01.2024"));
    EXPECT_EQ(feld("UnixEndeZeit", 2), QStringLiteral("0"));
    EXPECT_EQ(feld("ProjektID", 2), QStringLiteral("P-12"));
    EXPECT_EQ(feld("Fehlzeittyp", 2), QStringLiteral("Pause"));
}

TEST_F(Monatsantwort, ZweimalGeholtEinmalGespeichertOffeneWirdErgaenzt) {
    const char* offen = R"({"friends": [{"ZeitenID": 3, "UnixAnfangZeit": 1704096000, "AnfangZeit": 1704096000,
        "AnfangNachricht": "Start", "EndeZeit": ""}]})";
    ASSERT_TRUE(lies(offen).ok());
    ASSERT_TRUE(lies(offen).ok());
    EXPECT_EQ(anzahl(), 1);
    ASSERT_TRUE(lies(R"({"friends": [{"ZeitenID": 3, "UnixAnfangZeit": 1704099600, "AnfangZeit": 1704099600,
        "AnfangNachricht": "Anders", "UnixEndeZeit": 1704126600, "EndeZeit": 1704126600, "Arbeitszeit": "8:30",
        "EndeNachricht": "Ende", "EndeAdresse": "Hof"}]})")
                    .ok());
    EXPECT_EQ(feld("AnfangNachricht", 3), QStringLiteral("Start"));
    EXPECT_EQ(feld("AnfangZeit", 3), QStringLiteral("01.01.2024 08:00:00"));
    EXPECT_EQ(feld("EndeZeit", 3), QStringLiteral("01.01.2024 16:30:00"));
    EXPECT_EQ(feld("UnixEndeZeit", 3), QStringLiteral("1704126600"));
    EXPECT_EQ(feld("EndeNachricht", 3), QStringLiteral("Ende"));
    EXPECT_EQ(feld("EndeAdresse", 3), QStringLiteral("Hof"));
    EXPECT_EQ(feld("Arbeitszeit", 3), QStringLiteral("8:30"));
    // A closed entry is never changed by a fetch.
    ASSERT_TRUE(lies(R"({"friends": [{"ZeitenID": 3, "EndeZeit": 1704130000, "Arbeitszeit": "9"}]})").ok());
    EXPECT_EQ(feld("Arbeitszeit", 3), QStringLiteral("8:30"));
}

TEST_F(Monatsantwort, EintragOhneIdWirdUebergangen) {
    ASSERT_TRUE(lies(R"({"friends": [{"UnixAnfangZeit": 1}, {"ZeitenID": 4, "UnixAnfangZeit": 1}]})").ok());
    EXPECT_EQ(anzahl(), 1);
}

TEST_F(Monatsantwort, ProjektsummeZaehltJedeArt) {
    ASSERT_TRUE(lies(R"({"friends": [
        {"ZeitenID": 1, "UnixAnfangZeit": 1709539200, "UnixEndeZeit": 1709542800, "ProjektID": "P-12", "FehlzeitTyp": "Pause"},
        {"ZeitenID": 2, "UnixAnfangZeit": 1709546400, "UnixEndeZeit": 1709553600, "ProjektID": "P-12"},
        {"ZeitenID": 3, "UnixAnfangZeit": 1709546400, "UnixEndeZeit": 1709553600, "ProjektID": "P-13"}]})")
                    .ok());
    const auto [von, bis] = ProjektBereich(3, 3, 2024);
    EXPECT_EQ(ProjektSumme(s->lohn(), 1, QStringLiteral("P-12"), von, bis), 3 * 3600);
    const auto [von2, bis2] = ProjektBereich(4, 12, 2024);
    EXPECT_EQ(ProjektSumme(s->lohn(), 1, QStringLiteral("P-12"), von2, bis2), 0);
}

}  // namespace
}  // namespace onlinezeittest

namespace onlinezeittest {
namespace {

class Pausen : public OnlineTest {};

TEST_F(Pausen, SpeichernFuegtEinAendertUndLoescht) {
    using onlinezeit::Pausenregel;
    ASSERT_TRUE(onlinezeit::SpeicherePausen(s->lohn(), {Pausenregel{0, 360, 30}, Pausenregel{0, 540, 45}}));
    auto regeln = *onlinezeit::LadePausen(s->lohn());
    ASSERT_EQ(regeln.size(), 2u);
    regeln[0].Pause = 20;
    regeln.erase(regeln.begin() + 1);
    regeln.push_back({0, 600, 60});
    ASSERT_TRUE(onlinezeit::SpeicherePausen(s->lohn(), regeln));
    const auto danach = *onlinezeit::LadePausen(s->lohn());
    ASSERT_EQ(danach.size(), 2u);
    EXPECT_EQ(danach[0].Arbeitszeit, 360);
    EXPECT_EQ(danach[0].Pause, 20);
    EXPECT_EQ(danach[1].Arbeitszeit, 600);
}

}  // namespace
}  // namespace onlinezeittest
