#include <gtest/gtest.h>
#include <QDir>

#include "documents/berichtsrahmen.h"
#include "platform/report/report.h"
#include "dokumenttest.h"
#include "zido_testpfade.h"

namespace {

class Berichtsabfrage : public dokumenttest::DokumentTest {};

TEST_F(Berichtsabfrage, ZusaetzeUndBenannteWerte) {
    lohn(7, 2025, 3, {{90000, "100.00"}});
    lohn(7, 2025, 4, {{90000, "200.00"}});
    schreibeAbfrage(QStringLiteral("probe.sql"),
                    "-- a test\nSELECT Abrechnungs_Monat FROM datei_abrechnung WHERE Personal_Nr = :ParameterPersonal;\n");
    db::AbfrageFehler f;
    auto q = documents::OeffneBerichtsabfrage(
        *s,
        {QStringLiteral("probe.sql"),
         {QStringLiteral(" AND (Abrechnungs_Monat >= :ParameterMonat)"), QStringLiteral(" ORDER BY Abrechnungs_Monat DESC")},
         {{QStringLiteral("ParameterPersonal"), 7}, {QStringLiteral("ParameterMonat"), 4}}},
        &f);
    ASSERT_TRUE(q) << f.datenbankMeldung.toStdString();
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toInt(), 4);
    EXPECT_FALSE(q->next());
}

// The frame's settings: missing rows read as defaults, then the stored values.
TEST_F(Berichtsabfrage, Einstellungen) {
    exec(QStringLiteral("DELETE FROM Datei_Ini"));
    exec(QStringLiteral("DELETE FROM Datei_Margin"));
    auto e = documents::LeseBerichtseinstellungen(*s);
    EXPECT_FALSE(e.SofortAusdrucken);
    EXPECT_FALSE(e.DokumenteCloudLaden);
    EXPECT_TRUE(e.cloudOrdner.isEmpty());
    exec(QStringLiteral("INSERT INTO Datei_Ini (SofortAusdrucken, DokumenteCloudLaden) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO Datei_Margin (a_hintergrund_farbe, cloudOrdner) VALUES ('255', ' /daten/wolke ')"));
    e = documents::LeseBerichtseinstellungen(*s);
    EXPECT_TRUE(e.SofortAusdrucken);
    EXPECT_TRUE(e.DokumenteCloudLaden);
    EXPECT_EQ(e.cloudOrdner, QStringLiteral("/daten/wolke"));
    EXPECT_EQ(e.a_hintergrund_farbe, QStringLiteral("255"));
}

TEST_F(Berichtsabfrage, FehlerFaelle) {
    schreibeAbfrage(QStringLiteral("probe.sql"),
                    "SELECT ':ParameterImText' AS t FROM datei_abrechnung WHERE Personal_Nr = :ParameterPersonal");
    struct Fall {
        const char* name;
        const char* datei;
        db::AbfrageParameterListe parameter;
        db::AbfrageFehlerArt art;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"fehlt", "gibtsnicht.sql", {}, db::AbfrageFehlerArt::NichtGefunden, ""},
        {"fremder_parameter", "probe.sql",
         {{QStringLiteral("ParameterPersonal"), 7}, {QStringLiteral("ParameterJahr"), 2025}},
         db::AbfrageFehlerArt::Fehlerhaft, "Parameter ParameterJahr nicht gefunden"},
        {"ohne_wert", "probe.sql", {}, db::AbfrageFehlerArt::Fehlerhaft, "Parameter ParameterPersonal ohne Wert"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        db::AbfrageFehler f;
        EXPECT_FALSE(documents::OeffneBerichtsabfrage(*s, {QString::fromLatin1(c.datei), {}, c.parameter}, &f));
        EXPECT_EQ(f.art, c.art);
        EXPECT_EQ(f.pfad, installation.queryFolder() + QLatin1Char('/') + QString::fromLatin1(c.datei));
        if (*c.meldung) EXPECT_EQ(f.datenbankMeldung, QString::fromLatin1(c.meldung));
    }
    // A name in a string literal is no placeholder; a value stays a value.
    lohn(7, 2025, 3, {});
    db::AbfrageFehler f;
    auto q = documents::OeffneBerichtsabfrage(
        *s, {QStringLiteral("probe.sql"), {}, {{QStringLiteral("ParameterPersonal"), QStringLiteral("7 OR 1=1")}}}, &f);
    ASSERT_TRUE(q) << f.datenbankMeldung.toStdString();
    EXPECT_FALSE(q->next());
}

