#include "masterdata/ui/weiteredaten.h"

#include <algorithm>

#include "masterdata/lohnartenliste.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include "masterdata/lohnartkatalog.h"

namespace masterdata {

namespace {

// The catalogue grid's columns in their order, with the titles the user sees.
const std::vector<std::pair<QString, QString>>& lohnartSpalten() {
    static const std::vector<std::pair<QString, QString>> s = {
        {"Lohnart_Nr", "Lohnart Nr"},           {"Lohnart_Typ", "Lohnart Typ"},
        {"Lohnart_Bezeichnung", "Lohnart Bezeichnung"}, {"Faktor", "Faktor %"},
        {"FiBu_Soll_Haben", "Soll/Haben"},      {"FiBu_Konto", "FiBu Konto"},
        {"FiBu_Gegenkonto", "FiBu Gegenkonto"}, {"BGStunden", "BG Stunden"},
        {"lst_pflicht", "LSt Pflicht"},         {"sv_pflicht", "SV Pflicht"},
        {"lst_pflicht_ag_2", "LSt Pflicht AG 2%"},   {"lst_pflicht_ag_5", "LSt Pflicht AG 5%"},
        {"lst_pflicht_ag_15", "LSt Pflicht AG 15%"}, {"lst_pflicht_ag_20", "LSt Pflicht AG 20%"},
        {"lst_pflicht_ag_25", "LSt Pflicht AG 25%"}, {"lst_pflicht_ag_30", "LSt Pflicht AG 30%"},
    };
    return s;
}

// Shows the listed columns in the listed order with their titles; hides the rest.
void zeigeSpalten(QTableView* grid, QSqlTableModel* modell, const std::vector<std::pair<QString, QString>>& spalten) {
    const QSqlRecord rec = modell->record();
    for (int i = 0; i < rec.count(); ++i) grid->setColumnHidden(i, true);
    int ziel = 0;
    for (const auto& [spalte, titel] : spalten) {
        const int i = rec.indexOf(spalte);
        if (i < 0) continue;
        modell->setHeaderData(i, Qt::Horizontal, titel);
        grid->setColumnHidden(i, false);
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(i), ziel++);
        // No head cut ("LSt Pflicht AG 25%" in the default width).
        grid->setColumnWidth(i, std::max(grid->columnWidth(i), grid->horizontalHeader()->sectionSizeHint(i)));
    }
}

QPushButton* knopf(QBoxLayout* zeile, const char* name, const QString& text, const QString& hinweis = {}) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    if (!hinweis.isEmpty()) b->setToolTip(hinweis);
    zeile->addWidget(b);
    return b;
}

// A navigator on a grid: first, prior, next, last, insert, delete, post, cancel.
struct Navigator {
    QPushButton *erster, *zurueck, *weiter, *letzter, *neu = nullptr, *loeschen = nullptr, *speichern, *abbrechen;
};

