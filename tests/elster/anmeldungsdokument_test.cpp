// The ELSTER document of the wage-tax return: the fixture month line by line,
// the period shift, the state lines, the escaping, the file and the check of
// the document by the ELSTER simulation.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "anmeldungstest.h"
#include "elster/anmeldungsdokument.h"
#include "elster/anmeldungsdruck.h"
#include "elstertest.h"
#include "platform/report/report.h"
#include "zido_testpfade.h"
#include "platform/elstersimulation.h"

namespace {

using anmeldungstest::AnmeldungTest;
using elster::ZeitraumArt;

db::row::Datei_QZ_Zund lieferant() {
    db::row::Datei_QZ_Zund l;
    l.DL_Name = QStringLiteral("Lohnbüro Kranz");
    l.DL_Strasse = QStringLiteral("Am Markt 3  ");
    l.DL_PLZ = QStringLiteral("60311");
    l.DL_Ort = QStringLiteral("Frankfurt");
    l.DL_Telefon = QStringLiteral("069 555");
    l.DL_Email = QStringLiteral("buero@example.org");
    return l;
}

class AnmeldungsdokumentTest : public AnmeldungTest {
protected:
    elster::AnmeldungsDokumentDaten daten(const elster::AnmeldungsEingaben& e) {
        const auto r = elster::BerechneLohnsteuerAnmeldung(*s, e);
        EXPECT_TRUE(r);
        elster::AnmeldungsDokumentDaten d;
        if (r) d.anmeldung = *r;
        d.zeitraum = e.zeitraum;
        d.mandant = *s->mandant();
        d.lieferant = lieferant();
        d.herstellerId = QStringLiteral("74931");
        d.programmVersion = QStringLiteral("2025.7.0");
        d.testfall = true;
        d.erstellt = QDate(2026, 4, 8);
        return d;
    }
    QStringList zeilen(const elster::AnmeldungsDokumentDaten& d) {
        QString fehler;
        const QStringList z = elster::AnmeldungsZeilen(d, &fehler);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        return z;
    }
};

TEST_F(AnmeldungsdokumentTest, MaerzZeileFuerZeile) {
    maerz2026();
    const QStringList soll{
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<Elster xmlns=\"http://www.elster.de/elsterxml/schema/v11\">",
        "<TransferHeader version=\"11\">",
        "<Verfahren>ElsterAnmeldung</Verfahren>",
        "<DatenArt>LStA</DatenArt>",
        "<Vorgang>send-Auth</Vorgang>",
        "<Testmerker>700000004</Testmerker>",
        "<HerstellerID>74931</HerstellerID>",
        "<DatenLieferant>Lohnbüro Kranz;Am Markt 3;60311;Frankfurt;069 555;buero@example.org</DatenLieferant>",
        "<Datei>",
        "<Verschluesselung>CMSEncryptedData</Verschluesselung>",
        "<Kompression>GZIP</Kompression>",
        "</Datei>",
        "<VersionClient>DE Zoda 2025.7.0</VersionClient>",
        "</TransferHeader>",
        "<DatenTeil>",
        "<Nutzdatenblock>",
        "<NutzdatenHeader version=\"11\">",
        "<NutzdatenTicket>1</NutzdatenTicket>",
        "<Empfaenger id=\"F\">2613</Empfaenger>",
        "<Hersteller>",
        "<ProduktName>QZZido</ProduktName>",
        "<ProduktVersion>2025.7.0</ProduktVersion>",
        "</Hersteller>",
        "<DatenLieferant>Lohnbüro Kranz;Am Markt 3;60311;Frankfurt;069 555;buero@example.org</DatenLieferant>",
        "</NutzdatenHeader>",
        "<Nutzdaten>",
        "<Anmeldungssteuern xmlns=\"http://finkonsens.de/elster/elsteranmeldung/lsta/v2026\"  version=\"2026\">",
        "<Erstellungsdatum>20260408</Erstellungsdatum>",
        "<DatenLieferant>",
        "<Name>Lohnbüro Kranz</Name>",
        "<Strasse>Am Markt 3</Strasse>",
        "<PLZ>60311</PLZ>",
        "<Ort>Frankfurt</Ort>",
        "<Email>buero@example.org</Email>",
        "</DatenLieferant>",
        "<Steuerfall>",
        "<Unternehmer>",
        " <Bezeichnung>Bäckerei</Bezeichnung>",
        " <Name>Muster &amp; Söhne</Name>",
        " <Vorname>Inhaberin Anna Muster</Vorname>",
        " <Str>Hauptstraße</Str>",
        " <Hausnummer>12</Hausnummer>",
        " <HNrZusatz>a</HNrZusatz>",
        " <Ort>Frankfurt am Main</Ort>",
        " <PLZ>60311</PLZ>",
        " <Telefon>069 123456</Telefon>",
        " <Email>lohn@example.org</Email>",
        " </Unternehmer>",
        "<Lohnsteueranmeldung>",
        "<Jahr>2026</Jahr>",
        "<Zeitraum>03</Zeitraum>",
        "<Steuernummer>2613001234567</Steuernummer>",
        "<Kz09>74931</Kz09>",
        "<Kz41>11.06</Kz41>",
        "<Kz42_lfdJahr>742.33</Kz42_lfdJahr>",
        "<Kz42>742.33</Kz42>",
        "<Kz43>50.00</Kz43>",
        "<Kz44>30.00</Kz44>",
        "<Kz47>0.55</Kz47>",
        "<Kz48>733.39</Kz48>",
        "<Kz49_lfdJahr>10.51</Kz49_lfdJahr>",
        "<Kz49>10.51</Kz49>",
        "<Kz61_lfdJahr>37.10</Kz61_lfdJahr>",
        "<Kz61>37.10</Kz61>",
        "<Kz62_lfdJahr>22.50</Kz62_lfdJahr>",
        "<Kz62>22.50</Kz62>",
        "<Kz63_lfdJahr>9.00</Kz63_lfdJahr>",
        "<Kz63>9.00</Kz63>",
        "<Kz83>813.05</Kz83>",
        "<Kz86>4</Kz86>",
        "\t\t\t\t\t\t</Lohnsteueranmeldung>",
        "\t\t\t\t\t</Steuerfall>",
        "\t\t\t\t</Anmeldungssteuern>",
        "\t\t\t</Nutzdaten>",
        "\t\t</Nutzdatenblock>",
        "\t</DatenTeil>",
        "</Elster>",
    };
    const QStringList ist = zeilen(daten(eingaben()));
    ASSERT_EQ(ist.size(), soll.size()) << ist.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < soll.size(); ++i) EXPECT_EQ(ist[i], soll[i]) << "Zeile " << i + 1;
}

