#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "documents/cloudablage.h"
#include "documents/cloudzugang.h"
#include "platform/pdfexport.h"
#include "documents/hilfeverweise.h"
#include "core/actionlog.h"
#include "core/settings.h"
#include "documents/lohnkonto.h"
#include "dokumenttest.h"
#include "platform/secrets.h"

namespace {

using documents::Clouddokument;

class CloudAblage : public dokumenttest::DokumentTest {
protected:
    void SetUp() override {
        DokumentTest::SetUp();
        if (HasFatalFailure()) return;
        inKraft(QDate(2025, 3, 1));
        s->zeitraum.von = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    }
    int cloudEreignisse() {
        return wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss WHERE Was_A = 'Cloud' AND Was_B = 'PDF Report'"))
            .toInt();
    }
};

// The three documents: switch off asks nothing; No writes nothing; Yes runs
// the print once in cloud mode and writes the event only for a placed copy.
TEST_F(CloudAblage, FrageModusUndEreignis) {
    struct Fall {
        const char* name;
        bool schalter;
        core::Button antwort;
        bool abgelegt;
        int laeufe, ereignisse;
    };
    const Fall faelle[] = {
        {"schalter_aus", false, core::Button::Yes, true, 0, 0},
        {"nein", true, core::Button::No, true, 0, 0},
        {"ja_abgelegt", true, core::Button::Yes, true, 1, 1},
        {"ja_nicht_abgelegt", true, core::Button::Yes, false, 1, 0},
    };
    for (const Clouddokument art : {Clouddokument::Abrechnung, Clouddokument::Lohnkonto, Clouddokument::Entgeltbescheinigung}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            exec(QStringLiteral("DELETE FROM Datei_Ereigniss"));
            dialogs.clear();
            auto u = umgebung();
            u.einstellungen.DokumenteCloudLaden = f.schalter;
            u.BerichtDesigner = true;
            s->laufzeit.EMailModus = true;
            if (f.schalter) dialogs.queueButton(f.antwort);
            int laeufe = 0;
            const bool ok = documents::LegeDokumentInCloud(u, art, [&](documents::Berichtsumgebung& v) {
                ++laeufe;
                // Cloud mode: the PDF and its copy, no designer, no mail.
                EXPECT_TRUE(v.schalter.PDFModus && v.schalter.CloudHochladen);
                EXPECT_FALSE(v.BerichtDesigner);
                EXPECT_FALSE(s->laufzeit.EMailModus);
                return f.abgelegt;
            });
            EXPECT_EQ(laeufe, f.laeufe);
            EXPECT_EQ(ok, f.ereignisse == 1);
            EXPECT_EQ(cloudEreignisse(), f.ereignisse);
            EXPECT_EQ(dialogs.shown().size(), f.schalter ? 1u : 0u);
            if (f.schalter) EXPECT_EQ(dialogs.shown().front().text, documents::CloudFrage(art));
            EXPECT_FALSE(schalter.PDFModus || schalter.CloudHochladen);
            EXPECT_TRUE(u.BerichtDesigner);
            if (f.laeufe) EXPECT_FALSE(s->laufzeit.EMailModus);
            s->laufzeit.EMailModus = false;
            // The period's start month, kind "Cloud" without a due date.
            if (f.ereignisse)
                EXPECT_EQ(wert(QStringLiteral("SELECT Monat || '/' || Jahr || '|' || COALESCE(ZumDatum, '') FROM Datei_Ereigniss")).toString(),
                          QStringLiteral("3/2025|"));
        }
    }
}

// A cloud root that cannot hold folders: the account is written, the copy
// fails with its message, and no event says otherwise.
TEST_F(CloudAblage, NichtBeschreibbarerOrdnerSchreibtKeinEreignis) {
    lohn(7, 2025, 1, {{1000, "3000.00"}, {90000, "3000.00"}, {99500, "1900.00"}});
    const QString wolke = s->programmOrdner() + QStringLiteral("/Wolke");
    QFile datei(wolke);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    auto u = umgebung();
    u.einstellungen.DokumenteCloudLaden = true;
    u.einstellungen.SofortAusdrucken = true;
    u.einstellungen.cloudOrdner = wolke;
    dialogs.queueButton(core::Button::Yes);
    const documents::Lohnkontoauswahl a{QDate(2025, 1, 1), QDate(2025, 12, 31), true, false};
    const bool ok = documents::LegeDokumentInCloud(u, Clouddokument::Lohnkonto, [&](documents::Berichtsumgebung& v) {
        const int vorher = v.cloudKopien;
        (void)documents::SpeedButton45Click(v, a);
        return v.cloudKopien > vorher;
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(ausgabe.aufrufe.join(QLatin1Char(',')).startsWith(QStringLiteral("PDF:")))
        << ausgabe.aufrufe.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("konnte nicht angelegt werden")))
        << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(cloudEreignisse(), 0);
    EXPECT_FALSE(log.lines().contains(QStringLiteral("Lohnkonto wurde in der Cloud hinterlegt")));
}