TEST(Berichtsrahmen, Ausgabereihenfolge) {
    using documents::Ausgabeart;
    struct Fall {
        bool designer, pdf, sofort;
        Ausgabeart art;
    };
    for (const Fall& f : {Fall{false, false, false, Ausgabeart::Vorschau}, Fall{false, false, true, Ausgabeart::Drucken},
                          Fall{false, true, false, Ausgabeart::Pdf}, Fall{false, true, true, Ausgabeart::Pdf},
                          Fall{true, true, true, Ausgabeart::Designer}, Fall{true, false, false, Ausgabeart::Designer}}) {
        EXPECT_EQ(documents::WaehleAusgabe(f.designer, f.pdf, f.sofort), f.art);
    }
}

// The preview gets the file the PDF output would write, for "PDF speichern".
TEST(Berichtsrahmen, VorschauKenntPdfDatei) {
    struct Ausgabe : documents::Berichtsausgabe {
        platform::Result entwerfe(platform::report::Report&) override { return platform::Result::success(); }
        platform::Result druckeSofort(platform::report::Report&) override { return platform::Result::success(); }
        platform::Result schreibePdf(platform::report::Report&, const QString&, const QString&) override {
            return platform::Result::success();
        }
        platform::Result zeigeVorschau(platform::report::Report& bericht) override {
            vorschlag = bericht.previewPdfFile();
            return platform::Result::success();
        }
        bool oeffneDatei(const QString&) override { return true; }
        QString vorschlag;
    };
    const QString arbeit = QDir::tempPath() + QStringLiteral("/zido-arbeit");
    struct Fall {
        QString ordner, datei, vorschlag;
    };
    for (const Fall& f : {Fall{QStringLiteral("pdf"), QStringLiteral("Beitragsliste_2026_11.pdf"),
                               arbeit + QStringLiteral("/pdf/Beitragsliste_2026_11.pdf")},
                          Fall{QStringLiteral("/srv/lohn"), QStringLiteral("a.pdf"), QStringLiteral("/srv/lohn/a.pdf")},
                          Fall{QString(), QString(), QString()}}) {
        Ausgabe ausgabe;
        platform::report::Report bericht;
        EXPECT_TRUE(documents::GibAus(ausgabe, bericht, documents::Ausgabeart::Vorschau, f.ordner, f.datei, arbeit).ok());
        EXPECT_EQ(ausgabe.vorschlag, f.vorschlag) << f.datei.toStdString();
    }
}

TEST(Berichtsrahmen, Dateinamen) {
    EXPECT_EQ(documents::DateinamenTeil(QStringLiteral("Müller-Lüdenscheidt")), QStringLiteral("Müller-Lüdenscheidt"));
    EXPECT_EQ(documents::DateinamenTeil(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
    EXPECT_EQ(documents::DateinamenTeil(QStringLiteral("...")), QStringLiteral("___"));
}

}  // namespace

// Every template shipped beside the programs is one the engine reads.
TEST(Vorlagen, AlleLassenSichLaden) {
    const QDir ordner(testpfade::quelle("/data/reports"));
    const QStringList dateien = ordner.entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_FALSE(dateien.isEmpty());
    for (const QString& datei : dateien) {
        platform::report::Report bericht;
        const auto r = bericht.loadFromFile(ordner.filePath(datei));
        EXPECT_TRUE(r.ok()) << datei.toStdString() << ": " << r.error.toStdString();
    }
}
