/*
 * Shows the lists kept by m_logik in table views and passes the user's choices back to it.
 * neuesGrid pairs a view with a TabellenModell that reads one Tabelle; clicks and buttons call
 * m_logik, which calls back through geaendert, and zeigeAn then reloads the models and marks the
 * current rows again. Start loads the companies and opens the current one inside a Buendel. The
 * rest of the employee chooser follows through LadeABCNach, when the chooser is first shown or
 * after the first picture, and comes back through abcNachgeladen.
 */
#include "shell/ui/listen.h"

#include <algorithm>

#include <QAction>
#include <QBrush>
#include <QEvent>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "masterdata/firma.h"
#include "masterdata/personalliste.h"
#include "shell/hauptfenster.h"
#include "shell/ui/gridspalten.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/tdbgridplus.h"
#include "shell/ui/tformpersonalpicker.h"
#include "shell/ui/tformsuchen.h"
#include <QComboBox>
#include <QLineEdit>

namespace shell {

// The table is read in place: neuLaden gets no new data and only compares m_tabelle with the state
// shown last. The Tabelle must therefore outlive the model.
TabellenModell::TabellenModell(const Tabelle& tabelle, QObject* parent)
    : QAbstractTableModel(parent), m_tabelle(tabelle) {}

// A valid parent is a cell, and cells of a flat table have no children, hence 0. For the root the
// count comes from the live table, so it can change before neuLaden announces it.
int TabellenModell::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_tabelle.zeilen.size());
}

int TabellenModell::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_tabelle.spalten.size());
}

QVariant TabellenModell::data(const QModelIndex& index, int role) const {
    // Cell colours come before the row colour, and an invalid colour falls through to it. In a
    // suppressed employee's row a status cell with a font colour of its own keeps that colour;
    // without one its text turns red like the rest of the row.
    if (index.isValid() && (role == Qt::BackgroundRole || role == Qt::ForegroundRole) && zellfarben) {
        const auto [hintergrund, schrift] = zellfarben(m_tabelle, index.row(), index.column());
        const QColor farbe = role == Qt::BackgroundRole ? hintergrund : schrift;
        if (farbe.isValid()) return QBrush(farbe);
    }
    // An invalid QColor means "no colour of its own": the empty QVariant lets the view draw with
    // its normal text colour.
    if (index.isValid() && role == Qt::ForegroundRole && schriftfarbe) {
        const QColor farbe = schriftfarbe(m_tabelle, index.row());
        return farbe.isValid() ? QVariant(QBrush(farbe)) : QVariant();
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    // A list reloaded inside a Hauptlisten::Buendel is shorter until the reset.
    if (index.row() >= static_cast<int>(m_tabelle.zeilen.size())) return {};
    // value() gives an empty QVariant when the row has fewer cells than the table has columns, so
    // a short row shows blanks.
    return m_tabelle.zeilen[static_cast<std::size_t>(index.row())].value(index.column());
}

QVariant TabellenModell::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and the other roles keep Qt's defaults; only the column captions come from the
    // table.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    return m_tabelle.spalten.value(section);
}

namespace {

// The left panel is narrow. Its two lists fill their page to the tab's frame, which
// is their border, and show no row numbers (no data there, and 40 px of the panel
// once there are 10,000 rows), so that the employees' three columns fit beside each
// other at the panel's least width. Only the buttons keep a margin.
constexpr int kPanelRand = 3;

// The row is made without a parent. The caller must add it to a page's layout, which then owns it
// and places its buttons on that page.
QHBoxLayout* knopfzeile() {
    auto* zeile = new QHBoxLayout;
    zeile->setContentsMargins(kPanelRand, 0, kPanelRand, 0);
    return zeile;
}

void randlos(QTableView* liste) {
    liste->setFrameShape(QFrame::NoFrame);
    liste->verticalHeader()->hide();
}

// The same value, of the same type: the same text in the grid.
bool gleicheZeile(const QVariantList& a, const QVariantList& b) {
    // Must come first: the loop below uses the length of a for both lists.
    if (a.size() != b.size()) return false;
    // Copies of a QVariantList share their data until one is written. A row not touched since
    // neuLaden copied it is thus recognised by one pointer comparison, without looking at its
    // cells.
    if (a.constData() == b.constData()) return true;
    // Comparing with != alone is too lax: an int 1 equals a double 1.0, and a null int equals 0,
    // though the grid may show them differently. Type and null state are therefore compared first.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].metaType() != b[i].metaType() || a[i].isNull() != b[i].isNull() || a[i] != b[i]) return false;
    return true;
}

}  // namespace

