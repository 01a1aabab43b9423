// The passwords of the settings dialog in the PDF export of the running program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/secrets.h"
#include "sessiontest.h"
#include "shell/einstellungen.h"
#include "shell/pdfpasswoerter.h"
#include "testsupport.h"

using platform::report::Report;
using testsupport::run;

namespace {

const char* kVorlage = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="liste" title="Liste">
  <band type="masterData" name="MasterData1" dataset="BDETable1" height="6">
    <field x="0" y="0" width="80" height="5" value="BDETable1.Name"/>
  </band>
</report>
)";

class PdfPasswoerter : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        testsupport::ensureApp();
        QString fehler;
        box = platform::SecretBox::open(platform::SecretBox::keyFileFor(installation), &fehler);
        ASSERT_TRUE(box) << fehler.toStdString();
        QDir().mkpath(installation.templateFolder());
        testsupport::writeFile(QDir(installation.templateFolder()).filePath(QStringLiteral("liste.xml")), kVorlage);
        ASSERT_TRUE(report.loadTemplate(installation.templateFolder(), QStringLiteral("liste")).ok());
        auto t = std::make_shared<platform::report::TableData>(QStringList{"Name"});
        t->addRow({QStringLiteral("Jürgen Groß")});
        report.setDataset(QStringLiteral("BDETable1"), t);
        QDir(installation.programFolder()).mkdir(QStringLiteral("pdf"));
        if (wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ini")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO Datei_Ini (AnzahlKopien) VALUES (1)"));
    }
    // Stores the two passwords as the settings dialog does.
    void einstellungen(const QString& pdf, const QString& aendern) {
        shell::IniZeile zeile;
        ASSERT_TRUE(shell::leseIniZeile(s->lohn(), *box, zeile).ok());
        zeile.PDFPasswort = pdf;
        zeile.PDFPasswortUser = aendern;
        ASSERT_TRUE(shell::schreibeIniZeile(s->lohn(), *box, zeile).isEmpty());
    }
    QString datei(const QString& name) const { return installation.programFolder() + QStringLiteral("/pdf/") + name; }
    int qpdf(const QStringList& argumente) const { return run(QStringLiteral("qpdf"), argumente).exitCode; }
    QString verschluesselung(const QString& pfad, const QString& passwort) const {
        return run(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), QStringLiteral("--password=") + passwort, pfad})
            .out;
    }

    std::unique_ptr<platform::SecretBox> box;
    Report report;
};

