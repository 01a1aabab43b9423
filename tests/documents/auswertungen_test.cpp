#include <gtest/gtest.h>

#include <QDir>

#include "documents/auswertungen.h"
#include "dokumenttest.h"

namespace {

using documents::Auswertungsauswahl;
using dokumenttest::PdfText;

class Auswertungen : public dokumenttest::DokumentTest {
protected:
    // March and April 2025 of employees 7 and 8 with pay, a benefit in kind
    // (25011), an employer share (92500) and the payout (99500).
    void daten() {
        arbeitnehmer(8, QStringLiteral("Müller"), QStringLiteral("Anna"));
        for (int monat : {3, 4}) {
            lohn(7, 2025, monat, {{1000, "3000.00"}, {25011, "50.00"}, {92500, "620.45"}, {99500, "1898.56"}});
            lohn(8, 2025, monat, {{1000, "2000.00"}, {92500, "400.10"}, {99500, "1400.25"}});
        }
    }
    Auswertungsauswahl start() const {
        Auswertungsauswahl a;
        a.AbJahrUebersicht = 2025;
        a.AbMonatUebersicht = 3;
        return a;
    }
    QString einzigePdf() {
        const QDir ordner(s->programmOrdner() + QStringLiteral("/PDF Lohnkonto"));
        const QStringList dateien = ordner.entryList(QDir::Files);
        return dateien.size() == 1 ? ordner.filePath(dateien.front()) : QString();
    }
};

// The list with the values at start: the payouts (99500) of the year per employee.
TEST_F(Auswertungen, AuszahlungslisteDesJahresAlsPdf) {
    daten();
    schalter.PDFModus = true;
    auto u = umgebung();
    auto a = start();
    documents::SpeedButton3Click(u, a);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    ASSERT_EQ(ausgabe.aufrufe.size(), 1);
    EXPECT_TRUE(ausgabe.aufrufe[0].contains(QRegularExpression(
        QStringLiteral("^PDF:PDF Lohnkonto/Auszahlungsliste_\\d{14}_Mandant_1\\.pdf$"))))
        << ausgabe.aufrufe[0].toStdString();
    const QString text = PdfText(einzigePdf());
    for (const char* erwartet : {"ArbeitnehmerInnen - Monate - EUR", "7 Muster, Max", "8 Müller, Anna", "3.797,12",
                                 "2.800,50", "6.597,62", "Jahr 2025"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("3.000,00")));  // only the range 99500 to 99500
}

TEST_F(Auswertungen, SachbezugslisteEinesMonats) {
    daten();
    schalter.PDFModus = true;
    auto u = umgebung();
    auto a = start();
    a.CheckBoxJahresauswertung = false;
    a.MaskEditAuswahlLohnartenVon = a.MaskEditAuswahlLohnartenBis = QStringLiteral("25011");
    documents::SpeedButton3Click(u, a);
    const QString text = PdfText(einzigePdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Sachbezug / Geschenkgutschein Liste")));
    EXPECT_TRUE(text.contains(QStringLiteral("50,00")));
    EXPECT_FALSE(text.contains(QStringLiteral("100,00")));  // March only
    EXPECT_FALSE(text.contains(QStringLiteral("Müller")));
}

TEST_F(Auswertungen, BedingungenDerAuswahl) {
    struct Fall {
        const char* name;
        int radio;
        bool jahr, alle;
        const char* von;
        const char* bis;
        QStringList zusaetze;
        int parameter;  // bound besides the two of the query
    };
    const QString ordnung = QStringLiteral(" order by x");
    const QString ag = QStringLiteral(
        "29910, 39902, 39910, 90022, 90023, 90024, 90029, 90030, 90032, 90034, 90036, 90037, 90300, 90301, 90302, "
        "90304, 90306, 90330, 90404, 90500, 91002, 91006, 91010, 91014, 91018, 91020, 92002, 92006, 92010, 92014, "
        "92016, 92018, 92020, 92022, 92053, 92064, 92071, 92072, 92073, 92500, 93051, 93055, 93057");
    QString ohne = ag;
    ohne.remove(QStringLiteral("29910, ")).remove(QStringLiteral("39910, "));
    const Fall faelle[] = {
        {"alle_lohnarten", 0, true, true, "", "", {QStringLiteral(" AND (datei_position.Lohnart_Nr >= 0)"), ordnung}, 0},
        {"systemlohnarten", 1, true, true, "", "", {QStringLiteral(" AND (datei_position.Lohnart_Nr >= 90000)"), ordnung}, 0},
        {"monat_und_arbeitnehmer", 0, false, false, "", "",
         {QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat = :ParameterMonat)"),
          QStringLiteral(" AND (datei_personal.personal_nr = :ParameterPersonalNummer)"),
          QStringLiteral(" AND (datei_position.Lohnart_Nr >= 0)"), ordnung},
         2},
        {"ag_anteile", 3, true, true, "", "",
         {QStringLiteral(" AND (datei_position.Lohnart_Nr < 99910) AND (datei_position.Lohnart_Nr in (") + ag +
              QStringLiteral("))"),
          ordnung},
         0},
        {"ohne_ag_anteile", 4, true, true, "", "",
         {QStringLiteral(" AND (datei_position.Lohnart_Nr < 99910) AND NOT (datei_position.Lohnart_Nr in (") + ohne +
              QStringLiteral("))"),
          ordnung},
         0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Auswertungsauswahl a;
        a.RadioGroupAnteile = f.radio;
        a.CheckBoxJahresauswertung = f.jahr;
        a.CheckBoxAlleArbeitnehmer = f.alle;
        documents::Berichtsabfrage q;
        ASSERT_TRUE(documents::AuswertungsBedingungen(a, 7, ordnung, q));
        EXPECT_EQ(q.zusaetze, f.zusaetze);
        EXPECT_EQ(int(q.parameter.size()), f.parameter);
    }
    EXPECT_EQ(documents::ArbeitgeberAnteile().size(), 43);
    // An empty range field shows its default afterwards; a field of no number is refused.
    Auswertungsauswahl a;
    a.MaskEditAuswahlLohnartenVon.clear();
    documents::Berichtsabfrage q;
    ASSERT_TRUE(documents::AuswertungsBedingungen(a, 7, ordnung, q));
    EXPECT_EQ(a.MaskEditAuswahlLohnartenVon, QStringLiteral("90000"));
    EXPECT_EQ(q.parameter[0].wert.toInt(), 90000);
    a.MaskEditAuswahlLohnartenBis = QStringLiteral("9x");
    EXPECT_FALSE(documents::AuswertungsBedingungen(a, 7, ordnung, q));
}

TEST_F(Auswertungen, FehlendeAbfrageUndFalscheEingabe) {
    daten();
    auto u = umgebung();
    auto a = start();
    a.MaskEditAuswahlLohnartenVon = QStringLiteral("9x");
    documents::SpeedButton3Click(u, a);
    ASSERT_GE(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().front().text, QStringLiteral("Temp erzeugen Fehler"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("lohnjournal_arbeitnehmer_monat.fr3 konnte nicht geladen werden!"));
    EXPECT_TRUE(ausgabe.aufrufe.isEmpty());

    dialogs.clear();
    loescheAbfrage(QStringLiteral("aus2.sql"));
    documents::SpeedButton1Click(u, a, documents::Lohnjournalsortierung::NachName);
    ASSERT_GE(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, installation.queryFolder() + QStringLiteral("/aus2.sql nicht gefunden !"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Temp erzeugen Fehler"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("lohnjournal_nach_lohnart.fr3 konnte nicht geladen werden!"));
}

TEST_F(Auswertungen, LohnartenjournalNachNameUndNachLohnart) {
    daten();
    auto u = umgebung();
    auto a = start();
    a.RadioGroupAnteile = 0;
    a.CheckBoxJahresauswertung = false;
    schalter.PDFModus = true;  // this list never writes a PDF
    documents::SpeedButton1Click(u, a, documents::Lohnjournalsortierung::NachLohnart);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(ausgabe.aufrufe, QStringList{QStringLiteral("Vorschau")});
    u.einstellungen.SofortAusdrucken = true;
    documents::SpeedButton1Click(u, a, documents::Lohnjournalsortierung::NachName);
    EXPECT_EQ(ausgabe.aufrufe.last(), QStringLiteral("Drucken"));
    EXPECT_EQ(documents::Zeitstempel(QStringLiteral("16.12.2026 14:03:09")), QStringLiteral("16122026140309"));
    EXPECT_EQ(documents::DatumText(QDateTime(QDate(2026, 12, 16), QTime(14, 3, 9))), QStringLiteral("16.12.2026 14:03:09"));
}

}  // namespace
