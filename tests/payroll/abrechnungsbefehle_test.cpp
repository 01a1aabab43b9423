// The payroll tab's commands on a whole payroll, offscreen: the payslip from
// its button, the list popup's lock with the red cell and the refusals that
// follow from it, the statement month, deleting, and read-only mode.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <string>

#include "abrechnungstest.h"
#include "payroll/berechnung.h"
#include "payroll/loeschen.h"
#include "payroll/neueabrechnung.h"
#include "payroll/ui/abrechnungsseite.h"
#include "payroll/ui/tformbnwmonat.h"

namespace {

using core::Button;

class Befehle : public payrolltest::AbrechnungTest {
protected:
    void baue() {
        stammdaten();
        lohnzettelVorlagen();
        lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
        payroll::NeueAbrechnungAuftrag a;
        a.von = QDate(2025, 1, 1);
        a.bis = QDate(2025, 1, 31);
        const auto r = payroll::NeueAbrechnung(*s, a);
        ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
        nr = *r;
        ASSERT_TRUE(payroll::BerechneAbrechnung(*s, nr).ok());
        tabs = new QTabWidget;
        payroll::AbrechnungsseiteUmgebung u;
        u.befehle.lohnzettel.vorschau = [this](platform::report::Report& b) {
            ++vorschauen;
            return b.exportText(dir.filePath(QStringLiteral("vorschau.txt")));
        };
        u.befehle.lohnzettel.exportierePdf = [this](platform::report::Report&, const QString& ordner, const QString& datei) {
            pdf = ordner + QLatin1Char('/') + datei;
            return platform::Result::success();
        };
        u.befehle.waehleBNWMonat = [this] {
            ++bnwGefragt;
            return bnwWahl;
        };
        u.befehle.waehleArbeitnehmer = [this] { ++gewaehlt; };
        seite = new payroll::Abrechnungsseite(*s, tabs, u);
        tabs->resize(1366, 768);
        tabs->show();
        log.clear();
        dialogs.clear();
    }
    void TearDown() override {
        delete tabs;
        AbrechnungTest::TearDown();
    }
    template <class W>
    W* finde(const char* name) {
        auto* w = tabs->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void waehle(const char* aktion) {
        QAction* a = seite->befehle()->PopupMenuAbrechnung()->findChild<QAction*>(QString::fromLatin1(aktion));
        ASSERT_NE(a, nullptr) << aktion;
        a->trigger();
    }
    QTableWidgetItem* sperrzelle() { return finde<QTableWidget>("DBGridPlus4")->item(0, 6); }
    QString feld(const char* spalte) {
        return wert(QStringLiteral("SELECT COALESCE(%1, '') FROM datei_abrechnung WHERE Abrechnungs_Nr = ?").arg(QLatin1String(spalte)),
                    {nr})
            .toString();
    }

    QTabWidget* tabs = nullptr;
    payroll::Abrechnungsseite* seite = nullptr;
    qint64 nr = 0;
    int vorschauen = 0, bnwGefragt = 0, gewaehlt = 0;
    QString pdf;
    std::optional<std::pair<int, int>> bnwWahl;
};

TEST_F(Befehle, DruckenZeigtDieVorschau) {
    baue();
    tabs->setCurrentIndex(1);
    QTest::mouseClick(finde<QPushButton>("SpeedButtonAbrechnungDrucken"), Qt::LeftButton);
    EXPECT_EQ(vorschauen, 1);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Abrechnung drucken")));
    waehle("AbrechnungalsPDFspeichern1");
    EXPECT_EQ(pdf, dir.filePath(QStringLiteral("PDF Abrechnungen/Lohnabrechnung_1_2025_Muster_7_1.pdf")));
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        tabs->grab().save(ordner + QStringLiteral("/positionen_befehle.png"));
    tabs->setCurrentIndex(0);
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        tabs->grab().save(ordner + QStringLiteral("/liste_befehle.png"));
}

// "drucken" and "PDF" of the list panel, "PDF" beside "Drucken" of the
// positions, the popup's PDF entry and its employee picker.
TEST_F(Befehle, DruckenUndPdfDerListeUndDerPositionen) {
    baue();
    tabs->setCurrentIndex(0);
    auto* drucken = finde<QPushButton>("SpeedButton20");
    ASSERT_NE(drucken, nullptr);
    EXPECT_EQ(drucken->toolTip(), QStringLiteral("Markierte Abrechnung drucken"));
    QTest::mouseClick(drucken, Qt::LeftButton);
    EXPECT_EQ(vorschauen, 1);
    EXPECT_TRUE(pdf.isEmpty());
    const QString ziel = dir.filePath(QStringLiteral("PDF Abrechnungen/Lohnabrechnung_1_2025_Muster_7_1.pdf"));
    struct Fall { const char* name; const char* hinweis; int tab; };
    const Fall faelle[] = {{"SpeedButton225", "Markierte Abrechnung als PDF Datei exportieren", 0},
                           {"SpeedButton227", "Abrechnung als PDF Datei exportieren", 1}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        pdf.clear();
        tabs->setCurrentIndex(f.tab);
        auto* knopf = finde<QPushButton>(f.name);
        ASSERT_NE(knopf, nullptr);
        EXPECT_EQ(knopf->text(), QStringLiteral("PDF"));
        EXPECT_EQ(knopf->toolTip(), QString::fromUtf8(f.hinweis));
        EXPECT_TRUE(knopf->isVisible());
        QTest::mouseClick(knopf, Qt::LeftButton);
        EXPECT_EQ(pdf, ziel);
    }
    EXPECT_EQ(vorschauen, 1);
    QAction* pdfEintrag = seite->befehle()->PopupMenuAbrechnung()->findChild<QAction*>(QStringLiteral("AbrechnungalsPDFspeichern1"));
    ASSERT_NE(pdfEintrag, nullptr);
    EXPECT_EQ(pdfEintrag->text(), QStringLiteral("Abrechnung als PDF exportieren"));
    QAction* waehlen = seite->befehle()->PopupMenuAbrechnung()->findChild<QAction*>(QStringLiteral("Arbeitnehmerauswhlen1"));
    ASSERT_NE(waehlen, nullptr);
    EXPECT_EQ(waehlen->text(), QStringLiteral("Arbeitnehmer auswählen"));
    waehlen->trigger();
    EXPECT_EQ(gewaehlt, 1);
}

// The list draws a replaced payroll grey and a reversal red, the others blue.
TEST_F(Befehle, ListeZeigtAltGrauUndStornoRot) {
    baue();
    struct Fall { const char* typ; QColor farbe; };
    const Fall faelle[] = {{"alt", QColor(Qt::gray)}, {"Storno", QColor(Qt::red)}, {"", QColor(Qt::blue)}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.typ);
        exec(QStringLiteral("UPDATE datei_abrechnung SET AbTyp = ? WHERE Abrechnungs_Nr = ?"),
             {QString::fromLatin1(f.typ), nr});
        seite->A_Akt();
        auto* liste = finde<QTableWidget>("DBGridPlus4");
        ASSERT_EQ(liste->rowCount(), 1);
        for (int spalte = 0; spalte < liste->columnCount(); ++spalte)
            EXPECT_EQ(liste->item(0, spalte)->foreground().color(), f.farbe) << spalte;
    }
}

TEST_F(Befehle, Jahresabrechnung) {
    baue();
    s->monat.ComboBoxJahr1 = 0;  // the year combo empty: 2025
    QTest::mouseClick(finde<QPushButton>("SpeedButton60"), Qt::LeftButton);
    ASSERT_EQ(vorschauen, 1) << dialogs.texts().join('\n').toStdString();
    QFile f(dir.filePath(QStringLiteral("vorschau.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString t = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(t.contains(QStringLiteral("Jahresverdienstabrechnung 2025"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Gehalt"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("3.200,00"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("92014"))) << t.toStdString();  // employee parts only
    // A year without the template: the one message.
    QFile::remove(QDir(installation.templateFolder()).filePath(QStringLiteral("verdienstabrechnung_jahr_neutralespapier.xml")));
    waehle("JahressummenabrechnungohneArbeitgeberanteiledrucken1");
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Jahresverdienstabrechnung konnte nicht geladen werden."));
    EXPECT_EQ(vorschauen, 1);
}

TEST_F(Befehle, SperreUeberDasListenmenue) {
    baue();
    EXPECT_EQ(sperrzelle()->background().style(), Qt::NoBrush);
    waehle("Abrechnungsperren1");
    EXPECT_EQ(feld("abGesperrt"), QStringLiteral("gesperrt"));
    EXPECT_EQ(sperrzelle()->text(), QStringLiteral("gesperrt"));
    EXPECT_EQ(sperrzelle()->background().color(), QColor(Qt::red));
    // Locked: the calculation, the delete and the emptying refuse.
    QTest::mouseClick(finde<QPushButton>("SpeedButtonBerechnung"), Qt::LeftButton);
    QTest::mouseClick(finde<QPushButton>("SpeedButtonDeleteAbrechnung"), Qt::LeftButton);
    QTest::mouseClick(finde<QPushButton>("SpeedButtonDeletePosition"), Qt::LeftButton);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(log.lines().contains(payroll::LoeschenGesperrtText()));
    EXPECT_TRUE(log.lines().contains(payroll::PositionenLoeschenGesperrtText()));
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), 1);
    waehle("Abrechnungentsperren1");
    EXPECT_EQ(feld("abGesperrt"), QString());
    EXPECT_EQ(sperrzelle()->background().style(), Qt::NoBrush);
}

// "Berechnen" on a payroll whose year sums cannot be read: the clerk reads
// why the calculation stopped; the earlier results stay.
TEST_F(Befehle, BerechnenZeigtDenGrundEinesAbbruchs) {
    baue();
    const int vorher = anzahl(QStringLiteral("datei_position"));
    loescheAbfrage(QStringLiteral("SQL_Datei_Jahressummen_Tage.TXT"));
    QTest::mouseClick(finde<QPushButton>("SpeedButtonBerechnung"), Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("SQL_Datei_Jahressummen_Tage.TXT")))
        << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(anzahl(QStringLiteral("datei_position")), vorher);
}

