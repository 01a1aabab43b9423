// The payroll page's commands for a correction, the quick creation, net to
// gross and the wage-type expert, clicked offscreen; the logic tests own the
// numbers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "abrechnungstest.h"
#include "payroll/berechnung.h"
#include "payroll/korrektur.h"
#include "payroll/lohnartexperte_position.h"
#include "payroll/neueabrechnung.h"
#include "payroll/ui/abrechnungsseite.h"
#include "payroll/ui/tformabrechnungspositionen.h"

namespace {

using core::Button;

class SeiteBefehle : public payrolltest::AbrechnungTest {
protected:
    void baue(int jahr = 2025, int monat = 1) {
        tabs = new QTabWidget;
        tabs->setObjectName(QStringLiteral("PageControll"));
        payroll::AbrechnungsseiteUmgebung u;
        u.waehleZeitraum = [this, jahr, monat]() -> std::optional<std::pair<QDate, QDate>> {
            const QDate von(jahr, monat, 1);
            return std::pair{von, von.addMonths(1).addDays(-1)};
        };
        u.waehleLohnartExperte = [this]() -> std::optional<int> { return experte; };
        u.waehlePositionenUebernehmen = [this] {
            ++positionenGefragt;
            return true;
        };
        u.memoManager = [this](bool uebernahme) -> std::optional<QString> {
            memoMitUebernahme.push_back(uebernahme);
            return memo;
        };
        seite = new payroll::Abrechnungsseite(*s, tabs, u);
        tabs->resize(1366, 768);
        tabs->show();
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
    QString spalte(const char* grid, int spalte) {
        auto* g = finde<QTableWidget>(grid);
        QStringList r;
        for (int z = 0; z < g->rowCount(); ++z)
            if (!g->isRowHidden(z)) r << g->item(z, spalte)->text();
        return r.join(QLatin1Char(' '));
    }
    int zeileMit(const char* grid, int spalte, const QString& text) {
        auto* g = finde<QTableWidget>(grid);
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->item(z, spalte)->text() == text) return z;
        return -1;
    }
    void bild(QWidget* w, const QString& name) {
        if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
            w->grab().save(ordner + QLatin1Char('/') + name);
    }

    QTabWidget* tabs = nullptr;
    payroll::Abrechnungsseite* seite = nullptr;
    std::optional<int> experte;
    int positionenGefragt = 0;
    std::optional<QString> memo;
    std::vector<bool> memoMitUebernahme;
};

TEST_F(SeiteBefehle, KorrekturAusDerListe) {
    stammdaten({}, {}, QStringLiteral("1"), 2025, 3);
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
    baue(2025, 3);
    QTest::mouseClick(finde<QPushButton>("SpeedButtonNeueAbrechnung"), Qt::LeftButton);
    ASSERT_TRUE(payroll::BerechneAbrechnung(*s, s->abrechnungsNr()).ok());
    exec(QStringLiteral("UPDATE datei_abrechnung SET abGesperrt = 'gesperrt'"));
    arbeitsmonat(2025, 6);
    seite->A_Akt();
    dialogs.queueButton(Button::Yes);
    QTest::mouseClick(finde<QPushButton>("SpeedButton59"), Qt::LeftButton);
    EXPECT_EQ(positionenGefragt, 1);
    EXPECT_EQ(spalte("DBGridPlus4", 3), QStringLiteral("alt Storno 1. Abrechnung"));
    EXPECT_EQ(spalte("DBGridPlus4", 6), QStringLiteral("gesperrt gesperrt "));
    // The new payroll is the current one, calculated.
    EXPECT_EQ(finde<QTableWidget>("DBGridPlus4")->currentRow(), 2);
    EXPECT_TRUE(spalte("DBGridPosition", 0).contains(QStringLiteral("99499")));
    bild(tabs, QStringLiteral("abrechnungsliste_korrektur.png"));
}

TEST_F(SeiteBefehle, MemoManagerFuelltDieAbrechnungstexte) {
    stammdaten();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
    baue();
    QTest::mouseClick(finde<QPushButton>("SpeedButtonNeueAbrechnung"), Qt::LeftButton);
    auto texte = [&] {
        return wert(QStringLiteral("SELECT COALESCE(Abrechnungstext, '') || '|' || COALESCE(Abrechnungstext2, '') || '|' || "
                                   "COALESCE(Abrechnungstext3, '') FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"),
                    {s->abrechnungsNr()})
            .toString();
    };
    tabs->setCurrentIndex(0);
    memo = QStringLiteral("Danke für Ihren Einsatz\nim Dezember");
    QTest::mouseClick(finde<QPushButton>("SpeedButton21"), Qt::LeftButton);
    EXPECT_EQ(texte(), QStringLiteral("Danke für Ihren Einsatz|im Dezember|"));
    // From the menu while the positions are shown: the manager without its take-over.
    tabs->setCurrentIndex(1);
    memo = QStringLiteral("anders");
    seite->SpeedButton21Click();
    EXPECT_EQ(memoMitUebernahme, (std::vector<bool>{true, false}));
    EXPECT_EQ(texte(), QStringLiteral("Danke für Ihren Einsatz|im Dezember|"));
}

TEST_F(SeiteBefehle, NettoBruttoAusDemPositionsmenue) {
    stammdaten();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "2178.02");
    baue();
    QTest::mouseClick(finde<QPushButton>("SpeedButtonNeueAbrechnung"), Qt::LeftButton);
    tabs->setCurrentIndex(1);
    auto* menue = finde<QMenu>("PopupMenuPosition");
    auto* eintrag = menue->findChild<QAction*>(QStringLiteral("NettoBruttoRechnung1"));
    ASSERT_NE(eintrag, nullptr);
    auto* g = finde<QTableWidget>("DBGridPosition");
    // Without a marked position the caption names no amount; on the salary line it names its amount.
    g->setCurrentCell(-1, -1);
    Q_EMIT menue->aboutToShow();
    EXPECT_EQ(eintrag->text(), QStringLiteral("Netto-Brutto-Rechnung vom ausgewählten Betrag"));
    g->setCurrentCell(zeileMit("DBGridPosition", 0, QStringLiteral("10000")), 0);
    Q_EMIT menue->aboutToShow();
    EXPECT_EQ(eintrag->text(), QStringLiteral("Netto-Brutto-Rechnung vom ausgewählten Betrag :2178,02"));
    eintrag->trigger();
    const int neu = zeileMit("DBGridPosition", 0, QStringLiteral("10000"));
    ASSERT_GE(neu, 0);
    EXPECT_EQ(g->item(neu, 6)->text(), QStringLiteral("3199,90"));
}

