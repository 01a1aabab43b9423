// The weekly schedule: the averages on the employee row, added weekdays, the
// refused posts (unsaved employee data, no employee number) and the deletes.

#include <gtest/gtest.h>

#include "abrechnungstest.h"
#include "payroll/wochenarbeitszeit.h"

namespace {

using core::Button;
using namespace payroll;

class Plan : public payrolltest::AbrechnungTest {
protected:
    void SetUp() override {
        AbrechnungTest::SetUp();
        if (HasFatalFailure()) return;
        stammdaten();
        inKraft(QDate(2025, 4, 1));
    }
    void tag(const char* tagNr, const char* von = "", const char* bis = "") {
        Planzeile z;
        z.tag_Nr = QString::fromLatin1(tagNr);
        z.paare.von[0] = QString::fromLatin1(von);
        z.paare.bis[0] = QString::fromLatin1(bis);
        auto r = SpeicherePlanzeile(*s, z, false);
        ASSERT_TRUE(r) << r.fehler().toStdString();
    }
    QVariant personalSpalte(const char* name) {
        return wert(QStringLiteral("SELECT %1 FROM datei_personal_datum WHERE Personal_Nr = 7").arg(QLatin1String(name)));
    }
    void montagBisFreitag(const char* von, const char* bis) {
        for (const char* t : {"1-Montag", "2-Dienstag", "3-Mittwoch", "4-Donnerstag", "5-Freitag"}) tag(t, von, bis);
    }
};

TEST_F(Plan, FuenfTageAchtEinhalbStunden) {
    montagBisFreitag("08:00", "16:30");
    const auto r = BerechneWochenplan(*s);
    ASSERT_TRUE(r) << r.fehler().toStdString();
    EXPECT_EQ(r->minuten, 5 * 510);
    EXPECT_EQ(r->tage, 5);
    EXPECT_EQ(r->stunden.toString(','), "8,5000");
    EXPECT_DOUBLE_EQ(personalSpalte("AverageArbeitszeit").toDouble(), 8.5);
    EXPECT_EQ(personalSpalte("ArbeitstageProWoche").toInt(), 5);
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_arbeitszeit WHERE summetagnr = 510 AND anzahltage = 1")).toInt(), 5);
    // The Session's row follows.
    EXPECT_EQ(s->personal()->ArbeitstageProWoche, 5);
}

TEST_F(Plan, LeererSamstagZaehltMit) {
    montagBisFreitag("08:00", "16:00");
    tag("6-Samstag");
    const auto r = BerechneWochenplan(*s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->stunden.toString(','), "6,6667");  // 2400 / 6 / 60
    EXPECT_EQ(r->tage, 6);
}

TEST_F(Plan, OhneZeilenNull) {
    const auto r = BerechneWochenplan(*s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tage, 0);
    EXPECT_TRUE(r->stunden.isZero());
    EXPECT_EQ(personalSpalte("ArbeitstageProWoche").toInt(), 0);
}

TEST_F(Plan, NachtUndTagesende) {
    tag("1-Montag", "22:00", "06:00");
    tag("2-Dienstag", "16:00", "24:00");
    const auto r = BerechneWochenplan(*s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->minuten, 480 + 480);
}

TEST_F(Plan, TageHinzufuegen) {
    tag("1-Montag", "07:00", "15:00");
    const auto r = FuegeWochentageHinzu(*s, {1, 3, 5}, QStringLiteral("08:00"), QStringLiteral("12:00"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tage, 3);
    // Monday keeps its own times.
    EXPECT_EQ(wert(QStringLiteral("SELECT von1 FROM datei_arbeitszeit WHERE tag_Nr = '1-Montag'")).toString(),
              QStringLiteral("07:00"));
    EXPECT_EQ(wert(QStringLiteral("SELECT bis1 FROM datei_arbeitszeit WHERE tag_Nr = '5-Freitag'")).toString(),
              QStringLiteral("12:00"));
}

TEST_F(Plan, UngespeichertePersonaldatenBleiben) {
    Planzeile z;
    z.tag_Nr = QStringLiteral("1-Montag");
    const auto r = SpeicherePlanzeile(*s, z, true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), PersonalNichtGespeichertText());
    EXPECT_EQ(anzahl(QStringLiteral("datei_arbeitszeit")), 0);
    s->setzePersonal(0);
    const auto ohne = SpeicherePlanzeile(*s, z, false);
    ASSERT_FALSE(ohne);
    EXPECT_EQ(ohne.fehler(), KeinePersonalnummerText());
}

TEST_F(Plan, Loeschen) {
    montagBisFreitag("08:00", "16:30");
    const auto zeilen = LadeWochenplan(*s);
    ASSERT_EQ(zeilen.size(), 5u);
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(LoescheWochentag(*s, zeilen[0].rowid));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Soll der Eintrag 1-Montag wirklich gelöscht werden ?"));
    EXPECT_EQ(anzahl(QStringLiteral("datei_arbeitszeit")), 4);
    dialogs.queueButton(Button::No);
    EXPECT_FALSE(LoescheWochenplan(*s));
    EXPECT_EQ(anzahl(QStringLiteral("datei_arbeitszeit")), 4);
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(LoescheWochenplan(*s));
    EXPECT_EQ(anzahl(QStringLiteral("datei_arbeitszeit")), 0);
    loescheAbfrage(QStringLiteral("deletezeitenan.sql"));
    dialogs.queueButton(Button::Yes);
    EXPECT_FALSE(LoescheWochenplan(*s));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("deletezeitenan.sql fehlerhaft"));
}

}  // namespace
