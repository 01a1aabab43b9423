#include "documents/ui/journalanzeigeseite.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "documents/journalanzeige.h"
#include "documents/ui/knopf.h"
#include "session/session.h"

namespace documents {

Journalanzeigeseite::Journalanzeigeseite(session::Session* session, QWidget* parent) : QWidget(parent), m_s(session) {
    setObjectName(QStringLiteral("TabSheetLohnkontoJournal"));
    auto* spalte = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    auto* aktualisieren = knopf(this, "SpeedButton13", QStringLiteral("Lohnjournalanzeige aktualisieren"),
                                QStringLiteral("Die Abrechnungen des Abrechnungsmonats anzeigen"));
    zeile->addWidget(aktualisieren);
    zeile->addStretch(1);
    spalte->addLayout(zeile);
    m_grid = new QTableWidget(0, 0, this);
    m_grid->setObjectName(QStringLiteral("DBGridLohnjournal"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    spalte->addWidget(m_grid, 1);
    connect(aktualisieren, &QPushButton::clicked, this, [this] { SpeedButton13Click(); });
}

void Journalanzeigeseite::SpeedButton13Click() {
    TabSheetLohnkontoJournalExit();
    if (!m_s) return;
    const session::Session& s = *m_s;
    const auto [jahr, monat] = JournalanzeigeMonat(s);
    const auto& p = s.personal();
    const qint64 mandant = p && p->Mandanten_Nr ? *p->Mandanten_Nr : s.mandantenNr();
    const auto j = LiesJournalanzeige(s, jahr, monat, mandant);
    if (!j) return;
    m_grid->setColumnCount(int(j->spalten.size()));
    m_grid->setHorizontalHeaderLabels(j->spalten);
    m_grid->setRowCount(int(j->zeilen.size()));
    for (int r = 0; r < int(j->zeilen.size()); ++r)
        for (int c = 0; c < int(j->spalten.size()); ++c) {
            auto* zelle = new QTableWidgetItem(j->zeilen[std::size_t(r)].value(c));
            if (j->rechts[std::size_t(c)]) zelle->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, zelle);
        }
    m_grid->resizeColumnsToContents();
}

void Journalanzeigeseite::TabSheetLohnkontoJournalExit() {
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
}

void Journalanzeigeseite::hideEvent(QHideEvent* event) {
    TabSheetLohnkontoJournalExit();
    QWidget::hideEvent(event);
}

}  // namespace documents
