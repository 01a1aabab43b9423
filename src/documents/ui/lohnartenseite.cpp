#include "documents/ui/lohnartenseite.h"
#include "documents/ui/knopf.h"
#include "documents/ui/reiterhervorhebung.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "session/session.h"

namespace documents {
namespace {

// Column widths in pixels; the label takes what is left.
constexpr int kBreiten[] = {70, 0, 90, 120, 90, 120};
constexpr int kBezeichnung = 1, kAnzahl = 2, kBetrag = 3;

}  // namespace

Lohnartenseite::Lohnartenseite(Lohnartenseitendienste dienste, QWidget* parent)
    : QWidget(parent), m_d(std::move(dienste)) {
    setObjectName(QStringLiteral("TabSheetLohnkontoLohnartenAnzeige"));
    auto* spalte = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    auto* einer = knopf(this, "SpeedButton5", QStringLiteral("Jahressummen für ausgewählten AN"),
                        QStringLiteral("Die Summen je Lohnart des ausgewählten Arbeitnehmers im Jahr"));
    auto* alle = knopf(this, "SpeedButton215", QStringLiteral("Jahressummen für alle AN"),
                       QStringLiteral("Die Summen je Lohnart aller Arbeitnehmer der Firma im Jahr"));
    auto* exportieren = knopf(this, "SpeedButton216", QStringLiteral("Ergebnis exportieren"),
                              QStringLiteral("Die angezeigten Summen exportieren"));
    exportieren->setEnabled(static_cast<bool>(m_d.exportiere));
    if (!m_d.exportiere) exportieren->setToolTip(QStringLiteral("noch nicht verfügbar"));
    for (QPushButton* k : {einer, alle, exportieren}) zeile->addWidget(k);
    zeile->addStretch(1);
    spalte->addLayout(zeile);

    const QStringList titel = LohnartensummenSpalten();
    m_grid = new QTableWidget(0, int(titel.size()), this);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    m_grid->setHorizontalHeaderLabels(titel);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    for (int i = 0; i < int(titel.size()); ++i)
        if (kBreiten[i] > 0) m_grid->setColumnWidth(i, kBreiten[i]);
    m_grid->horizontalHeader()->setSectionResizeMode(kBezeichnung, QHeaderView::Stretch);
    spalte->addWidget(m_grid, 1);

    connect(einer, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(alle, &QPushButton::clicked, this, [this] { SpeedButton215Click(); });
    connect(exportieren, &QPushButton::clicked, this, [this] { SpeedButton216Click(); });
}

void Lohnartenseite::zeige(const std::vector<Lohnartensumme>& zeilen) {
    m_grid->setRowCount(int(zeilen.size()));
    for (int r = 0; r < int(zeilen.size()); ++r) {
        const QStringList texte = LohnartensummenZeile(zeilen[std::size_t(r)]);
        for (int c = 0; c < int(texte.size()); ++c) {
            auto* zelle = new QTableWidgetItem(texte[c]);
            if (c == kAnzahl || c == kBetrag) zelle->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, zelle);
        }
    }
}

void Lohnartenseite::SpeedButton5Click() {
    if (!m_d.session) return;
    const session::Session& s = *m_d.session;
    const auto& p = s.personal();
    m_grid->setRowCount(0);
    if (const auto zeilen = LiesLohnkontoJahressummen(s, LohnkontoJahr(s.zeitraumdialog.AbJahr),
                                                      p ? p->Personal_Nr.value_or(0) : 0,
                                                      p ? p->Mandanten_Nr.value_or(0) : s.mandantenNr()))
        zeige(*zeilen);
}

void Lohnartenseite::SpeedButton215Click() {
    if (!m_d.session) return;
    const session::Session& s = *m_d.session;
    const auto& p = s.personal();
    m_grid->setRowCount(0);
    if (const auto zeilen = LiesLohnkontoJahressummenAlle(s, LohnkontoJahr(s.zeitraumdialog.AbJahr),
                                                          p ? p->Mandanten_Nr.value_or(0) : s.mandantenNr()))
        zeige(*zeilen);
}

void Lohnartenseite::SpeedButton216Click() {
    if (!m_d.exportiere || !m_d.session) return;
    QStringList spalten;
    for (int c = 0; c < m_grid->columnCount(); ++c) spalten << m_grid->horizontalHeaderItem(c)->text();
    std::vector<QStringList> zeilen;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList z;
        for (int c = 0; c < m_grid->columnCount(); ++c) z << (m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString());
        zeilen.push_back(std::move(z));
    }
    const QDir ordner(m_d.session->programmOrdner());
    ordner.mkpath(QStringLiteral("export"));
    m_d.exportiere(QStringLiteral("Lohnarten-Auswertung"), spalten, zeilen, ordner.filePath(QStringLiteral("export/export")));
    m_d.session->DBImage2Exit();
}

void Lohnartenseite::TabSheetLohnkontoLohnartenAnzeigeShow() { HebeReiterHervor(this, true); }
void Lohnartenseite::TabSheetLohnkontoLohnartenAnzeigeHide() { HebeReiterHervor(this, false); }

void Lohnartenseite::showEvent(QShowEvent* event) {
    TabSheetLohnkontoLohnartenAnzeigeShow();
    QWidget::showEvent(event);
}

void Lohnartenseite::hideEvent(QHideEvent* event) {
    TabSheetLohnkontoLohnartenAnzeigeHide();
    QWidget::hideEvent(event);
}

}  // namespace documents
