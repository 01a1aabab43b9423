#include "documents/ui/lohnartdiagramm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QLegend>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include "platform/report/values.h"

namespace documents {

QString EuroText(const core::Decimal& betrag) {
    return platform::report::formatDecimal(betrag, 2, true) + QStringLiteral(" €");
}

QChartView* BaueLohnartDiagramm(const std::vector<Jahressumme>& summen, const QString& zeitraum,
                                const QString& lohnarten, QWidget* parent) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Grafische Auswertungen %1").arg(zeitraum));
    auto* balken = new QBarSet(QStringLiteral("Lohnarten %1").arg(lohnarten));
    QStringList jahre;
    double hoechster = 0;
    for (const Jahressumme& j : summen) {
        // The plot needs a double; the amount itself is written exactly below the bar.
        const double wert = j.summe.toDouble();
        *balken << wert;
        hoechster = std::max(hoechster, wert);
        jahre << QStringLiteral("%1: %2").arg(j.jahr).arg(EuroText(j.summe));
    }
    auto* reihe = new QBarSeries;
    reihe->setObjectName(QStringLiteral("ReiheLohnarten"));
    reihe->append(balken);
    chart->addSeries(reihe);
    auto* xAchse = new QBarCategoryAxis;
    xAchse->setObjectName(QStringLiteral("AchseJahr"));
    xAchse->append(jahre);
    xAchse->setTitleText(QStringLiteral("Jahr"));
    chart->addAxis(xAchse, Qt::AlignBottom);
    reihe->attachAxis(xAchse);
    auto* yAchse = new QValueAxis;
    yAchse->setObjectName(QStringLiteral("AchseBetrag"));
    yAchse->setTitleText(QStringLiteral("Betrag in €"));
    // The axis takes a printf format of Latin-1; the unit stands in its title.
    yAchse->setLabelFormat(QStringLiteral("%.0f"));
    yAchse->setRange(0, hoechster > 0 ? hoechster * 1.1 : 1);
    yAchse->applyNiceNumbers();
    chart->addAxis(yAchse, Qt::AlignLeft);
    reihe->attachAxis(yAchse);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* ansicht = new QChartView(chart, parent);
    ansicht->setObjectName(QStringLiteral("ChartLohnarten"));
    ansicht->setRenderHint(QPainter::Antialiasing);
    return ansicht;
}

LohnartDiagrammFenster::LohnartDiagrammFenster(const std::vector<Jahressumme>& summen, const QString& zeitraum,
                                               const QString& lohnarten, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LohnartDiagrammFenster"));
    setWindowTitle(QStringLiteral("Grafische Auswertungen"));
    auto* spalte = new QVBoxLayout(this);
    m_ansicht = BaueLohnartDiagramm(summen, zeitraum, lohnarten, this);
    spalte->addWidget(m_ansicht);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Close, this);
    knoepfe->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    spalte->addWidget(knoepfe);
    resize(900, 600);
}

}  // namespace documents
