#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "documents/lohnkonto.h"
#include "dokumenttest.h"

namespace {

using documents::Lohnkontoauswahl;
using dokumenttest::PdfSeiten;
using dokumenttest::PdfText;

class Lohnkonto : public dokumenttest::DokumentTest {
protected:
    // Employee 7 with payrolls in January, March and May 2025 (tax class 1,
    // church tax). Year sums by hand: gross 3 * 3000.00 = 9000.00, wage tax
    // 3 * 437.91 = 1313.73, church tax 3 * 35.03 = 105.09, payout
    // 1898.56 + 1898.56 + 1900.00 = 5697.12.
    void jahr() {
        for (int monat : {1, 3, 5})
            lohn(7, 2025, monat,
                 {{1000, "3000.00"}, {90000, "3000.00"}, {90002, "3000.00"}, {90100, "437.91"}, {90111, "26.27"},
                  {90131, "8.76"}, {92000, "219.00"}, {92500, "620.45"}, {92600, "1898.56"},
                  {99500, monat == 5 ? "1900.00" : "1898.56"}},
                 {{QStringLiteral("Lohnsteuerklasse"), QStringLiteral("1")},
                  {QStringLiteral("Konfession"), QStringLiteral("rk")},
                  {QStringLiteral("SV_Tage"), 30}});
        lohn(7, 2024, 12, {{90000, "7777.77"}});
    }
    Lohnkontoauswahl ganzesJahr() const { return {QDate(2025, 1, 1), QDate(2025, 12, 31), true, false}; }
    QString datei(const QString& name) const { return s->programmOrdner() + QStringLiteral("/PDF Lohnkonto/") + name; }
};

TEST_F(Lohnkonto, PdfDesJahresMitDenPflichtangabenUndSummen) {
    jahr();
    schalter.PDFModus = true;
    auto u = umgebung();
    ASSERT_TRUE(documents::SpeedButton45Click(u, ganzesJahr())) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("PDF:PDF Lohnkonto/Lohnkonto_2025_Muster_7_1.pdf")});
    const QString text = PdfText(datei(QStringLiteral("Lohnkonto_2025_Muster_7_1.pdf")));
    ASSERT_FALSE(text.isEmpty());
    for (const char* erwartet :
         {"Lohnkonto 2025", "Bau GmbH", "Max Muster", "Hauptstraße 5", "80331 München", "Geburtsdatum: 02.03.1985",
          "Steuer-ID: 86095742719", "SV-Nummer: 65020385M012", "Abrechnung 1/2025", "Abrechnung 3/2025",
          "Abrechnung 5/2025", "01.03.2025 – 31.03.2025", "Steuerklasse: 1", "Konfession: rk", "SV-Tage: 30",
          "Jahressummen 2025", "9.000,00", "1.313,73", "105,09", "5.697,12"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("7.777,77")));  // December 2024 belongs to another account
}

