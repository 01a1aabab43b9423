#include "shell/ui/gridspalten.h"

#include <QDate>
#include <QDateTime>
#include <QHeaderView>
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
    : QIdentityProxyModel(parent), m_spalten(spalten) {}

const GridSpalte* GridSpaltenModell::spalte(int section) const {
    if (!sourceModel() || section < 0) return nullptr;
    const QString feld = Feldname(sourceModel(), section);
    for (const GridSpalte& s : m_spalten)
        if (feld.compare(QString::fromUtf8(s.feld), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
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

void ZeigeSpalten(QTableView* grid, QAbstractItemModel* quelle, std::span<const GridSpalte> spalten) {
    auto* alt = qobject_cast<GridSpaltenModell*>(grid->model());
    auto* modell = new GridSpaltenModell(spalten, grid);
    modell->setSourceModel(quelle);
    grid->setModel(modell);
    if (alt && alt->parent() == grid) alt->deleteLater();
    grid->horizontalHeader()->setStretchLastSection(true);

    auto ordne = [grid, modell, spalten] {
        if (grid->model() != modell) return;
        QHeaderView* kopf = grid->horizontalHeader();
        const int anzahl = modell->columnCount();
        for (int c = 0; c < anzahl; ++c) grid->setColumnHidden(c, modell->spalte(c) == nullptr);
        int ziel = 0;
        for (const GridSpalte& s : spalten)
            for (int c = 0; c < anzahl; ++c) {
                if (modell->spalte(c) != &s) continue;
                kopf->moveSection(kopf->visualIndex(c), ziel++);
                if (s.breite > 0)
                    grid->setColumnWidth(c, s.breite);
                else
                    grid->resizeColumnToContents(c);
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
// The names first, as the left panel is narrow; the rest beside them.
constexpr GridSpalte personalwahl[] = {
    {"Nachname", "Nachname"},
    {"Vorname", "Vorname"},
    {"Personal_Nr", "Pers.-Nr", F::Zahl},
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
    {"URL", "Dokument"},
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