// The reset is sent even when nothing changed, and m_stand tells the two cases apart: reloading
// the same 50 rows leaves it as it is, one changed cell raises it by 1. A reset clears the views'
// selection, so callers have to select the current row again.
void TabellenModell::neuLaden() {
    beginResetModel();
    // The row counts must be compared before std::equal, which is given no end for the second list
    // and would read past it if that were shorter.
    const bool gleich = m_tabelle.spalten == m_gezeigteSpalten && m_tabelle.zeilen.size() == m_gezeigteZeilen.size() &&
                        std::equal(m_tabelle.zeilen.begin(), m_tabelle.zeilen.end(), m_gezeigteZeilen.begin(), gleicheZeile);
    if (!gleich) {
        // These copies are what the next call compares against. They share their rows with the
        // table, which makes the quick pointer test in gleicheZeile possible.
        m_gezeigteSpalten = m_tabelle.spalten;
        m_gezeigteZeilen = m_tabelle.zeilen;
        ++m_stand;
    }
    endResetModel();
}

// Builds the two chooser pages first, then the hidden store with the data pages' grids, and sets
// the callbacks of m_logik last, when the grids they walk through exist.
HauptlistenAnsicht::HauptlistenAnsicht(session::Session& session, QWidget* parent)
    : QObject(parent), m_session(session), m_logik(session) {
    m_firmaSeite = new QWidget(parent);
    m_firmaSeite->setObjectName(QStringLiteral("TabSheetFirmaAuswaehlen"));
    m_firmaSeite->setWindowTitle(QStringLiteral("Firma auswählen"));
    auto* firmaLayout = new QVBoxLayout(m_firmaSeite);
    firmaLayout->setContentsMargins(0, kPanelRand, 0, 0);
    QHBoxLayout* alle = knopfzeile();
    alle->addWidget(neuerKnopf(QStringLiteral("BitBtn3"), QStringLiteral("alle"),
                               QStringLiteral("Alle Firmen anzeigen, auch die unterdrückten Datensätze"), m_firmaSeite));
    alle->addStretch();
    firmaLayout->addLayout(alle);
    auto* dbGrid17 = neuesGrid(QStringLiteral("DBGrid17"), m_logik.firmen, gridspalten::Firmenwahl, m_firmaSeite);
    firmaLayout->addWidget(dbGrid17);
    randlos(dbGrid17);
    // Deactivated companies in red, here and in the company list of "Firma".
    const auto rotWennUnterdrueckt = [](const Tabelle& t, int zeile) {
        // Captures nothing, so the same function serves the company chooser, the employee chooser
        // and the company overview. Each of their tables is asked for its own "unterdrueckt"
        // value.
        return masterdata::ZeileRot(t.wert(zeile, QStringLiteral("unterdrueckt"))) ? QColor(Qt::red) : QColor();
    };
    // back() is the pair neuesGrid has just added. Another neuesGrid call in between would give
    // the colour to the wrong grid.
    m_grids.back().second->schriftfarbe = rotWennUnterdrueckt;

    m_personalSeite = new QWidget(parent);
    m_personalSeite->setObjectName(QStringLiteral("TabSheetPersonalAuswaehlen"));
    m_personalSeite->setWindowTitle(QStringLiteral("Personal auswählen"));
    auto* personalLayout = new QVBoxLayout(m_personalSeite);
    personalLayout->setContentsMargins(0, kPanelRand, 0, 0);
    // Two rows, so that every caption fits the narrow left panel.
    auto* knoepfe = knopfzeile();
    knoepfe->addWidget(neuerKnopf(QStringLiteral("SpeedButton298"), QStringLiteral("Ansicht aktualisieren"),
                                  QStringLiteral("Ansicht aktualisieren"), m_personalSeite));
    knoepfe->addWidget(neuerKnopf(QStringLiteral("SpeedButton292"), QStringLiteral("alle"),
                                  QStringLiteral("Alle ArbeitnehmerInnen anzeigen, auch die unterdrückten Datensätze"),
                                  m_personalSeite));
    knoepfe->addStretch();
    personalLayout->addLayout(knoepfe);
    // The first row already belongs to personalLayout, so the variable can be used again for the
    // second.
    knoepfe = knopfzeile();
    knoepfe->addWidget(neuerKnopf(QStringLiteral("SpeedButton67"), QStringLiteral("ABC"),
                                  QStringLiteral("Alle nicht unterdrückten nach ABC sortiert anzeigen"), m_personalSeite));
    knoepfe->addWidget(neuerKnopf(QStringLiteral("SpeedButton108"), QStringLiteral("ABC U"),
                                  QStringLiteral("Alle unterdrückten Datensätze ABC sortiert anzeigen"), m_personalSeite));
    knoepfe->addWidget(neuerKnopf(QStringLiteral("SpeedButton109"), QStringLiteral("Nr"),
                                  QStringLiteral("Alle nicht unterdrückten nach Personalnummer sortiert anzeigen"),
                                  m_personalSeite));
    knoepfe->addWidget(neuerKnopf(QStringLiteral("SpeedButton182"), QStringLiteral("Nr U"),
                                  QStringLiteral("Alle unterdrückten Datensätze nach Personalnummer anzeigen"),
                                  m_personalSeite));
    knoepfe->addStretch();
    personalLayout->addLayout(knoepfe);
    auto* dbGrid18 = neuesGrid(QStringLiteral("DBGrid18"), m_logik.abcGelesen(), gridspalten::Personalwahl, m_personalSeite);
    personalLayout->addWidget(dbGrid18);
    randlos(dbGrid18);
    // Suppressed employees in red.
    m_grids.back().second->schriftfarbe = rotWennUnterdrueckt;
    // The ELStAM registration state in its colours.
    m_grids.back().second->zellfarben = [](const Tabelle& t, int zeile, int spalte) {
        // The column is looked up by name, so it may move within the table. Other cells return two
        // invalid colours and keep the row's colour.
        if (spalte != t.spalte(QStringLiteral("ELStAMStatus"))) return std::pair<QColor, QColor>{};
        const masterdata::Zellfarben f = masterdata::ElstamStatusFarben(t.wert(zeile, QStringLiteral("ELStAMStatus")));
        return std::pair{f.hintergrund, f.schrift};
    };

    // The grids of the data pages stay hidden here until their page takes them.
    auto* ablage = new QWidget(parent);
    ablage->setObjectName(QStringLiteral("ListenAblage"));
    ablage->hide();
    // From here on `parent` means the hidden store, so the widgets built below with it do not
    // appear in the window. The member function parent() still returns the real parent, which the
    // dialogs use.
    parent = ablage;
    m_firmenUebersicht = new QWidget(parent);
    m_firmenUebersicht->setObjectName(QStringLiteral("PanelFirmenliste"));
    auto* uebersicht = new QVBoxLayout(m_firmenUebersicht);
    uebersicht->setContentsMargins(0, 0, 0, 0);
    // Two rows of buttons: the list is narrow.
    auto* filter = new QGridLayout;
    struct Filterknopf {
        const char* name;
        const char* text;
        const char* hint;
        void (Hauptlisten::*zeige)();
    };
    const Filterknopf filterknoepfe[] = {
        {"SpeedButton249", "ABC", "ABC sortiert anzeigen", &Hauptlisten::ZeigeFirmenABC},
        {"SpeedButton145", "Aktive", "Alle nicht unterdrückten MandantInnen anzeigen",
         &Hauptlisten::ZeigeNichtUnterdrueckteFirmen},
        {"SpeedButton146", "Unterdrückte", "Alle unterdrückten MandantInnen anzeigen",
         &Hauptlisten::ZeigeUnterdrueckteFirmen},
    };
    int platz = 0;
    for (const Filterknopf& k : filterknoepfe) {
        // Captions and hints contain umlauts and must be read as UTF-8; the object names are plain
        // ASCII, for which Latin-1 is enough.
        QToolButton* knopf = neuerKnopf(QLatin1String(k.name), QString::fromUtf8(k.text), QString::fromUtf8(k.hint),
                                        m_firmenUebersicht);
        // The member pointer is copied into the lambda because k refers to a local array that is
        // gone when the constructor ends.
        connect(knopf, &QToolButton::clicked, this, [this, zeige = k.zeige] { (m_logik.*zeige)(); });
        // Two buttons per row: places 0, 1 and 2 go to (0,0), (0,1) and (1,0). "Aktualisieren"
        // then takes place 3, which is (1,1).
        filter->addWidget(knopf, platz / 2, platz % 2);
        ++platz;
    }
    // "Aktualisieren": the company's validities read again.
    QToolButton* aktualisieren = neuerKnopf(QStringLiteral("Label322"), QStringLiteral("Aktualisieren"),
                                            QStringLiteral("Aktualisieren"), m_firmenUebersicht);
    connect(aktualisieren, &QToolButton::clicked, this, [this] { m_logik.M_Aktuallisieren(); });
    filter->addWidget(aktualisieren, platz / 2, platz % 2);
    // Column 2 holds no button and takes the spare width, which keeps the buttons together on the
    // left.
    filter->setColumnStretch(2, 1);
    uebersicht->addLayout(filter);
    // A second view of m_logik.firmen with its own model and columns; DBGrid17 shows the same
    // table, so a reload of the companies reaches both.
    QTableView* dbGrid13 =
        neuesGrid(QStringLiteral("DBGrid13"), m_logik.firmen, gridspalten::Firmenuebersicht, m_firmenUebersicht);
    m_grids.back().second->schriftfarbe = rotWennUnterdrueckt;
    uebersicht->addWidget(dbGrid13, 1);
    auto* statusAendern = new QAction(QStringLiteral("Unterdrückt Status ändern"), dbGrid13);
    statusAendern->setObjectName(QStringLiteral("Unterdrcktndern2"));
    // With this policy Qt builds the popup from the actions added to the grid, so no menu has to
    // be made or opened here.
    dbGrid13->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbGrid13->addAction(statusAendern);
    connect(statusAendern, &QAction::triggered, this, &HauptlistenAnsicht::Unterdrcktndern2Click);
    connect(dbGrid13, &QTableView::clicked, this, [this](const QModelIndex& i) { m_logik.FirmaGewaehlt(i.row()); });
    neuesGrid(QStringLiteral("DBGrid22"), m_logik.mliste, gridspalten::Firmenliste, parent);
    neuesGrid(QStringLiteral("DBGrid23"), m_logik.pliste, gridspalten::Personalliste, parent);
    neuesGrid(QStringLiteral("DBGrid12"), m_logik.kliste, gridspalten::Kassenliste, parent);
    neuesGrid(QStringLiteral("DBGridAbrechnungen"), m_logik.abrechnungen, gridspalten::Abrechnungen, parent);
    neuesGrid(QStringLiteral("DBGridEreignisse"), m_logik.ereignisse, gridspalten::Ereignisse, parent);
    neuesGrid(QStringLiteral("DBGridPersonalLohnarten"), m_logik.lohnarten, gridspalten::PersonalLohnarten, parent);
    neuesGrid(QStringLiteral("DBGridKinder"), m_logik.kinder, gridspalten::Kinder, parent);
    neuesGrid(QStringLiteral("DBGridAnlagen"), m_logik.anlagen, gridspalten::Anlagen, parent);
    neuesGrid(QStringLiteral("DBGridAnlagenMandant"), m_logik.anlagenMandant, gridspalten::Anlagen, parent);
    neuesGrid(QStringLiteral("DBGridProtokoll"), m_logik.protokoll, gridspalten::Protokoll, parent);

    // The clicked row is used directly as the index into the table. This holds only while the view
    // shows the rows in the table's order; a sorting model in between would choose another record.
    connect(dbGrid17, &QTableView::clicked, this, [this](const QModelIndex& i) { m_logik.FirmaGewaehlt(i.row()); });
    connect(dbGrid18, &QTableView::clicked, this, [this](const QModelIndex& i) { m_logik.PersonalGewaehlt(i.row()); });
    // The names must match those given to neuerKnopf above. An unknown one yields null, and its
    // connect would then wire nothing.
    auto knopf = [this](const char* name) { return m_personalSeite->findChild<QToolButton*>(QLatin1String(name)); };
    // Refreshing means choosing the current employee once more, so it takes the same path as a
    // click on that row.
    connect(knopf("SpeedButton298"), &QToolButton::clicked, this, [this] { m_logik.PersonalGewaehlt(m_logik.abc().aktuell); });
    connect(knopf("SpeedButton292"), &QToolButton::clicked, this, [this] { m_logik.ZeigeAllePersonal(); });
    connect(knopf("SpeedButton67"), &QToolButton::clicked, this, [this] { m_logik.ZeigeNichtUnterdruecktABC(); });
    connect(knopf("SpeedButton108"), &QToolButton::clicked, this, [this] { m_logik.ZeigeUnterdruecktABC(); });
    connect(knopf("SpeedButton109"), &QToolButton::clicked, this, [this] { m_logik.ZeigeNichtUnterdrucktPN(); });
    connect(knopf("SpeedButton182"), &QToolButton::clicked, this, [this] { m_logik.ZeigeUnterdruecktPN(); });
    connect(m_firmaSeite->findChild<QToolButton*>(QStringLiteral("BitBtn3")), &QToolButton::clicked, this,
            [this] { m_logik.ZeigeAlleFirmen(); });

    m_suchKnopf = neuerKnopf(QStringLiteral("SpeedButton194"), QStringLiteral("suchen"),
                             QStringLiteral("nach Nachnamen oder Geburtsdatum suchen"), m_personalSeite);
    QHBoxLayout* suchzeile = knopfzeile();
    suchzeile->addWidget(m_suchKnopf);
    suchzeile->addStretch();
    // The search row goes directly above the list: the button rows have index 0 and 1 and the grid
    // 2, so the new row becomes 2 and the grid moves to 3.
    personalLayout->insertLayout(personalLayout->indexOf(dbGrid18), suchzeile);
    connect(m_suchKnopf, &QToolButton::clicked, this, &HauptlistenAnsicht::SpeedButton194Click);

    m_logik.geaendert = [this] { zeigeAn(); };
    // The rest of the employee chooser, read after the start: shown as any reload shows it.
    m_logik.abcNachgeladen = [this, dbGrid18] {
        // Only the employee chooser is reloaded. Running zeigeAn instead would reset every other
        // grid as well, although their tables are not what was read.
        for (std::size_t i = 0; i < m_grids.size(); ++i) {
            if (m_grids[i].first != dbGrid18) continue;
            m_grids[i].second->neuLaden();
            if (m_tabellen[i]->aktuell >= 0) dbGrid18->selectRow(m_tabellen[i]->aktuell);
        }
        // The picker's model is not in m_grids and needs its own reload; it is null until
        // Arbeitnehmerauswaehlen has run once.
        if (m_pickerModell) m_pickerModell->neuLaden();
    };
    // Before the chooser is first shown, and before its columns are measured for
    // it: installed after the grid's own filter, this one sees the event first.
    new BeiEreignis(dbGrid18, {QEvent::Show}, [this] { m_logik.LadeABCNach(); }, this);
}

