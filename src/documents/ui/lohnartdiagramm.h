#pragma once
// The chart of the wage-type totals per year: one bar per year, the euro
// amount written under each bar, axis titles and a legend naming the wage
// types; and the window that shows it in place of a report preview.

#include <QDialog>
#include <vector>

#include "documents/lohnartgrafik.h"

class QChartView;

namespace documents {

// A chart view over the totals; `zeitraum` ("2018 - 2024") and `lohnarten`
// (the entry as typed) go into the title and the legend.
QChartView* BaueLohnartDiagramm(const std::vector<Jahressumme>& summen, const QString& zeitraum,
                                const QString& lohnarten, QWidget* parent = nullptr);

// "12.345,67 €".
QString EuroText(const core::Decimal& betrag);

class LohnartDiagrammFenster : public QDialog {
public:
    LohnartDiagrammFenster(const std::vector<Jahressumme>& summen, const QString& zeitraum, const QString& lohnarten,
                           QWidget* parent = nullptr);
    QChartView* ansicht() const { return m_ansicht; }

private:
    QChartView* m_ansicht = nullptr;
};

}  // namespace documents