// The lines of the return add up to line 83, as the tax office checks.
TEST_F(AnmeldungsdokumentTest, ZeilenErgebenDieSumme) {
    maerz2026();
    const QStringList z = zeilen(daten(eingaben()));
    auto betrag = [&z](const char* kz) -> qint64 {
        const QString start = QStringLiteral("<%1>").arg(QLatin1String(kz));
        for (const QString& zeile : z)
            if (zeile.startsWith(start)) {
                const QString wert = zeile.mid(start.size()).section(QLatin1Char('<'), 0, 0);
                return elster::decimalZuCent(core::Decimal::parse(wert.toStdString()));
            }
        return 0;
    };
    EXPECT_EQ(betrag("Kz42") + betrag("Kz41") + betrag("Kz44") - betrag("Kz43") - betrag("Kz45"), betrag("Kz48"));
    EXPECT_EQ(betrag("Kz48") + betrag("Kz49") + betrag("Kz47") + betrag("Kz61") + betrag("Kz62") + betrag("Kz63"),
              betrag("Kz83"));
}

// The employer's name lines: one that repeats the name is not sent again.
TEST_F(AnmeldungsdokumentTest, WiederholteNamenszeileEntfaellt) {
    maerz2026();
    auto d = daten(eingaben());
    d.mandant.Firmen_Bezeichnung = QStringLiteral("Muster Bau GmbH");
    d.mandant.Firmen_Name1 = QStringLiteral("Muster Bau GmbH");
    d.mandant.Firmen_Name2 = QStringLiteral("Muster Bau GmbH");
    const QStringList z = zeilen(d);
    EXPECT_EQ(z.filter(QStringLiteral("Muster Bau GmbH")), QStringList{QStringLiteral(" <Name>Muster Bau GmbH</Name>")});
}

