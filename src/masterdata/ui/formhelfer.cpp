#include "masterdata/ui/formhelfer.h"
#include <algorithm>

#include <QPushButton>

#include <QBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/text.h"
#include "platform/hilfe.h"

namespace masterdata::ui {

std::optional<core::Decimal> SatzAusText(const QString& text) {
    const QString t = core::KommaZuPunkt(text.trimmed());
    if (t.isEmpty()) return std::nullopt;
    return core::Decimal::parse(t.toStdString());
}

QString SatzText(const std::optional<core::Decimal>& satz) {
    if (!satz) return {};
    return QString::fromStdString(satz->stripTrailingZeros().toString(','));
}

}  // namespace masterdata::ui

#include <QHeaderView>
#include <QTableWidget>

namespace masterdata::ui {

QTableWidget* neueListe(QWidget* parent, const char* name, const QStringList& titel) {
    auto* liste = new QTableWidget(0, titel.size(), parent);
    liste->setObjectName(QString::fromLatin1(name));
    liste->setHorizontalHeaderLabels(titel);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    liste->verticalHeader()->hide();
    liste->horizontalHeader()->setStretchLastSection(true);
    return liste;
}

void fuelleListe(QTableWidget* liste, const std::vector<QStringList>& zeilen) {
    const int aktuell = liste->currentRow();
    liste->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < static_cast<int>(zeilen.size()); ++r)
        for (int c = 0; c < zeilen[r].size() && c < liste->columnCount(); ++c)
            liste->setItem(r, c, new QTableWidgetItem(zeilen[r][c]));
    liste->resizeColumnsToContents();
    if (aktuell >= 0 && aktuell < liste->rowCount()) liste->selectRow(aktuell);
}

QString DatumText(const std::optional<QDate>& datum) {
    return datum && datum->isValid() ? datum->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

}  // namespace masterdata::ui

namespace masterdata::ui {

QWidget* scrollbarerInhalt(QWidget* seite, const char* name) {
    auto* bereich = benannt(new QScrollArea(seite), name);
    bereich->setWidgetResizable(true);
    bereich->setFrameShape(QFrame::NoFrame);
    auto* innen = new QWidget(bereich);
    (new QVBoxLayout(innen))->setContentsMargins(0, 0, 0, 0);
    bereich->setWidget(innen);
    auto* rahmen = seite->layout() ? static_cast<QBoxLayout*>(seite->layout()) : new QVBoxLayout(seite);
    rahmen->setContentsMargins(0, 0, 0, 0);
    rahmen->addWidget(bereich);
    return innen;
}

}  // namespace masterdata::ui

namespace masterdata::ui {

QPushButton* hilfeKnopf(QWidget* parent, const char* name, int kontext) {
    auto* knopf = benannt(new QPushButton(QStringLiteral("Hilfe"), parent), name);
    platform::verbindeHilfe(knopf, kontext);
    return knopf;
}

}  // namespace masterdata::ui

#include <QTableView>

namespace masterdata::ui {

void passeSpaltenAn(QTableView* grid, int hoechstens) {
    QHeaderView* kopf = grid->horizontalHeader();
    const int anzahl = grid->model() ? grid->model()->columnCount() : 0;
    for (int c = 0; c < anzahl; ++c) {
        if (grid->isColumnHidden(c)) continue;
        // Contents and title both; a long text is then cut back, but not below its title.
        grid->resizeColumnToContents(c);
        if (grid->columnWidth(c) > hoechstens) grid->setColumnWidth(c, std::max(kopf->sectionSizeHint(c), hoechstens));
    }
}

}  // namespace masterdata::ui
