// The forms of the runs over many payrolls offscreen: the menu of the payroll
// list with its three runs, the recalculation started from it, and the dialog
// "Abrechnungen aus Vorjahren löschen" with its guards.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "abrechnungstest.h"
#include "payroll/jahrloeschen.h"
#include "payroll/neueabrechnung.h"
#include "payroll/ui/abrechnungsseite.h"
#include "payroll/ui/tformloeschen.h"
#include <QHeaderView>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>

namespace {

// The fixture mounts the list page in a tab widget and keeps what the page sends out through its
// callbacks. Tests write their payrolls and the period first and call baue() last, so the page is
// built on finished data.
class StapelSeite : public payrolltest::AbrechnungTest {
protected:
    // The page works on the Session behind s, so the widgets go before the base class tears down.
    // A test that skips baue() leaves tabs null, and delete accepts that.
    void TearDown() override {
        delete tabs;
        AbrechnungTest::TearDown();
    }
    void baue() {
        tabs = new QTabWidget;
        payroll::AbrechnungsseiteUmgebung u;
        u.zeigeProtokoll = [this](const QString& t) { protokoll = t; };
        u.auszahlungsliste = [this] { ++listen; };
        seite = new payroll::Abrechnungsseite(*s, tabs, u);
        tabs->resize(1366, 768);
        tabs->show();
    }
    QTabWidget* tabs = nullptr;
    payroll::Abrechnungsseite* seite = nullptr;
    QString protokoll;
    int listen = 0;
};

TEST_F(StapelSeite, AlleNeuBerechnenAusDemMenueDerListe) {
    stammdaten();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
    payroll::NeueAbrechnungAuftrag a;
    a.von = QDate(2025, 1, 1);
    a.bis = QDate(2025, 1, 31);
    const auto nr = payroll::NeueAbrechnung(*s, a);
    ASSERT_TRUE(nr.ok());
    s->zeitraum.von = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    baue();
    auto* knopf = tabs->findChild<QPushButton*>(QStringLiteral("ButtonStapellaeufe"));
    ASSERT_NE(knopf, nullptr);
    ASSERT_NE(knopf->menu(), nullptr);
    QStringList texte;
    for (QAction* eintrag : knopf->menu()->actions()) texte << eintrag->text();
    EXPECT_EQ(texte, (QStringList{QStringLiteral("Alle vom Monat drucken"), QStringLiteral("Alle vom Monat per E-Mail senden"),
                                  QStringLiteral("Alle im Jahr drucken"), QStringLiteral("Alle neu berechnen")}));
    auto* neu = knopf->menu()->findChild<QAction*>(QStringLiteral("SpeedButton272"));
    ASSERT_NE(neu, nullptr);
    // The test queues no answer, so the run goes through on the default answers of the dialog
    // double. It runs inside trigger(), hence the checks directly after it.
    neu->trigger();
    // The payout list before the run and, after the offer, once more.
    EXPECT_EQ(listen, 2);
    EXPECT_EQ(wert(QStringLiteral("SELECT MyTag FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {*nr}).toString(),
              QStringLiteral("berechnet"));
    EXPECT_TRUE(protokoll.contains(QStringLiteral("1 von 1 Abrechnungen berechnet.")));
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        tabs->grab().save(ordner + QStringLiteral("/abrechnungsliste_stapel.png"));
}

TEST_F(StapelSeite, VorjahreLoeschenDialog) {
    stammdaten();
    s->heute = [] { return QDate(2025, 3, 14); };
    abrechnung(2017, 5, {{QStringLiteral("Datum"), QStringLiteral("2017-05-31T10:00:00")}});
    // Captured by reference: the dialog asks for the last backup through the lambda, so assigning
    // this variable later changes the answer while the dialog stays open.
    std::optional<QDateTime> sicherung;
    payroll::TFormLoeschen dialog(*s, [&sicherung] { return sicherung; });
    dialog.resize(dialog.sizeHint());
    dialog.show();
    auto* jahr = dialog.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"));
    ASSERT_NE(jahr, nullptr);
    EXPECT_EQ(jahr->minimum(), 1997);
    EXPECT_EQ(jahr->maximum(), 2100);
    // Today is fixed at 14 March 2025, and the preselected year lies ten years before it.
    EXPECT_EQ(jahr->value(), 2015);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Abrechnungen aus Vorjahren löschen"));
    auto* loeschen = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(loeschen, nullptr);

    // No payroll of 2020 exists, so the year itself counts: 2020 + 7 = 2027, later than 2025. The
    // retention message comes although the backup is missing too, which shows the order of the
    // guards.
    jahr->setValue(2020);
    QTest::mouseClick(loeschen, Qt::LeftButton);
    EXPECT_EQ(dialogs.letzteMeldung(), payroll::LoeschenAufbewahrungText(2020, 2027));
    // 2017 + 7 = 2024 has been reached, so retention lets the year pass and the missing backup
    // stops the deletion.
    jahr->setValue(2017);
    QTest::mouseClick(loeschen, Qt::LeftButton);
    EXPECT_EQ(dialogs.letzteMeldung(), payroll::LoeschenSicherungText(std::nullopt));
    // A backup of the same day as heute opens the last step, the question, which the queued Yes
    // answers.
    sicherung = QDateTime(QDate(2025, 3, 14), QTime(7, 30));
    dialogs.queueButton(core::Button::Yes);
    QTest::mouseClick(loeschen, Qt::LeftButton);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fertig"));
    EXPECT_EQ(anzahl(QStringLiteral("datei_abrechnung")), 0);
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        dialog.grab().save(ordner + QStringLiteral("/tformloeschen.png"));
}

}  // namespace
