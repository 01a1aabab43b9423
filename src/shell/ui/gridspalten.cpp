#include "shell/ui/gridspalten.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTableView>

#include "core/dates.h"
#include "core/decimal.h"

namespace shell {

namespace {

using F = SpaltenFormat;

QString betragText(const QVariant& wert) {
    std::optional<core::Decimal> betrag;
    switch (wert.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            betrag = core::Decimal::fromDouble(wert.toDouble(), 2, core::RoundingMode::HalfUp);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            betrag = core::Decimal(wert.toLongLong());
            break;
        default: {
            const QString text = wert.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
            betrag = core::Decimal::parse(text.toStdString());
        }
    }
    if (!betrag) return wert.toString();
    return QString::fromStdString(betrag->setScale(2, core::RoundingMode::HalfUp).toString(','));
}

QString datumText(const QVariant& wert) {
    if (wert.metaType().id() == QMetaType::QDate) return core::DatumText(wert.toDate());
    if (wert.metaType().id() == QMetaType::QDateTime) return core::DatumText(wert.toDateTime().date());
    const QString text = wert.toString().trimmed();
    // SQLite hands DATE columns back as the text stored: ISO from our writers.
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-')) {
        const QDate datum = QDate::fromString(text.left(10), Qt::ISODate);
        if (datum.isValid()) return core::DatumText(datum);
    }
    return text;
}

QString jaNeinText(const QVariant& wert) {
    switch (wert.metaType().id()) {
        case QMetaType::Bool: return wert.toBool() ? QStringLiteral("Ja") : QStringLiteral("Nein");
        case QMetaType::Int:
        case QMetaType::LongLong: return wert.toLongLong() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
        default: break;
    }
    const QString text = wert.toString().trimmed();
    if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Ja");
    if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Nein");
    return text;
}

}  // namespace

QString Feldname(const QAbstractItemModel* model, int spalte) {
    if (!model) return {};
    const QVariant name = model->headerData(spalte, Qt::Horizontal, FeldnameRolle);
    if (name.isValid()) return name.toString();
    return model->headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString SpaltenText(const QVariant& wert, SpaltenFormat format) {
    if (!wert.isValid() || wert.isNull()) return {};
    switch (format) {
        case F::Datum: return datumText(wert);
        case F::Betrag: return betragText(wert);
        case F::JaNein: return jaNeinText(wert);
        case F::Text:
        case F::Zahl: break;
    }
    return wert.toString();
}

GridSpaltenModell::GridSpaltenModell(std::span<const GridSpalte> spalten, QObject* parent)
    : QIdentityProxyModel(parent), m_spalten(spalten) {
    // Connected before any view: the views' own handlers already see the new columns.
    const auto vergiss = [this] { m_zuordnungGueltig = false; };
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, vergiss);
    connect(this, &QAbstractItemModel::modelReset, this, vergiss);
    connect(this, &QAbstractItemModel::headerDataChanged, this, vergiss);
    connect(this, &QAbstractItemModel::columnsInserted, this, vergiss);
    connect(this, &QAbstractItemModel::columnsRemoved, this, vergiss);
    connect(this, &QAbstractItemModel::columnsMoved, this, vergiss);
    connect(this, &QAbstractItemModel::layoutChanged, this, vergiss);
}

void GridSpaltenModell::setSourceModel(QAbstractItemModel* quelle) {
    m_zuordnungGueltig = false;
    QIdentityProxyModel::setSourceModel(quelle);
    m_zuordnungGueltig = false;
}

const GridSpalte* GridSpaltenModell::spalte(int section) const {
    if (!sourceModel() || section < 0) return nullptr;
    if (!m_zuordnungGueltig) {
        const int anzahl = sourceModel()->columnCount();
        m_zuordnung.assign(static_cast<std::size_t>(std::max(anzahl, 0)), nullptr);
        for (int c = 0; c < anzahl; ++c) {
            const QString feld = Feldname(sourceModel(), c);
            for (const GridSpalte& s : m_spalten)
                if (feld.compare(QString::fromUtf8(s.feld), Qt::CaseInsensitive) == 0) {
                    m_zuordnung[static_cast<std::size_t>(c)] = &s;
                    break;
                }
        }
        m_zuordnungGueltig = true;
    }
    if (section >= static_cast<int>(m_zuordnung.size())) return nullptr;
    return m_zuordnung[static_cast<std::size_t>(section)];
}

