// The page "Journal-Anzeige" offscreen: the payrolls of the payroll month of
// the period dialog with their sums read back from the grid, other months and
// companies left out, the working month while no period is applied, a failing
// query file, and the rows let go when the page is left.

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "documents/journalanzeige.h"
#include "documents/ui/journalanzeigeseite.h"
#include "dokumenttest.h"

namespace {

class Journalanzeige : public dokumenttest::DokumentTest {
protected:
    void SetUp() override {
        DokumentTest::SetUp();
        if (HasFatalFailure()) return;
        arbeitnehmer(8, QStringLiteral("Adler"), QStringLiteral("Anna"));
        lohn(7, 2025, 2, {{1000, "3000.00"}, {90000, "3000.00"}, {90100, "412.25"}, {90111, "20.10"},
                          {90131, "1.00"}, {92000, "250.50"}, {92600, "2100.10"}, {99500, "2100.10"}});
        lohn(8, 2025, 2, {{1000, "1234.50"}, {90000, "1234.50"}, {99500, "1000.00"}});
        // Not in February 2025 of company 1.
        lohn(7, 2025, 1, {{90000, "2900.00"}});
        lohn(8, 2024, 2, {{90000, "2800.00"}});
        lohn(7, 2025, 2, {{90000, "999.99"}}, {{QStringLiteral("Mandanten_Nr"), 2}});
        s->zeitraumdialog.AbJahr = QStringLiteral("2025");
        s->zeitraumdialog.AbMonat = QStringLiteral("2");
        inKraft(QDate(2025, 2, 1));

        reiter.resize(1366, 768);
        reiter.addTab(new QWidget, QStringLiteral("Auswertungen"));
        seite = new documents::Journalanzeigeseite(s.get());
        reiter.addTab(seite, QStringLiteral("Journal-Anzeige"));
        reiter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reiter));
        reiter.setCurrentWidget(seite);
    }
    void aktualisieren() {
        auto* k = dokumenttest::kind<QPushButton>(seite, "SpeedButton13");
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->text(), QStringLiteral("Lohnjournalanzeige aktualisieren"));
        QTest::mouseClick(k, Qt::LeftButton);
    }
    QTableWidget* grid() { return dokumenttest::kind<QTableWidget>(seite, "DBGridLohnjournal"); }
    // The cell of `zeile` under the column title `titel`.
    QString zelle(int zeile, const QString& titel) {
        QTableWidget* g = grid();
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->horizontalHeaderItem(c)->text() == titel) return g->item(zeile, c) ? g->item(zeile, c)->text() : QString();
        ADD_FAILURE() << "keine Spalte " << titel.toStdString();
        return {};
    }

    QTabWidget reiter;
    documents::Journalanzeigeseite* seite = nullptr;
};

TEST_F(Journalanzeige, AbrechnungenDesMonats) {
    aktualisieren();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(zelle(0, QStringLiteral("Pers.-Nr.")), QStringLiteral("7"));
    EXPECT_EQ(zelle(1, QStringLiteral("Pers.-Nr.")), QStringLiteral("8"));
    EXPECT_EQ(zelle(1, QStringLiteral("Name")), QStringLiteral("Adler"));
    EXPECT_EQ(zelle(1, QStringLiteral("Vorname")), QStringLiteral("Anna"));
    EXPECT_EQ(zelle(0, QStringLiteral("Brutto")), QStringLiteral("3.000,00"));
    EXPECT_EQ(zelle(0, QStringLiteral("LSt")), QStringLiteral("412,25"));
    EXPECT_EQ(zelle(0, QStringLiteral("KiSt")), QStringLiteral("21,10"));  // 90111 + 90131
    EXPECT_EQ(zelle(0, QStringLiteral("KV AN")), QStringLiteral("250,50"));
    EXPECT_EQ(zelle(0, QStringLiteral("Netto")), QStringLiteral("2.100,10"));
    EXPECT_EQ(zelle(1, QStringLiteral("Brutto")), QStringLiteral("1.234,50"));
    EXPECT_EQ(zelle(1, QStringLiteral("LSt")), QStringLiteral("0,00"));
    EXPECT_EQ(zelle(1, QStringLiteral("Auszahlung")), QStringLiteral("1.000,00"));
    QTableWidget* g = grid();
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->horizontalHeaderItem(c)->text() == QLatin1String("Brutto"))
            EXPECT_TRUE(g->item(0, c)->textAlignment() & Qt::AlignRight);
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        reiter.grab().save(ordner + QStringLiteral("/journalanzeige.png"));

    // Leaving the page lets the rows go; coming back shows them again on request.
    reiter.setCurrentIndex(0);
    EXPECT_EQ(grid()->rowCount(), 0);
    reiter.setCurrentWidget(seite);
    EXPECT_EQ(grid()->rowCount(), 0);
    aktualisieren();
    EXPECT_EQ(grid()->rowCount(), 2);
}

// While no period has been applied the working month is shown; a month
// without payrolls gives an empty grid and no message.
TEST_F(Journalanzeige, ArbeitsmonatUndLeererMonat) {
    s->zeitraumdialog.AbJahr.clear();
    s->zeitraumdialog.AbMonat.clear();
    s->zeitraum = {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 1, 31), QTime(0, 0))};
    EXPECT_EQ(documents::JournalanzeigeMonat(*s), (std::pair<int, int>{2025, 1}));
    aktualisieren();
    ASSERT_EQ(grid()->rowCount(), 1);
    EXPECT_EQ(zelle(0, QStringLiteral("Brutto")), QStringLiteral("2.900,00"));
    s->zeitraumdialog.AbJahr = QStringLiteral("2025");
    s->zeitraumdialog.AbMonat = QStringLiteral("7");
    aktualisieren();
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

// A missing or failing query file: "SQL_Datei_Lohnjournal.TXT fehlerhaft" in an
// information box, and the grid empty, not with the rows of before. A value
// that would break a spliced statement is only a value.
TEST_F(Journalanzeige, FehlerhafteAbfragedatei) {
    const QString datei = QStringLiteral("SQL_Datei_Lohnjournal.TXT");
    const QString vorher = *s->abfragen().ladeText(datei);
    for (bool fehlt : {true, false}) {
        SCOPED_TRACE(fehlt ? "fehlt" : "fehlerhaft");
        aktualisieren();
        ASSERT_EQ(grid()->rowCount(), 2);
        dialogs.clear();
        if (fehlt) loescheAbfrage(datei);
        else schreibeAbfrage(datei, "SELECT Lohnart FROM gibt_es_nicht");
        aktualisieren();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].kind, core::MessageKind::Information);
        EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("SQL_Datei_Lohnjournal.TXT fehlerhaft"));
        EXPECT_EQ(grid()->rowCount(), 0);
        schreibeAbfrage(datei, vorher.toUtf8());
    }
    dialogs.clear();
    s->zeitraum = {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 1, 31), QTime(0, 0))};
    s->zeitraumdialog.AbJahr = QStringLiteral("2025' OR '1'='1");
    aktualisieren();
    EXPECT_EQ(grid()->rowCount(), 1);  // not a number: the working month, January
}

}  // namespace
