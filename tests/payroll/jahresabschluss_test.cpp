// The year-end run and the export of a period: the order of the handlers, the
// PDF choice through every step, the refused period across years, the folder
// made with its parents, and the dialog offscreen.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "abrechnungstest.h"
#include "payroll/berechnung.h"
#include "payroll/jahresabschluss.h"
#include "payroll/neueabrechnung.h"
#include "payroll/ui/tformonestep.h"
#include "platform/pdfexport.h"

namespace {

using core::Button;

class Jahresabschluss : public payrolltest::AbrechnungTest {
protected:
    // Every handler writes what it got into `aufrufe`.
    payroll::JahresabschlussDienste dienste() {
        payroll::JahresabschlussDienste d;
        auto merke = [this](const QString& t) { aufrufe << t; };
        d.svMeldungen = [merke](bool pdf) { merke(QStringLiteral("sv %1").arg(pdf)); };
        d.lohnkonten = [merke](bool pdf, const QString& o) { merke(QStringLiteral("lohnkonten %1 %2").arg(pdf).arg(o)); };
        d.fibu = [merke](bool pdf) { merke(QStringLiteral("fibu %1").arg(pdf)); };
        d.uvListe = [merke](bool pdf) { merke(QStringLiteral("uv %1").arg(pdf)); };
        d.lohnsteuerbescheinigungen = [merke](bool pdf) { merke(QStringLiteral("lstb %1").arg(pdf)); };
        d.lohnjournal = [this, merke](bool pdf, const QString& o) {
            merke(QStringLiteral("journal %1 %2 vorschau %3 ohne Rückfragen %4")
                      .arg(pdf)
                      .arg(o)
                      .arg(s->laufzeit.Vorschau)
                      .arg(s->laufzeit.OhneRueckfragen));
        };
        d.alleMitarbeiter = [merke] { merke(QStringLiteral("alle")); };
        d.eubp = [merke](const QString& o, const QString& j) { merke(QStringLiteral("eubp %1 %2").arg(o, j)); };
        d.zeigeOrdner = [merke](const QString& o) { merke(QStringLiteral("ordner ") + o); };
        d.lohnzettel.exportierePdf = [this](platform::report::Report& b, const QString& o, const QString& datei) {
            return platform::ExportiereBerichtAlsPDF(b, o, datei, {}, installation.programFolder());
        };
        return d;
    }
    QStringList aufrufe;
};

// "alles als PDF" holds for every step, also after the payroll accounts asked
// their own question; the journal runs without preview and without questions,
// which both come back.
TEST_F(Jahresabschluss, PdfWahlGiltFuerJedenSchritt) {
    stammdaten();
    s->laufzeit.Vorschau = true;
    payroll::Jahresabschluss(*s, {}, dienste());
    EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("sv 1"), QStringLiteral("lohnkonten 1 "), QStringLiteral("fibu 1"),
                                    QStringLiteral("uv 1"), QStringLiteral("lstb 1"),
                                    QStringLiteral("journal 1  vorschau 0 ohne Rückfragen 1"),
                                    QStringLiteral("ordner ") + QDir(s->programmOrdner()).filePath(QStringLiteral("pdf"))}));
    EXPECT_TRUE(s->laufzeit.Vorschau);
    EXPECT_FALSE(s->laufzeit.OhneRueckfragen);

    // Printing instead: no folder shown at the end.
    aufrufe.clear();
    payroll::Jahresabschlussauswahl a;
    a.PDF = false;
    a.Lohnkonto = false;
    payroll::Jahresabschluss(*s, a, dienste());
    EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("sv 0"), QStringLiteral("fibu 0"), QStringLiteral("uv 0"),
                                    QStringLiteral("lstb 0"), QStringLiteral("journal 0  vorschau 0 ohne Rückfragen 1")}));
    // Nothing chosen: nothing runs.
    aufrufe.clear();
    payroll::Jahresabschluss(*s, {false, false, false, false, false, false, false}, dienste());
    EXPECT_TRUE(aufrufe.isEmpty());
}