HauptlistenAnsicht::~HauptlistenAnsicht() {
    // Both callbacks use this object's grids and models. They are emptied before the members are
    // destroyed, so that a late call cannot reach them.
    m_logik.geaendert = nullptr;
    m_logik.abcNachgeladen = nullptr;
}

void HauptlistenAnsicht::Unterdrcktndern2Click() {
    // Without a company there is nothing to switch, and a read-only session must not write.
    if (m_logik.firmen.leer() || m_session.laufzeit.NurLesezugriff) return;
    // The row the popup was opened on, else the current company.
    const QTableView* liste = grid(QStringLiteral("DBGrid13"));
    const int zeile = liste && liste->currentIndex().isValid() ? liste->currentIndex().row() : m_logik.firmen.aktuell;
    const qint64 mandant = m_logik.firmen.wert(zeile, QStringLiteral("Mandanten_Nr")).toLongLong();
    if (const auto r = masterdata::SchalteUnterdrueckt(m_session, mandant); !r) m_session.dialogs().information(r.fehler());
    // Reloaded after a failure too, so the list shows what is stored and not what was attempted.
    m_logik.LadeFirmen();
}

// The view belongs to `parent`, the model to this object. m_grids and m_tabellen must grow
// together: zeigeAn and abcNachgeladen use one index for both. Only the table's address is kept,
// so it must not move.
QTableView* HauptlistenAnsicht::neuesGrid(const QString& name, const Tabelle& tabelle,
                                          std::span<const GridSpalte> spalten, QWidget* parent) {
    auto* grid = new TDBGridPlus(parent);
    grid->setObjectName(name);
    auto* modell = new TabellenModell(tabelle, this);
    ZeigeSpalten(grid, modell, spalten);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grids.emplace_back(grid, modell);
    m_tabellen.push_back(&tabelle);
    return grid;
}