// The same account into a writable folder: copy, line and event.
TEST_F(CloudAblage, LohnkontoInDieCloud) {
    lohn(7, 2025, 1, {{1000, "3000.00"}, {90000, "3000.00"}, {99500, "1900.00"}});
    auto u = umgebung();
    u.einstellungen.DokumenteCloudLaden = true;
    u.einstellungen.cloudOrdner = s->programmOrdner() + QStringLiteral("/Wolke");
    dialogs.queueButton(core::Button::Yes);
    const documents::Lohnkontoauswahl a{QDate(2025, 1, 1), QDate(2025, 12, 31), true, false};
    ASSERT_TRUE(documents::LegeDokumentInCloud(u, Clouddokument::Lohnkonto, [&](documents::Berichtsumgebung& v) {
        const int vorher = v.cloudKopien;
        (void)documents::SpeedButton45Click(v, a);
        return v.cloudKopien > vorher;
    })) << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(QFile::exists(u.einstellungen.cloudOrdner +
                              QStringLiteral("/Zido/Firma 1/Personalnummer 7/Lohnkonto_2025_Muster_7_1.pdf")));
    EXPECT_EQ(cloudEreignisse(), 1);
}

class CloudZugangTest : public dokumenttest::DokumentTest {
protected:
    std::unique_ptr<platform::SecretBox> box() {
        QString fehler;
        auto b = platform::SecretBox::open(dir.filePath(QStringLiteral("zido.key")), &fehler);
        EXPECT_TRUE(b) << fehler.toStdString();
        return b;
    }
};

// The password is stored protected and read back in clear; an old clear
// value is protected on the first read.
TEST_F(CloudZugangTest, PasswortGeschuetztGespeichert) {
    const auto b = box();
    ASSERT_TRUE(b);
    ASSERT_TRUE(documents::SpeichereCloudZugang(s->lohn(), *b, 1, 7,
                                                {QStringLiteral("https://cloud.example.org/s/max"), QStringLiteral("Geheim1")})
                    .ok());
    const QString gespeichert = wert(QStringLiteral("SELECT cloudPasswort FROM datei_personal WHERE Personal_Nr = 7")).toString();
    EXPECT_FALSE(gespeichert.contains(QStringLiteral("Geheim1")));
    EXPECT_TRUE(platform::SecretBox::isProtected(gespeichert));
    QString fehler;
    const auto z = documents::LeseCloudZugang(s->lohn(), *b, 1, 7, &fehler);
    ASSERT_TRUE(z) << fehler.toStdString();
    EXPECT_EQ(z->cloudOrdner, QStringLiteral("https://cloud.example.org/s/max"));
    EXPECT_EQ(z->cloudPasswort, QStringLiteral("Geheim1"));

    exec(QStringLiteral("UPDATE datei_personal SET cloudPasswort = 'klar' WHERE Personal_Nr = 7"));
    EXPECT_EQ(documents::LeseCloudZugang(s->lohn(), *b, 1, 7, &fehler)->cloudPasswort, QStringLiteral("klar"));
    EXPECT_TRUE(platform::SecretBox::isProtected(
        wert(QStringLiteral("SELECT cloudPasswort FROM datei_personal WHERE Personal_Nr = 7")).toString()));
    // An employee that does not exist is not reported as saved.
    EXPECT_FALSE(documents::SpeichereCloudZugang(s->lohn(), *b, 1, 99, {}).ok());
}