Navigator navigator(QBoxLayout* zeile, const QString& praefix, QTableView* grid, QSqlTableModel* modell,
                    bool einfuegenLoeschen) {
    Navigator n;
    auto nm = [&](const char* teil) { return (praefix + QLatin1String(teil)).toLatin1(); };
    n.erster = knopf(zeile, nm("Erster").constData(), QStringLiteral("|<"), QStringLiteral("Erster Datensatz"));
    n.zurueck = knopf(zeile, nm("Zurueck").constData(), QStringLiteral("<"), QStringLiteral("Vorheriger Datensatz"));
    n.weiter = knopf(zeile, nm("Weiter").constData(), QStringLiteral(">"), QStringLiteral("Nächster Datensatz"));
    n.letzter = knopf(zeile, nm("Letzter").constData(), QStringLiteral(">|"), QStringLiteral("Letzter Datensatz"));
    if (einfuegenLoeschen) {
        n.neu = knopf(zeile, nm("Neu").constData(), QStringLiteral("Neu"), QStringLiteral("Datensatz einfügen"));
        n.loeschen = knopf(zeile, nm("Loeschen").constData(), QStringLiteral("Löschen"), QStringLiteral("Datensatz löschen"));
    }
    n.speichern = knopf(zeile, nm("Speichern").constData(), QStringLiteral("Speichern"), QStringLiteral("Änderungen speichern"));
    n.abbrechen = knopf(zeile, nm("Abbrechen").constData(), QStringLiteral("Abbrechen"), QStringLiteral("Änderungen verwerfen"));
    zeile->addStretch(1);
    auto gehe = [grid, modell](int zeile) {
        if (modell->rowCount() == 0) return;
        zeile = std::clamp(zeile, 0, modell->rowCount() - 1);
        const int spalte = std::max(0, grid->currentIndex().column());
        grid->setCurrentIndex(modell->index(zeile, spalte));
    };
    QObject::connect(n.erster, &QPushButton::clicked, grid, [gehe] { gehe(0); });
    QObject::connect(n.zurueck, &QPushButton::clicked, grid, [gehe, grid] { gehe(grid->currentIndex().row() - 1); });
    QObject::connect(n.weiter, &QPushButton::clicked, grid, [gehe, grid] { gehe(grid->currentIndex().row() + 1); });
    QObject::connect(n.letzter, &QPushButton::clicked, grid, [gehe, modell] { gehe(modell->rowCount() - 1); });
    QObject::connect(n.abbrechen, &QPushButton::clicked, grid, [modell] { modell->revertAll(); });
    if (n.neu)
        QObject::connect(n.neu, &QPushButton::clicked, grid, [grid, modell] {
            const int zeile = modell->rowCount();
            modell->insertRow(zeile);
            grid->setCurrentIndex(modell->index(zeile, 0));
            grid->edit(grid->currentIndex());
        });
    return n;
}

QTableView* neuesGrid(const char* name, QSqlTableModel* modell) {
    auto* grid = new QTableView;
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(modell);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QString rechenTitel(const QString& spalte) {
    static const std::map<QString, QString> titel = {
        {"Laufende_Nr", "Lfd. Nr."},           {"Gueltig_Ab", "Gültig ab"},        {"Gueltig_Bis", "Gültig bis"},
        {"PV_Beitrag", "PV Beitrag %"},        {"RV_Beitrag", "RV Beitrag %"},     {"AV_Beitrag", "AV Beitrag %"},
        {"KV_Jahres_BBGEur", "KV Jahres-BBG"}, {"PV_Jahres_BBGEur", "PV Jahres-BBG"},
        {"RV_Jahres_BBGEur", "RV Jahres-BBG"}, {"AV_Jahres_BBGEur", "AV Jahres-BBG"},
    };
    const auto it = titel.find(spalte);
    if (it != titel.end()) return it->second;
    QString t = spalte;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    t.replace(QStringLiteral("BBGEur"), QStringLiteral("BBG EUR"));
    t.replace(QStringLiteral("ae"), QStringLiteral("ä"));
    return t;
}

// Fits the columns of a reference table's grid when its tab is first shown,
// from the rows it held when it was built: a tab not opened costs the start
// nothing. The grid's first resize comes while it is still hidden and before it
// lays out its viewport, so the widths are those fitting at once gives; a change
// of the rows before that fits them first, as building did.
class PasseBeimZeigenAn : public QObject {
public:
    PasseBeimZeigenAn(QTableView* grid, QAbstractItemModel* modell) : QObject(grid), m_grid(grid) {
        grid->installEventFilter(this);
        connect(modell, &QAbstractItemModel::modelAboutToBeReset, this, &PasseBeimZeigenAn::passeAn);
        connect(modell, &QAbstractItemModel::layoutAboutToBeChanged, this, &PasseBeimZeigenAn::passeAn);
        connect(modell, &QAbstractItemModel::rowsAboutToBeInserted, this, &PasseBeimZeigenAn::passeAn);
        connect(modell, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PasseBeimZeigenAn::passeAn);
        connect(modell, &QAbstractItemModel::columnsAboutToBeInserted, this, &PasseBeimZeigenAn::passeAn);
        connect(modell, &QAbstractItemModel::columnsAboutToBeRemoved, this, &PasseBeimZeigenAn::passeAn);
    }
    bool eventFilter(QObject*, QEvent* ereignis) override {
        if (ereignis->type() == QEvent::Resize || ereignis->type() == QEvent::Show) passeAn();
        return false;
    }

private:
    void passeAn() {
        if (m_erledigt) return;
        m_erledigt = true;
        m_grid->removeEventFilter(this);
        m_grid->resizeColumnsToContents();
        deleteLater();
    }
    QTableView* m_grid;
    bool m_erledigt = false;
};

}  // namespace