// The positions popup runs the calculators on the marked position and calculates the payroll.
TEST_F(SeiteBefehle, RechnerImPositionsmenue) {
    stammdaten();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3000.00");
    baue();
    QTest::mouseClick(finde<QPushButton>("SpeedButtonNeueAbrechnung"), Qt::LeftButton);
    tabs->setCurrentIndex(1);
    auto* menue = finde<QMenu>("PopupMenuPosition");
    auto eintrag = [menue](const char* name) {
        auto* a = menue->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    EXPECT_EQ(eintrag("Urlaubsentgeltberechnen1")->text(),
              QStringLiteral("Entgeltfortzahlung (Urlaubsentgelt, Krankentgelt) berechnen / Durchschnitt der letzten 3 Monate berechnen"));
    EXPECT_EQ(eintrag("Mutterschaftsgeldberechnen1")->text(), QStringLiteral("Mutterschaftsgeld berechnen"));
    EXPECT_EQ(eintrag("Rechnen1")->text(), QStringLiteral("Markierte Abrechnung berechnen"));

    QStringList gezeigt;
    seite->zeigeRechner = [&](QDialog& d) {
        gezeigt << d.windowTitle();
        return int(QDialog::Rejected);
    };
    finde<QTableWidget>("DBGridPosition")->setCurrentCell(zeileMit("DBGridPosition", 0, QStringLiteral("10000")), 0);
    eintrag("Urlaubsentgeltberechnen1")->trigger();
    EXPECT_EQ(gezeigt, QStringList{QStringLiteral("Lohnfortzahlung Berechnung")});
    eintrag("Mutterschaftsgeldberechnen1")->trigger();
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Im Personalstamm ist kein Mutterschutzfristdatum eingetragen !"));
    EXPECT_EQ(gezeigt.size(), 1);
    EXPECT_NE(wert(QStringLiteral("SELECT MyTag FROM datei_abrechnung")).toString(), QStringLiteral("berechnet"));
    eintrag("Rechnen1")->trigger();
    EXPECT_EQ(wert(QStringLiteral("SELECT MyTag FROM datei_abrechnung")).toString(), QStringLiteral("berechnet"));
}

TEST_F(SeiteBefehle, SchnellErstellen) {
    stammdaten();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
    baue(2025, 2);
    dialogs.queueButton(Button::All);
    QTest::mouseClick(finde<QPushButton>("SpeedButton38"), Qt::LeftButton);
    EXPECT_EQ(spalte("DBGridPlus4", 1), QStringLiteral("2"));
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(wert(QStringLiteral("SELECT MyTag FROM datei_abrechnung")).toString(), QStringLiteral("berechnet"));
}

TEST_F(SeiteBefehle, NettoBruttoDerMarkiertenPosition) {
    stammdaten();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "2178.02");
    baue();
    QTest::mouseClick(finde<QPushButton>("SpeedButtonNeueAbrechnung"), Qt::LeftButton);
    tabs->setCurrentIndex(1);
    const int z = zeileMit("DBGridPosition", 0, QStringLiteral("10000"));
    ASSERT_GE(z, 0);
    finde<QTableWidget>("DBGridPosition")->setCurrentCell(z, 0);
    EXPECT_EQ(finde<QPushButton>("SpeedButton36")->toolTip(),
              QStringLiteral("Netto - Brutto Rechnung vom ausgewählten Betrag bei Lohnart Nr. 10000"));
    QTest::mouseClick(finde<QPushButton>("SpeedButton36"), Qt::LeftButton);
    auto* g = finde<QTableWidget>("DBGridPosition");
    const int neu = zeileMit("DBGridPosition", 0, QStringLiteral("10000"));
    ASSERT_GE(neu, 0);
    EXPECT_EQ(g->item(neu, 6)->text(), QStringLiteral("3199,90"));
    EXPECT_TRUE(spalte("DBGridPosition", 6).contains(QStringLiteral("2178,02")));
    bild(tabs, QStringLiteral("positionen_nettobrutto.png"));
}

