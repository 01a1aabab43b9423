// The period lists of the contribution page: which rows each query gives, the
// output each setting chooses, the messages of empty and failing runs, and the
// pending transfer to the pension scheme.

#include <QDir>
#include <QFile>

#include "dokumenttest.h"
#include "reporting/beitragslisten.h"

namespace {

using core::Decimal;
using reporting::BVZeile;
using reporting::Listenauswahl;

Decimal D(const char* t) { return *Decimal::parse(t); }

class Beitragslisten : public dokumenttest::DokumentTest {
protected:
    void SetUp() override {
        DokumentTest::SetUp();
        if (HasFatalFailure()) return;
        exec(QStringLiteral("UPDATE mandant_datum SET JAV = 84000, Firmen_Bezeichnung = 'Firma'"));
        arbeitnehmer(8, QStringLiteral("Adler"), QStringLiteral("Anna"));
        arbeitnehmer(9, QStringLiteral("Zander"), QStringLiteral("Zoe"));
        zeitraum = [this] { return std::pair{von, bis}; };
    }

    // A payroll with its hazard-tariff position and hours.
    qint64 lohnUV(qint64 personal, int monat, const char* uv, const QString& gts, const char* stunden = "160",
                  const std::vector<std::pair<int, const char*>>& weitere = {}) {
        auto p = weitere;
        p.push_back({90012, uv});
        return lohn(personal, 2026, monat, p,
                    {{QStringLiteral("Ruvezadezidir"), gts}, {QStringLiteral("Arbeitsstunden"), QString::fromLatin1(stunden)}});
    }

    // The rows of a query file with the list's parameters.
    QList<QVariantMap> zeilen(const QString& datei, const db::AbfrageParameterListe& parameter) {
        db::AbfrageFehler fehler;
        auto q = documents::OeffneBerichtsabfrage(*s, {datei, {}, parameter}, &fehler);
        EXPECT_TRUE(q) << fehler.text().toStdString();
        QList<QVariantMap> r;
        if (!q) return r;
        while (q->next()) {
            QVariantMap z;
            for (int i = 0; i < q->record().count(); ++i) z.insert(q->record().fieldName(i), q->value(i));
            r << z;
        }
        return r;
    }

    db::AbfrageParameterListe jahr(int j = 2026) {
        return {{QStringLiteral("ParameterAbrechnungsJahr"), j}, {QStringLiteral("ParameterMandantenKey"), QStringLiteral("MK1")}};
    }

