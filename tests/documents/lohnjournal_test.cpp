#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "documents/csvdatei.h"
#include "documents/lohnjournal.h"
#include "dokumenttest.h"

namespace {

using documents::Journalauswahl;
using dokumenttest::PdfSeiten;
using dokumenttest::PdfText;

class Lohnjournal : public dokumenttest::DokumentTest {
protected:
    // Two payrolls of March 2025 and one of February; the March sums by hand:
    // gross 3000.00 + 2345.67 = 5345.67, wage tax 437.91 + 251.08 = 688.99,
    // church tax 26.27 + 8.76 + 20.08 = 55.11, net and payout 1898.56 + 1612.42 = 3510.98.
    void monat() {
        arbeitnehmer(8, QStringLiteral("Müller"), QStringLiteral("Anna"));
        lohn(7, 2025, 3,
             {{1000, "3000.00"}, {90000, "3000.00"}, {90002, "3000.00"}, {90004, "3000.00"}, {90100, "437.91"},
              {90102, "0"}, {90111, "26.27"}, {90131, "8.76"}, {92000, "219.00"}, {92061, "37.50"},
              {92004, "54.00"}, {92008, "39.00"}, {92012, "279.00"}, {92500, "620.45"}, {92600, "1898.56"},
              {99500, "1898.56"}});
        lohn(8, 2025, 3,
             {{90000, "2345.67"}, {90002, "2345.67"}, {90100, "251.08"}, {90111, "20.08"}, {92000, "171.23"},
              {92004, "42.22"}, {92008, "30.49"}, {92012, "218.15"}, {92500, "486.10"}, {92600, "1612.42"},
              {99500, "1612.42"}, {25100, "50.00"}, {25101, "25.50"}});
        lohn(7, 2025, 2, {{90000, "9999.99"}, {92600, "8888.88"}});
    }
    Journalauswahl maerz() const { return {QDate(2025, 3, 1), QDate(2025, 3, 31), {}, false, false}; }
    QString pdf() const { return s->programmOrdner() + QStringLiteral("/pdf/Lohnjournal.pdf"); }
    QString csv() const { return s->programmOrdner() + QStringLiteral("/lohnjournal_export.csv"); }
    QByteArray lies(const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Lohnjournal, PdfEinesMonatsTraegtDieGespeichertenSummen) {
    monat();
    schalter.PDFModus = true;
    auto u = umgebung();
    documents::SpeedButton44Click(u, maerz());
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    ASSERT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("PDF:pdf/Lohnjournal.pdf")});
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Journal drucken, Zeitraum :01.03.2025-31.03.2025")});
    const QString text = PdfText(pdf());
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(PdfSeiten(text), 1);
    for (const char* erwartet : {"Lohnjournal", "Zeitraum: 3/2025 bis 3/2025", "Bau GmbH", "Muster, Max",
                                 "Müller, Anna", "03/2025", "5.345,67", "688,99", "55,11", "3.510,98",
                                 "1.106,55", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    // February's payroll is not in the March journal.
    EXPECT_FALSE(text.contains(QStringLiteral("9.999,99")));
}

TEST_F(Lohnjournal, LeererMonatGibtEineSeiteMitNullsummen) {
    monat();
    schalter.PDFModus = true;
    auto u = umgebung();
    documents::SpeedButton44Click(u, {QDate(2025, 7, 1), QDate(2025, 7, 31), {}, false, false});
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    const QString text = PdfText(pdf());
    EXPECT_EQ(PdfSeiten(text), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Zeitraum: 7/2025 bis 7/2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("0,00")));
    EXPECT_FALSE(text.contains(QStringLiteral("Muster")));
}

TEST_F(Lohnjournal, VieleArbeitnehmerUeberMehrereSeitenMitGesamtsumme) {
    // 80 employees of 1000.01 to 1000.80: the sum is 80 * 1000 + (1 + … + 80) cents = 80032.40.
    for (int i = 1; i <= 80; ++i) {
        arbeitnehmer(100 + i, QStringLiteral("Name%1").arg(i), QStringLiteral("V"));
        const QByteArray betrag = QStringLiteral("1000.%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        lohn(100 + i, 2025, 3, {{90000, betrag.constData()}, {92600, betrag.constData()}});
    }
    schalter.PDFModus = true;
    auto u = umgebung();
    documents::SpeedButton44Click(u, maerz());
    const QString text = PdfText(pdf());
    const int seiten = PdfSeiten(text);
    EXPECT_GE(seiten, 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %1").arg(seiten)));
    EXPECT_TRUE(text.contains(QStringLiteral("80.032,40")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name1, V")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name80, V")));
    // Every page repeats the column titles.
    EXPECT_EQ(text.count(QStringLiteral("Pers.-Nr.")), seiten);
}

// An explicit PDF request wins over "print at once"; the designer over both.
TEST_F(Lohnjournal, AusgabeNachSchalternUndEinstellungen) {
    struct Fall {
        const char* name;
        bool designer, pdf, sofort;
        const char* aufruf;
    };
    const Fall faelle[] = {
        {"vorschau", false, false, false, "Vorschau"},
        {"sofort_drucken", false, false, true, "Drucken"},
        {"pdf_vor_sofortdruck", false, true, true, "PDF:pdf/Lohnjournal.pdf"},
        {"designer_vor_allem", true, true, true, "Designer"},
    };
    monat();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ausgabe.aufrufe.clear();
        schalter.PDFModus = f.pdf;
        auto u = umgebung();
        u.BerichtDesigner = f.designer;
        u.einstellungen.SofortAusdrucken = f.sofort;
        documents::SpeedButton44Click(u, maerz());
        EXPECT_EQ(ausgabe.aufrufe, QStringList{QString::fromUtf8(f.aufruf)});
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    }
    EXPECT_EQ(documents::WaehleAusgabe(false, true, true), documents::Ausgabeart::Pdf);
}

TEST_F(Lohnjournal, JahresabschlussSchreibtInSeinenOrdner) {
    monat();
    schalter.PDFModus = true;
    schalter.OneStepAktiv = true;
    schalter.OneStepOrdner = s->programmOrdner() + QStringLiteral("/export");
    ASSERT_TRUE(QDir().mkpath(schalter.OneStepOrdner));
    auto u = umgebung();
    documents::SpeedButton44Click(u, maerz());
    EXPECT_TRUE(QFile::exists(schalter.OneStepOrdner + QStringLiteral("/Lohnjournal.pdf")));
}

TEST_F(Lohnjournal, VerschiedeneJahreWerdenAbgelehnt) {
    monat();
    auto u = umgebung();
    documents::SpeedButton44Click(u, {QDate(2024, 12, 1), QDate(2025, 1, 31), {}, false, true});
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Die Abfrage ist nicht möglich. Das Jahr vom Zeitraum von / bis muss gleich sein."));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
    EXPECT_FALSE(QFile::exists(csv()));
}

TEST_F(Lohnjournal, FehlendeAbfragedatei) {
    monat();
    loescheAbfrage(QStringLiteral("lohnjournal_eur.sql"));
    auto u = umgebung();
    documents::SpeedButton44Click(u, maerz());
    EXPECT_EQ(dialogs.letzteMeldung(), installation.queryFolder() + QStringLiteral("/lohnjournal_eur.sql wurde nicht gefunden"));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
}

TEST_F(Lohnjournal, FehlerhafteAbfrageNenntDieDatenbankmeldung) {
    monat();
    schreibeAbfrage(QStringLiteral("lohnjournal_eur.sql"),
                    "SELECT * FROM gibtsnicht WHERE a = :ParameterJahr1 AND b = :ParameterJahr2 AND c = :ParameterMonat1 "
                    "AND d = :ParameterMonat2 AND e = :ParameterMandantenNummer AND f = :ParameterMandantenKey");
    auto u = umgebung();
    documents::SpeedButton44Click(u, maerz());
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Fehler in der SQL Abfrage: ")));
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("gibtsnicht")));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
}