TEST_F(SeiteBefehle, LohnartexperteFuegtPositionenEin) {
    stammdaten();
    baue();
    QTest::mouseClick(finde<QPushButton>("SpeedButtonNeueAbrechnung"), Qt::LeftButton);
    tabs->setCurrentIndex(1);
    QTest::mouseClick(finde<QRadioButton>("RadioGroupFilter0"), Qt::LeftButton);
    experte.reset();
    QTest::mouseClick(finde<QPushButton>("SpeedButton80"), Qt::LeftButton);
    EXPECT_EQ(anzahl(QStringLiteral("datei_position")), 0);
    experte = 1;
    QTest::mouseClick(finde<QPushButton>("SpeedButton80"), Qt::LeftButton);
    EXPECT_EQ(spalte("DBGridPosition", 0), QStringLiteral("17900 99400"));
    exec(QStringLiteral("UPDATE datei_abrechnung SET abGesperrt = 'gesperrt'"));
    experte = 0;
    QTest::mouseClick(finde<QPushButton>("SpeedButton80"), Qt::LeftButton);
    EXPECT_EQ(log.lines().last(), payroll::ExperteGesperrtText());
    EXPECT_EQ(anzahl(QStringLiteral("datei_position")), 2);
}

TEST_F(SeiteBefehle, ZvkKnopf) {
    stammdaten({{QStringLiteral("zvknr"), QStringLiteral("ZVK-7")}}, {{QStringLiteral("zvkan"), QStringLiteral("5.2")}});
    lohnart(10000, QStringLiteral("Gehalt"), "1", "300.00");
    baue();
    QTest::mouseClick(finde<QPushButton>("SpeedButtonNeueAbrechnung"), Qt::LeftButton);
    ASSERT_TRUE(payroll::BerechneAbrechnung(*s, s->abrechnungsNr()).ok());
    tabs->setCurrentIndex(1);
    QTest::mouseClick(finde<QRadioButton>("RadioGroupFilter0"), Qt::LeftButton);
    dialogs.queueButton(Button::Yes);
    QTest::mouseClick(finde<QPushButton>("SpeedButton81"), Qt::LeftButton);
    EXPECT_TRUE(spalte("DBGridPosition", 0).contains(QStringLiteral("99401")));
    const int z = zeileMit("DBGridPosition", 0, QStringLiteral("10001"));
    ASSERT_GE(z, 0);
    EXPECT_EQ(finde<QTableWidget>("DBGridPosition")->item(z, 6)->text(), QStringLiteral("15,60"));
    bild(tabs, QStringLiteral("positionen_zvk.png"));
}

TEST(TFormAbrechnungsPositionen, TextUndVorauswahl) {
    payroll::TFormAbrechnungsPositionen dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Abrechnungspositionen übernehmen"));
    EXPECT_TRUE(dialog.ausAlterAbrechnung());
    auto* text = dialog.findChild<QLabel*>(QStringLiteral("Memo1"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Sie haben 2 Möglichkeiten die Korrektur zu automatisieren.")));
    dialog.show();
    dialog.findChild<QRadioButton*>(QStringLiteral("RadioGroupAbrechnungspositionen1"))->click();
    EXPECT_FALSE(dialog.ausAlterAbrechnung());
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        dialog.grab().save(ordner + QStringLiteral("/tformabrechnungspositionen.png"));
}

}  // namespace