// qpdf --is-encrypted: 0 encrypted, 2 not; --requires-password: 0 needed, 2 not encrypted, 3 encrypted without.
TEST_F(PdfPasswoerter, DieEinstellungenSchuetzenDenExport) {
    struct Fall {
        const char* name;
        const char* pdf;
        const char* aendern;
        bool emailModus;
        const char* eigenes;  // the employee's EmailPasswort
        int istVerschluesselt;
        int brauchtPasswort;
        const char* oeffnet;  // the password that opens the file
        bool kopierenErlaubt;
    };
    const Fall faelle[] = {
        {"ohne", "", "", false, "", 2, 2, "", true},
        {"oeffnen", "Öffnen-1", "", false, "", 0, 0, "Öffnen-1", true},
        {"nur_aendern", "", "Ändern-2", false, "", 0, 3, "", false},
        {"beide", "Öffnen-1", "Ändern-2", false, "", 0, 0, "Öffnen-1", false},
        {"mailmodus_eigenes", "Öffnen-1", "", true, "Mitarbeiter-3", 0, 0, "Mitarbeiter-3", true},
        {"mailmodus_ohne_eigenes", "Öffnen-1", "", true, "", 0, 0, "Öffnen-1", true},
    };
    exec(QStringLiteral("INSERT INTO datei_personal (Personal_Nr, Mandanten_Nr, EmailPasswort) VALUES (7, 1, '')"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        einstellungen(QString::fromUtf8(f.pdf), QString::fromUtf8(f.aendern));
        const platform::SecretText eigenes = box->protect(QString::fromUtf8(f.eigenes));
        exec(QStringLiteral("UPDATE datei_personal SET EmailPasswort = ?"), {eigenes.text});
        s->laufzeit.EMailModus = f.emailModus;
        const QString name = QString::fromLatin1(f.name) + QStringLiteral(".pdf");
        const auto r = shell::ExportiereBerichtAlsPDF(*s, report, QStringLiteral("pdf"), name);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        platform::DruckDialogeWiederAn(report);
        EXPECT_EQ(qpdf({QStringLiteral("--is-encrypted"), datei(name)}), f.istVerschluesselt);
        EXPECT_EQ(qpdf({QStringLiteral("--requires-password"), datei(name)}), f.brauchtPasswort);
        const QString oeffnet = QString::fromUtf8(f.oeffnet);
        EXPECT_EQ(qpdf({QStringLiteral("--check"), QStringLiteral("--password=") + oeffnet, datei(name)}), 0);
        if (f.istVerschluesselt == 0) {
            const QString art = verschluesselung(datei(name), oeffnet);
            EXPECT_TRUE(art.contains(QStringLiteral("print high resolution: allowed"))) << art.toStdString();
            EXPECT_EQ(art.contains(QStringLiteral("extract for any purpose: allowed")), f.kopierenErlaubt)
                << art.toStdString();
        }
        if (*f.aendern) {
            // The owner password opens the file with every right.
            const QString besitzer = verschluesselung(datei(name), QString::fromUtf8(f.aendern));
            EXPECT_TRUE(besitzer.contains(QStringLiteral("Supplied password is owner password"))) << besitzer.toStdString();
        }
    }
    // No password reached the action log.
    for (const QString& zeile : log.lines())
        for (const char* geheim : {"Öffnen-1", "Ändern-2", "Mitarbeiter-3"})
            EXPECT_FALSE(zeile.contains(QString::fromUtf8(geheim))) << zeile.toStdString();
}

// A report mailed to the employee (the work-time list) opens with the
// employee's own password, or with the settings' one when there is none,
// whatever the e-mail mode was before; the mode is left as it was.
TEST_F(PdfPasswoerter, DerGemailteBerichtTraegtDasPasswortDesArbeitnehmers) {
    exec(QStringLiteral("INSERT INTO datei_personal (Personal_Nr, Mandanten_Nr, EmailPasswort) VALUES (7, 1, '')"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    einstellungen(QStringLiteral("Öffnen-1"), QString());
    struct Fall {
        const char* name;
        const char* eigenes;
        const char* oeffnet;
    };
    for (const Fall& f : {Fall{"mit_eigenem", "Mitarbeiter-3", "Mitarbeiter-3"}, Fall{"ohne_eigenes", "", "Öffnen-1"}}) {
        SCOPED_TRACE(f.name);
        exec(QStringLiteral("UPDATE datei_personal SET EmailPasswort = ?"), {box->protect(QString::fromUtf8(f.eigenes)).text});
        s->laufzeit.EMailModus = false;
        const QString name = QString::fromLatin1(f.name) + QStringLiteral(".pdf");
        const auto r = shell::ExportiereBerichtFuerMail(*s, report, QStringLiteral("pdf"), name);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        platform::DruckDialogeWiederAn(report);
        EXPECT_FALSE(s->laufzeit.EMailModus);
        EXPECT_EQ(qpdf({QStringLiteral("--requires-password"), datei(name)}), 0);
        EXPECT_EQ(qpdf({QStringLiteral("--check"), QStringLiteral("--password=") + QString::fromUtf8(f.oeffnet), datei(name)}), 0);
        if (*f.eigenes)
            EXPECT_NE(qpdf({QStringLiteral("--check"), QStringLiteral("--password=Öffnen-1"), datei(name)}), 0);
    }
}

TEST_F(PdfPasswoerter, EinUnlesbaresPasswortVerhindertDenExport) {
    einstellungen(QStringLiteral("Öffnen-1"), QString());
    exec(QStringLiteral("UPDATE Datei_Ini SET PDFPasswort = ?"), {QStringLiteral("ZSEC1:verändert")});
    const auto r = shell::ExportiereBerichtAlsPDF(*s, report, QStringLiteral("pdf"), QStringLiteral("x.pdf"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Die Passwörter für den PDF-Export konnten nicht gelesen werden"))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("verändert")));
    EXPECT_FALSE(QFile::exists(datei(QStringLiteral("x.pdf"))));
}

TEST_F(PdfPasswoerter, DieVorschauExportiertMitDemselbenSchutz) {
    einstellungen(QStringLiteral("Öffnen-1"), QStringLiteral("Ändern-2"));
    ASSERT_TRUE(shell::SetzeVorschauPdfSchutz(*s, report).ok());
    EXPECT_EQ(report.previewPdfProtection().userPassword, QStringLiteral("Öffnen-1"));
    EXPECT_EQ(report.previewPdfProtection().ownerPassword, QStringLiteral("Ändern-2"));
    EXPECT_TRUE(report.previewPdfProtection().printOnly);
    einstellungen(QString(), QString());
    ASSERT_TRUE(shell::SetzeVorschauPdfSchutz(*s, report).ok());
    EXPECT_FALSE(report.previewPdfProtection().active());
}

}  // namespace
