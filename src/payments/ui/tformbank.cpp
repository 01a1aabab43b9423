/*
 * Lists the rows of Datei_Bank in a grid and lets the user add, change and delete them. The
 * constructor builds model, toolbar and grid but loads no rows; showEvent calls FormShow, which
 * loads the table and arranges the columns. Edits collect in the model until submitAll writes
 * them, so the toolbar buttons work on that buffer first. Emptying the table goes around the
 * model: it is cleared, LoescheAlleUeberweisungen deletes the rows, and the table is set and
 * loaded again.
 */
#include "payments/ui/tformbank.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "payments/bankliste.h"
#include "session/session.h"

namespace payments {
namespace {

// Amounts with two places and the decimal comma.
class BetragDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Changes only the painted text; the cell editor still works on the model's own value.
    QString displayText(const QVariant& value, const QLocale&) const override {
        return BetragsText(value);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base call fills the option from the model and may set the alignment too, so ours has
        // to come after it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// One grid column: the field name in the table, the UTF-8 heading and the width in pixels, where 0
// means hidden.
struct Spalte {
    const char* name;
    const char* titel;
    int breite;
};
// The grid's columns in order; InEuro is kept but not shown.
constexpr Spalte kSpalten[] = {
    {"Mandanten_Nr", "Mandanten Nr.", 90}, {"Abrechnungs_Jahr", "Jahr", 50}, {"Abrechnungs_Monat", "Monat", 50},
    {"Betrag", "Betrag", 90},             {"KassenKennung", "Kasse", 70},   {"InEuro", "Betrag Euro", 0},
    {"Empfaenger", "Empfänger", 170},     {"Bankverbindung", "Bankverbindung", 150},
    {"Kontonummer", "IBAN", 190},         {"BLZ", "BIC", 100},             {"Verwendung1", "Verwendung1", 170},
    {"Verwendung2", "Verwendung2", 170}};

}  // namespace

TFormBank::TFormBank(session::Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TFormBank"));
    setWindowTitle(QStringLiteral("Überweisungen: Finanzamt und Krankenkassen"));
    resize(1200, 520);
    m_modell = new QSqlTableModel(this, session.lohn());
    m_modell->setObjectName(QStringLiteral("TableBank"));
    m_modell->setTable(QStringLiteral("Datei_Bank"));
    // Edits stay in the model when the current row changes; they reach the database through
    // submitAll and are dropped by revertAll.
    m_modell->setEditStrategy(QSqlTableModel::OnManualSubmit);

    auto* spalte = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    auto knopf = [&](const char* name, const QString& text, const QString& hinweis) {
        auto* k = new QToolButton(this);
        k->setObjectName(QLatin1String(name));
        k->setText(text);
        k->setToolTip(hinweis);
        leiste->addWidget(k);
        return k;
    };
    auto* schliessen = knopf("ToolButton1", QStringLiteral("Schließen"), QStringLiteral("Fenster schließen"));
    auto* leeren = knopf("ToolButton2", QStringLiteral("Alle löschen"), QStringLiteral("Alle Überweisungen löschen"));
    leiste->addSpacing(20);
    auto* zurueck = knopf("DBNavigatorPrior", QStringLiteral("◀"), QStringLiteral("Vorheriger Datensatz"));
    auto* vor = knopf("DBNavigatorNext", QStringLiteral("▶"), QStringLiteral("Nächster Datensatz"));
    auto* neu = knopf("DBNavigatorInsert", QStringLiteral("+"), QStringLiteral("Datensatz einfügen"));
    auto* weg = knopf("DBNavigatorDelete", QStringLiteral("−"), QStringLiteral("Datensatz löschen"));
    auto* bearbeiten = knopf("DBNavigatorEdit", QStringLiteral("Bearbeiten"), QStringLiteral("Datensatz bearbeiten"));
    auto* speichern = knopf("DBNavigatorPost", QStringLiteral("Speichern"), QStringLiteral("Änderungen speichern"));
    auto* verwerfen = knopf("DBNavigatorCancel", QStringLiteral("Verwerfen"), QStringLiteral("Änderungen verwerfen"));
    leiste->addStretch();
    spalte->addLayout(leiste);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_modell);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    spalte->addWidget(m_grid);