QVariant GridSpaltenModell::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole) return QIdentityProxyModel::data(index, role);
    const GridSpalte* s = spalte(index.column());
    if (!s) return QIdentityProxyModel::data(index, role);
    const bool rechts = s->format == F::Betrag || s->format == F::Zahl;
    if (role == Qt::TextAlignmentRole)
        return rechts ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QIdentityProxyModel::data(index, role);
    const QVariant wert = QIdentityProxyModel::data(index, Qt::DisplayRole);
    // Pictures and memo bytes are the grid's to draw.
    if (s->format == F::Text && wert.metaType().id() != QMetaType::QString) return wert;
    return SpaltenText(wert, s->format);
}

QVariant GridSpaltenModell::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == FeldnameRolle) return Feldname(sourceModel(), section);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        if (const GridSpalte* s = spalte(section)) return QString::fromUtf8(s->titel);
    return QIdentityProxyModel::headerData(section, orientation, role);
}

namespace {

// What decides the content width QTableView::sizeHintForColumn gives, but the
// rows' values: which rows it measures and how it draws them.
struct Messlage {
    quint64 stand = 0;
    int von = 0, bis = 0, zeilen = 0;  // measured rows; von > 0: the rows around those in view
    int genauigkeit = 0;
    QFont schrift;
    const QStyle* stil = nullptr;
    const QAbstractItemDelegate* delegat = nullptr;
    QLocale gebiet;
    QSize symbole;
    bool umbruch = false, gitter = false;
    Qt::TextElideMode kuerzung = Qt::ElideRight;
    Qt::LayoutDirection richtung = Qt::LeftToRight;

    bool operator==(const Messlage& o) const {
        return stand == o.stand && von == o.von && bis == o.bis && zeilen == o.zeilen &&
               genauigkeit == o.genauigkeit && schrift == o.schrift &&
               stil == o.stil && delegat == o.delegat && gebiet == o.gebiet && symbole == o.symbole &&
               umbruch == o.umbruch && gitter == o.gitter && kuerzung == o.kuerzung && richtung == o.richtung;
    }
};

// As sizeHintForColumn chooses its rows (Qt 6): from the first row in view to
// the last, or to the last row while the grid is hidden; then, up to the
// precision, the rows around them. From the first row that is always rows 0
// to precision - 1. Null while rows are hidden.
std::optional<Messlage> messlage(const QTableView* grid, int spalte, quint64 stand) {
    const QHeaderView* zeilenkopf = grid->verticalHeader();
    if (zeilenkopf->sectionsHidden()) return std::nullopt;
    const int zeilen = grid->model()->rowCount(grid->rootIndex());
    const int genauigkeit = grid->horizontalHeader()->resizeContentsPrecision();
    Messlage m;
    m.stand = stand;
    m.zeilen = zeilen;
    m.genauigkeit = genauigkeit;
    m.von = std::max(0, zeilenkopf->visualIndexAt(0));
    m.bis = zeilenkopf->visualIndexAt(grid->viewport()->height());
    if (!grid->isVisible() || m.bis == -1) m.bis = zeilen - 1;
    if (m.von == 0) m.bis = genauigkeit > 0 ? std::min(zeilen, genauigkeit) - 1 : m.bis;
    m.schrift = grid->font();
    m.stil = grid->style();
    m.delegat = grid->itemDelegateForColumn(spalte) ? grid->itemDelegateForColumn(spalte) : grid->itemDelegate();
    m.gebiet = grid->locale();
    m.symbole = grid->iconSize();
    m.umbruch = grid->wordWrap();
    m.gitter = grid->showGrid();
    m.kuerzung = grid->textElideMode();
    m.richtung = grid->layoutDirection();
    return m;
}

}  // namespace

BeiEreignis::BeiEreignis(QWidget* widget, std::initializer_list<QEvent::Type> arten, std::function<void()> aufgabe,
                         QObject* parent)
    : QObject(parent), m_arten(arten), m_aufgabe(std::move(aufgabe)) {
    widget->installEventFilter(this);
}

bool BeiEreignis::eventFilter(QObject*, QEvent* ereignis) {
    if (std::find(m_arten.begin(), m_arten.end(), ereignis->type()) != m_arten.end()) m_aufgabe();
    return false;
}