TEST_F(Befehle, NurGesperrtFaerbtRot) {
    baue();
    exec(QStringLiteral("UPDATE datei_abrechnung SET abGesperrt = 'Gesperrt'"));
    seite->A_Akt();
    EXPECT_EQ(sperrzelle()->background().style(), Qt::NoBrush);
}

TEST_F(Befehle, BeitragsnachweisMonatUndUnterbrechung) {
    baue();
    exec(QStringLiteral("UPDATE datei_abrechnung SET BNWMonat = 1, BNWJahr = 2025, AbUnter = ''"));
    waehle("BNWMonatndern1");  // cancelled
    EXPECT_EQ(bnwGefragt, 1);
    EXPECT_EQ(feld("BNWMonat"), QStringLiteral("1"));
    bnwWahl = std::pair{6, 2025};
    waehle("BNWMonatndern1");
    EXPECT_EQ(feld("BNWMonat") + QLatin1Char('/') + feld("BNWJahr"), QStringLiteral("6/2025"));
    waehle("AbrechnungmitUnterbrechnungszeitraum1");
    EXPECT_EQ(feld("AbUnter"), QStringLiteral("Unterbrechung"));
    waehle("AbrechnungmitUnterbrechnungszeitraum1");
    EXPECT_EQ(feld("AbUnter"), QStringLiteral("Abrechnung"));
    QAction* jetzt = seite->befehle()->PopupMenuPosition()->findChild<QAction*>(
        QStringLiteral("AbrechnungenthltneuenUnterbrechnungszeitraumjetztsetzen1"));
    ASSERT_NE(jetzt, nullptr);
    jetzt->trigger();
    EXPECT_EQ(feld("AbUnter"), QStringLiteral("Unterbrechung"));
}

