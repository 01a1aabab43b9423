// The pay certificate: exactly the month of the From date, replaced payrolls
// left out, the year sums only when asked for, the output each switch
// chooses, the cloud copy after a checked PDF, and years without a layout.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "documents/entgeltbescheinigung.h"
#include "dokumenttest.h"

namespace {

using dokumenttest::PdfText;

class Entgeltbescheinigung : public dokumenttest::DokumentTest {
protected:
    void monate() {
        for (int monat : {1, 2, 3})
            lohn(7, 2026, monat,
                 {{1000, "3000.00"}, {90000, "3000.00"}, {90002, "3000.00"}, {90100, "437.91"}, {92000, "219.00"},
                  {92600, "2100.00"}, {99500, "2100.00"}},
                 {{QStringLiteral("Lohnsteuerklasse"), QStringLiteral("1")}});
        // A replaced payroll of February counts nowhere.
        lohn(7, 2026, 2, {{1000, "9999.00"}, {90000, "9999.00"}}, {{QStringLiteral("AbTyp"), QStringLiteral("alt")}});
        exec(QStringLiteral("UPDATE mandant_datum SET MandantenKey = 'MK1'"));
    }
};

TEST_F(Entgeltbescheinigung, MonatDesVonDatumsMitJahressummenAufWunsch) {
    monate();
    dokumenttest::AusgabeAlsPdf pdf{QString()};
    pdf.pdf = s->programmOrdner() + QStringLiteral("/eb.pdf");
    documents::Berichtsumgebung u{*s, pdf, schalter};
    ASSERT_TRUE(documents::DruckeEntgeltbescheinigung(u, QDate(2026, 2, 10), true)) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(pdf.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_EQ(pdf.vorlage, QStringLiteral("entgeltbescheinigung"));
    const QString text = PdfText(pdf.pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Entgeltbescheinigung"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Monat 2/2026"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("9.999,00")));
    // Year sums to February: 2 × 3,000.00.
    EXPECT_TRUE(text.contains(QStringLiteral("Jahressummen 2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6.000,00"))) << text.toStdString();
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDORDNER"); !bilder.isEmpty())
        QFile::copy(pdf.pdf, bilder + QStringLiteral("/entgeltbescheinigung.pdf"));

    QFile::remove(pdf.pdf);
    ASSERT_TRUE(documents::DruckeEntgeltbescheinigung(u, QDate(2026, 2, 10), false));
    EXPECT_FALSE(PdfText(pdf.pdf).contains(QStringLiteral("Jahressummen")));
}

TEST_F(Entgeltbescheinigung, AusgabeNachDenSchaltern) {
    monate();
    exec(QStringLiteral("UPDATE datei_personal SET email = 'max@example.org', cloudOrdner = 'https://cloud.example.org/s/max' "
                        "WHERE Personal_Nr = 7"));
    auto u = umgebung();
    const QString wolke = s->programmOrdner() + QStringLiteral("/Wolke");
    u.einstellungen.DokumenteCloudLaden = true;
    u.einstellungen.cloudOrdner = wolke;
    QStringList mails;
    u.sendeInfoMail = [&](const QString& an, const QString& link, const QString&) { mails << an + QLatin1Char(' ') + link; };
    const QString name = QStringLiteral("Entgeltbescheinigung_2026_Muster_7_1.pdf");
    struct Fall {
        bool vorschau, sofort, pdf;
        const char* erwartet;
    };
    // A PDF asked for wins over printing at once.
    for (const Fall& f : {Fall{true, true, false, "Drucken"}, Fall{true, true, true, "PDF"}, Fall{true, false, false, "Vorschau"},
                          Fall{false, false, false, "Drucken"}, Fall{false, true, true, "PDF"}, Fall{false, false, true, "PDF"}}) {
        SCOPED_TRACE(f.erwartet);
        ausgabe.aufrufe.clear();
        u.VorschauZeigen = f.vorschau;
        u.einstellungen.SofortAusdrucken = f.sofort;
        schalter.PDFModus = f.pdf;
        ASSERT_TRUE(documents::DruckeEntgeltbescheinigung(u, QDate(2026, 3, 1), false));
        ASSERT_EQ(ausgabe.aufrufe.size(), 1);
        EXPECT_TRUE(ausgabe.aufrufe[0].startsWith(QLatin1String(f.erwartet))) << ausgabe.aufrufe[0].toStdString();
    }
    // A batch run without preview writes the PDF but copies nothing.
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("PDF:PDF Entgeltbescheinigung/") + name});
    EXPECT_TRUE(mails.isEmpty());
    // With the preview and the cloud switch: PDF, checked copy, log line, mail.
    schalter.CloudHochladen = true;
    u.VorschauZeigen = true;
    ASSERT_TRUE(documents::DruckeEntgeltbescheinigung(u, QDate(2026, 3, 1), false));
    EXPECT_TRUE(QFile::exists(wolke + QStringLiteral("/Zido/Firma 1/Personalnummer 7/") + name));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Entgeltbescheinigung wurde in der Cloud hinterlegt")));
    EXPECT_EQ(mails, QStringList{QStringLiteral("max@example.org https://cloud.example.org/s/max")});
}

TEST_F(Entgeltbescheinigung, VorJahr2015UndFehlendeAbfrage) {
    monate();
    auto u = umgebung();
    EXPECT_FALSE(documents::DruckeEntgeltbescheinigung(u, QDate(2014, 5, 1), false));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Entgeltbescheinigungen gibt es erst ab dem Jahr 2015."));
    loescheAbfrage(QStringLiteral("entgeltbescheinigung.sql"));
    EXPECT_FALSE(documents::DruckeEntgeltbescheinigung(u, QDate(2026, 3, 1), false));
    EXPECT_TRUE(dialogs.letzteMeldung().endsWith(QStringLiteral("/entgeltbescheinigung.sql nicht gefunden")));
}

}  // namespace
