/*
 * Shows the table Datei_Bank in an editable grid and offers a command that empties it. Edits,
 * insertions and deletions collect in the table model until "Speichern" submits them or
 * "Abbrechen" reverts them. Emptying the table bypasses the model with its own SQL statement, so
 * the grid is loaded again afterwards through lade(), which also sets up the columns. The
 * read-only flag is checked twice: when the dialog builds its controls, and again in the deletion
 * itself.
 */
#include "payroll/ui/tformbank.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/decimal.h"
#include "session/session.h"

namespace payroll {

namespace {

// The grid's columns in order, with their titles and widths; InEuro stays hidden.
struct Spalte {
    const char* name;
    const char* titel;
    int breite;
};
// The array order is the display order from left to right, whatever order the table has. A width
// of 0 marks a column as hidden. The names must match the database columns, as lade() looks them
// up by name and skips those it does not find.
constexpr Spalte kSpalten[] = {
    {"Mandanten_Nr", "Mandanten Nr.", 95}, {"Abrechnungs_Jahr", "Jahr", 50},  {"Abrechnungs_Monat", "Monat", 50},
    {"Betrag", "Betrag", 90},              {"KassenKennung", "Kasse", 80},    {"InEuro", "Betrag Euro", 0},
    {"Empfaenger", "Empfänger", 150},      {"Bankverbindung", "Bankverbindung", 130}, {"Kontonummer", "IBAN", 200},
    {"BLZ", "BIC", 100},                   {"Verwendung1", "Verwendung 1", 120}, {"Verwendung2", "Verwendung 2", 120},
};

// Amounts as the user reads them: two places and the decimal comma.
class Betragsanzeige : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the displayed text changes; the model keeps the full value, and the editor works on
    // that. Half-even rounding sends a tie to the even digit: 2.345 shows as 2,34 and 2.355 as
    // 2,36. Text that does not parse as a number is shown as the base class would show it.
    QString displayText(const QVariant& wert, const QLocale& locale) const override {
        const auto d = core::Decimal::parse(wert.toString().toStdString());
        if (!d) return QStyledItemDelegate::displayText(wert, locale);
        return QString::fromStdString(d->setScale(2, core::RoundingMode::HalfEven).toString(','));
    }
};

QToolButton* knopf(QWidget* parent, const char* name, const QString& text, const QString& hinweis) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hinweis);
    return b;
}

}  // namespace

bool LoescheAlleUeberweisungen(session::Session& s) {
    // Checked before the question, so that a read-only user is not asked about something that will
    // not happen.
    if (s.laufzeit.NurLesezugriff) return false;
    if (s.dialogs().ask(core::MessageKind::Confirmation, QStringLiteral("Alle Überweisungen löschen?"),
                        {core::Button::Yes, core::Button::No}, core::Button::No) != core::Button::Yes)
        return false;
    // The result tells whether the statement ran, so a table that was already empty also gives
    // true.
    QSqlQuery q(s.lohn());
    return q.exec(QStringLiteral("DELETE FROM Datei_Bank"));
}

