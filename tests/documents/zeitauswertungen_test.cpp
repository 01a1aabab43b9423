// The time account in its three ranges, the absence, leave and sick-day
// overviews, the year lists by employee and the day counts per month, read
// back from their pages with the totals summed by hand.

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include "documents/zeitauswertungen.h"
#include "dokumenttest.h"

namespace {

using dokumenttest::PdfText;

class Zeitauswertungen : public dokumenttest::ListenTest {
protected:
    void SetUp() override {
        ListenTest::SetUp();
        if (HasFatalFailure()) return;
        arbeitnehmer(8, QStringLiteral("Adler"), QStringLiteral("Anna"));
    }
    void tag(qint64 abrechnung, const char* datum, const char* stunden, const char* von = "08:00", const char* bis = "16:30") {
        einfuegen("datei_arbeitszeit_position", {{QStringLiteral("abrechnungs_nr"), abrechnung},
                                                 {QStringLiteral("datum"), QString::fromLatin1(datum)},
                                                 {QStringLiteral("tag"), QStringLiteral("Mo")},
                                                 {QStringLiteral("von1"), QString::fromLatin1(von)},
                                                 {QStringLiteral("bis1"), QString::fromLatin1(bis)},
                                                 {QStringLiteral("summetagnr"), QString::fromLatin1(stunden)}});
    }
    void fehlzeit(qint64 personal, const char* von, const char* bis, int art, int lohnart, int tage,
                  const char* unterbrechung = "Nein") {
        static int nummer = 0;
        // The text of the kind of absence, as the absence dialog stores it.
        static const QHash<int, QString> texte{{1, QStringLiteral("Urlaub")},
                                               {2, QStringLiteral("Krankheit mit Entgeltfortzahlung")},
                                               {41, QStringLiteral("Krankengeld")},
                                               {52, QStringLiteral("Elternzeit")},
                                               {215, QStringLiteral("Urlaubstage")}};
        einfuegen("datei_fehlzeiten", {{QStringLiteral("Mandanten_Nr"), 1},
                                       {QStringLiteral("Personal_Nr"), personal},
                                       {QStringLiteral("Position_Nr"), ++nummer},
                                       {QStringLiteral("FehlzeitVon"), QString::fromLatin1(von)},
                                       {QStringLiteral("FehlzeitBis"), QString::fromLatin1(bis)},
                                       {QStringLiteral("Art"), art},
                                       {QStringLiteral("Lohnart_Nr"), lohnart},
                                       {QStringLiteral("AnzahlTage"), tage},
                                       {QStringLiteral("AnzahlTage_SV"), tage},
                                       {QStringLiteral("Bezeichnung"), texte.value(art)},
                                       {QStringLiteral("Unterbrechung"), QString::fromLatin1(unterbrechung)}});
    }
};

TEST_F(Zeitauswertungen, ZeitraumBeginntAmVortag) {
    EXPECT_EQ(documents::ZeitkontoZeitraumVon(QDate(2025, 3, 1)), QDate(2025, 2, 28));
    EXPECT_EQ(documents::ZeitkontoZeitraumVon(QDate(2024, 3, 1)), QDate(2024, 2, 29));
    EXPECT_EQ(documents::ZeitkontoZeitraumVon(QDate(2025, 1, 1)), QDate(2024, 12, 31));
}

TEST_F(Zeitauswertungen, ZeitkontoMonatJahrUndZeitraum) {
    const qint64 feb = lohn(7, 2025, 2, {{1000, "3000.00"}},
                            {{QStringLiteral("Sollstunden"), 160}, {QStringLiteral("Arbeitsstunden"), 17},
                             {QStringLiteral("Zeitkonto_AbMonat"), -143}});
    const qint64 mrz = lohn(7, 2025, 3, {{1000, "3000.00"}},
                            {{QStringLiteral("Sollstunden"), 168}, {QStringLiteral("Arbeitsstunden"), 16.25},
                             {QStringLiteral("Zeitkonto_AbMonat"), -294.75}});
    tag(feb, "2025-02-27", "8.50");
    tag(feb, "2025-02-28", "8.50");
    tag(mrz, "2025-03-03", "8.25", "07:30", "15:45");
    tag(mrz, "2025-03-31", "8.00");
    exec(QStringLiteral("UPDATE mandant_datum SET MandantenKey = 'MK1'"));
    auto u = umgebung();
    struct Fall {
        const char* name;
        bool jahr, zeitraum;
        QDate von, bis;
        const char* summe;   // hours summed by hand
        const char* fehlt;   // a day that must not be listed
    };
    for (const Fall& f : {
             // The month of the current payroll (March), not the period's.
             Fall{"monat", false, false, QDate(2025, 2, 1), QDate(2025, 2, 28), "16,25", "27.02.2025"},
             Fall{"jahr", true, false, QDate(2025, 3, 1), QDate(2025, 3, 31), "33,25", ""},
             // 28.02. to 03.03.: the day before the From date is left out.
             Fall{"zeitraum", false, true, QDate(2025, 2, 28), QDate(2025, 3, 3), "16,75", "27.02.2025"},
             // With "Jahr" ticked the year wins over the range.
             Fall{"jahr_vor_zeitraum", true, true, QDate(2025, 2, 28), QDate(2025, 3, 3), "33,25", ""}}) {
        SCOPED_TRACE(f.name);
        s->setzeAbrechnung(mrz);
        bool zeitraum = f.zeitraum;
        documents::SpeedButton9Click(u, f.von, f.bis, f.jahr, zeitraum);
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
        EXPECT_FALSE(zeitraum);
        const QString t = text();
        EXPECT_TRUE(t.contains(QStringLiteral("Summe aller erfassten Stunden"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromLatin1(f.summe))) << t.toStdString();
        if (*f.fehlt) EXPECT_FALSE(t.contains(QString::fromLatin1(f.fehlt))) << t.toStdString();
    }
    s->setzeAbrechnung(mrz);
    bool zeitraum = false;
    documents::SpeedButton9Click(u, QDate(2025, 3, 1), QDate(2025, 3, 31), false, zeitraum);
    const QString t = text();
    for (const char* erwartet : {"Zeitkonto", "7 Muster", "Abrechnung 3/2025", "07:30 - 15:45", "168,00", "-151,75", "-294,75"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << t.toStdString();
    bild("zeitkonto");
}

TEST_F(Zeitauswertungen, ZeitkontoFehlerBehaltenDenZeitraum) {
    auto u = umgebung();
    // The month file missing: told, and the range file still runs.
    loescheAbfrage(QStringLiteral("zeitkonto.sql"));
    bool zeitraum = true;
    documents::SpeedButton9Click(u, QDate(2025, 3, 1), QDate(2025, 3, 31), false, zeitraum);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().front().text,
              s->abfragen().pfad(QStringLiteral("zeitkonto.sql")) + QStringLiteral(" wurde nicht gefunden"));
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_FALSE(zeitraum);
    // A failing query leaves the switch for the next run.
    schreibeAbfrage(QStringLiteral("zeitkonto_zeitraum.sql"), "SELECT * FROM gibt_es_nicht");
    zeitraum = true;
    druck.aufrufe.clear();
    documents::SpeedButton9Click(u, QDate(2025, 3, 1), QDate(2025, 3, 31), false, zeitraum);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    EXPECT_TRUE(druck.aufrufe.isEmpty());
    EXPECT_TRUE(zeitraum);
}

TEST_F(Zeitauswertungen, FehlzeitenUrlaubUndKranktage) {
    fehlzeit(7, "2025-02-24", "2025-03-04", 1, 8912, 7);   // leave into March
    fehlzeit(7, "2025-03-17", "2025-03-18", 2, 8910, 2);   // sick
    fehlzeit(8, "2025-03-10", "2025-03-14", 1, 8912, 5);   // leave
    fehlzeit(8, "2025-06-02", "2025-06-06", 215, 8913, 5); // leave in June
    fehlzeit(8, "2025-04-01", "2025-04-11", 41, 8922, 9);  // sickness benefit in April
    auto u = umgebung();

    documents::Label190Click(u, QDate(2025, 3, 1), QDate(2025, 3, 31));
    QString t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("Fehlzeitenübersicht"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("01.03.2025 - 31.03.2025")));
    // 7 + 2 + 5 days touch March; April and June do not.
    EXPECT_TRUE(t.contains(QStringLiteral("Krankheit mit Entgeltfortzahlung"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("02.06.2025")));
    EXPECT_FALSE(t.contains(QStringLiteral("Krankengeld")));
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Gesamt\\s+14\\b")))) << t.toStdString();
    bild("fehlzeitenuebersicht");

    struct Fall {
        const char* name;
        documents::Fehlzeitenliste liste;
        bool jahr;
        const char* vorlage;
        const char* gesamt;
        const char* kopf;
    };
    for (const Fall& f : {Fall{"urlaub_monat", documents::Fehlzeitenliste::Urlaub, false, "urlaubsuebersicht", "12", "3/2025"},
                          Fall{"urlaub_jahr", documents::Fehlzeitenliste::Urlaub, true, "urlaubsuebersicht", "17", "2025"},
                          Fall{"krank_monat", documents::Fehlzeitenliste::Kranktage, false, "kranktageuebersicht", "2", "3/2025"},
                          Fall{"krank_jahr", documents::Fehlzeitenliste::Kranktage, true, "kranktageuebersicht", "11", "2025"}}) {
        SCOPED_TRACE(f.name);
        documents::DruckeFehlzeitenliste(u, f.liste, QDate(2025, 3, 1), f.jahr);
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
        EXPECT_EQ(druck.vorlage, QString::fromLatin1(f.vorlage));
        t = text();
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Gesamt\\s+") + QLatin1String(f.gesamt) + QStringLiteral("\\b"))))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromLatin1(f.kopf)));
    }
    bild("kranktageuebersicht");

    // A missing month file is told; its load then fails.
    loescheAbfrage(QStringLiteral("urlaubszeiten.sql"));
    documents::DruckeFehlzeitenliste(u, documents::Fehlzeitenliste::Urlaub, QDate(2025, 3, 1), false);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text,
              s->abfragen().pfad(QStringLiteral("urlaubszeiten.sql")) + QStringLiteral(" wurde nicht gefunden !"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    // A missing absence file ends the overview.
    loescheAbfrage(QStringLiteral("fehlzeiten.sql"));
    druck.aufrufe.clear();
    documents::Label190Click(u, QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_EQ(dialogs.letzteMeldung(), s->abfragen().pfad(QStringLiteral("fehlzeiten.sql")) + QStringLiteral(" wurde nicht gefunden"));
    EXPECT_TRUE(druck.aufrufe.isEmpty());
}

TEST_F(Zeitauswertungen, JahreslistenUndTage) {
    lohn(7, 2025, 3, {{1000, "3000.00"}, {8910, "0"}, {8912, "0"}}, {{QStringLiteral("SV_Tage"), 30}, {QStringLiteral("LSt_Tage"), 31}});
    lohn(7, 2025, 4, {{1000, "3000.00"}, {8912, "0"}}, {{QStringLiteral("SV_Tage"), 30}, {QStringLiteral("LSt_Tage"), 30}});
    lohn(8, 2025, 3, {{1000, "2000.00"}}, {{QStringLiteral("SV_Tage"), 30}, {QStringLiteral("LSt_Tage"), 31}});
    // Days as the payroll writes them: the count in Stunden_Tage_Stueck.
    exec(QStringLiteral("UPDATE datei_position SET Stunden_Tage_Stueck = 2 WHERE Lohnart_Nr = 8910"));
    exec(QStringLiteral("UPDATE datei_position SET Stunden_Tage_Stueck = 3 WHERE Lohnart_Nr = 8912"));
    fehlzeit(7, "2025-05-05", "2025-06-20", 41, 8922, 47, "Ja");
    fehlzeit(8, "2024-12-01", "2025-01-10", 52, 8926, 41, "Ja");
    fehlzeit(8, "2025-03-10", "2025-03-14", 1, 8912, 5);
    auto u = umgebung();

    documents::DruckeJahresliste(u, documents::Jahresliste::Fehltage, 2025);
    QString t = text();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    // Employee 7: 2 sick days and 3 + 3 leave days = 8; SV days 60, tax days 61.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Fehltage\\s+8,0")))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("SV-Tage\\s+60")))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("LSt-Tage\\s+61")))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("keine Fehltage")));  // employee 8
    bild("lohnjournal_nach_fehltage");

    documents::DruckeJahresliste(u, documents::Jahresliste::Unterbrechungen, 2025);
    t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("05.05.2025"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("01.12.2024")));  // touches 2025
    EXPECT_FALSE(t.contains(QStringLiteral("10.03.2025")));  // no interruption

    documents::Label204Click(u, 2025, 3, false, true);
    t = text();
    // March: employee 7 with 2 + 3 days.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Gesamt\\s+5,0")))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Gehalt")));
    documents::Label204Click(u, 2025, 3, true, true);
    EXPECT_TRUE(text().contains(QRegularExpression(QStringLiteral("Gesamt\\s+8,0"))));
    // Only the current employee, who is not 7.
    s->setzePersonal(8);
    documents::Label204Click(u, 2025, 3, true, false);
    EXPECT_FALSE(text().contains(QStringLiteral("Muster")));

    // A failing query still shows the list, without rows.
    schreibeAbfrage(QStringLiteral("lohnjournal_nach_fehltage.sql"), "SELECT * FROM gibt_es_nicht");
    druck.aufrufe.clear();
    documents::DruckeJahresliste(u, documents::Jahresliste::Fehltage, 2025);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("temp erzeugen Fehler"));
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Vorschau")});
    QFile::remove(installation.templateFolder() + QStringLiteral("/lohnjournal_arbeitnehmer_monat_tage.xml"));
    documents::Label204Click(u, 2025, 3, true, true);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("lohnjournal_arbeitnehmer_monat_tage.fr3 konnte nicht geladen werden!"));
}

}  // namespace