TEST_F(Befehle, NurLesezugriffAendertNichts) {
    baue();
    const QString abUnter = feld("AbUnter"), bnw = feld("BNWMonat");
    s->laufzeit.NurLesezugriff = true;
    bnwWahl = std::pair{6, 2025};
    waehle("Abrechnungsperren1");
    waehle("BNWMonatndern1");
    waehle("AbrechnungmitUnterbrechnungszeitraum1");
    QTest::mouseClick(finde<QPushButton>("SpeedButtonDeleteAbrechnung"), Qt::LeftButton);
    QTest::mouseClick(finde<QPushButton>("SpeedButtonDeletePosition"), Qt::LeftButton);
    EXPECT_EQ(bnwGefragt, 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(feld("abGesperrt"), QString());
    EXPECT_EQ(feld("AbUnter"), abUnter);
    EXPECT_EQ(feld("BNWMonat"), bnw);
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), 1);
}

TEST_F(Befehle, LoeschenAusDerListe) {
    baue();
    dialogs.queueButton(Button::No);
    QTest::mouseClick(finde<QPushButton>("SpeedButtonDeleteAbrechnung"), Qt::LeftButton);
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), 1);
    dialogs.queueButton(Button::Yes);
    waehle("MarkierteAbrechnunglschen1");
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), 0);
    EXPECT_EQ(anzahl(QStringLiteral("datei_position")), 0);
    EXPECT_EQ(finde<QTableWidget>("DBGridPlus4")->rowCount(), 0);
}

