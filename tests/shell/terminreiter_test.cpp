// The tab "Termine" of the main window is built at its first use. Each way to
// it finds the page whole: choosing the tab, a control asked for by name, and
// the event loop once the window is shown; it shows the appointments of the
// database, those written before it was built included, and its buttons work.
#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include "fenstertest.h"
#include "shell/ui/terminseite.h"

namespace {

using TerminReiter = fenstertest::Hauptfenster;

QWidget* termine(shell::TForm_Hauptformular_QZ_ZUND& fenster) {
    return fenster.pageControl()->findChild<QWidget*>(QStringLiteral("TabSheetTermine"));
}

int anzahl(session::Session& s, const QString& wo = {}) {
    QSqlQuery q(s.lohn());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM Termine") + wo) || !q.next()) return -1;
    return q.value(0).toInt();
}

TEST_F(TerminReiter, BeimErstenWaehlenDesReiters) {
    starte();
    ASSERT_TRUE(fenster);
    // Written after the start, before the page is built: the page shows it.
    exec(QStringLiteral("INSERT INTO Termine (Bezeichnung, Datum, Erledigt, Typ, Jahr) "
                        "VALUES ('Beitragsnachweis Juni', '2025-06-24', 'Nein', 'X', '2025')"));
    QWidget* seite = termine(*fenster);
    ASSERT_NE(seite, nullptr);
    fenster->pageControl()->setCurrentWidget(seite);
    auto* grid = seite->findChild<QTableView*>(QStringLiteral("CRDBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->model()->rowCount(), anzahl(s()));
    bool gefunden = false;
    for (int z = 0; z < grid->model()->rowCount(); ++z)
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            gefunden = gefunden || grid->model()->index(z, c).data().toString() == QStringLiteral("Beitragsnachweis Juni");
    EXPECT_TRUE(gefunden);
    for (const char* name : {"ButtonErledigt", "ButtonNichtErledigt", "ButtonLoeschen", "ButtonAlleErledigtenLoeschen"}) {
        auto* knopf = seite->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(knopf, nullptr) << name;
        EXPECT_TRUE(knopf->isVisible()) << name;
    }
    // Shown again later, it is the same page.
    fenster->pageControl()->setCurrentIndex(0);
    fenster->pageControl()->setCurrentWidget(seite);
    EXPECT_EQ(fenster->findChildren<shell::TerminSeite*>().size(), 1);
}

TEST_F(TerminReiter, SteuerelementVorDemErstenZeigen) {
    starte();
    ASSERT_TRUE(fenster);
    auto* grid = kind<QTableView>("CRDBGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(termine(*fenster)->isAncestorOf(grid));
    EXPECT_EQ(grid->model()->rowCount(), anzahl(s()));
    EXPECT_EQ(fenster->findChildren<shell::TerminSeite*>().size(), 1);
}

TEST_F(TerminReiter, NachDemZeigenAusDerEreignisschleifeUndKnoepfe) {
    starte();
    ASSERT_TRUE(fenster);
    exec(QStringLiteral("INSERT INTO Termine (Bezeichnung, Datum, Erledigt, Typ, Jahr) "
                        "VALUES ('Lohnsteuer-Anmeldung 6/2025', '2025-07-10', 'Nein', 'X', '2025')"));
    bisNachDemErstenBild();
    QWidget* seite = termine(*fenster);
    ASSERT_NE(seite, nullptr);
    auto* grid = seite->findChild<QTableView*>(QStringLiteral("CRDBGrid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->model()->rowCount(), 0);
    // The tab chosen afterwards builds nothing twice, and the page shows.
    fenster->pageControl()->setCurrentWidget(seite);
    EXPECT_EQ(fenster->findChildren<shell::TerminSeite*>().size(), 1);
    EXPECT_TRUE(grid->isVisible());
    // "Erledigt" marks the chosen row in the database and the list.
    exec(QStringLiteral("UPDATE Termine SET Erledigt = 'Nein'"));
    auto* nichtErledigt = seite->findChild<QPushButton*>(QStringLiteral("ButtonNichtErledigt"));
    ASSERT_NE(nichtErledigt, nullptr);
    QTest::mouseClick(nichtErledigt, Qt::LeftButton);  // reads the list again
    grid->setCurrentIndex(grid->model()->index(0, 1));
    auto* erledigt = seite->findChild<QPushButton*>(QStringLiteral("ButtonErledigt"));
    ASSERT_NE(erledigt, nullptr);
    QTest::mouseClick(erledigt, Qt::LeftButton);
    EXPECT_EQ(anzahl(s(), QStringLiteral(" WHERE Erledigt = 'Ja'")), 1);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), QStringLiteral("Ja"));
}

}  // namespace
