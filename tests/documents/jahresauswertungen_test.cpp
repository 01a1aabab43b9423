// The annual cost per workplace, the minimum-wage list, the employees without
// a payroll and the earnings survey, read back from their pages with the
// totals summed by hand.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "documents/jahresauswertungen.h"
#include "dokumenttest.h"

namespace {

using dokumenttest::PdfText;

class Jahresauswertungen : public dokumenttest::ListenTest {
protected:
    void SetUp() override {
        ListenTest::SetUp();
        if (HasFatalFailure()) return;
        arbeitnehmer(8, QStringLiteral("Adler"), QStringLiteral("Anna"));
    }
    static bool zeile(const QString& t, const QString& muster) {
        return t.contains(QRegularExpression(muster));
    }
};

TEST_F(Jahresauswertungen, JahreskostenProArbeitsplatz) {
    for (int monat : {1, 2})
        lohn(7, 2025, monat, {{1000, "3000.00"}, {90000, "3000.00"}, {92500, "615.75"}, {90500, "0.00"}});
    lohn(8, 2025, 1, {{90000, "556.00"}, {92500, "172.36"}, {90500, "11.12"}});
    lohn(8, 2025, 2, {{90000, "999.00"}}, {{QStringLiteral("AbTyp"), QStringLiteral("alt")}});
    lohn(8, 2024, 12, {{90000, "556.00"}});
    auto u = umgebung();
    documents::Label535Click(u, QString());  // empty: 2025
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    const QString t = text();
    // 7: 2 × 3,000.00 + 2 × 615.75 = 7,231.50; 8: 556.00 + 172.36 + 11.12 = 739.48; together 7,970.98.
    EXPECT_TRUE(zeile(t, QStringLiteral("Muster, Max\\s+2\\s+6\\.000,00\\s+1\\.231,50\\s+0,00\\s+7\\.231,50"))) << t.toStdString();
    EXPECT_TRUE(zeile(t, QStringLiteral("Adler, Anna\\s+1\\s+556,00\\s+172,36\\s+11,12\\s+739,48"))) << t.toStdString();
    EXPECT_TRUE(zeile(t, QStringLiteral("Summe\\s+6\\.556,00\\s+1\\.403,86\\s+11,12\\s+7\\.970,98"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Jahr 2025")));
    bild("jahreskosten");

    // As a PDF file when asked for.
    schalter.PDFModus = true;
    druck.aufrufe.clear();
    documents::Label535Click(u, QStringLiteral("2025"));
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("PDF:pdf/Jahreskosten.pdf")});
    EXPECT_TRUE(QFile::exists(s->programmOrdner() + QStringLiteral("/pdf/Jahreskosten.pdf")));
    schalter.PDFModus = false;

    // A failing query still shows the template; a missing file ends the run.
    schreibeAbfrage(QStringLiteral("jahreskosten.sql"), "SELECT * FROM gibt_es_nicht");
    druck.aufrufe.clear();
    documents::Label535Click(u, QStringLiteral("2025"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Jahreskosten Auswertung TempTable Fehler"));
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Vorschau")});
    loescheAbfrage(QStringLiteral("jahreskosten.sql"));
    druck.aufrufe.clear();
    documents::Label535Click(u, QStringLiteral("2025"));
    EXPECT_EQ(dialogs.letzteMeldung(), s->abfragen().pfad(QStringLiteral("jahreskosten.sql")) + QStringLiteral(" nicht gefunden !"));
    EXPECT_TRUE(druck.aufrufe.isEmpty());
    schreibeAbfrage(QStringLiteral("jahreskosten.sql"), "SELECT 1 AS Personal_Nr");
    QFile::remove(installation.templateFolder() + QStringLiteral("/jahreskosten.xml"));
    documents::Label535Click(u, QStringLiteral("2025"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte den Report Jahreskosten nicht laden"));
}

TEST_F(Jahresauswertungen, Mindestlohnliste) {
    // The minimum wage from 1 January 2025 (MiLoV4, 12,82 EUR per hour).
    rechen(QDate(2025, 1, 1), QStringLiteral("18.6"));
    exec(QStringLiteral("UPDATE datei_rechen SET Mindestlohn = 12.82 WHERE Gueltig_Ab = '2025-01-01'"));
    // 2,200.00 / 160 = 13.75; 556.00 / 45 = 12.355… → 12.36, below 12.82; 8 without hours.
    lohn(7, 2025, 3, {{90000, "2200.00"}}, {{QStringLiteral("Arbeitsstunden"), 160}});
    lohn(8, 2025, 3, {{90000, "556.00"}}, {{QStringLiteral("Arbeitsstunden"), 45}});
    lohn(8, 2025, 2, {{90000, "100.00"}}, {{QStringLiteral("Arbeitsstunden"), 1}});
    auto u = umgebung();
    documents::Label147Click(u, QDate(2025, 3, 1));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Mindestlohnliste drucken, Monat :01.03.2025")));
    const QString t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("Monat 3/2025"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Mindestlohn je Stunde: 12,82 EUR"))) << t.toStdString();
    EXPECT_TRUE(zeile(t, QStringLiteral("Muster, Max\\s+2\\.200,00\\s+160,00\\s+13,75\\n"))) << t.toStdString();
    EXPECT_TRUE(zeile(t, QStringLiteral("Adler, Anna\\s+556,00\\s+45,00\\s+12,36\\s+unter Mindestlohn"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("100,00")));
    bild("mindestlohn");
    schreibeAbfrage(QStringLiteral("mindestlohn_eur.sql"),
                    "SELECT * FROM gibt_es_nicht WHERE :ParameterMandantenKey = :ParameterMandantenNummer "
                    "AND :ParameterJahr1 = :ParameterMonat1");
    documents::Label147Click(u, QDate(2025, 3, 1));
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Fehler in der SQL Abfrage: "))) << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("gibt_es_nicht")));
}

TEST_F(Jahresauswertungen, OhneAbrechnung) {
    arbeitnehmer(9, QStringLiteral("Zorn"), QStringLiteral("Zoe"), {{QStringLiteral("Austritt"), QStringLiteral("2025-02-28")}});
    arbeitnehmer(10, QStringLiteral("Neu"), QStringLiteral("Nele"), {{QStringLiteral("Eintritt"), QStringLiteral("2025-04-01")}});
    lohn(7, 2025, 3, {{90000, "3000.00"}});
    // A replaced payroll is none.
    lohn(8, 2025, 3, {{90000, "556.00"}}, {{QStringLiteral("AbTyp"), QStringLiteral("alt")}});
    auto u = umgebung();
    documents::Label384Click(u, QDate(2025, 3, 1));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Arbeitnehmer ohne Abrechnung im Monat :3/2025")));
    const QString t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("Monat 3 / 2025"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Adler, Anna")));
    EXPECT_FALSE(t.contains(QStringLiteral("Muster")));  // has a payroll
    EXPECT_FALSE(t.contains(QStringLiteral("Zorn")));    // left before March
    EXPECT_FALSE(t.contains(QStringLiteral("Neu,")));    // enters after March
    EXPECT_TRUE(zeile(t, QStringLiteral("Anzahl:\\s+1\\b"))) << t.toStdString();
    bild("ohneabrechnung");

    lohn(8, 2025, 3, {{90000, "556.00"}});
    druck.aufrufe.clear();
    documents::Label384Click(u, QDate(2025, 3, 1));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Alle Abrechnungen sind erstellt."));
    EXPECT_TRUE(druck.aufrufe.isEmpty());
    schreibeAbfrage(QStringLiteral("ohneabrechnung.sql"), "SELECT * FROM gibt_es_nicht");
    documents::Label384Click(u, QDate(2025, 3, 1));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("ohneabrechnung.sql fehlerhaft"));
    EXPECT_EQ(dialogs.shown().back().kind, core::MessageKind::Information);
}

TEST_F(Jahresauswertungen, BetriebsangabenSindDieKennziffern) {
    EXPECT_EQ(documents::Betriebsangaben({QStringLiteral("1 = Branchentarifvertrag"), QStringLiteral("0 = Nein"),
                                          QStringLiteral("0 = Nein"), QStringLiteral("1 = Ja"), QStringLiteral("0 = Nein"),
                                          QStringLiteral("0 = Nein")}),
              (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                           QStringLiteral("0"), QStringLiteral("0")}));
}

TEST_F(Jahresauswertungen, Verdiensterhebung) {
    exec(QStringLiteral("UPDATE datei_personal_datum SET Geschlecht = 'M', T2010 = '43104' WHERE Personal_Nr = 7"));
    for (int monat : {1, 2, 3})
        lohn(7, 2025, monat, {{90000, "3000.00"}, {90002, "2900.00"}, {90004, "3000.00"}},
             {{QStringLiteral("Arbeitsstunden"), 160}});
    lohn(8, 2025, 2, {{90000, "556.00"}, {90004, "556.00"}}, {{QStringLiteral("Arbeitsstunden"), 45}});
    lohn(8, 2025, 4, {{90000, "556.00"}}, {{QStringLiteral("Arbeitsstunden"), 45}});
    auto u = umgebung();
    documents::Label559Click(u, QDate(2025, 1, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    QString t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("1/2025 bis 3/2025"))) << t.toStdString();
    // 7: 3 × 160 hours and 3 × 3,000.00; 8 only February; April is out of range.
    EXPECT_TRUE(zeile(t, QStringLiteral("Muster, Max.*43104.*480,00\\s+9\\.000,00\\s+8\\.700,00\\s+9\\.000,00"))) << t.toStdString();
    EXPECT_TRUE(zeile(t, QStringLiteral("Summe\\s+525,00\\s+9\\.556,00\\s+8\\.700,00\\s+9\\.556,00"))) << t.toStdString();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Verdiensterhebung drucken, Zeitraum :01.01.2025-31.03.2025")));
    bild("verdiensterhebung");

    // The export report with the first entries: "1" and five times "0".
    int gefragt = 0;
    const auto angaben = [&gefragt] {
        ++gefragt;
        return QStringList{QStringLiteral("1 = Branchentarifvertrag"), QStringLiteral("0 = Nein"), QStringLiteral("0 = Nein"),
                           QStringLiteral("0 = Nein"), QStringLiteral("0 = Nein"), QStringLiteral("0 = Nein")};
    };
    documents::Label565Click(u, QDate(2025, 1, 1), QDate(2025, 3, 31), angaben);
    EXPECT_EQ(gefragt, 1);
    t = text();
    EXPECT_TRUE(t.contains(QStringLiteral("Tarifbindung 1;"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("sonstige Gründe 0"))) << t.toStdString();
    bild("verdiensterhebung_export");

    // Across a year end: the message, and no dialog.
    druck.aufrufe.clear();
    documents::Label565Click(u, QDate(2024, 11, 1), QDate(2025, 2, 28), angaben);
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Die Abfrage ist nicht möglich. Das Jahr vom Zeitraum von / bis muss gleich sein."));
    EXPECT_EQ(gefragt, 1);
    EXPECT_TRUE(druck.aufrufe.isEmpty());
    loescheAbfrage(QStringLiteral("verdiensterhebung.sql"));
    documents::Label559Click(u, QDate(2025, 1, 1), QDate(2025, 3, 31));
    EXPECT_EQ(dialogs.letzteMeldung(),
              s->abfragen().pfad(QStringLiteral("verdiensterhebung.sql")) + QStringLiteral(" wurde nicht gefunden"));
}

}  // namespace
