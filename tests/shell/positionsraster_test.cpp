// The positions grid of the payroll page in the main window at 1366 × 768:
// beside the overview, the payroll list and the command panel every column is
// in sight, the amounts last, and no column title is cut.
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>

#include "fenstertest.h"

namespace {

class Positionsraster : public fenstertest::Hauptfenster {};

TEST_F(Positionsraster, AlleSpaltenImFensterSichtbar) {
    starte();
    fenster->resize(1366, 768);
    fenster->pageControl()->setCurrentWidget(kind<QWidget>("TabSheetAbrechnung"));
    kind<QTabWidget>("PageControll")->setCurrentWidget(kind<QWidget>("TabSheetPositionen"));
    QApplication::processEvents();
    auto* g = kind<QTableWidget>("DBGridPosition");
    ASSERT_NE(g, nullptr);
    const int letzte = g->columnCount() - 1;
    EXPECT_EQ(g->horizontalHeaderItem(letzte)->text(), QStringLiteral("Betrag Euro"));
    EXPECT_LE(g->columnViewportPosition(letzte) + g->columnWidth(letzte), g->viewport()->width());
    for (int i = 0; i <= letzte; ++i)
        EXPECT_GE(g->columnWidth(i), g->horizontalHeader()->sectionSizeHint(i)) << g->horizontalHeaderItem(i)->text().toStdString();
    // Tab goes along the command rows as they stand: the calculators beside "Berechnen", then NB, DV, LA, ZVK.
    QStringList reihe;
    QWidget* w = kind<QWidget>("SpeedButtonBerechnung");
    for (int i = 0; i < 7 && w; ++i, w = w->nextInFocusChain()) reihe << w->objectName();
    EXPECT_EQ(reihe, (QStringList{QStringLiteral("SpeedButtonBerechnung"), QStringLiteral("SpeedButton85"),
                                  QStringLiteral("SpeedButton83"), QStringLiteral("SpeedButton36"),
                                  QStringLiteral("SpeedButton79"), QStringLiteral("SpeedButton80"),
                                  QStringLiteral("SpeedButton81")}));
}

}  // namespace
