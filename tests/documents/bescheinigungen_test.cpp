// The employer certificate with the month's gross and net pay, the energy
// allowance certificate, and the notices of remaining leave for one employee
// and for the company, read back from their pages.

#include <gtest/gtest.h>

#include <QFile>

#include "documents/bescheinigungen.h"
#include "dokumenttest.h"

namespace {

using dokumenttest::PdfText;

class Bescheinigungen : public dokumenttest::ListenTest {};

TEST_F(Bescheinigungen, BetraegeDesMonats) {
    lohn(7, 2025, 3, {{1000, "3000.00"}, {90000, "3000.00"}, {90100, "437.91"}, {92600, "2101.55"}});
    // A replaced payroll of March and the payrolls of other months count nowhere.
    lohn(7, 2025, 3, {{90000, "9999.00"}, {92600, "8888.00"}}, {{QStringLiteral("AbTyp"), QStringLiteral("alt")}});
    lohn(7, 2025, 2, {{90000, "2500.00"}, {92600, "1800.00"}});
    lohn(7, 2025, 4, {{90000, "2800.00"}});
    struct Fall {
        const char* name;
        QDate monat;
        const char *brutto, *netto;
    };
    for (const Fall& f : {Fall{"maerz", QDate(2025, 3, 31), "3.000,00", "2.101,55"},
                          Fall{"februar", QDate(2025, 2, 28), "2.500,00", "1.800,00"},
                          // Only the gross row: neither amount.
                          Fall{"nur_brutto", QDate(2025, 4, 30), "", ""},
                          Fall{"ohne_abrechnung", QDate(2025, 5, 31), "", ""}}) {
        SCOPED_TRACE(f.name);
        const auto b = documents::LeseArbeitgeberbetraege(*s, 1, 7, f.monat);
        EXPECT_EQ(b.brutto, QString::fromUtf8(f.brutto));
        EXPECT_EQ(b.netto, QString::fromUtf8(f.netto));
    }
    loescheAbfrage(QStringLiteral("arbeitgeberbescheinigungEUR.sql"));
    EXPECT_TRUE(documents::LeseArbeitgeberbetraege(*s, 1, 7, QDate(2025, 3, 31)).brutto.isEmpty());
}

TEST_F(Bescheinigungen, ArbeitgeberbescheinigungMitDerFirmaImZeitpunkt) {
    lohn(7, 2025, 3, {{90000, "3000.00"}, {92600, "2101.55"}});
    // A later company row must not stand on a certificate of March 2025.
    einfuegen("mandant_datum", {{QStringLiteral("Mandanten_Nr"), 1},
                                {QStringLiteral("DatumZeit"), QStringLiteral("2026-01-01 08:00:00.000")},
                                {QStringLiteral("Datum"), QStringLiteral("2026-01-01")},
                                {QStringLiteral("MandantenKey"), QStringLiteral("MK2")},
                                {QStringLiteral("Firmen_Name1"), QStringLiteral("Neubau AG")}});
    auto u = umgebung();
    documents::Label613Click(u, QDate(2025, 3, 31));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_EQ(druck.vorlage, QStringLiteral("arbeitgeberbescheinigung"));
    const QString t = text();
    for (const char* erwartet : {"Arbeitgeberbescheinigung", "Bau GmbH", "Max Muster", "02.03.1985", "01.01.2020",
                                 "3.000,00", "2.101,55"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Neubau AG")));
    bild("arbeitgeberbescheinigung");

    u.BerichtDesigner = true;
    druck.aufrufe.clear();
    documents::Label613Click(u, QDate(2025, 3, 31));
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Designer")});

    QFile::remove(installation.templateFolder() + QStringLiteral("/arbeitgeberbescheinigung.xml"));
    documents::Label613Click(u, QDate(2025, 3, 31));
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("fastreports\\arbeitgeberbescheinigung.fr3 konnte nicht geladen werden."));
}

TEST_F(Bescheinigungen, Energiepauschale) {
    auto u = umgebung();
    u.einstellungen.SofortAusdrucken = true;
    documents::Label602Click(u);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Drucken")});
    const QString t = text();
    for (const char* erwartet : {"Energiepreispauschale", "300,00 EUR", "September 2022", "Max Muster", "Bau GmbH"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << t.toStdString();
    bild("energiepauschalebescheinigung");
    loescheAbfrage(QStringLiteral("fragebogen1.sql"));
    documents::Label602Click(u);
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("fastreports\\energiepauschalebescheinigung.fr3 konnte nicht geladen werden."));
}

TEST_F(Bescheinigungen, ResturlaubEinesArbeitnehmers) {
    // 30 days with the carry-over; 3 and 5 days taken; the last payroll of the year leaves 22.
    lohn(7, 2025, 10, {{1000, "3000.00"}},
         {{QStringLiteral("Urlaubsanspruch_Jahr"), 30}, {QStringLiteral("Urlaub_AbMonat"), 3},
          {QStringLiteral("Resturlaubsanspruch"), 27}});
    lohn(7, 2025, 11, {{1000, "3000.00"}},
         {{QStringLiteral("Urlaubsanspruch_Jahr"), 30}, {QStringLiteral("Urlaub_AbMonat"), 5},
          {QStringLiteral("Resturlaubsanspruch"), 22}});
    // A replaced November with other days counts nowhere.
    lohn(7, 2025, 11, {{1000, "3000.00"}},
         {{QStringLiteral("AbTyp"), QStringLiteral("alt")}, {QStringLiteral("Urlaub_AbMonat"), 9},
          {QStringLiteral("Resturlaubsanspruch"), 1}});
    auto u = umgebung();
    documents::Label552Click(u, 2025);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(druck.vorlage, QStringLiteral("resturlaubhinweis"));
    const QString t = text();
    for (const char* erwartet : {"Hinweis zu Ihrem Resturlaub 2025", "Abrechnung 11/2025", "30,0", "8,0", "22,0",
                                 "31.12.2025", "§ 7 Abs. 3"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << t.toStdString();
    bild("resturlaubhinweis");

    druck.aufrufe.clear();
    documents::Label552Click(u, 2050);
    EXPECT_TRUE(druck.aufrufe.isEmpty());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Es wurde in ausgewählten Jahr noch keine Abrechnung erstellt."));

    // A missing file is told, and its load then fails.
    loescheAbfrage(QStringLiteral("resturlaubhinweis_jahr_person.sql"));
    const auto vorher = dialogs.shown().size();
    documents::Label552Click(u, 2025);
    ASSERT_EQ(dialogs.shown().size(), vorher + 2);
    EXPECT_EQ(dialogs.shown()[vorher].text,
              s->abfragen().pfad(QStringLiteral("resturlaubhinweis_jahr_person.sql")) +
                  QStringLiteral(" wurde nicht gefunden !"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Temp Datei konnte nicht erstellt werden"));
}

TEST_F(Bescheinigungen, ResturlaubDerFirma) {
    arbeitnehmer(8, QStringLiteral("Adler"), QStringLiteral("Anna"));
    lohn(7, 2025, 12, {{1000, "3000.00"}},
         {{QStringLiteral("Urlaubsanspruch_Jahr"), 30}, {QStringLiteral("Urlaub_AbMonat"), 2},
          {QStringLiteral("Resturlaubsanspruch"), 4}});
    lohn(8, 2025, 11, {{1000, "2000.00"}},
         {{QStringLiteral("Urlaubsanspruch_Jahr"), 25}, {QStringLiteral("Urlaub_AbMonat"), 1},
          {QStringLiteral("Resturlaubsanspruch"), 12.5}});
    // The year before is another notice.
    lohn(8, 2024, 12, {{1000, "2000.00"}}, {{QStringLiteral("Resturlaubsanspruch"), 3}});
    auto u = umgebung();
    documents::Label46Click(u, 2025);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    const QString t = text();
    EXPECT_EQ(dokumenttest::PdfSeiten(t), 2) << t.toStdString();
    EXPECT_LT(t.indexOf(QStringLiteral("Max Muster")), t.indexOf(QStringLiteral("Anna Adler"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("12,5"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Abrechnung 12/2025")));

    QFile::remove(installation.templateFolder() + QStringLiteral("/resturlaubhinweis.xml"));
    documents::Label46Click(u, 2025);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("fastreports\\resturlaubhinweis.fr3 konnte nicht geladen werden "));
}

}  // namespace
