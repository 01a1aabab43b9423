#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "documents/fibuauswertung.h"
#include "dokumenttest.h"
#include "platform/report/values.h"

namespace {

using documents::FibuAuswertungsauswahl;
using dokumenttest::PdfText;

FibuAuswertungsauswahl maerzBisMai() {
    FibuAuswertungsauswahl a;
    a.von = QDate(2025, 3, 1);
    a.bis = QDate(2025, 5, 31);
    a.AbJahrUebersicht = QStringLiteral("2025");
    return a;
}

TEST(FibuAuswertung, AbfrageUndVorlageDerAuswahl) {
    struct Fall {
        const char* name;
        bool jahr, kassen, kostenstellen, alle;
        int art;
        const char* datei;
        const char* vorlage;
        QStringList zusaetze;
        QStringList parameter;
    };
    const QString monate1 = QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat >= :ParameterAbrechnungsMonatVon)");
    const QString monate2 = QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat <= :ParameterAbrechnungsMonatBis)");
    const QString ordnung = QStringLiteral(" ORDER BY kstelle,FiBu_Soll_Haben,Datei_Position.Lohnart_Nr");
    const QString ordnungKk =
        QStringLiteral(" ORDER BY Krankenkasse_KV, kstelle, FiBu_Soll_Haben,Datei_Position.Lohnart_Nr");
    const QStringList grund{QStringLiteral("ParameterMandantenNummer"), QStringLiteral("ParameterAbrechnungsJahr")};
    const Fall faelle[] = {
        {"monate_alle", false, false, false, true, 0, "fibu_ohne_kostenstellen.sql", "fibu", {monate1, monate2, ordnung},
         grund + QStringList{QStringLiteral("ParameterAbrechnungsMonatVon"), QStringLiteral("ParameterAbrechnungsMonatBis")}},
        {"jahr_nach_kassen", true, true, true, true, 0, "fibu.sql", "fibu_kk_jahr", {ordnungKk}, grund},
        {"ein_arbeitnehmer_aushilfen", true, false, false, false, 1, "fibu_ohne_kostenstellen.sql", "fibu_jahr",
         {QStringLiteral(" AND (datei_personal.personal_nr = :ParameterPersonalNummer)"),
          QStringLiteral("AND  (Datei_abrechnung.ArbeiterAngestellter = :ParameterAushilfe)"), ordnung},
         grund + QStringList{QStringLiteral("ParameterPersonalNummer"), QStringLiteral("ParameterAushilfe")}},
        {"ohne_aushilfen_kassen", false, true, false, true, 2, "fibu_ohne_kostenstellen.sql", "fibu_kk",
         {monate1, monate2, QStringLiteral("AND  (Datei_abrechnung.ArbeiterAngestellter <> :ParameterAushilfe)"), ordnungKk},
         grund + QStringList{QStringLiteral("ParameterAbrechnungsMonatVon"), QStringLiteral("ParameterAbrechnungsMonatBis"),
                             QStringLiteral("ParameterAushilfe")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto a = maerzBisMai();
        a.CheckBoxJahr = f.jahr;
        a.CheckBoxGetrenntNachKrankenkassen = f.kassen;
        a.CheckBoxKostenstellen = f.kostenstellen;
        a.CheckBoxAlleArbeitnehmer = f.alle;
        a.ComboBoxFiBuAuswertung = f.art;
        documents::Berichtsabfrage abfrage;
        ASSERT_TRUE(documents::FibuAbfrage(a, 1, 7, abfrage));
        EXPECT_EQ(abfrage.datei, QLatin1String(f.datei));
        EXPECT_EQ(documents::FibuVorlage(a), QLatin1String(f.vorlage));
        EXPECT_EQ(abfrage.zusaetze, f.zusaetze);
        QStringList namen;
        for (const auto& p : abfrage.parameter) namen << p.name;
        EXPECT_EQ(namen, f.parameter);
    }
}

TEST(FibuAuswertung, PersonalnummernBereich) {
    struct Fall {
        const char* name;
        const char* von;
        const char* bis;
        bool gueltig;
    };
    const Fall faelle[] = {{"beide", "10", "20", true},     {"bis_leer", "10", "", false},
                           {"buchstabe", "1a", "20", false}, {"komma", "10,5", "20", true},
                           {"leer", "", "", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto a = maerzBisMai();
        a.CheckBoxVonBisPersonalnummer = true;
        a.CheckBoxAlleArbeitnehmer = false;  // the range wins over the current employee
        a.MaskEditVonPersonalnummer = QLatin1String(f.von);
        a.MaskEditBisPersonalnummer = QLatin1String(f.bis);
        documents::Berichtsabfrage abfrage;
        EXPECT_EQ(documents::FibuAbfrage(a, 1, 7, abfrage), f.gueltig);
        if (!f.gueltig) continue;
        EXPECT_TRUE(abfrage.zusaetze.join(QString()).contains(QStringLiteral(":ParameterPersonalNummerVon")));
        EXPECT_FALSE(abfrage.zusaetze.join(QString()).contains(QStringLiteral(":ParameterPersonalNummer)")));
    }
}

TEST(FibuAuswertung, SummenJeKontoUndSeite) {
    platform::report::TableData p({QStringLiteral("kstelle"), QStringLiteral("FiBu_Soll_Haben"), QStringLiteral("FiBu_Konto"),
                                   QStringLiteral("FiBu_Gegenkonto"), QStringLiteral("Lohnart_Nr"),
                                   QStringLiteral("Lohnart_Bezeichnung"), QStringLiteral("BetragEUR")});
    p.addRow({QStringLiteral("100"), QStringLiteral("Soll"), 4120, 1755, 1000, QStringLiteral("Gehalt"), 3000.10});
    p.addRow({QStringLiteral("100"), QStringLiteral("S"), 4120, 1755, 1000, QStringLiteral("Gehalt"), 0.2});
    p.addRow({QStringLiteral("100"), QString(), 1741, 4120, 90100, QStringLiteral("Lohnsteuer"), 400.05});
    p.addRow({QStringLiteral("200"), QStringLiteral("S"), 4120, 1755, 1000, QStringLiteral("Gehalt"), 2000});
    const auto r = documents::FibuSummen(p);
    ASSERT_EQ(r->rowCount(), 3);
    auto wert = [&](int z, const char* spalte) { return r->value(z, r->columnIndex(QLatin1String(spalte))); };
    auto betrag = [&](int z, const char* spalte) {
        bool ok = false;
        const auto d = platform::report::toDecimal(wert(z, spalte), &ok);
        return d ? platform::report::formatDecimal(*d, 2, false) : QStringLiteral("leer");
    };
    // 3000,10 + 0,20 exactly, on Soll; the empty side books on Haben.
    EXPECT_EQ(betrag(0, "Soll"), QStringLiteral("3000,30"));
    EXPECT_EQ(betrag(0, "Haben"), QStringLiteral("leer"));
    EXPECT_EQ(wert(0, "Anzahl").toInt(), 2);
    EXPECT_EQ(wert(1, "FiBu_Soll_Haben").toString(), QStringLiteral("H"));
    EXPECT_EQ(betrag(1, "Haben"), QStringLiteral("400,05"));
    EXPECT_EQ(wert(2, "kstelle").toString(), QStringLiteral("200"));
    EXPECT_EQ(betrag(2, "Soll"), QStringLiteral("2000,00"));
}

class FibuBericht : public dokumenttest::DokumentTest {
protected:
    // Employees 7 (cost centre 100) and 8 (cost centre 200, a temporary worker)
    // with March to May 2025; wage types 1000 and 90100 carry accounts, 99500 none.
    void daten() {
        exec(QStringLiteral("UPDATE datei_personal_datum SET kstelle = '100' WHERE Personal_Nr = 7"));
        arbeitnehmer(8, QStringLiteral("Müller"), QStringLiteral("Anna"), {{QStringLiteral("kstelle"), QStringLiteral("200")}});
        exec(QStringLiteral("DELETE FROM datei_lohnart WHERE Lohnart_Nr IN (1000, 90100, 99500)"));
        einfuegen("datei_lohnart", {{QStringLiteral("Lohnart_Nr"), 1000}, {QStringLiteral("Lohnart_Bezeichnung"), QStringLiteral("Gehalt")},
                                    {QStringLiteral("FiBu_Soll_Haben"), QStringLiteral("S")}, {QStringLiteral("FiBu_Konto"), 4120},
                                    {QStringLiteral("FiBu_Gegenkonto"), 1755}});
        einfuegen("datei_lohnart", {{QStringLiteral("Lohnart_Nr"), 90100}, {QStringLiteral("Lohnart_Bezeichnung"), QStringLiteral("Lohnsteuer")},
                                    {QStringLiteral("FiBu_Soll_Haben"), QStringLiteral("H")}, {QStringLiteral("FiBu_Konto"), 1741},
                                    {QStringLiteral("FiBu_Gegenkonto"), 1755}});
        einfuegen("datei_lohnart", {{QStringLiteral("Lohnart_Nr"), 99500}, {QStringLiteral("Lohnart_Bezeichnung"), QStringLiteral("Auszahlung")}});
        for (int monat : {3, 4, 5, 6}) {
            lohn(7, 2025, monat, {{1000, "3000.00"}, {90100, "412.33"}, {99500, "1898.56"}});
            lohn(8, 2025, monat, {{1000, "538.10"}, {99500, "538.10"}},
                 {{QStringLiteral("ArbeiterAngestellter"), QStringLiteral("Aushilfe")}});
        }
    }
    QString pdf() { return s->programmOrdner() + QStringLiteral("/pdf/FiBuAuswertung.pdf"); }
};

TEST_F(FibuBericht, MonateNachKostenstellenAlsPdf) {
    daten();
    schalter.PDFModus = true;
    auto u = umgebung();
    auto a = maerzBisMai();
    a.CheckBoxKostenstellen = true;
    documents::SpeedButton17Click(u, a);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("PDF:pdf/FiBuAuswertung.pdf")});
    const QString text = PdfText(pdf());
    // March to May: 3 × 3.000,00 and 3 × 538,10 on Soll, 3 × 412,33 on Haben; June is left out.
    for (const char* erwartet : {"FiBu Auswertung", "3/2025 bis 5/2025", "Kostenstelle 100", "Kostenstelle 200",
                                 "9.000,00", "1.614,30", "1.236,99", "10.614,30", "4120", "1755", "1741"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Auszahlung")));
    EXPECT_FALSE(text.contains(QStringLiteral("12.000,00")));
}

TEST_F(FibuBericht, JahrNurAushilfen) {
    daten();
    schalter.PDFModus = true;
    auto u = umgebung();
    auto a = maerzBisMai();
    a.CheckBoxJahr = true;
    a.ComboBoxFiBuAuswertung = 1;
    documents::SpeedButton17Click(u, a);
    const QString text = PdfText(pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Jahr 2025"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2.152,40")));  // 4 × 538,10
    EXPECT_FALSE(text.contains(QStringLiteral("Lohnsteuer")));
}

