// The print handlers of the page "Überweisungen": the query and template each
// one takes, its messages, and the figures of the printed pages read back
// from a PDF of the preview.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "dokumenttest.h"
#include "payments/zahlungsdruck.h"

namespace {

using namespace payments;
using dokumenttest::PdfText;
using dokumenttest::AusgabeAlsPdf;

class Zahlungsdruck : public dokumenttest::DokumentTest {
protected:
    void SetUp() override {
        DokumentTest::SetUp();
        if (HasFatalFailure()) return;
        vorschau = AusgabeAlsPdf(s->programmOrdner());
        vorschau.pdf = s->programmOrdner() + QStringLiteral("/vorschau.pdf");
        s->zeitraum = {QDateTime(QDate(2025, 3, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 31), QTime(0, 0))};
        s->zeitraumdialog.AbJahr = QStringLiteral("2025");
        s->zeitraumdialog.AbMonat = QStringLiteral("3");
        exec(QStringLiteral("UPDATE mandant_datum SET Firmen_Konto_Nr = 'DE02120300000000202051', "
                            "Firmen_BLZ = 'BYLADEM1001'"));
    }
    // March 2025: Muster (7) is paid 1.898,56 with a VWL contract and a
    // garnishment; Zöllner (8) is paid 1.400,25 in cash.
    void maerz() {
        exec(QStringLiteral("UPDATE datei_personal_datum SET Zido_Konto_Nr = 'DE89370400440532013000', "
                            "Zido_BLZ = 'COBADEFFXXX', VWLE_Konto_Nr = 'DE75512108001245126199', "
                            "VWLE_Empfaenger = 'Bausparkasse Süd', VWLE_Verwendungszweck = 'Vertrag 4711', "
                            "kto92609 = 'DE27100777770209299700', empfaenger92609 = 'Gläubiger AG', "
                            "verwendungszweck92609 = 'Az 12/24' WHERE Personal_Nr = 7"));
        arbeitnehmer(8, QStringLiteral("Zöllner"), QStringLiteral("Anna"),
                     {{QStringLiteral("Zido_Konto_Nr"), QStringLiteral("DE12500105170648489890")}});
        lohn(7, 2025, 3, {{1000, "3000.00"}, {99400, "40.00"}, {92609, "150.00"}, {99500, "1898.56"}});
        lohn(8, 2025, 3, {{1000, "2000.00"}, {99500, "1400.25"}}, {{QStringLiteral("Auszahlung_per"), QStringLiteral("Bar")}});
        lohn(7, 2025, 4, {{1000, "3000.00"}, {99500, "1111.11"}});
    }
    documents::Berichtsumgebung umgebung() { return documents::Berichtsumgebung{*s, vorschau, schalter}; }
    QString gelesen() { return PdfText(vorschau.pdf); }