QToolButton* HauptlistenAnsicht::neuerKnopf(const QString& name, const QString& text, const QString& hint,
                                            QWidget* parent) {
    auto* knopf = new QToolButton(parent);
    knopf->setObjectName(name);
    knopf->setText(text);
    knopf->setToolTip(hint);
    return knopf;
}

// Searches by object name and returns null when no grid has it, so callers have to check.
QTableView* HauptlistenAnsicht::grid(const QString& objectName) const {
    for (const auto& [grid, modell] : m_grids)
        if (grid->objectName() == objectName) return grid;
    return nullptr;
}

// The order within the loop matters: the reset in neuLaden drops the selection, so the row is
// selected afterwards. A negative `aktuell` leaves the grid without a mark. selectRow does not
// emit clicked, so marking a row does not choose the record again.
void HauptlistenAnsicht::zeigeAn() {
    if (m_pickerModell) m_pickerModell->neuLaden();
    for (std::size_t i = 0; i < m_grids.size(); ++i) {
        auto [grid, modell] = m_grids[i];
        modell->neuLaden();
        const int aktuell = m_tabellen[i]->aktuell;
        if (aktuell >= 0) grid->selectRow(aktuell);
    }
    if (auto* lohnarten = grid(QStringLiteral("DBGridPersonalLohnarten"))) lohnarten->setEnabled(!m_logik.lohnartenGesperrt);
}