    // Gives -1 without a current row. gehe ignores rows out of range, so "◀" on row 0 does
    // nothing, while "▶" without a current row goes to row 0 (-1 + 1).
    auto zeile = [this] { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1; };
    auto gehe = [this](int r) {
        if (r >= 0 && r < m_modell->rowCount()) m_grid->selectRow(r);
    };
    connect(schliessen, &QToolButton::clicked, this, &TFormBank::ToolButton1Click);
    connect(leeren, &QToolButton::clicked, this, &TFormBank::ToolButton2Click);
    // Read-only mode shows the transfers and changes none.
    if (session.laufzeit.NurLesezugriff) {
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (QToolButton* b : {leeren, neu, weg, bearbeiten, speichern, verwerfen}) b->setEnabled(false);
    }
    // The slots outlive the constructor, so [=] copies the two helper lambdas, which hold only
    // this; references to them would dangle.
    connect(zurueck, &QToolButton::clicked, this, [=] { gehe(zeile() - 1); });
    connect(vor, &QToolButton::clicked, this, [=] { gehe(zeile() + 1); });
    connect(neu, &QToolButton::clicked, this, [=] {
        // Inserts below the current row, or at the end without one: with 3 rows, current row 0
        // gives 1 and no current row gives 3. The new row is only buffered until it is submitted.
        const int r = zeile() < 0 ? m_modell->rowCount() : zeile() + 1;
        if (m_modell->insertRow(r)) gehe(r);
    });
    connect(weg, &QToolButton::clicked, this, [=] {
        if (zeile() < 0) return;
        if (!m_session.dialogs().confirm(QStringLiteral("Datensatz löschen?"))) return;
        // removeRow only marks a stored row; submitAll deletes it and writes the other pending
        // edits along with it.
        m_modell->removeRow(zeile());
        if (!m_modell->submitAll()) m_session.dialogs().warning(m_modell->lastError().text());
    });
    connect(bearbeiten, &QToolButton::clicked, this, [this] {
        if (m_grid->currentIndex().isValid()) m_grid->edit(m_grid->currentIndex());
    });
    connect(speichern, &QToolButton::clicked, this, [this] {
        // On success the model reloads and the grid loses its current row, so zeile() is -1
        // afterwards.
        if (!m_modell->submitAll()) m_session.dialogs().warning(m_modell->lastError().text());
    });
    connect(verwerfen, &QToolButton::clicked, this, [this] { m_modell->revertAll(); });
}

void TFormBank::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Hides every field first and then shows those named in kSpalten, so a field that is not in that
// list stays hidden.
void TFormBank::FormShow() {
    if (!m_modell->select()) return;  // errors ignored: the grid stays empty
    const QSqlRecord satz = m_modell->record();
    for (int i = 0; i < satz.count(); ++i) m_grid->setColumnHidden(i, true);
    int sichtbar = 0;
    for (const Spalte& s : kSpalten) {
        const int i = satz.indexOf(QLatin1String(s.name));
        // A field the table lacks is skipped and takes up no position.
        if (i < 0) continue;
        m_modell->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(s.titel));
        m_grid->setColumnHidden(i, s.breite == 0);
        if (s.breite > 0) m_grid->setColumnWidth(i, s.breite);
        // Each move shifts other sections: if the first entry is field 4, it goes to position 0
        // and fields 0 to 3 move to 1 to 4. The present position must therefore be looked up
        // before each move, while the field index i stays the same.
        m_grid->horizontalHeader()->moveSection(m_grid->horizontalHeader()->visualIndex(i), sichtbar++);
        if (QLatin1String(s.name) == QLatin1String("Betrag"))
            m_grid->setItemDelegateForColumn(i, new BetragDelegate(m_grid));
    }
}

// Clearing drops unsaved edits and the model's table name, so this window cannot load its rows
// again; another look needs a new window.
void TFormBank::ToolButton1Click() {
    m_modell->clear();
    accept();
}

// Checks read-only mode itself because it is public and can be called without the disabled button.
void TFormBank::ToolButton2Click() {
    if (m_session.laufzeit.NurLesezugriff) return;
    if (!m_session.dialogs().confirm(QStringLiteral("Alle Überweisungen löschen?"))) return;
    // Drops the buffered edits, so that none of them is submitted after the deletion. The table
    // name goes too, which is why setTable must come before FormShow.
    m_modell->clear();
    if (const auto r = LoescheAlleUeberweisungen(m_session.lohn()); !r.ok()) m_session.dialogs().warning(r.error);
    // Opened again also after a failed deletion.
    m_modell->setTable(QStringLiteral("Datei_Bank"));
    FormShow();
}

}  // namespace payments