LohnartModell::LohnartModell(QObject* parent, QSqlDatabase db) : QSqlTableModel(parent, db) {}

qint64 LohnartModell::nummer(int zeile) const {
    return QSqlTableModel::data(index(zeile, fieldIndex(QStringLiteral("Lohnart_Nr")))).toLongLong();
}

QVariant LohnartModell::data(const QModelIndex& i, int role) const {
    if (role == Qt::BackgroundRole || role == Qt::FontRole || role == Qt::ForegroundRole) {
        const bool system = IstHervorgehobeneLohnart(nummer(i.row()));
        if (role == Qt::BackgroundRole && (system || i.column() == fieldIndex(QStringLiteral("BGStunden"))))
            return QColor(Qt::yellow);
        if (system && role == Qt::ForegroundRole) return QColor(Qt::black);
        if (system && role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
    }
    return QSqlTableModel::data(i, role);
}

WeitereDatenSeite::WeitereDatenSeite(session::Session& session, QWidget* seite) : QWidget(seite), m_session(session) {
    setObjectName(QStringLiteral("WeitereDatenSeite"));
    if (seite->layout()) seite->layout()->addWidget(this);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    auto* seiten = new QTabWidget(this);
    seiten->setObjectName(QStringLiteral("PageControlWeitereDaten"));
    haupt->addWidget(seiten);

    // Tab "Lohnarten".
    auto* lohnarten = new QWidget;
    lohnarten->setObjectName(QStringLiteral("TabSheetWeitereDatenLohnarten"));
    seiten->addTab(lohnarten, QStringLiteral("Lohnarten"));
    auto* l = new QVBoxLayout(lohnarten);
    auto* oben = new QHBoxLayout;
    l->addLayout(oben);
    auto* gruppe = new QGroupBox(QStringLiteral("Lohnarten zeigen"));
    gruppe->setObjectName(QStringLiteral("RadioGroupLohnartenZeigen"));
    auto* gl = new QHBoxLayout(gruppe);
    auto* knoepfe = new QButtonGroup(gruppe);
    const char* texte[] = {"Alle Lohnarten", "Ohne Sytemlohnarten", "Nur Systemlohnarten"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(texte[i]));
        r->setObjectName(QStringLiteral("RadioGroupLohnartenZeigen%1").arg(i));
        r->setChecked(i == 0);
        knoepfe->addButton(r, i);
        gl->addWidget(r);
    }
    oben->addWidget(gruppe);
    auto* konten = knopf(oben, "BitBtn7", QStringLiteral("Konten Nr. setzen"),
                         QStringLiteral("Konto aus dem Kontenrahmen in die Lohnart eintragen"));
    auto* drucken = knopf(oben, "ButtonLohnartenDrucken", QStringLiteral("Liste drucken"), QStringLiteral("Liste drucken"));
    connect(drucken, &QPushButton::clicked, this, [this] { Lohnarten2Click(); });
    oben->addStretch(1);

    m_lohnart = new LohnartModell(this, session.lohn());
    m_lohnart->setTable(QStringLiteral("datei_lohnart"));
    m_lohnart->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_lohnart->setSort(0, Qt::AscendingOrder);
    m_grid = neuesGrid("DBGridPlus1", m_lohnart);
    zeigeSpalten(m_grid, m_lohnart, lohnartSpalten());
    m_grid->setColumnWidth(m_lohnart->fieldIndex(QStringLiteral("Lohnart_Typ")), 220);
    m_grid->setColumnWidth(m_lohnart->fieldIndex(QStringLiteral("Lohnart_Bezeichnung")), 240);
    // Read once the columns are set: each column change of a grid with rows
    // measures the titles of its rows again.
    m_lohnart->select();
    while (m_lohnart->canFetchMore()) m_lohnart->fetchMore();
    l->addWidget(m_grid, 1);
    auto* unten = new QHBoxLayout;
    l->addLayout(unten);
    const Navigator n = navigator(unten, QStringLiteral("NavigatorLohnart"), m_grid, m_lohnart, true);
    if (session.laufzeit.NurLesezugriff) {
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (QPushButton* b : {n.neu, n.loeschen, n.speichern, konten}) b->setEnabled(false);
    }
    connect(knoepfe, &QButtonGroup::idClicked, this, &WeitereDatenSeite::RadioGroupLohnartenZeigenClick);
    connect(konten, &QPushButton::clicked, this, &WeitereDatenSeite::BitBtn7Click);
    connect(n.loeschen, &QPushButton::clicked, this, &WeitereDatenSeite::LohnartLoeschen);
    connect(n.speichern, &QPushButton::clicked, this, &WeitereDatenSeite::LohnartSpeichern);

    referenzReiter(seiten, "TabSheet24", "Rechengrößen", QStringLiteral("datei_rechen"), {}, false);
    referenzReiter(seiten, "TabSheet9", "Personengruppen", QStringLiteral("Datei_Personengruppe"),
                   {{"Nummer", "Nummer"}, {"Gruppe", "Gruppe"}}, true);
    referenzReiter(seiten, "TabSheet8", "Abgabegrund", QStringLiteral("Datei_Abgabegrund"),
                   {{"Nummer", "Nummer"}, {"Grund", "Grund"}}, true);
    referenzReiter(seiten, "TabSheet6", "Staatsangehörigkeit", QStringLiteral("Staatsangehoerigkeit"),
                   {{"Staatsangehoerigkeit", "Schlüssel"}, {"Land", "Staatsangehörigkeit"}, {"Bezeichnung", "Land"}},
                   true, QStringLiteral("Staatsangehoerigkeit"));
    referenzReiter(seiten, "TabSheet5", "Kontenrahmen", QStringLiteral("Datei_Kontenrahmen"),
                   {{"FiBu_Konto", "Konto"}, {"Kontobezeichnung", "Kontobezeichnung"},
                    {"FiBu_Soll_Haben", "Soll/Haben"}, {"USt_Satz", "USt. Satz %"}}, true);
    referenzReiter(seiten, "TabSheet14", "Art der Fehlzeit", QStringLiteral("Datei_Fehlzeitart"),
                   {{"Nummer", "Nummer"}, {"Text", "Bezeichnung"}, {"Lohnart_Nr", "auf Lohnart Nr."}}, true);
    referenzReiter(seiten, "TabSheet16", "Zuschläge", QStringLiteral("Datei_Zuschlaege"),
                   {{"was", "Was"}, {"faktor", "Zuschlag %"}, {"von", "Von Uhrzeit"}, {"bis", "Bis Uhrzeit"},
                    {"lohnart_nr", "Lohnart Nr."}, {"bezeichnung", "Bezeichnung"}}, true);

    // The tab shown is drawn highlighted, the others normal.
    auto hervorheben = [seiten](int aktuell) {
        for (int i = 0; i < seiten->count(); ++i)
            seiten->tabBar()->setTabTextColor(i, i == aktuell ? QColor(Qt::darkBlue) : seiten->palette().color(QPalette::WindowText));
    };
    connect(seiten, &QTabWidget::currentChanged, this, hervorheben);
    hervorheben(0);
}