    QDate von{2026, 1, 1}, bis{2026, 12, 31};
    reporting::Zeitraumabfrage zeitraum;
};

TEST(BVUeberweisungsbetrag, GreatestRowPerWageTypeSummed) {
    // 92016: 120 and 80 → 120; 92013: 50; other wage types do not count.
    const QList<BVZeile> z{{92016, D("120.00")}, {92016, D("80.00")}, {92013, D("50.00")}, {90004, D("4000.00")}};
    EXPECT_EQ(reporting::BVUeberweisungsbetrag(z), D("170.00"));
    EXPECT_EQ(reporting::BVUeberweisungsbetrag({}), Decimal());
    EXPECT_EQ(reporting::BVUeberweisungsbetrag({{92018, D("310.55")}, {93058, D("0.45")}, {92015, D("1")}}), D("312.00"));
}

TEST(EntgeltlisteAbfrage, FileByYearAndAllEmployees) {
    struct Fall {
        bool jahr, alle;
        const char* datei;
    };
    for (const Fall& f : {Fall{true, false, "entgeltliste_jahr.sql"}, Fall{true, true, "entgeltliste_jahr_ohne.sql"},
                          Fall{false, false, "entgeltliste_Zeitraum.sql"}, Fall{false, true, "entgeltliste_Zeitraum_ohne.sql"}}) {
        Listenauswahl a;
        a.CheckBoxBG_Jahr = f.jahr;
        a.CheckBoxUVJahresmeldungAlle = f.alle;
        EXPECT_EQ(reporting::EntgeltlisteAbfrage(a), QString::fromLatin1(f.datei));
    }
}

TEST_F(Beitragslisten, AccidentPayCappedAtJavPerEmployeeAndTariff) {
    // Employee 7: 12 × 7,500 = 90,000 over the JAV of 84,000; employee 8 without a tariff position.
    for (int m = 1; m <= 12; ++m) lohnUV(7, m, "7500.00", QStringLiteral("0100"));
    lohnUV(8, 3, "2000.00", QString());
    lohnUV(9, 3, "1234.56", QStringLiteral("0200"), "80.5");
    // A cancelled payroll counts nothing.
    lohn(9, 2026, 4, {{90012, "999.00"}}, {{QStringLiteral("Ruvezadezidir"), QStringLiteral("0200")},
                                           {QStringLiteral("AbTyp"), QStringLiteral("Storno")}});

    const auto mit = zeilen(QStringLiteral("entgeltliste_jahr.sql"), jahr());
    ASSERT_EQ(mit.size(), 2);
    EXPECT_EQ(mit[0].value(QStringLiteral("Personal_Nr")).toInt(), 7);
    EXPECT_EQ(mit[0].value(QStringLiteral("Monate")).toInt(), 12);
    EXPECT_DOUBLE_EQ(mit[0].value(QStringLiteral("UVEntgelt")).toDouble(), 90000.0);
    EXPECT_DOUBLE_EQ(mit[0].value(QStringLiteral("UVEntgeltBegrenzt")).toDouble(), 84000.0);
    EXPECT_DOUBLE_EQ(mit[0].value(QStringLiteral("Arbeitsstunden")).toDouble(), 1920.0);
    EXPECT_EQ(mit[1].value(QStringLiteral("Personal_Nr")).toInt(), 9);
    EXPECT_DOUBLE_EQ(mit[1].value(QStringLiteral("UVEntgeltBegrenzt")).toDouble(), 1234.56);

    const auto alle = zeilen(QStringLiteral("entgeltliste_jahr_ohne.sql"), jahr());
    ASSERT_EQ(alle.size(), 3);
    EXPECT_EQ(alle[0].value(QStringLiteral("Personal_Nr")).toInt(), 8);  // no tariff sorts first

    auto monate = jahr();
    monate.push_back({QStringLiteral("ParameterAbrechnungsMonatVon"), 2});
    monate.push_back({QStringLiteral("ParameterAbrechnungsMonatBis"), 3});
    const auto zr = zeilen(QStringLiteral("entgeltliste_Zeitraum.sql"), monate);
    ASSERT_EQ(zr.size(), 2);
    EXPECT_DOUBLE_EQ(zr[0].value(QStringLiteral("UVEntgelt")).toDouble(), 15000.0);
    EXPECT_EQ(zeilen(QStringLiteral("entgeltliste_Zeitraum_ohne.sql"), monate).size(), 3);

    // Another company's key finds nothing.
    EXPECT_TRUE(zeilen(QStringLiteral("entgeltliste_jahr_ohne.sql"),
                       {{QStringLiteral("ParameterAbrechnungsJahr"), 2026},
                        {QStringLiteral("ParameterMandantenKey"), QStringLiteral("MK2")}})
                    .isEmpty());
}

TEST_F(Beitragslisten, AccidentListTellsTheJavAndPutsOutByTheSettings) {
    lohnUV(7, 1, "3000.00", QStringLiteral("0100"));
    Listenauswahl a;
    auto u = umgebung();
    reporting::DruckeEntgeltlisteBG(u, zeitraum, a);
    ASSERT_GE(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Höchst-JAV von:\n\r\n\r84000,00 EUR\n\r\n\rSollte")))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_EQ(ausgabe.seiten, 1);

    // PDF mode: the file in the folder pdf, also when printing at once is set,
    // so a run meant to write files never prints.
    schalter.PDFModus = true;
    u.einstellungen.SofortAusdrucken = true;
    reporting::DruckeEntgeltlisteBG(u, zeitraum, a);
    EXPECT_EQ(ausgabe.aufrufe.last(), QStringLiteral("PDF:pdf/UVJahresmeldung.pdf"));
    const QString pdf = QDir(s->programmOrdner()).filePath(QStringLiteral("pdf/UVJahresmeldung.pdf"));
    const QString text = dokumenttest::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Entgeltliste für die BG Meldung"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3.000,00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Gefahrtarifstelle: 0100")));
    // For a look at the page: ZIDO_BILDORDNER names a folder for the PDF.
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDORDNER"); !bilder.isEmpty())
        QFile::copy(pdf, bilder + QStringLiteral("/UVJahresmeldung.pdf"));

    // The other lists know no PDF mode: printed at once.
    reporting::DruckeWintergeldliste(u, zeitraum);
    EXPECT_EQ(ausgabe.aufrufe.last(), QStringLiteral("Drucken"));
    u.BerichtDesigner = true;
    reporting::DruckeInsolvenzgeldumlageliste(u, zeitraum, a);
    EXPECT_EQ(ausgabe.aufrufe.last(), QStringLiteral("Designer"));
}

