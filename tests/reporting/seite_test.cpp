// The statement page and its dialogs offscreen: found by objectName, clicked,
// read as the user sees them.
#include <QApplication>
#include <QBrush>
#include <QMap>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "nachweistest.h"
#include "reporting/ui/beitragsnachweisseite.h"
#include "reporting/ui/tformausgabehilfe.h"
#include "reporting/ui/tformschaetzung.h"
#include "zido_testpfade.h"

namespace reportingtest {
namespace {

using reporting::Feld;

// With ZIDO_BILDER set, the window's picture goes into that folder for a look.
void bild(QWidget* w, const char* name) {
    const QString ordner = qEnvironmentVariable("ZIDO_BILDER");
    if (!ordner.isEmpty()) w->grab().save(ordner + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

class Seite : public NachweisTest {
protected:
    void SetUp() override {
        NachweisTest::SetUp();
        if (HasFatalFailure()) return;
        const QDir quelle(testpfade::quelle("/data/reports"));
        ASSERT_TRUE(QDir().mkpath(installation.templateFolder()));
        for (const QString& name : quelle.entryList({QStringLiteral("bnw*.xml")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(quelle.filePath(name), installation.templateFolder() + QLatin1Char('/') + name));
        abrechnung(1, 2026, 1, QStringLiteral("1111"), 100, {{92000, "219.00"}, {92002, "219.00"}});
        abrechnung(4, 2026, 1, QStringLiteral("6500"), 200, {{92002, "52.00"}, {92014, "60.00"}});
        s->zeitraum.von = sessiontest::am(2026, 1, 1);
        s->zeitraum.bis = sessiontest::am(2026, 1, 31);
        reporting::ui::SeitenUmgebung u;
        u.zeitraum = [] { return std::pair{QDate(2026, 1, 1), QDate(2026, 1, 31)}; };
        u.ausgeben = [this](platform::report::Report& r) {
            ++gedruckt;
            vorschau << s->laufzeit.Vorschau;
            seitenzahl = r.prepared().pages.size();
            vorlagen << QFileInfo(r.templatePath()).completeBaseName();
        };
        u.oeffne = [this](const QString& d) { geoeffnet << d; };
        u.laufAktiv = [this](bool an) { aktiv << an; };
        seite = std::make_unique<reporting::ui::Beitragsnachweisseite>(*s, u);
        seite->resize(1366, 768);
        seite->zeigeAusgabehilfe = [this](const reporting::Nachweiszeile& z) { hilfe << z.b.Betrag; };
    }
    template <class T>
    T* finde(const char* name) {
        T* w = seite->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Marks the rows of the funds.
    void markiere(std::initializer_list<int> kassen) {
        auto* liste = finde<QTableView>("DBGridPlus7");
        liste->clearSelection();
        for (int r = 0; r < liste->model()->rowCount(); ++r)
            for (int k : kassen)
                if (liste->model()->index(r, 0).data().toInt() == k)
                    liste->selectionModel()->select(liste->model()->index(r, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::unique_ptr<reporting::ui::Beitragsnachweisseite> seite;
    int gedruckt = 0;
    qsizetype seitenzahl = 0;
    QStringList vorlagen;  // the templates printed, in order
    QList<bool> vorschau;  // VorschauVorDruck at each print
    QList<bool> aktiv;
    QList<core::Decimal> hilfe;
};

TEST_F(Seite, ZeigtDieKassenUndErstelltDenNachweisDerMarkiertenKasse) {
    auto* liste = finde<QTableView>("DBGridPlus7");
    ASSERT_EQ(liste->model()->rowCount(), 3);
    EXPECT_EQ(liste->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    exec(QStringLiteral("UPDATE mandant SET schaetzung = 1"));
    seite->zeigeMandant();
    EXPECT_TRUE(finde<QCheckBox>("DBCheckBox30")->isChecked());
    finde<QCheckBox>("CheckBoxEingabehilfe")->setChecked(true);
    markiere({100});
    QTest::mouseClick(finde<QPushButton>("SpeedButton29"), Qt::LeftButton);
    EXPECT_EQ(gedruckt, 1);
    EXPECT_GE(seitenzahl, 1);
    EXPECT_EQ(verlauf(100, 2026, 1, reporting::kTypBNW, QStringLiteral("KV_100")), D("438.00"));
    ASSERT_EQ(hilfe.size(), 1);
    EXPECT_EQ(hilfe[0], D("438.00"));
    // The commands were disabled while the run was active.
    EXPECT_EQ(aktiv, (QList<bool>{true, false}));
    EXPECT_TRUE(finde<QPushButton>("SpeedButton29")->isEnabled());
}

// Two marked funds: the mini-job office gets its own statement, the amount
// helper stays closed.
TEST_F(Seite, MehrereKassenMitMinijobZentrale) {
    exec(QStringLiteral("UPDATE mandant SET schaetzung = 1"));
    seite->zeigeMandant();
    finde<QCheckBox>("CheckBoxEingabehilfe")->setChecked(true);
    markiere({100, 200});
    QTest::mouseClick(finde<QPushButton>("SpeedButton29"), Qt::LeftButton);
    EXPECT_EQ(gedruckt, 2);
    EXPECT_TRUE(hilfe.isEmpty());
    EXPECT_EQ(verlauf(200, 2026, 1, reporting::kTypBNW, QStringLiteral("KV_600")), D("52.00"));
    EXPECT_EQ(verlauf(200, 2026, 1, reporting::kTypBNW, QStringLiteral("RV_050")), D("60.00"));
}

// "Für alle Krankenkassen": the mini-job office is known by its company
// number 98000006; its name here holds no "Bundesknappschaft".
TEST_F(Seite, AlleKassenErkennenDieMinijobZentraleAnDerBetriebsnummer) {
    exec(QStringLiteral("INSERT INTO Datei_Krankenkasse (Krankenkassen_Nr, EinzugsstelleMini, Betriebsnummer) "
                        "VALUES (200, 1, '98000006')"));
    exec(QStringLiteral("UPDATE mandant SET schaetzung = 1"));
    seite->zeigeMandant();
    seite->SpeedButton39Click();
    EXPECT_EQ(vorlagen, (QStringList{QStringLiteral("bnw2025"), QStringLiteral("bnw_minijob"), QStringLiteral("bnw2025")}));
    EXPECT_EQ(verlauf(200, 2026, 1, reporting::kTypBNW, QStringLiteral("KV_600")), D("52.00"));
}

// "Für alle Krankenkassen" prints every statement without a preview and gives
// the preview setting back afterwards; one fund's statement keeps it.
TEST_F(Seite, AlleKassenOhneVorschauUndDanachWieVorher) {
    exec(QStringLiteral("UPDATE mandant SET schaetzung = 1"));
    seite->zeigeMandant();
    s->laufzeit.Vorschau = true;
    seite->SpeedButton39Click();
    ASSERT_EQ(vorschau.size(), 3);
    EXPECT_EQ(vorschau, (QList<bool>{false, false, false}));
    EXPECT_TRUE(s->laufzeit.Vorschau);
    vorschau.clear();
    markiere({100});
    QTest::mouseClick(finde<QPushButton>("SpeedButton29"), Qt::LeftButton);
    EXPECT_EQ(vorschau, QList<bool>{true});
}

TEST_F(Seite, MinijobNachweiseNurFuerMarkierteKassen) {
    exec(QStringLiteral("UPDATE mandant SET schaetzung = 1"));
    seite->zeigeMandant();
    finde<QTableView>("DBGridPlus7")->clearSelection();
    seite->JLabel42Click();
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Keine Kasse markiert! Bitte im Lohnkonto unter Beitragsnachweis, in "
                                                      "der Tabelle rechts die Kasse auswählen."));
    EXPECT_EQ(gedruckt, 0);
    markiere({200});
    seite->JLabel42Click();
    EXPECT_EQ(vorlagen, QStringList{QStringLiteral("bnw_minijob")});
}

// The mini-job office orange, a professional pension scheme blue.
TEST_F(Seite, KassenlisteFarben) {
    exec(QStringLiteral("UPDATE datei_krankenkasse_datum SET Versorgungswerk = 1 WHERE Krankenkassen_Nr = 300"));
    seite->JLabel49Click();
    auto* liste = finde<QTableView>("DBGridPlus7");
    QMap<int, QVariant> farbe;
    for (int r = 0; r < liste->model()->rowCount(); ++r)
        farbe[liste->model()->index(r, 0).data().toInt()] = liste->model()->index(r, 1).data(Qt::ForegroundRole);
    EXPECT_FALSE(farbe[100].isValid());
    EXPECT_EQ(farbe[200].value<QBrush>().color(), QColor(255, 128, 0));
    EXPECT_EQ(farbe[300].value<QBrush>().color(), QColor(Qt::blue));
}

TEST_F(Seite, ErstattungWirdVorDemLaufGeprueft) {
    struct Fall { const char* text; const char* meldung; };
    const Fall faelle[] = {
        {"-5,00", "Der Lohnfortzahlungsbetrag darf kein Minuszeichen enthalten, bitte ändern"},
        {"5,00 ", "Der Lohnfortzahlungsbetrag darf kein Leerzeichen enthalten, bitte ändern"},
        {"1.234,56", "Fehler: Der Betrag muss in der Form EE,CC eingegeben werden"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        finde<QLineEdit>("EditBetragLFZG")->setText(QString::fromLatin1(f.text));
        QTest::mouseClick(finde<QPushButton>("SpeedButton29"), Qt::LeftButton);
        EXPECT_EQ(dialogs.letzteMeldung(), QString::fromUtf8(f.meldung));
    }
    EXPECT_EQ(gedruckt, 0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM beitragsnachweis_temp")), 0);
}

TEST_F(Seite, SeiteAuf1366x768) {
    seite->show();
    QApplication::processEvents();
    bild(seite.get(), "beitragsnachweisseite");
    EXPECT_TRUE(finde<QPushButton>("SpeedButton29")->isVisible());
    EXPECT_FALSE(finde<QPushButton>("OKBtn")->isVisible());
}

// The tab of the statements made shows the current fund's history of the year, coloured by kind.
TEST_F(Seite, ErstellteBeitragsnachweiseDerKasse) {
    exec(QStringLiteral("UPDATE mandant SET schaetzung = 1"));
    seite->zeigeMandant();
    markiere({100});
    QTest::mouseClick(finde<QPushButton>("SpeedButton29"), Qt::LeftButton);
    finde<QTableView>("DBGridPlus7")->setCurrentIndex(finde<QTableView>("DBGridPlus7")->model()->index(0, 0));
    auto* tabs = finde<QTabWidget>("PageControlBNW");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Erstellte Beitragsnachweise"));
    tabs->setCurrentIndex(1);
    auto* liste = finde<QTableView>("DBGridPlus8");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    EXPECT_EQ(liste->model()->index(0, 2).data().toString(), QStringLiteral("BNW"));
    const core::Decimal summe = verlauf(100, 2026, 1, reporting::kTypBNW, QStringLiteral("Gesamtsumme"));
    EXPECT_EQ(liste->model()->index(0, 6).data().toString(), QString::fromStdString(summe.setScale(2, core::RoundingMode::HalfUp).toString(',')));
    EXPECT_EQ(liste->model()->index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::darkCyan));
    seite->show();
    QApplication::processEvents();
    bild(seite.get(), "beitragsnachweisseite_verlauf");
    // Printing asks for no more than the report frame; without one nothing happens.
    seite->BitBtn17Click();
    EXPECT_EQ(gedruckt, 1);
}

// The lists run through the page's report frame with the current fund.
TEST_F(Seite, ListenDerSeite) {
    seite.reset();
    reporting::ui::SeitenUmgebung u;
    QStringList laeufe;
    u.berichtsLauf = [&laeufe](const std::function<void(documents::Berichtsumgebung&)>&) { laeufe << QStringLiteral("lauf"); };
    u.dialogZeitraum = [] { return std::pair{QDate(2026, 1, 1), QDate(2026, 3, 31)}; };
    QStringList portal;
    u.oeffnePortalseite = [&portal](const QString& pfad) { portal << pfad; };
    bool gespeichert = true;
    u.eingabehilfe = false;
    u.speichereEingabehilfe = [&gespeichert](bool an) { gespeichert = an; };
    seite = std::make_unique<reporting::ui::Beitragsnachweisseite>(*s, u);
    for (const char* name : {"SpeedButton25", "JLabel3", "Label572", "SpeedButton2"})
        QTest::mouseClick(finde<QPushButton>(name), Qt::LeftButton);
    EXPECT_EQ(laeufe.size(), 4);
    EXPECT_FALSE(finde<QCheckBox>("CheckBoxEingabehilfe")->isChecked());
    QTest::mouseClick(finde<QCheckBox>("CheckBoxEingabehilfe"), Qt::LeftButton);
    EXPECT_TRUE(gespeichert);
    for (const char* name : {"Label562", "Label567", "LabelSVMeldeportalSenden"})
        QTest::mouseClick(finde<QPushButton>(name), Qt::LeftButton);
    EXPECT_EQ(portal, (QStringList{QStringLiteral("/de/formulare/aag/dser/40"), QStringLiteral("/de/formulare/bna/index"),
                                   QStringLiteral("/de/formulare/dua/index")}));
    // Only the funds with an open statement: fund 100 and 200 have payrolls of January.
    seite->JLabel50Click();
    EXPECT_EQ(finde<QTableView>("DBGridPlus7")->model()->rowCount(), 2);
}

// --- The estimate dialog ----------------------------------------------------

TEST_F(Seite, SchaetzungsdialogProzentUndUebernahme) {
    reporting::ui::TFormSchaetzung dialog(*s);
    reporting::Nachweiszeile z;
    z.kopf.Krankenkassen_Nr = 100;
    z.kopf.vonDatum = QDate(2026, 2, 1);
    z.b[Feld::KV_100] = D("123.46");
    dialog.bereite(z, {false, false, QStringLiteral("01.2.2026"), QStringLiteral("01.1.2026")});
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("LabelDatum"))->text(), QStringLiteral("01.2.2026"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("EditKVallgemein"))->text(), QStringLiteral("14,6"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("EditZusatzbeitrag"))->text(), QStringLiteral("2,5"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("EditPV"))->text(), QStringLiteral("3,6"));
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("Panel9"))->isVisibleTo(&dialog));
    dialog.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(110);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    EXPECT_EQ(dialog.zeile().b[Feld::KV_100], D("135.81"));
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->value(), 100);
    auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("135,81"));
    // The rate change works once per showing.
    dialog.findChild<QLineEdit*>(QStringLiteral("EditPVvor"))->setText(QStringLiteral("3,05"));
    dialog.findChild<QLineEdit*>(QStringLiteral("EditPV"))->setText(QStringLiteral("3,4"));
    dialog.BitBtn2Click();
    dialog.BitBtn2Click();
    EXPECT_EQ(dialog.zeile().b[Feld::KV_100], D("135.81"));
    dialog.resize(1000, 600);
    dialog.show();
    QApplication::processEvents();
    bild(&dialog, "tformschaetzung");
}

TEST_F(Seite, SchaetzungsdialogVonHand) {
    reporting::ui::TFormSchaetzung dialog(*s);
    reporting::Nachweiszeile z;
    z.kopf.Krankenkassen_Nr = 200;
    z.b[Feld::KV_600] = D("52.00");
    dialog.betragsEingabe = [](reporting::Betraege& b) {
        b[Feld::KV_600] = D("60.004");
        return true;
    };
    dialog.bereite(z, {false, true, QStringLiteral("01.2.2026"), QStringLiteral("01.1.2026")});
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("Panel9"))->isVisibleTo(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BitBtn5")), Qt::LeftButton);
    EXPECT_EQ(dialog.zeile().b[Feld::KV_600], D("60.00"));
    EXPECT_EQ(dialog.zeile().b.Gesamtsumme, D("60.00"));
}

TEST_F(Seite, BetragseingabeMeldetKeineZahl) {
    reporting::Betraege b;
    reporting::ui::TFormSchaetzungBetragsEingabe eingabe(b, dialogs);
    eingabe.findChild<QLineEdit*>(QStringLiteral("DBEditKV_100"))->setText(QStringLiteral("12,5x"));
    eingabe.UebernehmenClick();
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Der Betrag „12,5x“ ist keine Zahl."));
    eingabe.findChild<QLineEdit*>(QStringLiteral("DBEditKV_100"))->setText(QStringLiteral("12,5"));
    eingabe.UebernehmenClick();
    EXPECT_EQ(b[Feld::KV_100], D("12.5"));
}

// --- The amount helper ------------------------------------------------------

TEST_F(Seite, AusgabehilfeKopiertWasSieZeigt) {
    reporting::ui::TFormAusgabehilfe hilfe;
    reporting::Nachweiszeile z;
    z.kopf.vonDatum = QDate(2025, 3, 1);
    z.kopf.bisDatum = QDate(2025, 3, 31);
    z.kopf.BS_all = D("14.6");
    z.kopf.BS_erm = D("14.0");
    z.kopf.ZBSatz = D("2.5");
    z.b[Feld::KV_100] = D("123.50");
    z.b[Feld::RV_010] = D("120.00");
    hilfe.FormShow(z);
    auto text = [&](const char* name) { return hilfe.findChild<QLineEdit*>(QLatin1String(name))->text(); };
    EXPECT_EQ(text("DBEditKV_100"), QStringLiteral("123,5"));
    EXPECT_EQ(text("DBEditRV_010"), QStringLiteral("120"));
    EXPECT_EQ(text("EditKVSatzAllgemein"), QStringLiteral("17,1"));
    EXPECT_EQ(text("EditKVSatzErmaessigt"), QString());  // no reduced-rate amount
    QTest::mouseClick(hilfe.findChild<QPushButton*>(QStringLiteral("BitBtn17")), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("01.03.2025"));
    QTest::mouseClick(hilfe.findChild<QLineEdit*>(QStringLiteral("DBEditKV_100")), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("123,5"));
    QTest::mouseClick(hilfe.findChild<QPushButton*>(QStringLiteral("BitBtn26")), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    hilfe.resize(800, 700);
    hilfe.show();
    QApplication::processEvents();
    bild(&hilfe, "tformausgabehilfe");
}

}  // namespace
}  // namespace reportingtest
