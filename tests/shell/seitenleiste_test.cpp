// The left panel of the started main window at 1366×768: whole tab captions and
// column heads a clerk can read without scrolling sideways.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include "fenstertest.h"
#include "shell/ui/modaldialog.h"

namespace {

class Seitenleiste : public fenstertest::Hauptfenster {
protected:
    void starteMitFirma() {
        starte([](session::Session& s) {
            fenstertest::MitArbeitnehmer(s);
            // More employees than the list shows, up to a five-digit number: the
            // scroll bar and the widest number take their room too.
            for (int nr = 10001; nr <= 10040; ++nr) fenstertest::Arbeitnehmer(s, nr, QStringLiteral("Berger"));
            // A name wider than the panel: shortened, the number stays in view.
            fenstertest::Arbeitnehmer(s, 10041, QStringLiteral("Schmidt-Wohlgemuth-Hohenstein"));
            QSqlQuery q(s.lohn());
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE mandant SET Firmen_Name1 = 'Musterbau GmbH', Firmen_PLZ = '10115', "
                                              "Firmen_Ort = 'Berlin'")));
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE mandant_datum SET Firmen_Name1 = 'Musterbau GmbH', "
                                              "Firmen_PLZ = '10115', Firmen_Ort = 'Berlin'")));
        });
        fenster->setGeometry(0, 0, 1366, 768);
        bisNachDemErstenBild();
        // The employee list shown, the panel closed and opened again with "Übersicht":
        // the panel's resize handler sets the employee columns' widths.
        auto* reiter = kind<QTabWidget>("PageControlUebersicht");
        ASSERT_NE(reiter, nullptr);
        reiter->setCurrentIndex(1);
        QApplication::processEvents();
        ASSERT_TRUE(waehle("ToolButton5"));
        ASSERT_TRUE(waehle("ToolButton5"));
        QApplication::processEvents();
    }
    // With ZIDO_BILDER set, the window's picture goes into that folder for a look.
    void bild(const QString& name) {
        if (const QString ordner = qEnvironmentVariable("ZIDO_BILDER"); !ordner.isEmpty())
            fenster->grab().save(ordner + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // The heads of the grid's shown columns that are cut, or of its first `imBlick`
    // shown columns that lie beyond its visible width.
    static QStringList geschnitteneKoepfe(QTableView* grid, int imBlick) {
        QStringList fehler;
        QHeaderView* kopf = grid->horizontalHeader();
        const QFontMetrics fm(kopf->font());
        int gezeigt = 0;
        for (int v = 0; v < kopf->count(); ++v) {
            const int c = kopf->logicalIndex(v);
            if (grid->isColumnHidden(c)) continue;
            ++gezeigt;
            const QString titel = grid->model()->headerData(c, Qt::Horizontal).toString();
            const int rechts = kopf->sectionViewportPosition(c) + kopf->sectionSize(c);
            if (kopf->sectionSize(c) < kopf->sectionSizeHint(c) || fm.horizontalAdvance(titel) > kopf->sectionSize(c))
                fehler << titel + QStringLiteral(" zu schmal: ") + QString::number(kopf->sectionSize(c)) +
                              QStringLiteral(" < ") + QString::number(kopf->sectionSizeHint(c));
            else if (gezeigt <= imBlick && rechts > grid->viewport()->width())
                fehler << titel + QStringLiteral(" nicht ohne Blättern sichtbar: bis ") + QString::number(rechts) +
                              QStringLiteral(" > ") + QString::number(grid->viewport()->width());
        }
        return fehler;
    }
};

TEST_F(Seitenleiste, ReiterUndSpaltenkoepfeGanzLesbar) {
    starteMitFirma();
    auto* reiter = kind<QTabWidget>("PageControlUebersicht");
    ASSERT_NE(reiter, nullptr);
    QTabBar* leiste = reiter->tabBar();
    for (int i = 0; i < reiter->count(); ++i) {
        if (!reiter->isTabVisible(i)) continue;
        SCOPED_TRACE(reiter->tabText(i).toStdString());
        reiter->setCurrentIndex(i);
        QApplication::processEvents();
        // As QTabBar measures a caption, each word whole on its line.
        int wort = 0;
        for (const QString& w : reiter->tabText(i).split(QLatin1Char(' ')))
            wort = std::max(wort, leiste->fontMetrics().horizontalAdvance(w));
        const int braucht = wort + leiste->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, leiste);
        EXPECT_GE(leiste->tabRect(i).width(), braucht);
        EXPECT_LE(leiste->tabRect(i).right(), leiste->width());
    }
    // With the payroll's wage-type list as a third tab the captions are shortened
    // again, but every tab stays on the bar.
    ASSERT_EQ(reiter->count(), 3);
    reiter->setTabVisible(2, true);
    QApplication::processEvents();
    for (int i = 0; i < reiter->count(); ++i) EXPECT_LE(leiste->tabRect(i).right(), leiste->width()) << i;
    bild(QStringLiteral("seitenleiste_drei_reiter"));
    reiter->setTabVisible(2, false);
    // The companies' numbers and whole names, the employees' names and numbers in view; the
    // further columns beside them.
    const std::pair<const char*, int> grids[] = {{"DBGrid17", 2}, {"DBGrid18", 3}};
    for (const auto& [name, imBlick] : grids) {
        SCOPED_TRACE(name);
        auto* grid = kind<QTableView>(name);
        ASSERT_NE(grid, nullptr);
        reiter->setCurrentWidget(grid->parentWidget());
        QApplication::processEvents();
        ASSERT_TRUE(grid->isVisible());
        EXPECT_EQ(geschnitteneKoepfe(grid, imBlick), QStringList());
        bild(QStringLiteral("seitenleiste_") + QLatin1String(name));
    }
    // The five-digit numbers whole, not "100…".
    auto* personal = kind<QTableView>("DBGrid18");
    ASSERT_NE(personal, nullptr);
    const int nummern = personal->horizontalHeader()->logicalIndex(2);
    EXPECT_EQ(personal->model()->headerData(nummern, Qt::Horizontal).toString(), QStringLiteral("Nr."));
    EXPECT_GE(personal->columnWidth(nummern), personal->fontMetrics().horizontalAdvance(QStringLiteral("10041")) + 6);
    // So also after the list is read again.
    klicke("SpeedButton298");
    QApplication::processEvents();
    for (const auto& [name, imBlick] : grids) {
        SCOPED_TRACE(name);
        EXPECT_EQ(geschnitteneKoepfe(kind<QTableView>(name), imBlick), QStringList());
    }
}

// Closed and opened again with "Übersicht", the panel takes what the screen
// leaves beside the pages' least width: the window stays within 1366 px.
TEST_F(Seitenleiste, WiederGeoeffnetBleibtDasFensterImBildschirm) {
    starteMitFirma();
    auto* panel = kind<QWidget>("Panel7");
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->width(), 220);
    EXPECT_LE(panel->width(), 250);
    // What the layout needs fits the 1366 px the fixture gives the window, so
    // nothing on the pages is squeezed or pushed beyond the screen.
    EXPECT_LE(fenster->minimumSizeHint().width(), 1366) << "Übersicht " << panel->width() << " px";
    EXPECT_LE(fenster->width(), 1366);
}

}  // namespace