TEST_F(Beitragslisten, EmptyAndFailingRuns) {
    auto u = umgebung();
    Listenauswahl a;
    // The accident list without rows shows no report; the others an empty one.
    reporting::DruckeEntgeltlisteBG(u, zeitraum, a);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Keine Daten gefunden"));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
    reporting::DruckeInsolvenzgeldumlageliste(u, zeitraum, a);
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("Vorschau")});

    // A missing query file: the warning with its path, then the query failure, no report.
    loescheAbfrage(QStringLiteral("wintergeldliste_Zeitraum.sql"));
    dialogs.clear();
    reporting::DruckeWintergeldliste(u, zeitraum);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QStringLiteral("/wintergeldliste_Zeitraum.sql wurde nicht gefunden")));
    EXPECT_TRUE(dialogs.shown()[1].text.startsWith(QStringLiteral("Fehler: ")));
    loescheAbfrage(QStringLiteral("insgeldumlageliste_jahr.sql"));
    dialogs.clear();
    reporting::DruckeInsolvenzgeldumlageliste(u, zeitraum, a);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Temp Datei konnte nicht erstellt werden"));
    EXPECT_EQ(ausgabe.aufrufe.size(), 1);

    // A template that does not load.
    ASSERT_TRUE(QFile::remove(installation.templateFolder() + QStringLiteral("/insolvenzgeldumlage.xml")));
    a.CheckBoxLKJahresauswertung = false;
    dialogs.clear();
    reporting::DruckeInsolvenzgeldumlageliste(u, zeitraum, a);
    EXPECT_TRUE(dialogs.letzteMeldung().endsWith(QStringLiteral("insolvenzgeldumlage.xml konnte nicht geladen werden.")))
        << dialogs.letzteMeldung().toStdString();
}

