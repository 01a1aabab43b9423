#include <gtest/gtest.h>

#include "documents/statistik.h"
#include "dokumenttest.h"

namespace {

class Statistik : public dokumenttest::DokumentTest {
protected:
    // 12 payrolls in 2025, 30 over the three years 2023 to 2025, 25,00 a
    // payroll, 125 minutes worked.
    void daten() {
        einfuegen("mandant", {{QStringLiteral("Mandanten_Nr"), 1},
                              {QStringLiteral("TimeSumme"), 125},
                              {QStringLiteral("TimeStart"), QStringLiteral("2023-01-02")},
                              {QStringLiteral("kostenproabrechnung"), QStringLiteral("25.00")}});
        for (int monat = 1; monat <= 12; ++monat) lohn(7, 2025, monat, {});
        for (int monat = 1; monat <= 12; ++monat) lohn(7, 2024, monat, {});
        for (int monat = 1; monat <= 6; ++monat) lohn(7, 2023, monat, {});
    }
};

TEST_F(Statistik, JahrGesamtUndArbeitszeit) {
    daten();
    documents::Statistikanzeige a;
    documents::Label343Click(*s, 2025, a);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(a.LabelTimeStampStunden, QStringLiteral("2"));
    EXPECT_EQ(a.LabelTimeStampMinuten, QStringLiteral("5"));
    EXPECT_EQ(a.TimeStart, QStringLiteral("02.01.2023"));
    EXPECT_EQ(a.StatistikAnzahlJahr, QStringLiteral("12"));
    EXPECT_EQ(a.StatistikSteuerberaterKostenJahr, QStringLiteral("300"));
    EXPECT_EQ(a.StatistikGespartWurden, QStringLiteral("130"));
    EXPECT_EQ(a.StatistikAnzahlJahre, QStringLiteral("3"));
    EXPECT_EQ(a.StatistikAnzahlJahrBeginn, QStringLiteral("30"));
    EXPECT_EQ(a.StatistikSteuerberaterKostenJahrBeginn, QStringLiteral("750"));
    EXPECT_EQ(a.StatistikGespartWurdenBeginn, QStringLiteral("240"));
}

TEST_F(Statistik, FehlendeAbfrageLaesstDieFolgendenUnberechnet) {
    daten();
    loescheAbfrage(QStringLiteral("statistik_AnzahlAbrechnungenJahre.sql"));
    documents::Statistikanzeige a;
    documents::Label343Click(*s, 2025, a);
    EXPECT_EQ(dialogs.letzteMeldung(),
              installation.queryFolder() + QStringLiteral("/statistik_AnzahlAbrechnungenJahre.sql wurde nicht gefunden !"));
    EXPECT_EQ(a.StatistikAnzahlJahr, QStringLiteral("12"));
    EXPECT_EQ(a.StatistikGespartWurden, QStringLiteral("130"));
    EXPECT_EQ(a.StatistikAnzahlJahre, QStringLiteral("nicht berechnet"));
    EXPECT_EQ(a.StatistikAnzahlJahrBeginn, QStringLiteral("nicht berechnet"));
}

TEST_F(Statistik, FehlerhafteAbfrage) {
    daten();
    schreibeAbfrage(QStringLiteral("statistik_AnzahlAbrechnungenJahr.sql"), "SELECT * FROM gibtsnicht");
    documents::Statistikanzeige a;
    documents::Label343Click(*s, 2025, a);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    EXPECT_EQ(a.StatistikAnzahlJahr, QStringLiteral("nicht berechnet"));
    EXPECT_EQ(a.LabelTimeStampStunden, QStringLiteral("2"));
}

}  // namespace