TFormBank::TFormBank(session::Session& session, QWidget* parent) : QDialog(parent), m_s(session) {
    setObjectName(QStringLiteral("TFormBank"));
    setWindowTitle(QStringLiteral("Überweisungen: Finanzamt und Krankenkassen"));
    resize(1100, 480);
    m_modell = new QSqlTableModel(this, session.lohn());
    m_modell->setTable(QStringLiteral("Datei_Bank"));
    // With manual submit, leaving a cell or row writes nothing to the database. "Speichern" and
    // "Abbrechen" depend on this.
    m_modell->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_modell);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    const bool lesen = session.laufzeit.NurLesezugriff;
    // Read-only mode shuts both ways into a cell here; the buttons that change data are disabled
    // further down.
    m_grid->setEditTriggers(lesen ? QAbstractItemView::NoEditTriggers
                                  : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);

    auto* navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto* ln = new QHBoxLayout(navigator);
    ln->setContentsMargins(0, 0, 0, 0);
    auto* zurueck = knopf(navigator, "NavigatorVorheriger", QStringLiteral("◀"), QStringLiteral("Vorheriger Datensatz"));
    auto* vor = knopf(navigator, "NavigatorNaechster", QStringLiteral("▶"), QStringLiteral("Nächster Datensatz"));
    auto* neu = knopf(navigator, "NavigatorEinfuegen", QStringLiteral("+"), QStringLiteral("Datensatz einfügen"));
    auto* weg = knopf(navigator, "NavigatorLoeschen", QStringLiteral("−"), QStringLiteral("Datensatz löschen"));
    auto* bearbeiten = knopf(navigator, "NavigatorBearbeiten", QStringLiteral("Bearbeiten"), QStringLiteral("Datensatz bearbeiten"));
    auto* speichern = knopf(navigator, "NavigatorSpeichern", QStringLiteral("Speichern"), QStringLiteral("Änderungen speichern"));
    auto* verwerfen = knopf(navigator, "NavigatorAbbrechen", QStringLiteral("Abbrechen"), QStringLiteral("Änderungen verwerfen"));
    for (QToolButton* b : {zurueck, vor, neu, weg, bearbeiten, speichern, verwerfen}) ln->addWidget(b);
    // Moving between records and closing stay possible in read-only mode.
    for (QToolButton* b : {neu, weg, bearbeiten, speichern, verwerfen}) b->setEnabled(!lesen);
    ln->addStretch();
    auto* leeren = knopf(navigator, "ToolButton2", QStringLiteral("Alle löschen"), QStringLiteral("Alle Überweisungen löschen"));
    leeren->setEnabled(!lesen);
    auto* schliessen = knopf(navigator, "ToolButton1", QStringLiteral("Schließen"), QStringLiteral("Schließen"));
    ln->addWidget(leeren);
    ln->addWidget(schliessen);

    auto* l = new QVBoxLayout(this);
    l->addWidget(navigator);
    l->addWidget(m_grid, 1);

    // Without a current row, row() is -1, so "next" gives 0 and "previous" gives -2, clamped to 0.
    // In an empty table the inner max keeps the upper bound at 0 instead of -1, because clamp
    // needs a lower bound that does not exceed the upper one.
    auto gehe = [this](int schritt) {
        const int z = std::clamp(m_grid->currentIndex().row() + schritt, 0, std::max(0, m_modell->rowCount() - 1));
        m_grid->selectRow(z);
    };
    connect(zurueck, &QToolButton::clicked, this, [gehe] { gehe(-1); });
    connect(vor, &QToolButton::clicked, this, [gehe] { gehe(1); });
    connect(neu, &QToolButton::clicked, this, [this] {
        // The row count before the insertion is the index of the new last row, which is then
        // selected.
        const int z = m_modell->rowCount();
        m_modell->insertRow(z);
        m_grid->selectRow(z);
    });
    // A stored row is only marked for deletion here; it leaves the database with the next submit,
    // and a revert brings it back.
    connect(weg, &QToolButton::clicked, this, [this] {
        if (m_grid->currentIndex().isValid()) m_modell->removeRow(m_grid->currentIndex().row());
    });
    connect(bearbeiten, &QToolButton::clicked, this, [this] {
        if (m_grid->currentIndex().isValid()) m_grid->edit(m_grid->currentIndex());
    });
    // When the submit fails, the pending changes stay in the model, so the user can correct them
    // and save again.
    connect(speichern, &QToolButton::clicked, this, [this] {
        if (!m_modell->submitAll()) m_s.dialogs().information(m_modell->lastError().text());
    });
    connect(verwerfen, &QToolButton::clicked, m_modell, &QSqlTableModel::revertAll);
    connect(leeren, &QToolButton::clicked, this, &TFormBank::ToolButton2Click);
    connect(schliessen, &QToolButton::clicked, this, &QDialog::accept);
    lade();
}

// Runs on construction and after each "Alle löschen", so everything in it must bear repetition.
// The select() also drops edits that were not submitted.
void TFormBank::lade() {
    // Opening the table: a failure leaves the grid empty.
    m_modell->select();
    const QSqlRecord r = m_modell->record();
    // Everything is hidden first, and only listed columns are brought back, so a table column
    // missing from kSpalten does not appear.
    for (int i = 0; i < r.count(); ++i) m_grid->setColumnHidden(i, true);
    int sichtbar = 0;
    for (const Spalte& sp : kSpalten) {
        const int i = r.indexOf(QLatin1String(sp.name));
        if (i < 0) continue;
        m_modell->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(sp.titel));
        m_grid->setColumnHidden(i, sp.breite == 0);
        if (sp.breite > 0) m_grid->setColumnWidth(i, sp.breite);
        // The type check stops a repeated load from creating another delegate, since the earlier
        // ones would live on as children of the grid.
        if (QLatin1String(sp.name) == QLatin1String("Betrag") && !dynamic_cast<Betragsanzeige*>(m_grid->itemDelegateForColumn(i)))
            m_grid->setItemDelegateForColumn(i, new Betragsanzeige(m_grid));
        // moveSection takes visual positions, while i is the logical index. The counter advances
        // only for columns that were found, so a missing one leaves no gap: without Mandanten_Nr,
        // Abrechnungs_Jahr moves to position 0. The hidden InEuro still takes up a position.
        m_grid->horizontalHeader()->moveSection(m_grid->horizontalHeader()->visualIndex(i), sichtbar++);
    }
}

void TFormBank::ToolButton2Click() {
    (void)LoescheAlleUeberweisungen(m_s);
    // Reopened also when the deletion failed.
    lade();
}

}  // namespace payroll