TEST(TFormBNWMonat, OkNurMitMonatUndJahr) {
    payroll::TFormBNWMonat d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Monat/Jahr für den Beitragsnachweis ändern"));
    EXPECT_EQ(d.ComboBoxBNWMonat()->currentIndex(), -1);
    EXPECT_EQ(d.ComboBoxBNWJahr()->count(), 17);
    d.ComboBoxBNWMonat()->setCurrentIndex(5);
    d.Button1Click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.gewaehlt());
    d.ComboBoxBNWJahr()->setCurrentText(QStringLiteral("2024"));
    d.Button1Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.gewaehlt(), (std::pair{6, 2024}));
}

// "Email senden" on both tabs and in the list's popup checks the mail settings
// first; "Alle Abrechnungen vom gewählten Monat senden" asks its question.
TEST_F(Befehle, EmailSendenPrueftDieZugangsdaten) {
    baue();
    exec(QStringLiteral("UPDATE Datei_Margin SET emailhost = '', emailprogramm = ''"));
    const auto klicke = [this](const char* name) {
        if (std::string(name) == "AbrechnungperEMailsenden1") {
            waehle(name);
            return;
        }
        auto* k = finde<QPushButton>(name);
        ASSERT_NE(k, nullptr);
        tabs->setCurrentIndex(std::string(name) == "Button38" ? 0 : 1);
        EXPECT_TRUE(k->isVisible()) << name;
        QTest::mouseClick(k, Qt::LeftButton);
    };
    for (const char* name : {"Button38", "Button38Positionen", "AbrechnungperEMailsenden1"}) {
        SCOPED_TRACE(name);
        dialogs.clear();
        klicke(name);
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Es wurden unter Einstellungen noch keine E-Mail Zugangsdaten hinterlegt.")});
        EXPECT_TRUE(pdf.isEmpty());
    }
    // A mail program in the settings is enough: the payslip is written as PDF for it.
    exec(QStringLiteral("UPDATE Datei_Margin SET emailprogramm = 'mailprogramm', emaildirekt = 0"));
    for (const char* name : {"Button38", "Button38Positionen", "AbrechnungperEMailsenden1"}) {
        SCOPED_TRACE(name);
        pdf.clear();
        dialogs.clear();
        klicke(name);
        EXPECT_EQ(pdf, dir.filePath(QStringLiteral("PDF Abrechnungen/Lohnabrechnung_1_2025_Muster_7_1.pdf")));
    }

    // The month's mail run: its question first; Abbrechen runs nothing.
    QMenu* stapel = finde<QMenu>("PopupMenuStapellaeufe");
    ASSERT_NE(stapel, nullptr);
    QAction* alle = stapel->findChild<QAction*>(QStringLiteral("SpeedButton250"));
    ASSERT_NE(alle, nullptr);
    EXPECT_EQ(alle->toolTip(), QStringLiteral("Alle Abrechnungen vom gewählten Monat senden"));
    pdf.clear();
    dialogs.clear();
    dialogs.queueButton(Button::Cancel);
    alle->trigger();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Alle Abrechnungen vom gewählten Monat per E-Mail senden. Mit Bestätigung ?")});
    EXPECT_TRUE(pdf.isEmpty());
    // Nein: without the single questions the payslip is written for the mail program.
    dialogs.clear();
    dialogs.queueButton(Button::No);
    alle->trigger();
    EXPECT_EQ(pdf, dir.filePath(QStringLiteral("PDF Abrechnungen/Lohnabrechnung_1_2025_Muster_7_1.pdf")));
    EXPECT_TRUE(s->laufzeit.MitRueckfrage);
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty()) {
        tabs->setCurrentIndex(0);
        tabs->grab().save(ordner + QStringLiteral("/liste_email.png"));
        tabs->setCurrentIndex(1);
        tabs->grab().save(ordner + QStringLiteral("/positionen_email.png"));
    }
}

}  // namespace
