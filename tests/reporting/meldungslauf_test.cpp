// The notice of a logbook event and the run of the annual notices over the
// employees of a company.

#include <QDir>

#include "meldungtest.h"
#include "reporting/meldungslauf.h"
#include "session/logbuch.h"

namespace reportingtest {
namespace {

using reporting::Ereignisausgang;
using reporting::Ereigniszeile;

class Ereignismeldung : public MeldungTest {
protected:
    void SetUp() override {
        MeldungTest::SetUp();
        if (HasFatalFailure()) return;
        abrechnung(7, 2024, 6, QStringLiteral("1111"), 100, {{91012, "3000.00"}, {91014, "3000.00"}, {90004, "3000.00"}});
    }
    // A logbook row of employee 7 and its rowid.
    Ereigniszeile ereignis(const QString& was_a, const QString& was_b, const QString& status, const QString& zumDatum) {
        exec(QStringLiteral("INSERT INTO Datei_Ereigniss (Mandanten_Nr, Personal_Nr, Monat, Jahr, Datum, Was_A, Was_B, Status, "
                            "ZumDatum, Krankenkassen_Nr) VALUES ('1', '7', '6', '2024', '01.07.2024', ?, ?, ?, ?, '100')"),
             {was_a, was_b, status, zumDatum});
        return {wert(QStringLiteral("SELECT MAX(rowid) FROM Datei_Ereigniss")).toLongLong(), was_a, was_b, status, zumDatum,
                QStringLiteral("100")};
    }
    QString status(const Ereigniszeile& e) {
        return wert(QStringLiteral("SELECT Status FROM Datei_Ereigniss WHERE rowid = ?"), {e.rowid}).toString();
    }
};

TEST_F(Ereignismeldung, OffeneAbmeldungWirdGedrucktUndErledigt) {
    // The logbook writes the month's last day without leading zeros.
    const auto e = ereignis(QStringLiteral("Meldung SV"), QStringLiteral("30"), QStringLiteral("offen"), QStringLiteral("30.6.2024"));
    EXPECT_EQ(reporting::DruckeEreignismeldung(*s, e, umgebung), Ereignisausgang::Gedruckt);
    EXPECT_EQ(status(e), QStringLiteral("erledigt"));
    EXPECT_EQ(gedruckt, QStringList{QStringLiteral("svmeldung.txt")});
    EXPECT_TRUE(datei(QStringLiteral("svmeldung.txt")).contains(QStringLiteral("von : 01.01.2024 bis : 30.06.2024")));
}

TEST_F(Ereignismeldung, Faelle) {
    struct F {
        const char *name, *was_a, *was_b, *status, *zumDatum;
        Ereignisausgang ausgang;
        const char* statusDanach;
        bool gedruckt;
    };
    const F faelle[] = {
        {"erledigte_wird_erneut_gedruckt", "SV-Meldung", "10", "erledigt", "15.03.2020", Ereignisausgang::Gedruckt, "erledigt", true},
        {"andere_schreibweise", "SV Meldung", "13", "offen", "01.02.2023", Ereignisausgang::Gedruckt, "erledigt", true},
        {"unbekannter_grund_bleibt_offen", "Meldung SV", "99", "offen", "30.06.2024", Ereignisausgang::NichtGedruckt, "offen", false},
        {"grund_31_nur_im_formular", "Meldung SV", "31", "offen", "30.06.2024", Ereignisausgang::NichtGedruckt, "offen", false},
        {"grund_32_nur_im_formular", "Meldung SV", "32", "offen", "30.06.2024", Ereignisausgang::NichtGedruckt, "offen", false},
        {"unterbrechung_51_nur_im_formular", "Meldung SV", "51", "offen", "30.06.2024", Ereignisausgang::NichtGedruckt, "offen", false},
        {"ohne_datum", "Meldung SV", "30", "offen", "", Ereignisausgang::NichtGedruckt, "offen", false},
        {"kein_datum", "Meldung SV", "30", "offen", "Juni", Ereignisausgang::NichtGedruckt, "offen", false},
        {"anderes_ereignis", "Arbeitnehmerdaten", "10", "offen", "15.03.2020", Ereignisausgang::KeinMeldungsereignis, "offen", false},
        {"fehlerhafter_status", "Meldung SV", "10", "Fehler", "15.03.2020", Ereignisausgang::KeinMeldungsereignis, "Fehler", false},
    };
    for (const F& f : faelle) {
        SCOPED_TRACE(f.name);
        gedruckt.clear();
        dialogs.clear();
        const auto e = ereignis(QLatin1String(f.was_a), QLatin1String(f.was_b), QLatin1String(f.status), QLatin1String(f.zumDatum));
        EXPECT_EQ(reporting::DruckeEreignismeldung(*s, e, umgebung), f.ausgang);
        EXPECT_EQ(status(e), QLatin1String(f.statusDanach));
        EXPECT_EQ(!gedruckt.isEmpty(), f.gedruckt);
        // Only a notice that could not be made says why.
        EXPECT_EQ(dialogs.shown().size(), f.ausgang == Ereignisausgang::NichtGedruckt ? 1u : 0u);
    }
}

TEST_F(Ereignismeldung, FehlgeschlageneSummeLaesstDasEreignisOffen) {
    loescheAbfrage(QStringLiteral("SQL_Datei_SVNachweis.TXT"));
    const auto e = ereignis(QStringLiteral("Meldung SV"), QStringLiteral("30"), QStringLiteral("offen"), QStringLiteral("30.06.2024"));
    EXPECT_EQ(reporting::DruckeEreignismeldung(*s, e, umgebung), Ereignisausgang::NichtGedruckt);
    EXPECT_EQ(status(e), QStringLiteral("offen"));
    EXPECT_TRUE(gedruckt.isEmpty());
}

TEST_F(Ereignismeldung, NichtGespeicherteMeldungLaesstDasEreignisOffen) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("svmeldung.txt")));
    const auto e = ereignis(QStringLiteral("Meldung SV"), QStringLiteral("10"), QStringLiteral("offen"), QStringLiteral("15.03.2020"));
    EXPECT_EQ(reporting::DruckeEreignismeldung(*s, e, umgebung), Ereignisausgang::NichtGedruckt);
    EXPECT_EQ(status(e), QStringLiteral("offen"));
}