TEST_F(AnmeldungsdokumentTest, ZeitraumOhneAbrechnungen) {
    maerz2026();
    auto d = daten(eingaben(ZeitraumArt::Monat, 4));
    d.testfall = false;
    const QStringList z = zeilen(d);
    EXPECT_FALSE(z.contains(QStringLiteral("<Testmerker>700000004</Testmerker>")));
    for (const char* zeile : {"<Zeitraum>04</Zeitraum>", "<Kz41>0.00</Kz41>", "<Kz42>0.00</Kz42>", "<Kz48>0.00</Kz48>",
                              "<Kz49>0.00</Kz49>", "<Kz61>0.00</Kz61>", "<Kz62>0.00</Kz62>", "<Kz83>0.00</Kz83>",
                              "<Kz86>0</Kz86>"})
        EXPECT_TRUE(z.contains(QLatin1String(zeile))) << zeile;
    for (const char* kz : {"<Kz43>", "<Kz47>", "<Kz63", "<Kz90>", "<Kz45>", "<Kz23>", "<Kz10>"})
        EXPECT_FALSE(z.join(QString()).contains(QLatin1String(kz))) << kz;
}

TEST(Anmeldungsdokument, ErklaerterZeitraum) {
    struct Fall {
        const char* name;
        elster::AnmeldungsZeitraum z;
        bool versetzt;
        int jahr;
        const char* kennung;
    };
    const Fall faelle[] = {
        {"maerz", {ZeitraumArt::Monat, 3, 1, 2026}, false, 2026, "03"},
        {"maerz_versetzt", {ZeitraumArt::Monat, 3, 1, 2026}, true, 2026, "04"},
        {"dezember_versetzt", {ZeitraumArt::Monat, 12, 1, 2025}, true, 2026, "01"},
        {"quartal_versetzt", {ZeitraumArt::Quartal, 9, 3, 2026}, true, 2026, "43"},
        {"jahr_versetzt", {ZeitraumArt::Jahr, 1, 1, 2026}, true, 2026, "19"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto [jahr, kennung] = elster::ErklaerterZeitraum(f.z, f.versetzt);
        EXPECT_EQ(jahr, f.jahr);
        EXPECT_EQ(kennung, QLatin1String(f.kennung));
    }
}

TEST(Anmeldungsdokument, SteuernummerUndBetraege) {
    db::row::mandant_datum m;
    m.Finanzamtsnummer = QStringLiteral("2613");
    m.Bezirksnummer = QStringLiteral("012");
    m.Unterscheidungsnummer = QStringLiteral("3456");
    m.Pruefziffer = QStringLiteral("7");
    EXPECT_EQ(elster::ElsterSteuernummer(m), QStringLiteral("2613001234567"));
    m.Finanzamtsnummer = QStringLiteral("261");
    EXPECT_EQ(elster::ElsterSteuernummer(m), QStringLiteral("261 001234567"));
    EXPECT_TRUE(elster::AnmeldungsWarnungen(m, lieferant())
                    .contains(QStringLiteral("Fehler: Die Bundesfinanzamtnummer ist falsch. Diese muss 4 Stellen "
                                             "haben. Bitte im Firmenstamm prüfen und neu eingeben.")));
    EXPECT_EQ(elster::BetragPunkt(0), QStringLiteral("0.00"));
    EXPECT_EQ(elster::BetragPunkt(5), QStringLiteral("0.05"));
    EXPECT_EQ(elster::BetragPunkt(123456), QStringLiteral("1234.56"));
    EXPECT_EQ(elster::BetragPunkt(-307), QStringLiteral("-3.07"));
}

// The printed return groups the euros with points; the document keeps "1234.56".
TEST(Anmeldungsdokument, DruckzeileMitTausenderpunkt) {
    struct Fall {
        qint64 wert;
        bool betrag;
        const char* text;
    };
    const Fall faelle[] = {
        {0, true, "0,00"},          {81305, true, "813,05"},      {123456, true, "1.234,56"},
        {1234567, true, "12.345,67"}, {100000000, true, "1.000.000,00"}, {-123456, true, "-1.234,56"},
        {-5, true, "-0,05"},        {12345, false, "12345"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const elster::Anmeldungszeile z{42, QStringLiteral("Lohnsteuer"), f.wert, f.betrag};
        EXPECT_EQ(z.text(), QString::fromUtf8(f.text));
    }
}

// What the clerk reads on the printed return, not only the line text.
TEST(Anmeldungsdruck, BetraegeMitTausenderpunkt) {
    elstertest::ensureApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(testpfade::quelle("/data/reports/lohnsteueranmeldung.xml"),
                            dir.filePath(QStringLiteral("lohnsteueranmeldung.xml"))));
    db::row::sql_antwort_lohnsteuer_anmeldung a;
    a.Anmeldungszeitraum = QStringLiteral("November 2026");
    a.Lohnsteuer = core::Decimal::of("12345.67");
    a.Solidaritaetszuschlag = core::Decimal::of("678.90");
    a.Steuer = core::Decimal::of("13024.57");
    db::row::mandant_datum m;
    m.Firmen_Name1 = QStringLiteral("Muster GmbH");
    m.Bundesland = QStringLiteral("Bayern");
    platform::report::Report bericht;
    const auto r = elster::BereiteAnmeldungsdruckVor(bericht, dir.path(), a, m, 2026);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("anmeldung.pdf"));
    ASSERT_TRUE(bericht.exportPdf(pdf, {}).ok());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("12.345,67"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("13.024,57"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("678,90"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("12345,67"))) << text.toStdString();
}

TEST_F(AnmeldungsdokumentTest, LandeszeilenUndAngaben) {
    maerz2026();
    // Brandenburg: codes 10 and 9 together in line 64.
    abrechnung(1, 5, 2026, 5, {{90120, "10.00"}, {90119, "5.50"}, {90150, "3.00"}});
    auto e = eingaben(ZeitraumArt::Monat, 5);
    e.berichtigteAnm = true;
    e.weitereSachv = true;
    e.weitereSachvText = QStringLiteral("Nachzahlung <Mai> & Juni");
    e.widerrufenAnm = true;
    e.verrechnungAnm = true;
    auto d = daten(e);
    d.mandant.Bundesland = QStringLiteral("Brandenburg");
    QStringList z = zeilen(d);
    EXPECT_TRUE(z.contains(QStringLiteral("<Kz64>15.50</Kz64>")));
    EXPECT_TRUE(z.contains(QStringLiteral("<Kz64_lfdJahr>15.50</Kz64_lfdJahr>")));
    for (const char* zeile : {"<Kz10>1</Kz10>", "<Kz23>1</Kz23>",
                              "<Kz23_Begruendung>Nachzahlung &lt;Mai&gt; &amp; Juni</Kz23_Begruendung>",
                              "<Kz26>1</Kz26>", "<Kz29>1</Kz29>"})
        EXPECT_TRUE(z.contains(QLatin1String(zeile))) << zeile;
    // Bremen: the chamber of labour in line 68, one line.
    d.mandant.Bundesland = QStringLiteral("Bremen");
    z = zeilen(d);
    EXPECT_TRUE(z.contains(QStringLiteral("<Kz68>3.00</Kz68>")));
    EXPECT_FALSE(z.join(QString()).contains(QStringLiteral("Kz68_lfdJahr")));
    EXPECT_FALSE(z.join(QString()).contains(QStringLiteral("Kz64")));
    // An empty reason writes neither Kz23 line.
    d.anmeldung.weitereSachvText = QString();
    z = zeilen(d);
    EXPECT_FALSE(z.join(QString()).contains(QStringLiteral("Kz23")));
}

TEST_F(AnmeldungsdokumentTest, JahrOhneLayoutWirdAbgelehnt) {
    for (const int jahr : {2013, 2027}) {
        SCOPED_TRACE(jahr);
        elster::AnmeldungsDokumentDaten d;
        d.zeitraum = {ZeitraumArt::Monat, 3, 1, jahr};
        QString fehler;
        EXPECT_TRUE(elster::AnmeldungsZeilen(d, &fehler).isEmpty());
        EXPECT_EQ(fehler,
                  QStringLiteral("Für das Jahr %1 kann keine Elster Lohnsteuer-Anmeldung erstellt werden.").arg(jahr));
    }
}

// Up to 2020: the older payload, plain lines in that layout's order.
TEST_F(AnmeldungsdokumentTest, LayoutBis2020) {
    abrechnung(1, 1, 2020, 3, {{90100, "412.33"}, {90102, "22.67"}, {90111, "37.10"}, {90116, "9.00"},
                               {90119, "4.00"}, {94005, "144.00"}});
    auto e = eingaben(ZeitraumArt::Monat, 3, 1, 2020);
    e.verrechnungAnm = true;
    e.berichtigteAnm = true;
    const auto d = daten(e);
    const QStringList z = zeilen(d);
    const qsizetype start = z.indexOf(QStringLiteral("<Lohnsteueranmeldung>"));
    ASSERT_GT(start, 0);
    const QStringList soll{
        "<Lohnsteueranmeldung>", "<Jahr>2020</Jahr>", "<Zeitraum>03</Zeitraum>",
        "<Steuernummer>2613001234567</Steuernummer>", "<Kz09>74931</Kz09>", "<Kz42>412.33</Kz42>",
        "<Kz41>0.00</Kz41>", "<Kz44>0.00</Kz44>", "<Kz45>144.00</Kz45>", "<Kz48>268.33</Kz48>",
        "<Kz49>22.67</Kz49>", "<Kz61>37.10</Kz61>", "<Kz62>0.00</Kz62>",
        // Hessen: 66, 65, 64, 63, 74.
        "<Kz64>4.00</Kz64>", "<Kz63>9.00</Kz63>", "<Kz29>1</Kz29>", "<Kz10>1</Kz10>", "<Kz86>1</Kz86>",
        "<Kz90>1</Kz90>", "<Kz83>341.10</Kz83>", "\t\t\t\t\t\t</Lohnsteueranmeldung>"};
    EXPECT_EQ(z.mid(start, soll.size()), soll);
    EXPECT_TRUE(z.contains(QStringLiteral("<Anmeldungssteuern art=\"LStA\" version=\"202001\">")));
    // The creation date follows the payload's data supplier.
    const qsizetype lieferantEnde = z.indexOf(QStringLiteral("</DatenLieferant>"));
    EXPECT_EQ(z.value(lieferantEnde + 1), QStringLiteral("<Erstellungsdatum>20260408</Erstellungsdatum>"));
    EXPECT_FALSE(z.join(QString()).contains(QStringLiteral("_lfdJahr")));

    QByteArray inhalt;
    for (const QString& zeile : z) inhalt += zeile.toUtf8() + "\r\n";
    QTemporaryDir simOrdner;
    platform::ElsterVerfahrensnamen namen;
    namen.lohnsteueranmeldung = {"ElsterAnmeldung", "LStA"};
    EXPECT_EQ(platform::ElsterSimulation(simOrdner.path(), namen).pruefe(inhalt, "LStA_2020"), QString());
}

TEST_F(AnmeldungsdokumentTest, DateiUndPruefungDerSimulation) {
    maerz2026();
    const QStringList z = zeilen(daten(eingaben()));
    QTemporaryDir ordner;
    QString fehler;
    ASSERT_TRUE(elster::SchreibeAnmeldungsdatei(ordner.path(), z, &fehler)) << fehler.toStdString();
    QFile datei(ordner.filePath(QStringLiteral("lohnsteueranmeldung.xml")));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray inhalt = datei.readAll();
    EXPECT_TRUE(inhalt.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(inhalt.endsWith("</Elster>\r\n"));
    EXPECT_EQ(inhalt.count("\r\n"), z.size());
    EXPECT_FALSE(QDir(ordner.path()).entryList(QDir::Files).size() > 1);  // no temporary file left

    QTemporaryDir simOrdner;
    platform::ElsterVerfahrensnamen namen;
    namen.lohnsteueranmeldung = {"ElsterAnmeldung", "LStA"};
    platform::ElsterSimulation simulation(simOrdner.path(), namen);
    EXPECT_EQ(simulation.pruefe(inhalt.mid(3), "LStA_2026"), QString());
}

TEST_F(AnmeldungsdokumentTest, NeueDateiErsetztDieAlteOderMeldetDenFehler) {
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("lohnsteueranmeldung.xml"));
    QString fehler;
    ASSERT_TRUE(elster::SchreibeAnmeldungsdatei(ordner.path(), {QStringLiteral("<alt/>")}, &fehler));
    ASSERT_TRUE(elster::SchreibeAnmeldungsdatei(ordner.path(), {QStringLiteral("<neu/>")}, &fehler));
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_EQ(datei.readAll(), QByteArray("\xEF\xBB\xBF<neu/>\r\n"));
    EXPECT_FALSE(elster::SchreibeAnmeldungsdatei(ordner.filePath(QStringLiteral("fehlt/nicht/da")),
                                                 {QStringLiteral("<neu/>")}, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

}  // namespace