void ZeigeSpalten(QTableView* grid, QAbstractItemModel* quelle, std::span<const GridSpalte> spalten) {
    auto* alt = qobject_cast<GridSpaltenModell*>(grid->model());
    auto* modell = new GridSpaltenModell(spalten, grid);
    modell->setSourceModel(quelle);
    grid->setModel(modell);
    if (alt && alt->parent() == grid) alt->deleteLater();
    grid->horizontalHeader()->setStretchLastSection(true);

    struct Breiten {
        // The content widths measured last, by column, with what they were measured under.
        std::map<int, std::pair<Messlage, int>> gemessen;
        // Columns of a hidden grid, measured when it is shown: from its first
        // row Qt measures the same rows hidden and shown, so the widths are those
        // measuring at once gives (a hidden list of thousands of employees costs
        // the start no time).
        std::set<int> offen;
    };
    auto breiten = std::make_shared<Breiten>();
    const ZeilenStand* stand = dynamic_cast<const ZeilenStand*>(quelle);
    // resizeColumnToContents, with the content width taken over when nothing it depends on changed.
    auto passeAn = [grid, breiten, stand](int c, bool aufschiebbar) {
        breiten->offen.erase(c);
        const auto lage = stand ? messlage(grid, c, stand->zeilenStand()) : std::nullopt;
        if (!lage) {
            breiten->gemessen.erase(c);
            grid->resizeColumnToContents(c);
            return;
        }
        QHeaderView* kopf = grid->horizontalHeader();
        const auto da = breiten->gemessen.find(c);
        if (da == breiten->gemessen.end() || !(da->second.first == *lage)) {
            if (aufschiebbar && !grid->isVisible() && lage->von == 0 && lage->genauigkeit > 0) {
                breiten->offen.insert(c);
                return;
            }
            breiten->gemessen[c] = {*lage, static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c)};
        }
        kopf->resizeSection(c, std::max(breiten->gemessen[c].second, kopf->sectionSizeHint(c)));
    };
    // When the grid is about to be shown: at its first resize, which comes
    // while it is still hidden and before it lays out its viewport, else at the
    // show event, before the grid scrolls to its current row.
    new BeiEreignis(
        grid, {QEvent::Resize, QEvent::Show},
        [grid, modell, breiten, passeAn] {
            if (grid->model() != modell) return;
            const std::set<int> offen = std::exchange(breiten->offen, {});
            for (int c : offen) passeAn(c, false);
        },
        modell);

    auto ordne = [grid, modell, spalten, passeAn, breiten] {
        if (grid->model() != modell) return;
        breiten->offen.clear();
        QHeaderView* kopf = grid->horizontalHeader();
        const int anzahl = modell->columnCount();
        for (int c = 0; c < anzahl; ++c) grid->setColumnHidden(c, modell->spalte(c) == nullptr);
        int ziel = 0;
        for (const GridSpalte& s : spalten)
            for (int c = 0; c < anzahl; ++c) {
                if (modell->spalte(c) != &s) continue;
                kopf->moveSection(kopf->visualIndex(c), ziel++);
                if (s.breite > 0)
                    grid->setColumnWidth(c, std::max(s.breite, kopf->sectionSizeHint(c)));
                else
                    passeAn(c, true);
                break;
            }
    };
    QObject::connect(modell, &QAbstractItemModel::modelReset, grid, ordne);
    QObject::connect(modell, &QAbstractItemModel::columnsInserted, grid, ordne);
    QObject::connect(modell, &QAbstractItemModel::columnsRemoved, grid, ordne);
    QObject::connect(modell, &QAbstractItemModel::headerDataChanged, grid, ordne);
    ordne();
}