QWidget* WeitereDatenSeite::referenzReiter(QTabWidget* seiten, const char* name, const char* titel, const QString& tabelle,
                                           const std::vector<std::pair<QString, QString>>& spalten, bool einfuegenLoeschen,
                                           const QString& ordnung) {
    auto* reiter = new QWidget;
    reiter->setObjectName(QString::fromLatin1(name));
    seiten->addTab(reiter, QString::fromUtf8(titel));
    auto* l = new QVBoxLayout(reiter);
    auto* modell = new QSqlTableModel(reiter, m_session.lohn());
    modell->setTable(tabelle);
    modell->setEditStrategy(QSqlTableModel::OnManualSubmit);
    if (!ordnung.isEmpty()) modell->setSort(modell->fieldIndex(ordnung), Qt::AscendingOrder);
    auto* grid = neuesGrid((QByteArray("DBGrid") + name).constData(), modell);
    if (spalten.empty()) {
        for (int i = 0; i < modell->columnCount(); ++i)
            modell->setHeaderData(i, Qt::Horizontal, rechenTitel(modell->record().fieldName(i)));
    } else {
        zeigeSpalten(grid, modell, spalten);
    }
    // The rows after the columns (see the catalogue).
    modell->select();
    // Every title readable, whatever the rows hold. A table longer than one
    // read is fitted at once: the grid reads more of it when shown.
    if (modell->canFetchMore())
        grid->resizeColumnsToContents();
    else
        new PasseBeimZeigenAn(grid, modell);
    l->addWidget(grid, 1);
    auto* unten = new QHBoxLayout;
    l->addLayout(unten);
    const Navigator n = navigator(unten, QStringLiteral("Navigator") + QLatin1String(name), grid, modell,
                                  einfuegenLoeschen && !m_session.laufzeit.NurLesezugriff);
    if (m_session.laufzeit.NurLesezugriff) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        n.speichern->setEnabled(false);
    }
    connect(n.speichern, &QPushButton::clicked, reiter, [this, modell] {
        if (!modell->submitAll()) {
            m_session.dialogs().message(core::MessageKind::Error,
                                        QStringLiteral("Konnte den Datensatz nicht eintragen.\n") + modell->lastError().text());
            modell->revertAll();
        }
    });
    if (n.loeschen)
        connect(n.loeschen, &QPushButton::clicked, reiter, [this, grid, modell] {
            const int zeile = grid->currentIndex().row();
            if (zeile < 0) return;
            if (m_session.dialogs().ask(core::MessageKind::Confirmation, QStringLiteral("Datensatz löschen ?"),
                                        {core::Button::Ok, core::Button::Cancel}, core::Button::Cancel) != core::Button::Ok)
                return;
            modell->removeRow(zeile);
            if (!modell->submitAll()) {
                m_session.dialogs().message(core::MessageKind::Error, modell->lastError().text());
                modell->revertAll();
            }
        });
    return reiter;
}