// Reads the list afresh on each call, while the dialog and its model are made once and kept. The
// model uses the same table as DBGrid18, so this reload changes what the chooser in the left panel
// shows too.
void HauptlistenAnsicht::Arbeitnehmerauswaehlen() {
    m_logik.LadeABC(AbcAnzeige::ABC, m_logik.sessionMandant());
    if (!m_picker) {
        m_picker = new TFormPersonalPicker(qobject_cast<QWidget*>(parent()));
        m_picker->setObjectName(QStringLiteral("TFormPersonalPicker"));
        m_pickerModell = new TabellenModell(m_logik.abcGelesen(), this);
        m_picker->setModel(m_pickerModell);
        // The picker reports a personnel number, but PersonalGewaehlt expects a row, so the row is
        // searched for: a number found in the third row calls it with 2. A number not in the table
        // chooses nothing.
        connect(m_picker, &TFormPersonalPicker::personalGewaehlt, this, [this](const QVariant& personalNr) {
            const Tabelle& abc = m_logik.abc();
            for (int i = 0; i < static_cast<int>(abc.zeilen.size()); ++i)
                if (abc.wert(i, QStringLiteral("Personal_Nr")) == personalNr) m_logik.PersonalGewaehlt(i);
        });
    }
    // On the first call LadeABC ran before this model existed, so zeigeAn could not have reloaded
    // it.
    m_pickerModell->neuLaden();
    // show() returns at once; the choice arrives later through the signal.
    m_picker->show();
}