// The access sheet carries the password that opens the cloud documents: they
// are exported outside the e-mail mode, so with the settings' PDFPasswort,
// not with the employee's EmailPasswort.
TEST_F(CloudZugangTest, ZugangsblattMitDemPasswortDerCloudDokumente) {
    inKraft(QDate(2025, 3, 1));
    const auto b = box();
    ASSERT_TRUE(b);
    ASSERT_TRUE(documents::SpeichereCloudZugang(s->lohn(), *b, 1, 7, {QStringLiteral("https://c.example/s/1"), QStringLiteral("W0lke")}).ok());
    if (wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ini")).toInt() == 0)
        exec(QStringLiteral("INSERT INTO Datei_Ini (AnzahlKopien) VALUES (1)"));
    exec(QStringLiteral("UPDATE Datei_Ini SET PDFPasswort = ?"), {b->protect(QStringLiteral("Allgemein")).text});
    exec(QStringLiteral("UPDATE datei_personal SET EmailPasswort = ? WHERE Personal_Nr = 7"),
         {b->protect(QStringLiteral("Eigenes")).text});
    dokumenttest::AusgabeAlsPdf pdf(s->programmOrdner());
    pdf.pdf = dir.filePath(QStringLiteral("zugang.pdf"));
    documents::Berichtsumgebung u{*s, pdf, schalter};
    const auto r = documents::DruckeCloudzugang(u, *b);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(pdf.vorlage, QStringLiteral("cloudzugang"));
    const QString text = dokumenttest::PdfText(pdf.pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("https://c.example/s/1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("W0lke")));
    platform::PdfPasswordSources cloudExport;  // the switches of a cloud copy: no e-mail mode
    cloudExport.EMailModus = false;
    cloudExport.EmailPasswort = QStringLiteral("Eigenes");
    cloudExport.PDFPasswort = QStringLiteral("Allgemein");
    const QString oeffnet = platform::choosePdfPassword(cloudExport);
    EXPECT_TRUE(text.contains(oeffnet)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Eigenes")));
    EXPECT_TRUE(text.contains(QStringLiteral("Max Muster")));
}

// Addresses from the settings: the maker's leaflets below "/pdf/", outside
// pages from their own setting; an empty setting gives no address.
TEST(Hilfeverweise, Adressen) {
    QTemporaryDir ordner;
    core::MemoryActionLog protokoll;
    core::ZidoIni ini(ordner.filePath(QStringLiteral("zido.ini")), ordner.path(), protokoll);
    const auto* cloud = documents::SeitenVerweis("SpeedButton265Click");
    ASSERT_NE(cloud, nullptr);
    EXPECT_FALSE(documents::VerweisAdresse(ini, *cloud));
    ini.setText(core::zidoini::zido::Webseite, QStringLiteral("https://hersteller.example/"));
    EXPECT_EQ(documents::VerweisAdresse(ini, *cloud)->toString(), QStringLiteral("https://hersteller.example/pdf/Merkblatt_Cloud.pdf"));
    const auto* kug = documents::SeitenVerweis("Label520Click");
    ASSERT_NE(kug, nullptr);
    EXPECT_EQ(documents::VerweisAdresse(ini, *kug)->toString(),
              QStringLiteral("https://www.arbeitsagentur.de/datei/kug308_ba013007.pdf"));
    const auto* minijob = documents::SeitenVerweis("Label463Click");
    ASSERT_NE(minijob, nullptr);
    EXPECT_FALSE(documents::VerweisAdresse(ini, *minijob));
    int ohneAdresse = 0;
    for (const auto& v : documents::MenueVerweise())
        if (!documents::VerweisAdresse(ini, v)) ++ohneAdresse;
    EXPECT_EQ(ohneAdresse, 1);  // the company account portal has no built-in address
    // A setting that is no web address opens nothing.
    ini.setText(documents::kArbeitsagentur, QStringLiteral("file:///etc"));
    EXPECT_FALSE(documents::VerweisAdresse(ini, *kug));
}

// The FAQ search: blanks as "+", everything else that could add a parameter encoded.
TEST(Hilfeverweise, FaqSuche) {
    QTemporaryDir ordner;
    core::MemoryActionLog protokoll;
    core::ZidoIni ini(ordner.filePath(QStringLiteral("zido.ini")), ordner.path(), protokoll);
    EXPECT_FALSE(documents::FaqAdresse(ini, QStringLiteral("x")));
    ini.setText(core::zidoini::zido::Webseite, QStringLiteral("https://hersteller.example"));
    struct Fall {
        const char* suche;
        const char* wert;
    };
    const Fall faelle[] = {{"", ""}, {"Kurzarbeit Corona", "Kurzarbeit+Corona"}, {"a  b", "a++b"},
                           {"x&Akt=admin", "x%26Akt%3Dadmin"}, {"Lohn#1", "Lohn%231"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.suche);
        EXPECT_EQ(documents::FaqAdresse(ini, QString::fromUtf8(f.suche))->toString(QUrl::FullyEncoded),
                  QStringLiteral("https://hersteller.example/index.php?Akt=myFAQ&was=FAQ&suchenach=") +
                      QString::fromLatin1(f.wert));
    }
}

}  // namespace