TEST_F(Ereignismeldung, StatusAbfrageAusDemAbfrageordner) {
    schreibeAbfrage(QStringLiteral("SQL_Update_Personal_Status.TXT"), "UPDATE Datei_Ereigniss SET Status = 'erledigt' WHERE x = :ParameterNummer");
    const auto e = ereignis(QStringLiteral("Meldung SV"), QStringLiteral("10"), QStringLiteral("offen"), QStringLiteral("15.03.2020"));
    EXPECT_EQ(reporting::DruckeEreignismeldung(*s, e, umgebung), Ereignisausgang::NichtGedruckt);
    EXPECT_EQ(status(e), QStringLiteral("offen"));
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fehler: Konnte der Status bei den Ereignissen nicht auf erledigt setzen !"));
}

TEST_F(Ereignismeldung, JahresmeldungImPdfModus) {
    umgebung.PDFModus = true;
    const auto e = ereignis(QStringLiteral("Meldung SV"), QStringLiteral("50"), QStringLiteral("offen"), QStringLiteral("31.12.2024"));
    EXPECT_EQ(reporting::DruckeEreignismeldung(*s, e, umgebung), Ereignisausgang::Gedruckt);
    EXPECT_EQ(pdf, QStringList{QStringLiteral("pdf/SVMeldung_50_7.pdf")});
    EXPECT_TRUE(gedruckt.isEmpty());
}

// --- The annual run ---------------------------------------------------------

class Jahreslauf : public MeldungTest {};

TEST_F(Jahreslauf, NurImJahrBeschaeftigteOhnePersonengruppe900bis904) {
    // 7 left on 30.06.2024, the year before; 8 works on; 9 is of person group
    // 902; 10 enters in 2026; 11 left on 01.01.2025, the first day of the year.
    mitarbeiter(8, QStringLiteral("Schulz"), QStringLiteral("2021-05-01"), QString());
    mitarbeiter(9, QStringLiteral("Kern"), QStringLiteral("2021-05-01"), QString(), 902);
    mitarbeiter(10, QStringLiteral("Neu"), QStringLiteral("2026-01-01"), QString());
    mitarbeiter(11, QStringLiteral("Kurz"), QStringLiteral("2020-01-01"), QStringLiteral("2025-01-01"));
    abrechnung(8, 2025, 3, QStringLiteral("1111"), 100, {{91012, "2500.00"}, {91014, "2500.00"}, {90004, "2500.00"}});
    s->setzePersonal(8);
    umgebung.PDFModus = true;
    const auto lauf = reporting::AlleSVJahresmeldungen(*s, QDate(2025, 12, 31), umgebung);
    EXPECT_EQ(lauf.gemeldet, (QStringList{QStringLiteral("8"), QStringLiteral("11")}));
    EXPECT_EQ(lauf.uebersprungen, (QStringList{QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("10")}));
    EXPECT_TRUE(lauf.fehlgeschlagen.isEmpty());
    EXPECT_EQ(pdf, (QStringList{QStringLiteral("pdf/SVMeldung_50_8.pdf"), QStringLiteral("pdf/SVMeldung_92_8.pdf"),
                                QStringLiteral("pdf/SVMeldung_50_11.pdf"), QStringLiteral("pdf/SVMeldung_92_11.pdf")}));
    EXPECT_EQ(s->personalNr(), 8);
    EXPECT_TRUE(angezeigt.isEmpty());
}

TEST_F(Jahreslauf, FirmaMitEinemImVorjahrAusgeschiedenen) {
    const auto lauf = reporting::AlleSVJahresmeldungen(*s, QDate(2025, 12, 31), umgebung);
    EXPECT_TRUE(lauf.gemeldet.isEmpty());
    EXPECT_EQ(lauf.uebersprungen, QStringList{QStringLiteral("7")});
    EXPECT_FALSE(gibtDatei(QStringLiteral("svmeldung.txt")));
    EXPECT_FALSE(gibtDatei(QStringLiteral("uvmeldung.txt")));
    EXPECT_TRUE(angezeigt.isEmpty() && gedruckt.isEmpty() && pdf.isEmpty());
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
}

}  // namespace
}  // namespace reportingtest