TEST_F(Lohnjournal, FehlerhafteVorlage) {
    monat();
    schreibeVorlage(QStringLiteral("zido_journal.xml"), "<report><band type=\"unbekannt\"/>");
    auto u = umgebung();
    documents::SpeedButton44Click(u, maerz());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Bericht konnte nicht geladen werden."));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
}

TEST_F(Lohnjournal, AbfragedateiNachAuswahl) {
    struct Fall {
        const char* combo;
        bool jahr, export_;
        const char* datei;
    };
    const Fall faelle[] = {
        {"", false, false, "lohnjournal_eur.sql"},
        {"Alle Arbeitnehmer", true, false, "lohnjournal_eur_jahr.sql"},
        {"Nur Aushilfen", false, false, "lohnjournal_auhilfe_eur.sql"},
        {"Nur Aushilfen", true, false, "lohnjournal_auhilfe_eur_jahr.sql"},
        {"Ohne Aushilfen", false, false, "lohnjournal_ohneaushilfe_eur.sql"},
        {"Ohne Aushilfen", true, false, "lohnjournal_ohneaushilfe_eur_jahr.sql"},
        {"Nur Aushilfen", true, true, "lohnjournal_eur_export.sql"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei);
        EXPECT_EQ(documents::JournalAbfragedatei({{}, {}, QString::fromUtf8(f.combo), f.jahr, f.export_}),
                  QString::fromUtf8(f.datei));
    }
    EXPECT_EQ(documents::VonBisText(QDate(2025, 1, 1), QDate(2025, 12, 31)), QStringLiteral("1/2025 bis 12/2025"));
}

