#include <gtest/gtest.h>

#include <QDir>
#include <QXmlStreamReader>
#include <QFile>
#include <QFileInfo>

#include "documents/xdppakete.h"
#include "dokumenttest.h"

namespace {

using documents::XdpFirma;
using documents::XdpFormular;
using documents::XdpPerson;

XdpFirma firma() {
    XdpFirma f;
    f.Betriebsnummer = QStringLiteral("12345678");
    f.Ableitungsnummer = QStringLiteral("001");
    f.Stammnummer_Kug = QStringLiteral("K123");
    f.Firmen_Name1 = QStringLiteral("Müller & Söhne");
    f.Firmen_Name2 = QStringLiteral("GmbH");
    f.Firmen_Str = QStringLiteral("Hauptstr.");
    f.strnummer = QStringLiteral("12");
    f.Firmen_PLZ = QStringLiteral("50667");
    f.Firmen_Ort = QStringLiteral("Köln");
    f.Firmen_Telefon = QStringLiteral("0221 123");
    f.firmen_fax = QStringLiteral("0221 124");
    f.email = QStringLiteral("lohn@example.de");
    f.Ansprechpartner = QStringLiteral("Jürgen Weiß");
    f.Firmen_Blz = QStringLiteral("COLSDE33XXX");
    f.Firmen_Konto_nr = QStringLiteral("DE89370400440532013000");
    f.Firmen_Bank = QStringLiteral("Spar & Leih");
    return f;
}

XdpPerson person() {
    return {QStringLiteral("Zoë"), QStringLiteral("Ćosić"), QStringLiteral("Gartenweg"), QStringLiteral("3a"),
            QStringLiteral("50668"), QStringLiteral("Köln"), QStringLiteral("c/o Öz"), QStringLiteral("12150385M012")};
}

QStringList zeilen(const QByteArray& paket) {
    QStringList z = QString::fromUtf8(paket).split(QStringLiteral("\r\n"));
    EXPECT_EQ(z.takeLast(), QString()) << "the last line ends with CR LF too";
    return z;
}

// The values of the data elements in document order, "name=value"; the
// package must read as well-formed XML with its namespaces.
struct Gelesen {
    QStringList felder;
    QStringList namensraeume;  // of xdp, datasets and pdf
    QString href;
    bool fehlerfrei = false;
};
Gelesen lies(const QByteArray& paket) {
    Gelesen g;
    QXmlStreamReader r(paket);
    bool inDaten = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString name = r.name().toString();
            if (name == QLatin1String("xdp") || name == QLatin1String("datasets") || name == QLatin1String("pdf"))
                g.namensraeume << r.namespaceUri().toString();
            if (name == QLatin1String("pdf")) g.href = r.attributes().value(QStringLiteral("href")).toString();
            if (name == QLatin1String("data")) inDaten = true;
            else if (inDaten && name != QLatin1String("Seite1") && name != QLatin1String("AB12"))
                g.felder << name + QLatin1Char('=') + r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("data")) {
            inDaten = false;
        }
    }
    g.fehlerfrei = !r.hasError();
    EXPECT_TRUE(g.fehlerfrei) << r.errorString().toStdString();
    return g;
}
QStringList felder(const QByteArray& paket) { return lies(paket).felder; }