TEST_F(FibuBericht, UngueltigerBereichTutNichts) {
    daten();
    auto u = umgebung();
    auto a = maerzBisMai();
    a.CheckBoxVonBisPersonalnummer = true;
    a.MaskEditVonPersonalnummer = QStringLiteral("10");
    documents::SpeedButton17Click(u, a);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
}

TEST_F(FibuBericht, FehlendeDateienUndVorlage) {
    auto u = umgebung();
    QFile::remove(installation.templateFolder() + QStringLiteral("/fibu.xml"));
    documents::SpeedButton17Click(u, maerzBisMai());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte den Report FiBu nicht laden"));

    // A failing query still shows the (empty) report.
    dialogs.clear();
    auto a = maerzBisMai();
    a.CheckBoxJahr = true;
    QFile::remove(s->abfragen().pfad(QStringLiteral("fibu_ohne_kostenstellen.sql")));
    documents::SpeedButton17Click(u, a);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("FiBu Auswertung TempTable Fehler"));
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("Vorschau")});

    dialogs.clear();
    QFile::remove(s->abfragen().pfad(QStringLiteral("fibu.sql")));
    documents::SpeedButton17Click(u, a);
    EXPECT_EQ(dialogs.letzteMeldung(), s->abfragen().pfad(QStringLiteral("fibu.sql")) + QStringLiteral(" nicht gefunden !"));
    EXPECT_EQ(ausgabe.aufrufe.size(), 1);
}

}  // namespace
