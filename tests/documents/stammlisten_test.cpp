#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "documents/jahresauswertungen.h"
#include "documents/stammlisten.h"
#include "dokumenttest.h"

namespace {

using dokumenttest::PdfText;
using dokumenttest::AusgabeAlsPdf;

class Stammlisten : public dokumenttest::DokumentTest {
protected:
    void SetUp() override {
        DokumentTest::SetUp();
        if (HasFatalFailure()) return;
        druck = AusgabeAlsPdf(s->programmOrdner());
        druck.pdf = s->programmOrdner() + QStringLiteral("/liste.pdf");
        s->heute = [] { return QDate(2025, 3, 14); };
        s->zeitraum = {QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 31), QTime(0, 0))};
        inKraft(QDate(2025, 3, 1));
    }
    documents::Berichtsumgebung umgebung() { return documents::Berichtsumgebung{*s, druck, schalter}; }
    QString text() { return PdfText(druck.pdf); }

    AusgabeAlsPdf druck{QString()};
};

TEST_F(Stammlisten, PersonalblattMitUndOhneElstam) {
    auto u = umgebung();
    documents::Personalblatt1Click(u);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(druck.vorlage, QStringLiteral("personalblatt"));
    for (const char* erwartet : {"Personalstamm", "Muster", "Hauptstraße 5", "80331 München", "02.03.1985", "86095742719"})
        EXPECT_TRUE(text().contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text().toStdString();

    exec(QStringLiteral("DELETE FROM datei_elstam"));
    documents::Personalblatt1Click(u);
    EXPECT_EQ(druck.vorlage, QStringLiteral("personalblattohneelstam"));
    EXPECT_TRUE(text().contains(QStringLiteral("keine ELStAM-Daten vorhanden")));

    // The file without ELStAM is reported even while the other one is there.
    QFile::remove(s->abfragen().pfad(QStringLiteral("personalblatt_ohneElstam.sql")));
    documents::Personalblatt1Click(u);
    EXPECT_EQ(dialogs.letzteMeldung(),
              s->abfragen().pfad(QStringLiteral("personalblatt_ohneElstam.sql")) + QStringLiteral(" wurde nicht gefunden"));
}

TEST_F(Stammlisten, PersonalblattOhneDesigner) {
    auto u = umgebung();
    u.BerichtDesigner = true;
    u.einstellungen.SofortAusdrucken = true;
    documents::Personalblatt1Click(u);
    documents::Firmenblatt1Click(u);
    EXPECT_EQ(druck.aufrufe, (QStringList{QStringLiteral("Drucken"), QStringLiteral("Designer")}));
    // The children list has no designer branch either.
    einfuegen("kinder", {{QStringLiteral("Mandanten_Nr"), QStringLiteral("1")},
                         {QStringLiteral("Personal_Nr"), QStringLiteral("7")},
                         {QStringLiteral("Datum"), QStringLiteral("01.06.2015")},
                         {QStringLiteral("Bezeichnung"), QStringLiteral("Lena Muster")}});
    documents::SpeedButton284Click(u);
    EXPECT_EQ(druck.aufrufe.size(), 3);
    EXPECT_EQ(druck.aufrufe.value(2), QStringLiteral("Drucken"));
}

TEST_F(Stammlisten, Firmenblatt) {
    auto u = umgebung();
    documents::Firmenblatt1Click(u);
    for (const char* erwartet : {"Firmenstamm", "Bau GmbH", "Industriestraße 1", "80339 München", "12345678", "143/123/45678"})
        EXPECT_TRUE(text().contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text().toStdString();
    QFile::remove(installation.templateFolder() + QStringLiteral("/firmenblatt.xml"));
    documents::Firmenblatt1Click(u);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte den Report firmenblatt.fr3 nicht laden"));
}

TEST_F(Stammlisten, PersonallistenUndGeburtstage) {
    arbeitnehmer(8, QStringLiteral("Adler"), QStringLiteral("Anna"), {{QStringLiteral("Geburtsdatum"), QStringLiteral("1990-03-10")}});
    arbeitnehmer(9, QStringLiteral("Zorn"), QStringLiteral("Zoe"),
                 {{QStringLiteral("Geburtsdatum"), QStringLiteral("1970-03-20")}, {QStringLiteral("Austritt"), QStringLiteral("2024-12-31")}});
    auto u = umgebung();
    documents::DruckePersonalliste(u, true);
    QString t = text();
    EXPECT_LT(t.indexOf(QStringLiteral("Adler")), t.indexOf(QStringLiteral("Muster"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Zorn")));  // left before today
    documents::DruckePersonalliste(u, false);
    t = text();
    EXPECT_LT(t.indexOf(QStringLiteral("Muster")), t.indexOf(QStringLiteral("Adler")));

    // From 14.03.2025 both birthdays lie in the next year, in calendar order.
    documents::Geburtstagsliste1Click(u);
    t = text();
    EXPECT_EQ(druck.vorlage, QStringLiteral("geburtstagsliste"));
    EXPECT_TRUE(t.contains(QStringLiteral("02.03."))) << t.toStdString();
    EXPECT_LT(t.indexOf(QStringLiteral("02.03.")), t.indexOf(QStringLiteral("10.03.")));
    EXPECT_TRUE(t.contains(QStringLiteral("41")));  // Muster turns 41 on 02.03.2026

    QFile::remove(s->abfragen().pfad(QStringLiteral("Personalliste2020.sql")));
    druck.aufrufe.clear();
    documents::DruckePersonalliste(u, true);
    EXPECT_EQ(dialogs.letzteMeldung(), s->abfragen().pfad(QStringLiteral("Personalliste2020.sql")) + QStringLiteral(" nicht gefunden"));
    EXPECT_TRUE(druck.aufrufe.isEmpty());
    documents::EinfachePersonalliste1Click(u);
    EXPECT_EQ(druck.vorlage, QStringLiteral("personallisteeinfach"));
}

// By surname with only the file by number there: the file test passes, the
// surname file cannot be loaded, the user is told which, and nothing is printed.
TEST_F(Stammlisten, PersonallisteNachNachnameOhneIhreDatei) {
    const QString nachname = s->abfragen().pfad(QStringLiteral("Personalliste2020Nachname.sql"));
    ASSERT_TRUE(QFile::remove(nachname));
    auto u = umgebung();
    documents::DruckePersonalliste(u, true);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.letzteMeldung(), nachname + QStringLiteral(" wurde nicht gefunden"));
    EXPECT_TRUE(druck.aufrufe.isEmpty());
    // By number the list still prints.
    documents::DruckePersonalliste(u, false);
    EXPECT_EQ(druck.aufrufe, QStringList{QStringLiteral("Vorschau")});
}

// A new employee carries the empty exit date 01.01.1900, before the entry: that
// is no exit, so the lists of those employed show the employee.
TEST_F(Stammlisten, LeeresAustrittsdatumIstKeinAustritt) {
    arbeitnehmer(8, QStringLiteral("Adler"), QStringLiteral("Anna"),
                 {{QStringLiteral("Geburtsdatum"), QStringLiteral("1990-03-10")},
                  {QStringLiteral("Austritt"), QStringLiteral("1900-01-01")}});
    arbeitnehmer(9, QStringLiteral("Zorn"), QStringLiteral("Zoe"),
                 {{QStringLiteral("Geburtsdatum"), QStringLiteral("1970-03-20")},
                  {QStringLiteral("Austritt"), QStringLiteral("2024-12-31")}});
    lohn(7, 2025, 3, {{90000, "3000.00"}});
    const struct {
        const char* name;
        void (*liste)(documents::Berichtsumgebung&);
    } listen[] = {
        {"personalliste_nummer", [](documents::Berichtsumgebung& u) { documents::DruckePersonalliste(u, false); }},
        {"personalliste_nachname", [](documents::Berichtsumgebung& u) { documents::DruckePersonalliste(u, true); }},
        {"geburtstagsliste", &documents::Geburtstagsliste1Click},
        {"ohne_abrechnung", [](documents::Berichtsumgebung& u) { documents::Label384Click(u, QDate(2025, 3, 1)); }},
    };
    for (const auto& l : listen) {
        SCOPED_TRACE(l.name);
        QFile::remove(druck.pdf);
        auto u = umgebung();
        l.liste(u);
        const QString t = text();
        EXPECT_TRUE(t.contains(QStringLiteral("Adler"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("Zorn")));  // left before
    }
}

TEST_F(Stammlisten, KassenUndKontenrahmen) {
    einfuegen("datei_krankenkasse_datum", {{QStringLiteral("Krankenkassen_Nr"), 200},
                                           {QStringLiteral("DATUM"), QStringLiteral("2025-01-01")},
                                           {QStringLiteral("Krankenkassen_Name1"), QStringLiteral("AOK Bayern")},
                                           {QStringLiteral("Betriebsnummer"), QStringLiteral("87880235")},
                                           {QStringLiteral("KV_zusatz_Beitrag"), 2.5}});
    einfuegen("Datei_Kontenrahmen", {{QStringLiteral("FiBu_Konto"), QStringLiteral("4120")},
                                     {QStringLiteral("Kontobezeichnung"), QStringLiteral("Gehälter")},
                                     {QStringLiteral("FiBu_Soll_Haben"), QStringLiteral("S")}});
    s->setzeKrankenkasse(200);
    auto u = umgebung();
    documents::Krankenkassenliste1Click(u);
    EXPECT_TRUE(text().contains(QStringLiteral("AOK Bayern"))) << text().toStdString();
    documents::Krankenkassenblatt1Click(u);
    EXPECT_EQ(druck.vorlage, QStringLiteral("krankenkassenblatt"));
    EXPECT_TRUE(text().contains(QStringLiteral("87880235")));
    EXPECT_TRUE(text().contains(QStringLiteral("2,50")));
    documents::Kontenrahmen1Click(u);
    EXPECT_TRUE(text().contains(QStringLiteral("Gehälter")));
    QFile::remove(installation.templateFolder() + QStringLiteral("/kontenrahmenliste.xml"));
    documents::Kontenrahmen1Click(u);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("fastreports\\kontenrahmenliste.fr3 konnte nicht geladen werden "));
}

TEST_F(Stammlisten, KinderlisteNurMitKindern) {
    auto u = umgebung();
    documents::SpeedButton284Click(u);
    EXPECT_TRUE(druck.aufrufe.isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
    einfuegen("kinder", {{QStringLiteral("Mandanten_Nr"), QStringLiteral("1")},
                         {QStringLiteral("Personal_Nr"), QStringLiteral("7")},
                         {QStringLiteral("Datum"), QStringLiteral("01.06.2015")},
                         {QStringLiteral("Bezeichnung"), QStringLiteral("Lena Muster")}});
    documents::SpeedButton284Click(u);
    EXPECT_TRUE(text().contains(QStringLiteral("Lena Muster"))) << text().toStdString();
}

TEST_F(Stammlisten, FragebogenDatum) {
    EXPECT_EQ(documents::FragebogenDatum(QDate(2025, 3, 15), QDate(2025, 3, 1)), QDate(2025, 3, 15));
    EXPECT_EQ(documents::FragebogenDatum(QDate(2020, 1, 1), QDate(2025, 3, 1)), QDate(2025, 3, 1));
    EXPECT_EQ(documents::FragebogenDatum(QDate(), QDate(2025, 3, 1)), QDate(2025, 3, 1));
}

TEST_F(Stammlisten, FragebogenMitDerFirmaImZeitpunkt) {
    // A later company row (another name from 2026) must not be taken for March 2025.
    einfuegen("mandant_datum", {{QStringLiteral("Mandanten_Nr"), 1},
                                {QStringLiteral("DatumZeit"), QStringLiteral("2026-01-01 08:00:00.000")},
                                {QStringLiteral("Datum"), QStringLiteral("2026-01-01")},
                                {QStringLiteral("MandantenKey"), QStringLiteral("MK2")},
                                {QStringLiteral("Firmen_Name1"), QStringLiteral("Neubau AG")}});
    auto u = umgebung();
    documents::BitBtn6Click(u);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(druck.vorlage, QStringLiteral("fragebogen"));
    EXPECT_TRUE(text().contains(QStringLiteral("Bau GmbH"))) << text().toStdString();
    EXPECT_FALSE(text().contains(QStringLiteral("Neubau AG")));
    EXPECT_TRUE(text().contains(QStringLiteral("65020385M012")));
}

}  // namespace