    AusgabeAlsPdf vorschau{QString()};
};

TEST(Auszahlungsliste, BedingungUndOrdnungDerAuswahl) {
    struct Fall {
        const char* name;
        int auswahl;
        bool nachName;
        const char* bedingung;
        const char* ordnung;
    };
    const Fall faelle[] = {
        {"gehalt", 0, false, " AND (datei_position.lohnart_nr in (99499,99500,92609))",
         " ORDER BY datei_abrechnung.Personal_Nr"},
        {"vwl", 1, false, " AND (datei_position.lohnart_nr in (99400, 99401, 99402))",
         " ORDER BY datei_abrechnung.Personal_Nr"},
        {"riester_nach_name", 2, true, " AND (datei_position.lohnart_nr in (99405, 99406))",
         " ORDER BY datei_personal.nachname"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Zahlungsdruckauswahl a;
        a.RadioGroupAuszahlung = f.auswahl;
        a.CheckBoxSortiertNachNachname = f.nachName;
        EXPECT_EQ(AuszahlungslisteZusaetze(a), (QStringList{QString::fromUtf8(f.bedingung), QString::fromUtf8(f.ordnung)}));
    }
}

TEST(GiroCode, TextNachEpc) {
    EXPECT_EQ(GiroCode(QStringLiteral("Max Müller"), QStringLiteral("de89 3704 0044 0532 0130 00"), QStringLiteral("COBADEFFXXX"),
                       *core::Decimal::parse("1898.5"), QStringLiteral("Ravolta 3.2025")),
              QStringLiteral("BCD\n002\n1\nSCT\nCOBADEFFXXX\nMax Mueller\nDE89370400440532013000\nEUR1898.50\n\n\n"
                             "Ravolta 3.2025"));
    // An invalid BIC is left out; the payment still works by IBAN alone.
    EXPECT_TRUE(GiroCode(QStringLiteral("A"), QStringLiteral("DE89370400440532013000"), QStringLiteral("XX"),
                         *core::Decimal::parse("1"), {})
                    .startsWith(QStringLiteral("BCD\n002\n1\nSCT\n\nA\n")));
    struct Leer {
        const char* name;
        const char* iban;
        const char* betrag;
        const char* empfaenger;
    };
    const Leer leer[] = {{"pruefziffer_falsch", "DE89370400440532013001", "10.00", "A"},
                         {"null", "DE89370400440532013000", "0.00", "A"},
                         {"halber_cent", "DE89370400440532013000", "0.004", "A"},
                         {"negativ", "DE89370400440532013000", "-5.00", "A"},
                         {"ohne_namen", "DE89370400440532013000", "5.00", ""}};
    for (const Leer& f : leer) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(GiroCode(QString::fromUtf8(f.empfaenger), QLatin1String(f.iban), {}, *core::Decimal::parse(f.betrag), {})
                        .isEmpty());
    }
    const QString lang(100, QLatin1Char('x'));
    EXPECT_EQ(GiroCode(lang, QStringLiteral("DE89370400440532013000"), {}, *core::Decimal::parse("1"), lang + lang)
                  .split(QLatin1Char('\n'))
                  .value(5)
                  .size(),
              70);
}

TEST_F(Zahlungsdruck, UeberweisungsformulareGehalt) {
    maerz();
    auto u = umgebung();
    BitBtn1Click(u, {});
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(vorschau.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("ueberweisungen"));
    const QString text = gelesen();
    // Three forms of March: two payouts and the garnishment; April and the VWL are not among them.
    for (const char* erwartet : {"SEPA-Überweisung", "DE89370400440532013000", "1.898,56", "Gläubiger AG", "150,00",
                                 "Az 12/24 3.2025", "DE12500105170648489890", "1.400,25", "Ravolta 3.2025",
                                 "DE02120300000000202051", "Bau GmbH"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("SEPA-Überweisung")), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("1.111,11")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bausparkasse")));
}

TEST_F(Zahlungsdruck, UeberweisungsformulareVwl) {
    maerz();
    auto u = umgebung();
    Zahlungsdruckauswahl a;
    a.RadioGroupAuszahlung = 1;
    BitBtn1Click(u, a);
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("ueberweisungen_vwl"));
    const QString text = gelesen();
    EXPECT_EQ(text.count(QStringLiteral("SEPA-Überweisung")), 1);
    for (const char* erwartet : {"Bausparkasse Süd", "DE75512108001245126199", "40,00", "Vertrag 4711"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

TEST_F(Zahlungsdruck, UeberweisungsformulareOhneAllgemeineAbfrage) {
    QFile::remove(s->abfragen().pfad(QStringLiteral("ueberweisung_alle.sql")));
    auto u = umgebung();
    BitBtn1Click(u, {});
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Temp Datei erzeugen Fehler"));
    EXPECT_TRUE(vorschau.aufrufe.isEmpty());
}

TEST_F(Zahlungsdruck, AuszahlungslisteNachNameOhneBarauszahlungen) {
    maerz();
    auto u = umgebung();
    Zahlungsdruckauswahl a;
    a.CheckBoxSortiertNachNachname = true;
    SpeedButton31Click(u, a);
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("ueberweisungsliste_alt"));
    QString text = gelesen();
    // Payouts and garnishment of March: 1.898,56 + 150,00 + 1.400,25.
    EXPECT_TRUE(text.contains(QStringLiteral("3.448,81"))) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("Muster")), text.indexOf(QStringLiteral("Zöllner")));

    a.CheckBoxOhneBarauszahlungen = true;
    SpeedButton31Click(u, a);
    text = gelesen();
    EXPECT_TRUE(text.contains(QStringLiteral("2.048,56"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Zöllner")));
}

TEST_F(Zahlungsdruck, AuszahlungslisteMitQrCode) {
    maerz();
    auto u = umgebung();
    Zahlungsdruckauswahl a;
    a.CheckBoxQR = true;
    SpeedButton31Click(u, a);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("ueberweisungsliste_qr"));
    EXPECT_TRUE(gelesen().contains(QStringLiteral("3.448,81")));
}

TEST_F(Zahlungsdruck, AuszahlungslisteFehltZweiWarnungen) {
    QFile::remove(s->abfragen().pfad(QStringLiteral("auszahlungsliste.sql")));
    auto u = umgebung();
    SpeedButton31Click(u, {});
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, s->abfragen().pfad(QStringLiteral("auszahlungsliste.sql")) +
                                           QStringLiteral(" wurde nicht gefunden"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("ueberweisungsliste.fr3 konnte nicht geladen werden "));
    EXPECT_TRUE(vorschau.aufrufe.isEmpty());
}

TEST_F(Zahlungsdruck, VorschusslisteOhneVorschuss) {
    auto u = umgebung();
    SpeedButton40Click(u);
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Es wurde kein Vorschuss gefunden. Bitte im Personalstamm unter Personal/Lohnarten "
                             "prüfen, ob dort ein Vorschuss angelegt ist."));
    EXPECT_TRUE(vorschau.aufrufe.isEmpty());
}

TEST_F(Zahlungsdruck, VorschussListeUndFormulare) {
    exec(QStringLiteral("UPDATE datei_personal_datum SET Zido_Konto_Nr = 'DE89370400440532013000' WHERE Personal_Nr = 7"));
    arbeitnehmer(8, QStringLiteral("Zöllner"), QStringLiteral("Anna"));
    for (const auto& [nr, lohnart, betrag] :
         {std::tuple{7, 96000, "300.00"}, std::tuple{8, 96001, "250.50"}, std::tuple{8, 1000, "2000.00"}})
        einfuegen("Datei_Personal_Lohnart", {{QStringLiteral("Mandanten_Nr"), 1},
                                             {QStringLiteral("Personal_Nr"), nr},
                                             {QStringLiteral("Lohnart_Nr"), lohnart},
                                             {QStringLiteral("Lohnart_Bezeichnung"), QStringLiteral("Vorschuss")},
                                             {QStringLiteral("LohnsatzEur"), QString::fromLatin1(betrag)}});
    auto u = umgebung();
    SpeedButton40Click(u);
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("vorschussliste"));
    QString text = gelesen();
    EXPECT_TRUE(text.contains(QStringLiteral("550,50"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("2.000,00")));

    SpeedButton37Click(u);
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("ueberweisungen_vorschuss"));
    text = gelesen();
    EXPECT_EQ(text.count(QStringLiteral("SEPA-Überweisung")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("300,00")) && text.contains(QStringLiteral("250,50")));
}