namespace gridspalten {
namespace {

constexpr GridSpalte firmenwahl[] = {
    {"Mandanten_Nr", "Nr.", F::Zahl, 40},
    {"Firmen_Name1", "Firma"},
    {"Firmen_PLZ", "PLZ"},
    {"Firmen_Ort", "Ort"},
};
// The names first, as the left panel is narrow; the rest beside them. The first
// three not as wide as their contents: the panel gives them its width.
constexpr GridSpalte personalwahl[] = {
    {"Nachname", "Nachname", F::Text, 60},
    {"Vorname", "Vorname", F::Text, 60},
    {"Personal_Nr", "Nr.", F::Zahl, 60},
    {"ELStAMStatus", "ELStAM"},
    {"Geburtsdatum", "Geb.datum", F::Datum},
    {"unterdrueckt", "Unterdrückt", F::JaNein},
    {"Mandanten_Nr", "Mand.-Nr.", F::Zahl},
};
constexpr GridSpalte personalPicker[] = {
    {"Personal_Nr", "Pers.-Nr", F::Zahl}, {"Nachname", "Nachname"}, {"Vorname", "Vorname"},
    {"PLZ", "PLZ"},                        {"Ort", "Ort"},
};
constexpr GridSpalte firmenuebersicht[] = {
    {"Mandanten_Nr", "Nr.", F::Zahl, 40},
    {"Firmen_Name1", "Name"},
};
constexpr GridSpalte firmenliste[] = {
    {"Datum", "Gültig ab", F::Datum},
    {"Firmen_Name1", "Name"},
    {"Firmen_PLZ", "PLZ"},
    {"Firmen_Ort", "Ort"},
};
constexpr GridSpalte personalliste[] = {
    {"Datum", "Gültig ab", F::Datum},
    {"Personal_Nr", "Pers.-Nr", F::Zahl},
    {"Nachname", "Nachname"},
    {"Vorname", "Vorname"},
};
constexpr GridSpalte kassenliste[] = {
    {"DATUM", "Gültig ab", F::Datum}, {"Betriebsnummer", "Betriebsnummer"}, {"Krankenkassen_Name1", "Name"},
    {"PLZ", "PLZ"},                   {"Ort", "Ort"},
};
constexpr GridSpalte abrechnungen[] = {
    {"Abrechnungs_Nr", "Abr.-Nr.", F::Zahl},
    {"Abrechnungs_Monat", "Monat", F::Zahl},
    {"Abrechnungs_Jahr", "Jahr", F::Zahl},
    {"AbTyp", "Art"},
    {"Abrechnungs_Zeitraum_Von", "Zeitraum von", F::Datum},
    {"Abrechnungs_Zeitraum_Bis", "Zeitraum bis", F::Datum},
    {"abGesperrt", "Sperre"},
    {"Datum", "Erstellt am", F::Datum},
    {"Abrechnungstext", "Text"},
};
constexpr GridSpalte ereignisse[] = {
    {"Monat", "Monat", F::Zahl},
    {"Jahr", "Jahr", F::Zahl},
    {"Datum", "Eingetragen am", F::Datum},
    {"Was_A", "Ereignis"},
    {"Was_B", "Detail"},
    {"Status", "Status"},
    {"ZumDatum", "Zum Datum", F::Datum},
    {"Krankenkassen_Nr", "Kassen-Nr.", F::Zahl},
};
constexpr GridSpalte personalLohnarten[] = {
    {"Lohnart_Nr", "Lohnart Nr", F::Zahl},
    {"Lohnart_Bezeichnung", "Lohnartbezeichnung"},
    {"Stunden_Tage_Stueck", "Std./Tage/Stk./km", F::Betrag},
    {"masseinheit", "Maßeinheit"},
    {"Faktor", "%", F::Betrag},
    {"LohnsatzEur", "Lohnsatz Euro", F::Betrag},
    {"internebemerkung", "Interne Bemerkung"},
    {"url", "Datei zur Bemerkung"},
};
constexpr GridSpalte kinder[] = {
    {"Datum", "Geburtsdatum", F::Datum},
    {"Bezeichnung", "Name"},
    {"URL", "Anlage, z.B. Nachweis (Optional), Drag+Drop"},
};
constexpr GridSpalte anlagen[] = {
    {"Datum", "Datum", F::Datum},
    {"Bezeichnung", "Bezeichnung"},
    {"URL", "Datei"},
};
constexpr GridSpalte protokoll[] = {
    {"Datum", "Datum", F::Datum},
    {"Personal_Nr", "Pers.-Nr", F::Zahl},
    {"Bezeichnung", "Bezeichnung"},
    {"URL", "Datei"},
};
constexpr GridSpalte termine[] = {
    {"Bezeichnung", "Bezeichnung"}, {"Datum", "Datum", F::Datum}, {"Erledigt", "Erledigt"},
    {"Typ", "Typ"},                 {"Jahr", "Jahr", F::Zahl},
};
constexpr GridSpalte memos[] = {
    {"Bezeichnung", "Bezeichnung", F::Text, 250},
    {"Memo", "Memo"},
    {"Datum", "Datum", F::Datum},
};

}  // namespace

const std::span<const GridSpalte> Firmenwahl = firmenwahl;
const std::span<const GridSpalte> Personalwahl = personalwahl;
const std::span<const GridSpalte> PersonalPicker = personalPicker;
const std::span<const GridSpalte> Firmenliste = firmenliste;
const std::span<const GridSpalte> Firmenuebersicht = firmenuebersicht;
const std::span<const GridSpalte> Personalliste = personalliste;
const std::span<const GridSpalte> Kassenliste = kassenliste;
const std::span<const GridSpalte> Abrechnungen = abrechnungen;
const std::span<const GridSpalte> Ereignisse = ereignisse;
const std::span<const GridSpalte> PersonalLohnarten = personalLohnarten;
const std::span<const GridSpalte> Kinder = kinder;
const std::span<const GridSpalte> Anlagen = anlagen;
const std::span<const GridSpalte> Protokoll = protokoll;
const std::span<const GridSpalte> Termine = termine;
const std::span<const GridSpalte> Memos = memos;

}  // namespace gridspalten

}  // namespace shell