TEST_F(Lohnkonto, EintrittImLaufeDesJahres) {
    arbeitnehmer(8, QStringLiteral("Neu"), QStringLiteral("Nina"),
                 {{QStringLiteral("DatumZeit"), QStringLiteral("2025-03-01 08:00:00.000")},
                  {QStringLiteral("Datum"), QStringLiteral("2025-03-01")},
                  {QStringLiteral("Eintritt"), QStringLiteral("2025-03-01")}});
    lohn(8, 2025, 3, {{90000, "1500.00"}, {99500, "1100.00"}});
    s->setzePersonal(8);
    schalter.PDFModus = true;
    auto u = umgebung();
    ASSERT_TRUE(documents::SpeedButton45Click(u, ganzesJahr())) << dialogs.letzteMeldung().toStdString();
    const QString text = PdfText(datei(QStringLiteral("Lohnkonto_2025_Neu_8_1.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("Nina Neu")));
    EXPECT_TRUE(text.contains(QStringLiteral("Eintritt: 01.03.2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.100,00")));
}

TEST_F(Lohnkonto, NurDieMonateDesZeitraums) {
    jahr();
    schalter.PDFModus = true;
    auto u = umgebung();
    ASSERT_TRUE(documents::SpeedButton45Click(u, {QDate(2025, 3, 1), QDate(2025, 5, 31), false, false}));
    const QString text = PdfText(datei(QStringLiteral("Lohnkonto_2025_Muster_7_1.pdf")));
    EXPECT_FALSE(text.contains(QStringLiteral("Abrechnung 1/2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("Abrechnung 3/2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("Abrechnung 5/2025")));
    EXPECT_TRUE(text.contains(QStringLiteral("6.000,00")));
}

TEST_F(Lohnkonto, OhneAbrechnungenImJahrNurEineZeile) {
    jahr();
    auto u = umgebung();
    EXPECT_FALSE(documents::SpeedButton45Click(u, {QDate(2023, 1, 1), QDate(2023, 12, 31), true, false}));
    EXPECT_EQ(log.lines().last(), QStringLiteral("Es wurden von PN 7 keine Abrechnungen im angegebenen Jahr 2023 erstellt."));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(Lohnkonto, JahrDesZeitraumsMussGleichSein) {
    jahr();
    auto u = umgebung();
    EXPECT_FALSE(documents::SpeedButton45Click(u, {QDate(2025, 3, 1), QDate(2026, 5, 31), false, false}));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fehler: Das Jahr im gesetzten Zeitraum muss gleich sein."));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
}

TEST_F(Lohnkonto, FehlendeOderFehlerhafteDateien) {
    jahr();
    auto u = umgebung();
    schreibeVorlage(QStringLiteral("lohnkonto2025.xml"), "kein xml");
    EXPECT_FALSE(documents::SpeedButton45Click(u, ganzesJahr()));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("lohnkonto.fr3 konnte nicht geladen werden."));
    loescheAbfrage(QStringLiteral("lohnkontoeuro.sql"));
    EXPECT_FALSE(documents::SpeedButton45Click(u, ganzesJahr()));
    EXPECT_EQ(dialogs.letzteMeldung(), installation.queryFolder() + QStringLiteral("/lohnkontoeuro.sql nicht gefunden"));
    // Without the presence query the handler does nothing, silently.
    dialogs.clear();
    loescheAbfrage(QStringLiteral("ohneabrechnungimJahr.sql"));
    EXPECT_FALSE(documents::SpeedButton45Click(u, ganzesJahr()));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
}

TEST_F(Lohnkonto, VorschauDruckUndPdf) {
    struct Fall {
        const char* name;
        bool pdf, sofort, vorschauZeigen;
        const char* aufruf;
    };
    const Fall faelle[] = {
        {"vorschau", false, false, true, "Vorschau"},
        {"sofort", false, true, false, "Drucken"},
        {"lauf_ohne_vorschau", false, false, false, "Drucken"},
        {"pdf_vor_sofortdruck", true, true, false, "PDF:PDF Lohnkonto/Lohnkonto_2025_Muster_7_1.pdf"},
    };
    jahr();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ausgabe.aufrufe.clear();
        schalter.PDFModus = f.pdf;
        auto u = umgebung();
        u.einstellungen.SofortAusdrucken = f.sofort;
        u.VorschauZeigen = f.vorschauZeigen;
        EXPECT_TRUE(documents::SpeedButton45Click(u, ganzesJahr()));
        EXPECT_EQ(ausgabe.aufrufe, QStringList{QString::fromUtf8(f.aufruf)});
    }
}

TEST_F(Lohnkonto, VorlageNachJahrUndDateiname) {
    struct Fall {
        int jahr;
        bool ohneKopf;
        const char* vorlage;
    };
    for (const Fall& f : {Fall{2014, true, "lohnkonto_2014"}, Fall{2014, false, "lohnkonto_2014"},
                          Fall{2015, true, "lohnkonto_ohne_page_header"}, Fall{2024, false, "lohnkonto"},
                          Fall{2025, false, "lohnkonto2025"}, Fall{2026, true, "lohnkonto_ohne_page_header"}}) {
        SCOPED_TRACE(f.jahr);
        EXPECT_EQ(documents::LohnkontoVorlage(f.jahr, f.ohneKopf), QString::fromLatin1(f.vorlage));
    }
    // A surname never leads the file out of its folder.
    EXPECT_EQ(documents::LohnkontoDateiname(2025, QStringLiteral("../../etc/x"), 7, 1),
              QStringLiteral("Lohnkonto_2025_.._.._etc_x_7_1.pdf"));
    EXPECT_EQ(documents::LohnkontoDateiname(2025, QStringLiteral(".."), 7, 1), QStringLiteral("Lohnkonto_2025____7_1.pdf"));
}

TEST_F(Lohnkonto, JedeVorlageLaesstSichFuellen) {
    // Company and employee as they stood from 2010.
    einfuegen("mandant_datum", {{QStringLiteral("Mandanten_Nr"), 1},
                                {QStringLiteral("DatumZeit"), QStringLiteral("2010-01-01 08:00:00.000")},
                                {QStringLiteral("Datum"), QStringLiteral("2010-01-01")},
                                {QStringLiteral("MandantenKey"), QStringLiteral("MK0")},
                                {QStringLiteral("Firmen_Name1"), QStringLiteral("Bau OHG")}});
    arbeitnehmer(7, QStringLiteral("Muster"), QStringLiteral("Max"),
                 {{QStringLiteral("DatumZeit"), QStringLiteral("2010-01-01 08:00:00.000")},
                  {QStringLiteral("Datum"), QStringLiteral("2010-01-01")}});
    for (int j : {2014, 2024, 2025}) lohn(7, j, 4, {{90000, "100.00"}, {99500, "80.00"}});
    schalter.PDFModus = true;
    for (const auto& [jahr, ohneKopf] : std::vector<std::pair<int, bool>>{{2014, false}, {2024, false}, {2025, true}}) {
        SCOPED_TRACE(jahr);
        auto u = umgebung();
        dialogs.clear();
        EXPECT_TRUE(documents::SpeedButton45Click(u, {QDate(jahr, 1, 1), QDate(jahr, 12, 31), true, ohneKopf}))
            << dialogs.letzteMeldung().toStdString();
        const QString text = PdfText(datei(QStringLiteral("Lohnkonto_%1_Muster_7_1.pdf").arg(jahr)));
        EXPECT_TRUE(text.contains(QStringLiteral("Lohnkonto %1").arg(jahr)));
        EXPECT_TRUE(text.contains(QStringLiteral("80,00")));
    }
}

TEST_F(Lohnkonto, VieleAbrechnungenUeberMehrereSeiten) {
    // Twelve months of 16 positions each do not fit one page.
    for (int monat = 1; monat <= 12; ++monat) {
        std::vector<std::pair<int, const char*>> p;
        for (int l = 1000; l < 1014; ++l) p.push_back({l, "10.00"});
        p.push_back({90000, "1000.00"});
        p.push_back({99500, "700.00"});
        lohn(7, 2025, monat, p);
    }
    schalter.PDFModus = true;
    auto u = umgebung();
    ASSERT_TRUE(documents::SpeedButton45Click(u, ganzesJahr()));
    const QString text = PdfText(datei(QStringLiteral("Lohnkonto_2025_Muster_7_1.pdf")));
    const int seiten = PdfSeiten(text);
    EXPECT_GE(seiten, 3);
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %1").arg(seiten)));
    EXPECT_TRUE(text.contains(QStringLiteral("12.000,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("8.400,00")));
    // The following pages name the employee in their header.
    EXPECT_EQ(text.count(QStringLiteral("Lohnkonto 2025 – Muster, Max")), seiten - 1);
}

class AlleLohnkonten : public Lohnkonto {
protected:
    void SetUp() override {
        Lohnkonto::SetUp();
        if (HasFatalFailure()) return;
        for (qint64 nr : {8, 9, 10}) {
            arbeitnehmer(nr, QStringLiteral("AN%1").arg(nr), QStringLiteral("V"));
            lohn(nr, 2025, 2, {{90000, "500.00"}});
        }
        lohn(7, 2025, 2, {{90000, "600.00"}});
    }
    QStringList pdfs() const {
        return QDir(s->programmOrdner() + QStringLiteral("/PDF Lohnkonto")).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(AlleLohnkonten, MarkierteOderAlle) {
    auto u = umgebung();
    dialogs.queueButton(core::Button::No);  // "PDF erstellen"
    documents::SpeedButton46Click(u, ganzesJahr(), {7, 8, 9, 10}, {8, 9, 10});
    EXPECT_EQ(pdfs(), (QStringList{QStringLiteral("Lohnkonto_2025_AN10_10_1.pdf"), QStringLiteral("Lohnkonto_2025_AN8_8_1.pdf"),
                                   QStringLiteral("Lohnkonto_2025_AN9_9_1.pdf")}));
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().front().text, QStringLiteral("Alle Lohnkonten drucken,\roder PDF Datei erstellen?"));
    EXPECT_EQ(dialogs.shown().front().buttonCaptions,
              (QStringList{QStringLiteral("Drucken"), QStringLiteral("PDF erstellen"), QStringLiteral("Abbrechen")}));
    EXPECT_EQ(log.lines().last(),
              QStringLiteral("Die Lohnkonten wurden als PDF Datei im Ordner PDF Lohnkonto gespeichert."));
    EXPECT_FALSE(schalter.PDFModus);
    EXPECT_TRUE(u.VorschauZeigen);

    // One marked row counts as none: every employee of the list.
    ausgabe.aufrufe.clear();
    dialogs.queueButton(core::Button::Yes);  // "Drucken"
    documents::SpeedButton46Click(u, ganzesJahr(), {7, 8, 9, 10}, {8});
    EXPECT_EQ(ausgabe.aufrufe.size(), 4);
    EXPECT_EQ(ausgabe.aufrufe.count(QStringLiteral("Drucken")), 4);
    EXPECT_EQ(log.lines().last(), QStringLiteral("Fertig."));
}

TEST_F(AlleLohnkonten, LeereListeUndAbbrechen) {
    auto u = umgebung();
    dialogs.queueButton(core::Button::No);
    documents::SpeedButton46Click(u, ganzesJahr(), {}, {});
    EXPECT_EQ(log.lines().last(),
              QStringLiteral("In der Liste links sind keine Arbeitnehmer. Bitte oben auf Mandant klicken."));
    EXPECT_TRUE(u.VorschauZeigen);
    EXPECT_FALSE(schalter.PDFModus);
    dialogs.queueButton(core::Button::Cancel);
    documents::SpeedButton46Click(u, ganzesJahr(), {7, 8}, {});
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
    // The single account afterwards opens its preview again.
    EXPECT_TRUE(documents::SpeedButton45Click(u, ganzesJahr()));
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("Vorschau")});
}

}  // namespace

namespace {

// Cloud mode: the account is written as PDF even with "print at once", copied
// into the employee's folder below the cloud root, checked, then logged and
// told to the employee.
TEST_F(Lohnkonto, KopieInDieCloud) {
    jahr();
    exec(QStringLiteral("UPDATE datei_personal SET email = 'max@example.org', cloudOrdner = 'https://cloud.example.org/s/max' "
                        "WHERE Personal_Nr = 7"));
    const QString wolke = s->programmOrdner() + QStringLiteral("/Wolke");
    schalter.CloudHochladen = true;
    auto u = umgebung();
    u.einstellungen.SofortAusdrucken = true;
    u.einstellungen.DokumenteCloudLaden = true;
    u.einstellungen.cloudOrdner = wolke;
    QStringList mails;
    u.sendeInfoMail = [&](const QString& an, const QString& link, const QString&) { mails << an + QLatin1Char(' ') + link; };
    ASSERT_TRUE(documents::SpeedButton45Click(u, ganzesJahr())) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("PDF:PDF Lohnkonto/Lohnkonto_2025_Muster_7_1.pdf")});
    const QString kopie = wolke + QStringLiteral("/Zido/Firma 1/Personalnummer 7/Lohnkonto_2025_Muster_7_1.pdf");
    QFile a(datei(QStringLiteral("Lohnkonto_2025_Muster_7_1.pdf"))), b(kopie);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Lohnkonto wurde in der Cloud hinterlegt")));
    EXPECT_EQ(mails, QStringList{QStringLiteral("max@example.org https://cloud.example.org/s/max")});
}

TEST_F(Lohnkonto, CloudKopieScheitertOhneMeldungAnDenArbeitnehmer) {
    jahr();
    // The root is a file: no folder can be made below it.
    const QString wolke = s->programmOrdner() + QStringLiteral("/Wolke");
    QFile datei(wolke);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    schalter.CloudHochladen = true;
    auto u = umgebung();
    u.einstellungen.DokumenteCloudLaden = true;
    u.einstellungen.cloudOrdner = wolke;
    int mails = 0;
    u.sendeInfoMail = [&](const QString&, const QString&, const QString&) { ++mails; };
    documents::SpeedButton45Click(u, ganzesJahr());
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("konnte nicht angelegt werden"))) << dialogs.letzteMeldung().toStdString();
    EXPECT_FALSE(log.lines().contains(QStringLiteral("Lohnkonto wurde in der Cloud hinterlegt")));
    EXPECT_EQ(mails, 0);
}

TEST_F(Lohnkonto, CloudAusgeschaltetSchreibtNurDasPdf) {
    jahr();
    schalter.CloudHochladen = true;
    schalter.PDFModus = true;
    auto u = umgebung();
    u.einstellungen.cloudOrdner = s->programmOrdner() + QStringLiteral("/Wolke");
    ASSERT_TRUE(documents::SpeedButton45Click(u, ganzesJahr()));
    EXPECT_FALSE(QDir(u.einstellungen.cloudOrdner).exists());
    EXPECT_FALSE(log.lines().contains(QStringLiteral("Lohnkonto wurde in der Cloud hinterlegt")));
}

}  // namespace

namespace {

// § 41 Abs. 1 EStG: a payroll marked as an interruption carries the letter U
// in the account; the others do not.
TEST_F(Lohnkonto, GrossbuchstabeUBeiUnterbrechung) {
    lohn(7, 2025, 1, {{90000, "3000.00"}});
    lohn(7, 2025, 2, {{90000, "0.00"}}, {{QStringLiteral("AbUnter"), QStringLiteral("Unterbrechung")}});
    schalter.PDFModus = true;
    auto u = umgebung();
    ASSERT_TRUE(documents::SpeedButton45Click(u, ganzesJahr())) << dialogs.letzteMeldung().toStdString();
    const QString text = PdfText(datei(QStringLiteral("Lohnkonto_2025_Muster_7_1.pdf")));
    const QRegularExpression mitU(QStringLiteral("Abrechnung 2/2025[^\\n]*abgerechnet am[^\\n]*\\sU\\s*\\n"));
    const QRegularExpression ohneU(QStringLiteral("Abrechnung 1/2025[^\\n]*\\sU\\s*\\n"));
    EXPECT_TRUE(mitU.match(text).hasMatch()) << text.toStdString();
    EXPECT_FALSE(ohneU.match(text).hasMatch());
}

}  // namespace