TEST_F(Beitragslisten, WinterAllowanceAndInsolvencyLevyRows) {
    lohn(7, 2026, 1, {{25105, "120.00"}, {1000, "3000.00"}});
    lohn(8, 2026, 2, {{25105, "60.50"}});
    lohn(8, 2026, 5, {{25105, "99.00"}});  // outside the range
    auto p = jahr();
    p.push_back({QStringLiteral("ParameterAbrechnungsMonatVon"), 1});
    p.push_back({QStringLiteral("ParameterAbrechnungsMonatBis"), 3});
    const auto w = zeilen(QStringLiteral("wintergeldliste_Zeitraum.sql"), p);
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0].value(QStringLiteral("Nachname")).toString(), QStringLiteral("Adler"));
    EXPECT_EQ(w[0].value(QStringLiteral("Zeitraum")).toString(), QStringLiteral("02/2026"));
    EXPECT_DOUBLE_EQ(w[1].value(QStringLiteral("BetragEUR")).toDouble(), 120.0);

    lohn(7, 2026, 3, {{90027, "3000.00"}, {92024, "4.50"}});
    lohn(7, 2026, 4, {{90027, "3000.00"}, {92024, "4.50"}});
    lohn(9, 2026, 3, {{90027, "1000.10"}, {92024, "1.50"}});
    const auto jahrZeilen = zeilen(QStringLiteral("insgeldumlageliste_jahr.sql"), jahr());
    ASSERT_EQ(jahrZeilen.size(), 2);
    EXPECT_EQ(jahrZeilen[0].value(QStringLiteral("Personal_Nr")).toInt(), 7);
    EXPECT_DOUBLE_EQ(jahrZeilen[0].value(QStringLiteral("InsgeldBrutto")).toDouble(), 6000.0);
    EXPECT_DOUBLE_EQ(jahrZeilen[0].value(QStringLiteral("InsgeldUmlage")).toDouble(), 9.0);
    auto monat = jahr();
    monat.push_back({QStringLiteral("ParameterAbrechnungsMonat"), 4});
    const auto april = zeilen(QStringLiteral("insgeldumlageliste.sql"), monat);
    ASSERT_EQ(april.size(), 1);
    EXPECT_DOUBLE_EQ(april[0].value(QStringLiteral("InsgeldUmlage")).toDouble(), 4.5);
}

TEST_F(Beitragslisten, InsolvencyListPositionsAtTheYearBoxFirst) {
    // Only a company valid from 2026 on: an empty box positions at 01.01.2025
    // (nothing in force yet), the period then at its own start.
    exec(QStringLiteral("UPDATE mandant_datum SET Datum = '2026-01-01'"));
    auto u = umgebung();
    Listenauswahl a;
    reporting::DruckeInsolvenzgeldumlageliste(u, zeitraum, a);
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("Vorschau")});
    von = QDate(2025, 6, 1);
    dialogs.clear();
    reporting::DruckeInsolvenzgeldumlageliste(u, zeitraum, a);
    EXPECT_EQ(ausgabe.aufrufe.size(), 1);  // no company in force at the period: no list
    EXPECT_FALSE(dialogs.letzteMeldung().isEmpty());
}

class BVMeldung : public Beitragslisten {
protected:
    void SetUp() override {
        Beitragslisten::SetUp();
        if (HasFatalFailure()) return;
        einfuegen("datei_krankenkasse_datum",
                  {{QStringLiteral("Krankenkassen_Nr"), 300},
                   {QStringLiteral("DATUM"), QStringLiteral("2020-01-01")},
                   {QStringLiteral("DatumZeit"), QStringLiteral("2020-01-01 08:00:00.000")},
                   {QStringLiteral("Krankenkassen_Name1"), QStringLiteral("Bayerische Ärzteversorgung")},
                   {QStringLiteral("Krankenkassen_Bank"), QStringLiteral("Bayern Bank")},
                   {QStringLiteral("Krankenkassen_Konto_Nr"), QStringLiteral("DE02700100800030876808")},
                   {QStringLiteral("Krankenkassen_BLZ"), QStringLiteral("PBNKDEFF")},
                   {QStringLiteral("Betriebsnummer"), QStringLiteral("98765432")}});
        exec(QStringLiteral("UPDATE datei_personal_datum SET MitgliedsnummerBV = 'M-4711', RV_Apotheker_BZ = 'Arbeitgeber' "
                            "WHERE Personal_Nr = 7"));
        von = bis = QDate(2026, 3, 1);
        bis = QDate(2026, 3, 31);
        a.CheckBox4 = true;
    }