void WeitereDatenSeite::RadioGroupLohnartenZeigenClick(int item) {
    m_lohnart->setFilter(KatalogFilter(item));
    if (!m_lohnart->select()) {
        m_session.dialogs().message(core::MessageKind::Information, QStringLiteral("Konnte Filter nicht setzen !"));
        return;
    }
    while (m_lohnart->canFetchMore()) m_lohnart->fetchMore();
}

void WeitereDatenSeite::LohnartLoeschen() {
    if (m_session.laufzeit.NurLesezugriff) return;
    const int zeile = m_grid->currentIndex().row();
    if (zeile < 0) return;
    const qint64 nr = m_lohnart->nummer(zeile);
    if (IstGeschuetzteLohnart(nr)) {
        m_session.dialogs().message(core::MessageKind::Error, kSystemlohnartNichtLoeschen);
        return;
    }
    if (m_session.dialogs().ask(core::MessageKind::Confirmation, QStringLiteral("Datensatz löschen ?"),
                                {core::Button::Ok, core::Button::Cancel}, core::Button::Cancel) != core::Button::Ok)
        return;
    m_lohnart->revertAll();
    const auto r = LoescheKatalogLohnart(m_session.lohn(), nr);
    if (!r) m_session.dialogs().message(core::MessageKind::Error, r.fehler());
    m_lohnart->select();
}

