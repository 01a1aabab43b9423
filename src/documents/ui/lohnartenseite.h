#pragma once
// The page "Lohnarten-Auswertung" of "Lohnkonto": the year sums per wage type
// of the selected employee or of all employees in the grid DBGrid2, and the
// grid handed to the grid export. The tab is highlighted while the page is shown.

#include <QWidget>
#include <functional>
#include <vector>

#include "documents/lohnartenauswertung.h"

class QTableWidget;

namespace session {
class Session;
}

namespace documents {

struct Lohnartenseitendienste {
    session::Session* session = nullptr;
    // The grid export wizard: the header line, the column titles and rows as the
    // grid shows them, and the proposed file (without extension).
    std::function<void(const QString& ueberschrift, const QStringList& spalten, const std::vector<QStringList>& zeilen,
                       const QString& vorschlag)>
        exportiere;
};

class Lohnartenseite : public QWidget {
public:
    explicit Lohnartenseite(Lohnartenseitendienste dienste, QWidget* parent = nullptr);

    void SpeedButton5Click();    // "Jahressummen für ausgewählten AN"
    void SpeedButton215Click();  // "Jahressummen für alle AN"
    void SpeedButton216Click();  // "Ergebnis exportieren"
    void TabSheetLohnkontoLohnartenAnzeigeShow();
    void TabSheetLohnkontoLohnartenAnzeigeHide();
    QTableWidget* DBGrid2() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void zeige(const std::vector<Lohnartensumme>& zeilen);

    Lohnartenseitendienste m_d;
    QTableWidget* m_grid;
};

}  // namespace documents