    int bankzeilen() { return wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Bank")).toInt(); }

    Listenauswahl a;
};

TEST_F(BVMeldung, TransferOfTheGreatestAmountsWithTheSchemesBankData) {
    lohn(7, 2026, 3, {{90004, "5000.00"}, {92016, "120.00"}, {92016, "80.00"}, {92013, "50.00"}});
    auto u = umgebung();
    reporting::DruckeMeldungBV(u, zeitraum, a);
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("Vorschau")});
    ASSERT_EQ(bankzeilen(), 1);
    QSqlQuery q(s->lohn());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Mandanten_Nr, Abrechnungs_Jahr, Abrechnungs_Monat, Betrag, KassenKennung, "
                                      "Empfaenger, Kontonummer, BLZ, Verwendung1, Verwendung2, Firmen_Name1 FROM Datei_Bank")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2026"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 170.0);
    EXPECT_EQ(q.value(4).toInt(), 300);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("Bayerische Ärzteversorgung"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("DE02700100800030876808"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("PBNKDEFF"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("BEITRAG 3.2026 BN 98765432"));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("Mitglieds Nr. M-4711"));
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("Firma Bau GmbH"));

    // A re-run replaces the month's row; another month's pending transfer stays.
    exec(QStringLiteral("UPDATE datei_position SET BetragEUR = 150 WHERE Lohnart_Nr = 92013"));
    reporting::DruckeMeldungBV(u, zeitraum, a);
    EXPECT_EQ(bankzeilen(), 1);
    EXPECT_DOUBLE_EQ(wert(QStringLiteral("SELECT Betrag FROM Datei_Bank")).toDouble(), 270.0);
    lohn(7, 2026, 4, {{92018, "99.00"}});
    von = QDate(2026, 4, 1);
    bis = QDate(2026, 4, 30);
    reporting::DruckeMeldungBV(u, zeitraum, a);
    EXPECT_EQ(bankzeilen(), 2);
    EXPECT_DOUBLE_EQ(wert(QStringLiteral("SELECT Betrag FROM Datei_Bank WHERE Abrechnungs_Monat = '3'")).toDouble(), 270.0);
}

TEST_F(BVMeldung, NoTransferForSelfPayersWithoutTickOrWithoutAmount) {
    lohn(7, 2026, 3, {{92016, "120.00"}});
    auto u = umgebung();
    a.CheckBox4 = false;
    reporting::DruckeMeldungBV(u, zeitraum, a);
    EXPECT_EQ(bankzeilen(), 0);
    a.CheckBox4 = true;
    exec(QStringLiteral("UPDATE datei_personal_datum SET RV_Apotheker_BZ = 'Selbstzahler'"));
    reporting::DruckeMeldungBV(u, zeitraum, a);
    EXPECT_EQ(bankzeilen(), 0);
    exec(QStringLiteral("UPDATE datei_personal_datum SET RV_Apotheker_BZ = 'Arbeitgeber'"));
    exec(QStringLiteral("UPDATE datei_position SET BetragEUR = 0"));
    reporting::DruckeMeldungBV(u, zeitraum, a);
    EXPECT_EQ(bankzeilen(), 0);
    // The report was shown each time, also when its template is gone the transfer is made.
    EXPECT_EQ(ausgabe.aufrufe.size(), 3);
    exec(QStringLiteral("UPDATE datei_position SET BetragEUR = 120"));
    ASSERT_TRUE(QFile::remove(installation.templateFolder() + QStringLiteral("/meldung_bv.xml")));
    reporting::DruckeMeldungBV(u, zeitraum, a);
    EXPECT_EQ(bankzeilen(), 1);
}

TEST_F(BVMeldung, FailedTransferIsReported) {
    lohn(7, 2026, 3, {{92016, "120.00"}});
    exec(QStringLiteral("CREATE TRIGGER kein_bank BEFORE INSERT ON Datei_Bank BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    auto u = umgebung();
    reporting::DruckeMeldungBV(u, zeitraum, a);
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Die Überweisung an die Versorgungskasse konnte nicht "
                                                                  "gespeichert werden")))
        << dialogs.letzteMeldung().toStdString();
}

}  // namespace