// Umlauts and characters beyond Windows-1252 come back unchanged when the
// package is read as XML, and the declaration names the encoding written.
TEST(XdpPaket, UmlauteAlsXmlZurueckgelesen) {
    const QByteArray paket = documents::XdpPaket(XdpFormular::Arbeitsbescheinigung, firma(), person());
    EXPECT_FALSE(paket.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(paket.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const Gelesen g = lies(paket);
    EXPECT_EQ(g.namensraeume, (QStringList{QStringLiteral("http://ns.adobe.com/xdp/"),
                                           QStringLiteral("http://www.xfa.org/schema/xfa-data/1.0/"),
                                           QStringLiteral("http://ns.adobe.com/xdp/pdf/")}));
    EXPECT_EQ(g.href, QStringLiteral("Arbeitsbescheinigung.pdf"));
    EXPECT_EQ(felder(paket),
              (QStringList{QStringLiteral("Name=Müller & Söhne GmbH"), QStringLiteral("PLZ=50667"),
                           QStringLiteral("Straße=Hauptstr."), QStringLiteral("HausNr=12"), QStringLiteral("Ort=Köln"),
                           QStringLiteral("AnsprechEntgelt=Jürgen Weiß"), QStringLiteral("Anschriftenzusatz="),
                           QStringLiteral("Telefon1=0221 123"), QStringLiteral("Email1=lohn@example.de"),
                           QStringLiteral("Betriebsnummer-Arbeitgeber=12345678"), QStringLiteral("FamName=Ćosić"),
                           QStringLiteral("Vorname=Zoë"), QStringLiteral("Stra=Gartenweg"), QStringLiteral("HausNr=3a"),
                           QStringLiteral("PersPLZ=50668"), QStringLiteral("Wohnort=Köln"),
                           QStringLiteral("Anschriftenzusatz=c/o Öz"), QStringLiteral("RVnummer=12150385M012")}));
}

// The frame of every package, line by line with its indent.
TEST(XdpPaket, RahmenZeilen) {
    const QStringList z = zeilen(documents::XdpPaket(XdpFormular::BefreiungRV, firma(), person()));
    ASSERT_EQ(z.size(), 13);
    EXPECT_EQ(z[1], QStringLiteral("<?xfa generator=\"XFA2_0\" APIVersion=\"2.2.5030.0\"?>"));
    EXPECT_EQ(z[2], QStringLiteral("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">"));
    EXPECT_EQ(z[3], QStringLiteral("  <xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">"));
    EXPECT_EQ(z[4], QStringLiteral("    <xfa:data>"));
    EXPECT_EQ(z[5], QStringLiteral("     <Vorname>Zoë</Vorname>"));
    EXPECT_EQ(z[7], QStringLiteral("     <Name_2>Müller &amp; Söhne GmbH</Name_2>"));
    EXPECT_EQ(z[8], QStringLiteral("    </xfa:data>"));
    EXPECT_EQ(z[9], QStringLiteral("  </xfa:datasets>"));
    // The pdf element's first line ends with a blank; the namespace follows on the next.
    EXPECT_EQ(z[10], QStringLiteral("  <pdf href=\"02_Befreiungsantrag_RV_Pflicht.pdf\" "));
    EXPECT_EQ(z[11], QStringLiteral("xmlns=\"http://ns.adobe.com/xdp/pdf/\"></pdf>"));
    EXPECT_EQ(z[12], QStringLiteral("</xdp:xdp>"));
}

// The notice of short-time work: its lines mostly without indent, the address
// line with street and number joined, the second contact line escaped in two parts.
TEST(XdpPaket, AnzeigeKug) {
    XdpFirma f = firma();
    f.Firmen_Name2.clear();
    const QStringList z = zeilen(documents::XdpPaket(XdpFormular::AnzeigeKug, f, {}));
    const QStringList daten = z.mid(5, 10);
    EXPECT_EQ(daten, (QStringList{
                         QStringLiteral("<Seite1>"),
                         QStringLiteral("<PLZ_Ort_AA></PLZ_Ort_AA>"),
                         QStringLiteral("<Betriebsnummer>12345678</Betriebsnummer>"),
                         QStringLiteral("     <Ableitungs-Nr>001</Ableitungs-Nr>"),
                         QStringLiteral("     <Stamm-Nr_Kug>K123</Stamm-Nr_Kug>"),
                         QStringLiteral("<BezAnschriftBetrieb>Müller &amp; Söhne  Hauptstr.12 50667 Köln</BezAnschriftBetrieb>"),
                         QStringLiteral("<Tel_Fax_Mail1>0221 123 0221 124 lohn@example.de</Tel_Fax_Mail1>"),
                         QStringLiteral("<AnsprechpartnBetrieb>Jürgen Weiß</AnsprechpartnBetrieb>"),
                         QStringLiteral("<Tel_Fax_Mail2>0221 123 0221 124 lohn@example.de</Tel_Fax_Mail2>"),
                         QStringLiteral("     </Seite1>"),
                     }));
    EXPECT_EQ(z[15], QStringLiteral("    </xfa:data>"));
}

// The applications differ in the element of the master number, the short
// application adds its six amounts; an ampersand is escaped everywhere.
TEST(XdpPaket, Antraege) {
    struct Fall {
        const char* name;
        XdpFormular formular;
        QStringList erwartet;
    };
    const QStringList kopf{QStringLiteral("PLZ_Ort_AA="), QStringLiteral("Betriebsnummer=12345678"),
                           QStringLiteral("Ableitungs-Nr=001")};
    const QStringList kontakt{QStringLiteral("Telefonnummer=0221 123"), QStringLiteral("Telefaxnummer=0221 124"),
                              QStringLiteral("E_Mail=lohn@example.de")};
    const QString anschrift = QStringLiteral("AnschriftAG=Müller & Söhne GmbH Hauptstr.12 50667 Köln");
    const Fall faelle[] = {
        {"saison", XdpFormular::SaisonKugAntrag,
         kopf + QStringList{QStringLiteral("Stamm-Nr_Kug=K123")} + kontakt +
             QStringList{QStringLiteral("BIC=COLSDE33XXX"), QStringLiteral("IBAN=DE89370400440532013000"),
                         QStringLiteral("Kreditinstitut=Spar & Leih"), anschrift}},
        {"konjunkturell", XdpFormular::KugAntrag,
         kopf + QStringList{QStringLiteral("K=K123")} + kontakt +
             QStringList{QStringLiteral("BIC=COLSDE33XXX"), QStringLiteral("IBAN=DE89370400440532013000"),
                         QStringLiteral("Kreditinstitut=Spar & Leih"), anschrift}},
        {"kurzantrag", XdpFormular::KurzantragKug,
         kopf + QStringList{QStringLiteral("K=K123")} + kontakt +
             QStringList{QStringLiteral("IBAN_nur_bei_aenderung=DE89370400440532013000"), anschrift,
                         QStringLiteral("Abrechnungsmonat=03/2025"), QStringLiteral("SummeSollEntgelt="),
                         QStringLiteral("SummeIstEntgelt="), QStringLiteral("Kug-inHoehe-von="),
                         QStringLiteral("Pauschalierte_SV_Erstattung="), QStringLiteral("Gesamtbetrag=")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        documents::XdpKurzantrag k;
        k.Abrechnungsmonat = QStringLiteral("03/2025");
        const QByteArray paket = documents::XdpPaket(f.formular, firma(), {}, k);
        EXPECT_EQ(felder(paket), f.erwartet);
        EXPECT_TRUE(paket.contains("Spar &amp; Leih") || f.formular == XdpFormular::KurzantragKug);
    }
}

// An empty second name line leaves a trailing blank in Name, which the escaping cuts.
TEST(XdpPaket, LeereZweiteNamenszeile) {
    XdpFirma f = firma();
    f.Firmen_Name2.clear();
    const QStringList z = zeilen(documents::XdpPaket(XdpFormular::Arbeitsbescheinigung, f, {}));
    EXPECT_EQ(z[6], QStringLiteral("     <Name>Müller &amp; Söhne</Name>"));
    EXPECT_EQ(z.at(z.size() - 6), QStringLiteral("    </AB12>"));
}

class XdpSchreiben : public dokumenttest::DokumentTest {
protected:
    void SetUp() override {
        DokumentTest::SetUp();
        exec(QStringLiteral("UPDATE datei_personal_datum SET Vorname = 'Alt', Sozialversicherungs_Nr = 'ALT'"));
        // A later version of the employee: the forms other than the employment certificate take it.
        einfuegen("datei_personal_datum", {{QStringLiteral("Mandanten_Nr"), 1},
                                           {QStringLiteral("Personal_Nr"), 7},
                                           {QStringLiteral("DatumZeit"), QStringLiteral("2030-01-01 08:00:00.000")},
                                           {QStringLiteral("Datum"), QStringLiteral("2030-01-01")},
                                           {QStringLiteral("AbrechnungsKey"), QStringLiteral("AK8")},
                                           {QStringLiteral("Nachname"), QStringLiteral("Muster")},
                                           {QStringLiteral("Vorname"), QStringLiteral("Neu")},
                                           {QStringLiteral("Sozialversicherungs_Nr"), QStringLiteral("NEU")}});
        inKraft(QDate(2025, 3, 1));
    }
    QString arbeitsordner() const { return dir.filePath(QStringLiteral("arbeit")); }
    QStringList geoeffnet;
    std::function<void(const QString&)> oeffne = [this](const QString& p) { geoeffnet << p; };
};

// The exemption takes the newest row, the employment certificate the row in force.
TEST_F(XdpSchreiben, ZeilenDesArbeitnehmers) {
    ASSERT_TRUE(QDir().mkpath(arbeitsordner() + QStringLiteral("/PDF")));
    const auto befreiung = documents::SchreibeXDP(*s, XdpFormular::BefreiungRV, arbeitsordner(), oeffne);
    ASSERT_TRUE(befreiung.geschrieben);
    QFile a(befreiung.pfad);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(felder(a.readAll()).mid(0, 2), (QStringList{QStringLiteral("Vorname=Neu"),
                                                          QStringLiteral("Rentenversicherungsnummer=NEU")}));
    const auto bescheinigung = documents::SchreibeXDP(*s, XdpFormular::Arbeitsbescheinigung, arbeitsordner(), oeffne);
    ASSERT_TRUE(bescheinigung.geschrieben);
    QFile b(bescheinigung.pfad);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(felder(b.readAll()).contains(QStringLiteral("Vorname=Alt")));
    EXPECT_EQ(geoeffnet, (QStringList{befreiung.pfad, bescheinigung.pfad}));
    EXPECT_EQ(QFileInfo(befreiung.pfad).fileName(), QStringLiteral("Befreiungsantrag.XDP"));
}

// The application and the short application keep a package each.
TEST_F(XdpSchreiben, KurzantragEigeneDatei) {
    ASSERT_TRUE(QDir().mkpath(arbeitsordner() + QStringLiteral("/PDF")));
    const auto antrag = documents::SchreibeXDP(*s, XdpFormular::KugAntrag, arbeitsordner(), oeffne);
    const auto kurz = documents::SchreibeXDP(*s, XdpFormular::KurzantragKug, arbeitsordner(), oeffne);
    ASSERT_TRUE(antrag.geschrieben && kurz.geschrieben);
    EXPECT_NE(antrag.pfad, kurz.pfad);
    QFile a(antrag.pfad), k(kurz.pfad);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll().contains("href=\"antrag_kug_konjunkturell.pdf\""));
    EXPECT_TRUE(k.readAll().contains("href=\"kurzantrag-kug.pdf\""));
}

// A package that cannot be written is told and not opened, and an older one
// of the same name is not shown in its place.
TEST_F(XdpSchreiben, FehlgeschlagenesSchreibenOeffnetNichts) {
    const auto ohneOrdner = documents::SchreibeXDP(*s, XdpFormular::AnzeigeKug, arbeitsordner(), oeffne);
    EXPECT_FALSE(ohneOrdner.geschrieben);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte die Datei : ") +
                                           QDir::toNativeSeparators(QStringLiteral("PDF/anzeige-kug101_ba013134.XDP")) +
                                           QStringLiteral(" nicht speichern."));
    // An older package in a folder that cannot be written to.
    const QString pdf = arbeitsordner() + QStringLiteral("/PDF");
    ASSERT_TRUE(QDir().mkpath(pdf));
    QFile alt(pdf + QStringLiteral("/anzeige-kug101_ba013134.XDP"));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    ASSERT_TRUE(QFile::setPermissions(pdf, QFile::ReadOwner | QFile::ExeOwner));
    const bool schreibbar = QFileInfo(pdf).isWritable();  // root writes anyway
    const auto gesperrt = documents::SchreibeXDP(*s, XdpFormular::AnzeigeKug, arbeitsordner(), oeffne);
    QFile::setPermissions(pdf, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!schreibbar) {
        EXPECT_FALSE(gesperrt.geschrieben);
        QFile wieder(alt.fileName());
        ASSERT_TRUE(wieder.open(QIODevice::ReadOnly));
        EXPECT_EQ(wieder.readAll(), "alt");
    }
    EXPECT_EQ(geoeffnet.size(), schreibbar ? 1 : 0);
}

}  // namespace