TFormSuchen* HauptlistenAnsicht::suchen() {
    if (!m_suchen) m_suchen = new TFormSuchen(qobject_cast<QWidget*>(parent()));
    return m_suchen;
}

void HauptlistenAnsicht::SpeedButton194Click() {
    TFormSuchen* dialog = suchen();
    // The dialog is kept between searches, so its choice box is shown explicitly each time and
    // does not depend on the state it was left in.
    dialog->Auswahl()->show();
    // exec() waits for the user; any result but mrOk leaves the list as it is.
    if (dialog->exec() != mrOk) return;
    m_logik.SuchePersonal(dialog->Auswahl()->currentText(), dialog->SuchenText()->text());
}

void HauptlistenAnsicht::Start() {
    // Lives until Start returns, early returns included. Inside it a table can already be reloaded
    // while its model still awaits the reset, the case the row check in data() covers.
    const Hauptlisten::Buendel buendel(m_logik);
    // If the companies cannot be loaded, or there are none, no employees are read and nothing is
    // scheduled.
    if (!m_logik.LadeFirmen()) return;
    if (m_logik.firmen.leer()) return;
    // The chooser in the level the shown window puts it in, read once.
    if (const auto level = LeseAustrittArbeitnehmerLevel(m_session.lohn()))
        m_logik.StarteMitFirma(m_logik.firmen.aktuell, static_cast<Anzeigestufe>(*level));
    else
        m_logik.FirmaGewaehlt(m_logik.firmen.aktuell);
    // The chooser's rows the start left, once the main window's first picture
    // is painted (it is hidden there); from the event loop under another parent.
    const auto rest = [ansicht = QPointer(this)] {
        // The call comes later from the event loop, when this object may be gone. The QPointer is
        // then null and nothing happens.
        if (ansicht) ansicht->m_logik.LadeABCNach();
    };
    // The cast gives null for another parent, or for none. The timer with 0 ms then runs the rest
    // as soon as control is back in the event loop.
    if (auto* haupt = dynamic_cast<TForm_Hauptformular_QZ_ZUND*>(parent())) haupt->nachDemErstenBild(rest);
    else QTimer::singleShot(0, this, rest);
}

}  // namespace shell