TEST_F(Lohnjournal, JahresjournalFasstJeArbeitnehmerZusammen) {
    monat();
    schalter.PDFModus = true;
    auto u = umgebung();
    documents::SpeedButton44Click(u, {QDate(2025, 1, 1), QDate(2025, 12, 31), {}, true, false});
    const QString text = PdfText(pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Zeitraum: 1/2025 bis 12/2025")));
    // Employee 7: February and March in one line, 9999.99 + 3000.00.
    EXPECT_TRUE(text.contains(QStringLiteral("02-03/2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("12.999,99")));
    EXPECT_TRUE(text.contains(QStringLiteral("15.345,66")));
}

TEST_F(Lohnjournal, NurUndOhneAushilfen) {
    monat();
    arbeitnehmer(9, QStringLiteral("Klein"), QStringLiteral("Jo"));
    lohn(9, 2025, 3, {{90000, "538.00"}}, {{QStringLiteral("ArbeiterAngestellter"), QStringLiteral("Aushilfe")}});
    schalter.PDFModus = true;
    auto u = umgebung();
    auto a = maerz();
    a.ComboBox4 = QStringLiteral("Nur Aushilfen");
    documents::SpeedButton44Click(u, a);
    QString text = PdfText(pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Klein, Jo")));
    EXPECT_FALSE(text.contains(QStringLiteral("Muster")));
    a.ComboBox4 = QStringLiteral("Ohne Aushilfen");
    documents::SpeedButton44Click(u, a);
    text = PdfText(pdf());
    EXPECT_FALSE(text.contains(QStringLiteral("Klein, Jo")));
    EXPECT_TRUE(text.contains(QStringLiteral("5.345,67")));
}

TEST_F(Lohnjournal, CsvExportJeAbrechnungEineZeile) {
    monat();
    auto u = umgebung();
    auto a = maerz();
    a.CheckBoxZumExportieren = true;
    a.ComboBox4 = QStringLiteral("Nur Aushilfen");  // the export query wins
    documents::SpeedButton44Click(u, a);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("Öffnen:lohnjournal_export.csv")});
    const QByteArray bytes = lies(csv());
    const QList<QByteArray> zeilen = bytes.split('\n');
    ASSERT_EQ(zeilen.size(), 4) << bytes.toStdString();  // header, two payrolls, empty rest after the last CR LF
    EXPECT_EQ(zeilen[0],
              "Personal;Mon.;Jahr;Name;Vorname;Brutto;Netto;Auszahlung;RV-Brutto;LSt-Brutto;LSt;KiSt;SolZ;"
              "SV_AG_Anteil;KV_AN_Anteil;ZBP_Anteil;PV_AN_Anteil;AV_AN_Anteil;RV_AN_Anteil;W_BAU_AN;W_BAU_AG;"
              "pLStAN;pSolzAN;pKiStAN;pLst2AN;pLStAG;pSolzAG;pKiStAG;pLst2AG;bAV;\r");
    EXPECT_EQ(zeilen[1],
              "7;3;2025;Muster;Max;3000;1898,56;1898,56;3000;3000;437,91;35,03;0;620,45;219;37,5;54;39;279;0;0;"
              "0;0;0;0;0;0;0;0;0;\r");
    EXPECT_EQ(zeilen[2],
              "8;3;2025;M\xFCller;Anna;2345,67;1612,42;1612,42;0;2345,67;251,08;20,08;0;486,1;171,23;0;42,22;30,49;"
              "218,15;0;0;0;0;0;0;0;0;0;0;75,5;\r");
    EXPECT_TRUE(zeilen[3].isEmpty());
}

TEST_F(Lohnjournal, CsvNochOffenImTabellenprogramm) {
    monat();
    // A folder in the file's place cannot be replaced, like a file held open.
    ASSERT_TRUE(QDir().mkpath(csv() + QStringLiteral("/gesperrt")));
    auto u = umgebung();
    auto a = maerz();
    a.CheckBoxZumExportieren = true;
    documents::SpeedButton44Click(u, a);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte die Excel Datei: ") + csv() + QStringLiteral(" nicht öffnen."));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
}

// Every payroll gets its line however many rows the query gives it: one
// without positions, one whose rows are not all in the position table, the last one.
TEST_F(Lohnjournal, CsvVerliertKeineAbrechnung) {
    monat();
    arbeitnehmer(9, QStringLiteral("Klein; \"Jo\""), QStringLiteral("Jo"));
    lohn(9, 2025, 3, {});
    schreibeAbfrage(QStringLiteral("doppelt.sql"),
                    "SELECT a.Abrechnungs_Nr, a.Personal_Nr, 'N' AS Nachname, 'V' AS vorname, a.Abrechnungs_Monat, "
                    "a.Abrechnungs_Jahr, x.Lohnart_Nr, x.BetragEUR FROM datei_abrechnung a "
                    "JOIN datei_position x ON x.Abrechnungs_Nr = a.Abrechnungs_Nr "
                    "WHERE x.Lohnart_Nr = 90000 AND a.Abrechnungs_Monat = 3 ORDER BY a.Personal_Nr");
    auto q = s->abfragen().fuehreAus(QStringLiteral("doppelt.sql"), {});
    ASSERT_TRUE(q);
    const auto teil = documents::BaueJournalCsv(*q);
    EXPECT_TRUE(teil.fehler.isEmpty());
    EXPECT_EQ(teil.zeilen, 2);  // a payroll of 16 positions with one row here still has its line

    auto u = umgebung();
    auto a = maerz();
    a.CheckBoxZumExportieren = true;
    documents::SpeedButton44Click(u, a);
    const QString text = QString::fromLatin1(lies(csv()));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 4);
    EXPECT_TRUE(text.endsWith(QStringLiteral("9;3;2025;\"Klein; \"\"Jo\"\"\";Jo;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n")))
        << text.toStdString();
}

TEST(JournalCsv, FelderBetraegeUndZeichensatz) {
    EXPECT_EQ(documents::CsvFeld(QStringLiteral("Muster")), QStringLiteral("Muster"));
    EXPECT_EQ(documents::CsvFeld(QStringLiteral("A;B")), QStringLiteral("\"A;B\""));
    EXPECT_EQ(documents::CsvFeld(QStringLiteral("Sagt \"Hallo\"")), QStringLiteral("\"Sagt \"\"Hallo\"\"\""));
    EXPECT_EQ(documents::CsvFeld(QStringLiteral("Zeile\r\nzwei")), QStringLiteral("\"Zeile\r\nzwei\""));
    struct Fall {
        const char* betrag;
        const char* text;
    };
    for (const Fall& f : {Fall{"1234.50", "1234,5"}, Fall{"12.00", "12"}, Fall{"0", "0"}, Fall{"0.00", "0"},
                          Fall{"-3.10", "-3,1"}, Fall{"0.05", "0,05"}, Fall{"100", "100"}}) {
        SCOPED_TRACE(f.betrag);
        EXPECT_EQ(documents::BetragKurz(core::Decimal::of(f.betrag)), QString::fromLatin1(f.text));
    }
    EXPECT_EQ(documents::Windows1252(QStringLiteral("Müßig €5 – ok")), QByteArray("M\xFC\xDFig \x80" "5 \x96 ok"));
    EXPECT_EQ(documents::Windows1252(QStringLiteral("Łódź")), QByteArray("?\xF3" "dz"));
}

}  // namespace

namespace {

// The GKV month list: the journal with the switch set, per health insurer,
// printed or previewed, never as PDF; the sums of March by hand: KV 219,00 +
// 171,23 = 390,23 at insurer 200, RV 279,00 + 218,15 = 497,15.
TEST_F(Lohnjournal, GkvMonatslisteJeKrankenkasse) {
    monat();
    exec(QStringLiteral("UPDATE datei_abrechnung SET Krankenkasse_KV = 200"));
    einfuegen("datei_krankenkasse", {{QStringLiteral("Krankenkassen_Nr"), 200},
                                     {QStringLiteral("Krankenkassen_Name1"), QStringLiteral("AOK Bayern")}});
    dokumenttest::AusgabeAlsPdf druck(s->programmOrdner());
    druck.pdf = s->programmOrdner() + QStringLiteral("/gkv.pdf");
    schalter.GKVMonatsliste = true;
    schalter.PDFModus = true;  // a PDF request does not reach this list
    documents::Berichtsumgebung u{*s, druck, schalter};
    documents::SpeedButton44Click(u, maerz());
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_EQ(druck.vorlage, QStringLiteral("meldung_gkv"));
    const QString text = PdfText(druck.pdf);
    for (const char* erwartet : {"GKV Monatsliste", "Krankenkasse 200 AOK Bayern", "390,23", "497,15", "5.345,67"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("9.999,99")));

    QFile::remove(s->abfragen().pfad(QStringLiteral("gkvmeldung_eur.sql")));
    documents::SpeedButton44Click(u, maerz());
    EXPECT_EQ(dialogs.letzteMeldung(),
              s->abfragen().pfad(QStringLiteral("gkvmeldung_eur.sql")) + QStringLiteral(" wurde nicht gefunden"));
}

// "Liste GKV-Monatsmeldung": the switch only for the call, and the list
// printed although the journal's export box is ticked.
TEST_F(Lohnjournal, GkvMonatslisteSetztDenSchalterNurFuerDenAufruf) {
    monat();
    dokumenttest::AusgabeAlsPdf druck(s->programmOrdner());
    druck.pdf = s->programmOrdner() + QStringLiteral("/gkv.pdf");
    documents::Berichtsumgebung u{*s, druck, schalter};
    documents::Journalauswahl a = maerz();
    a.CheckBoxZumExportieren = true;
    documents::GkvMonatsliste(u, a);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(druck.vorlage, QStringLiteral("meldung_gkv"));
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_FALSE(schalter.GKVMonatsliste);
    EXPECT_FALSE(QFileInfo::exists(QDir(s->programmOrdner()).filePath(QStringLiteral("lohnjournal_export.csv"))));
    // A switch set by the caller stays set.
    schalter.GKVMonatsliste = true;
    documents::GkvMonatsliste(u, a);
    EXPECT_TRUE(schalter.GKVMonatsliste);
}

TEST(JournalAbfragedatei, GkvVorExport) {
    documents::Journalauswahl a{QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("Nur Aushilfen"), true, false};
    EXPECT_EQ(documents::JournalAbfragedatei(a, true), QStringLiteral("gkvmeldung_eur.sql"));
    a.CheckBoxZumExportieren = true;
    EXPECT_EQ(documents::JournalAbfragedatei(a, true), QStringLiteral("lohnjournal_eur_export.sql"));
}

}  // namespace