TEST_F(Jahresabschluss, ZeitraumUeberZweiJahreWirdAbgelehnt) {
    stammdaten();
    const QDate von(2024, 11, 1), bis(2025, 2, 28);
    EXPECT_EQ(payroll::ExportZeitraumText(von, bis), QStringLiteral("von 11/2024 bis 02/2025"));
    EXPECT_EQ(payroll::ExportZeitraumWarnung(von, bis), QStringLiteral("der Zeitraum muss im selben Jahr liegen"));
    EXPECT_EQ(payroll::ExportZeitraumWarnung(QDate(2025, 1, 1), QDate(2025, 3, 31)), QString());
    payroll::PeriodenexportAuftrag a;
    a.von = von;
    a.bis = bis;
    a.Ordner = dir.filePath(QStringLiteral("export"));
    EXPECT_FALSE(payroll::Periodenexport(*s, a, dienste()).ok());
    EXPECT_TRUE(aufrufe.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(a.Ordner));
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Der Zeitraum muss im selben Jahr liegen")));
    // The proposed folder lies under the user's documents, never in a fixed drive.
    const QString vorschlag = payroll::ExportVorgabeordner(2024);
    EXPECT_TRUE(QDir::isAbsolutePath(vorschlag));
    EXPECT_TRUE(vorschlag.endsWith(QStringLiteral("/zido/PDF Export 2024"))) << vorschlag.toStdString();
}

TEST_F(Jahresabschluss, ExportSchreibtAllesInDenOrdner) {
    stammdaten();
    lohnzettelVorlagen();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
    arbeitsmonat(2025, 3);
    payroll::NeueAbrechnungAuftrag n;
    n.von = QDate(2025, 3, 1);
    n.bis = QDate(2025, 3, 31);
    const auto nr = payroll::NeueAbrechnung(*s, n);
    ASSERT_TRUE(nr.ok());
    ASSERT_TRUE(payroll::BerechneAbrechnung(*s, *nr).ok());
    dialogs.clear();
    // A folder whose parents are missing is made with them.
    payroll::PeriodenexportAuftrag a;
    a.von = QDate(2025, 1, 1);
    a.bis = QDate(2025, 6, 30);
    a.Ordner = dir.filePath(QStringLiteral("stick/pruefung/2025"));
    dialogs.queueButton(Button::No);  // the payslips as "PDF erstellen"
    ASSERT_TRUE(payroll::Periodenexport(*s, a, dienste()).ok());
    EXPECT_EQ(aufrufe, (QStringList{QStringLiteral("alle"), QStringLiteral("lohnkonten 1 ") + a.Ordner,
                                    QStringLiteral("journal 1 %1 vorschau 0 ohne Rückfragen 1").arg(a.Ordner),
                                    QStringLiteral("eubp %1 2025").arg(a.Ordner)}));
    EXPECT_EQ(QDir(a.Ordner).entryList({QStringLiteral("Lohnabrechnung_*.pdf")}, QDir::Files).size(), 1);
    EXPECT_EQ(dialogs.shown().front().text,
              QStringLiteral("Alle Abrechnungen von 1/2025 bis 6/2025 drucken,\roder PDF Datei erstellen?"));

    // Without a folder nothing runs.
    aufrufe.clear();
    a.Ordner.clear();
    EXPECT_FALSE(payroll::Periodenexport(*s, a, dienste()).ok());
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Es konnte der Ordner  nicht angelegt werden. Bitte manuel erzeugen, erst dann kann eine "
                             "Datensicherung erfolgen."));
    EXPECT_TRUE(aufrufe.isEmpty());
}

TEST_F(Jahresabschluss, DialogOffscreen) {
    stammdaten();
    payroll::OneStepUmgebung u;
    u.dienste = dienste();
    u.dienste.svMeldungen = nullptr;  // not there: its box is not offered
    u.waehleZeitraum = [] { return std::pair{QDate(2024, 11, 1), QDate(2025, 2, 28)}; };
    payroll::TFormOneStep dialog(*s, std::move(u));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* sv = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxSVMeldung50"));
    ASSERT_NE(sv, nullptr);
    EXPECT_FALSE(sv->isEnabled());
    EXPECT_EQ(sv->toolTip(), QStringLiteral("noch nicht verfügbar"));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxPDF"))->isChecked());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn3")), Qt::LeftButton);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label7"))->text(),
              QStringLiteral("Zeitraum: von 11/2024 bis 02/2025"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label8"))->text(),
              QStringLiteral("der Zeitraum muss im selben Jahr liegen"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Ordner"))->text(), payroll::ExportVorgabeordner(2024));
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        dialog.grab().save(ordner + QStringLiteral("/tformonestep.png"));
    // The export refuses the period; the year-end run calls what is there.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn4")), Qt::LeftButton);
    EXPECT_TRUE(aufrufe.isEmpty());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    EXPECT_EQ(aufrufe.size(), 6);
}

}  // namespace