bool WeitereDatenSeite::LohnartSpeichern() {
    if (m_session.laufzeit.NurLesezugriff) return false;
    if (m_lohnart->submitAll()) return true;
    // TableLohnartPostError: the pending insert or edit is cancelled.
    m_session.dialogs().message(core::MessageKind::Error, kLohnartNichtEingetragen);
    m_lohnart->revertAll();
    return false;
}

void WeitereDatenSeite::BitBtn7Click() {
    const int zeile = m_grid->currentIndex().row();
    if (zeile < 0) return;
    TFormKontenEinfuegen dialog(m_session, m_lohnart->nummer(zeile), this);
    dialog.exec();
    m_lohnart->select();
}

TFormKontenEinfuegen::TFormKontenEinfuegen(session::Session& session, qint64 lohnartNr, QWidget* parent)
    : QDialog(parent), m_session(session), m_lohnartNr(lohnartNr) {
    setObjectName(QStringLiteral("TFormKontenEinfuegen"));
    setWindowTitle(QStringLiteral("Konto auswählen und Nummer einfügen"));
    resize(560, 420);
    auto* l = new QVBoxLayout(this);
    m_konten = new QSqlTableModel(this, session.lohn());
    m_konten->setTable(QStringLiteral("Datei_Kontenrahmen"));
    m_konten->setSort(0, Qt::AscendingOrder);
    m_konten->select();
    m_grid = neuesGrid("DBGridKonten", m_konten);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    zeigeSpalten(m_grid, m_konten, {{"FiBu_Konto", "Konto"}, {"Kontobezeichnung", "Kontobezeichnung"},
                                    {"FiBu_Soll_Haben", "Soll/Haben"}, {"USt_Satz", "USt. Satz %"}});
    l->addWidget(m_grid, 1);
    auto* zeile = new QHBoxLayout;
    l->addLayout(zeile);
    zeile->addStretch(1);
    auto* eintragen = knopf(zeile, "BitBtnEintragen", QStringLiteral("Eintragen"), QStringLiteral("Ausgewählte Kontennummer eintragen"));
    auto* abbruch = knopf(zeile, "BitBtnAbbruch", QStringLiteral("Schließen"), QStringLiteral("Abbruch"));
    connect(eintragen, &QPushButton::clicked, this, &TFormKontenEinfuegen::Eintragen);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormKontenEinfuegen::Eintragen() {
    const int zeile = m_grid->currentIndex().row();
    if (zeile < 0 || m_session.laufzeit.NurLesezugriff) return;
    const qint64 konto = m_konten->data(m_konten->index(zeile, m_konten->fieldIndex(QStringLiteral("FiBu_Konto")))).toLongLong();
    const QString sh = m_konten->data(m_konten->index(zeile, m_konten->fieldIndex(QStringLiteral("FiBu_Soll_Haben")))).toString();
    const auto r = KontoInLohnart(m_session.lohn(), m_lohnartNr, konto, sh.trimmed());
    if (!r) m_session.dialogs().message(core::MessageKind::Error, r.fehler());
}

void WeitereDatenSeite::Lohnarten2Click() {
    platform::report::Report bericht;
    if (const platform::Result r = BereiteLohnartenlisteVor(m_session, bericht); !r.ok()) {
        m_session.dialogs().warning(r.error);
        return;
    }
    const platform::Result r =
        m_session.laufzeit.Vorschau ? bericht.showPreview(m_session.dialogs(), this) : bericht.print({}, this);
    if (!r.ok()) m_session.dialogs().warning(r.error);
}

}  // namespace masterdata