TEST_F(Zahlungsdruck, FinanzamtUndKrankenkassen) {
    auto bank = [&](int monat, int kasse, const char* betrag, const char* empfaenger) {
        einfuegen("Datei_Bank", {{QStringLiteral("Mandanten_Nr"), 1},
                                 {QStringLiteral("Abrechnungs_Jahr"), 2025},
                                 {QStringLiteral("Abrechnungs_Monat"), monat},
                                 {QStringLiteral("KassenKennung"), kasse},
                                 {QStringLiteral("Betrag"), QString::fromLatin1(betrag)},
                                 {QStringLiteral("Empfaenger"), QString::fromUtf8(empfaenger)},
                                 {QStringLiteral("Kontonummer"), QStringLiteral("DE27100777770209299700")},
                                 {QStringLiteral("Verwendung1"), QStringLiteral("LSt 03/2025")}});
    };
    bank(3, 0, "812.40", "Finanzamt München");
    bank(3, 200, "1234.56", "AOK Bayern");
    bank(4, 200, "999.99", "AOK Bayern");
    auto u = umgebung();
    Label110Click(u);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("ueberweisungsliste_finanzamt"));
    QString text = gelesen();
    EXPECT_TRUE(text.contains(QStringLiteral("2.046,96"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("999,99")));

    SpeedButton11Click(u);
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("ueberweisungen_finanzamt"));
    text = gelesen();
    EXPECT_EQ(text.count(QStringLiteral("SEPA-Überweisung")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Finanzamt München")) && text.contains(QStringLiteral("1.234,56")));
}

TEST_F(Zahlungsdruck, AusgabeOhneVorschau) {
    maerz();
    auto u = umgebung();
    u.BerichtDesigner = true;
    SpeedButton11Click(u);
    u.BerichtDesigner = false;
    u.einstellungen.SofortAusdrucken = true;
    // A PDF request of a batch run does not reach these lists.
    schalter.PDFModus = true;
    SpeedButton31Click(u, {});
    EXPECT_EQ(vorschau.aufrufe, (QStringList{QStringLiteral("Designer"), QStringLiteral("Drucken")}));
}

TEST_F(Zahlungsdruck, VorlageFehlt) {
    maerz();
    QFile::remove(installation.templateFolder() + QStringLiteral("/ueberweisungen_finanzamt.xml"));
    QFile::remove(installation.templateFolder() + QStringLiteral("/ueberweisungen_vwl.xml"));
    auto u = umgebung();
    SpeedButton11Click(u);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Report konnte nicht geladen werden "));
    Zahlungsdruckauswahl a;
    a.RadioGroupAuszahlung = 2;
    BitBtn1Click(u, a);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte den Report ueberweisungen.fr3 nicht laden"));
    EXPECT_TRUE(vorschau.aufrufe.isEmpty());
}

}  // namespace
