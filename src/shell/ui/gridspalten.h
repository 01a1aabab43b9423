#pragma once
// What a grid shows of its rows: one table of columns per grid (field, German
// title, format, width), applied by one helper. Columns the table does not name
// (rowid, keys, the company and employee numbers the list is filtered by) stay
// hidden; the named ones appear in the table's order. Dates show as
// dd.mm.yyyy, amounts with the decimal comma and two places.
//
// The model underneath is not changed: rows and columns keep their indexes, the
// edit role keeps the stored value, and the field name of a column stays
// readable through FeldnameRolle (Feldname()).

#include <QEvent>
#include <QIdentityProxyModel>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

class QTableView;

namespace shell {

enum class SpaltenFormat {
    Text,    // as stored
    Datum,   // dd.mm.yyyy from a date, a date-time or an ISO text; other texts as stored
    Betrag,  // decimal comma, two places, right-aligned
    Zahl,    // right-aligned, as stored
    JaNein,  // "Ja" / "Nein" from a boolean, 1/0 or "true"/"false"; other texts as stored
};

struct GridSpalte {
    const char* feld;    // the field name the query returns (case-insensitive)
    const char* titel;   // UTF-8
    SpaltenFormat format = SpaltenFormat::Text;
    int breite = 0;      // pixels, at least its head's width; 0: as wide as its contents
};

// The header role that gives a column's field name.
inline constexpr int FeldnameRolle = Qt::UserRole + 0x4644;

// The field name of a column: FeldnameRolle where the model has it, else its title.
QString Feldname(const QAbstractItemModel* model, int spalte);

// The text a cell shows for a stored value.
QString SpaltenText(const QVariant& wert, SpaltenFormat format);

// Titles and formats over a model, after a table of columns.
class GridSpaltenModell : public QIdentityProxyModel {
    Q_OBJECT
public:
    GridSpaltenModell(std::span<const GridSpalte> spalten, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The table's entry for a column of the model; null when it names none.
    const GridSpalte* spalte(int section) const;
    void setSourceModel(QAbstractItemModel* quelle) override;

private:
    std::span<const GridSpalte> m_spalten;
    // spalte() of each column, made at the first call after the columns may
    // have changed: every cell a grid measures or paints asks for it.
    mutable std::vector<const GridSpalte*> m_zuordnung;
    mutable bool m_zuordnungGueltig = false;
};

// A source model that counts the changes of its rows and column names. Over
// such a model a grid measures a column again only when the rows changed or
// other rows would be measured (Qt measures up to resizeContentsPrecision rows
// around those in view); else it takes the width it measured before, which is
// the width measuring gives.
class ZeilenStand {
public:
    virtual quint64 zeilenStand() const = 0;

protected:
    ~ZeilenStand() = default;
};

// Runs `aufgabe` at each event of the given types that reaches `widget`,
// before the widget handles it; filters installed earlier see it after.
// Owned by `parent`.
class BeiEreignis : public QObject {
public:
    BeiEreignis(QWidget* widget, std::initializer_list<QEvent::Type> arten, std::function<void()> aufgabe,
                QObject* parent);
    bool eventFilter(QObject*, QEvent* ereignis) override;

private:
    std::vector<QEvent::Type> m_arten;
    std::function<void()> m_aufgabe;
};

// Puts `quelle` into the grid under the table's titles and formats, and keeps
// the columns hidden, ordered and sized after the table whenever the model
// changes its columns (a list that loads its first rows).
void ZeigeSpalten(QTableView* grid, QAbstractItemModel* quelle, std::span<const GridSpalte> spalten);

// The tables of the grids.
namespace gridspalten {
extern const std::span<const GridSpalte> Firmenwahl;         // DBGrid17
extern const std::span<const GridSpalte> Personalwahl;       // DBGrid18
extern const std::span<const GridSpalte> PersonalPicker;     // TFormPersonalPicker
extern const std::span<const GridSpalte> Firmenliste;        // DBGrid22
extern const std::span<const GridSpalte> Firmenuebersicht;   // DBGrid13
extern const std::span<const GridSpalte> Personalliste;      // DBGrid23
extern const std::span<const GridSpalte> Kassenliste;        // DBGrid12
extern const std::span<const GridSpalte> Abrechnungen;       // DBGridAbrechnungen
extern const std::span<const GridSpalte> Ereignisse;         // DBGridEreignisse
extern const std::span<const GridSpalte> PersonalLohnarten;  // DBGridPersonalLohnarten
extern const std::span<const GridSpalte> Kinder;             // DBGridKinder
extern const std::span<const GridSpalte> Anlagen;            // DBGridAnlagen, DBGridAnlagenMandant
extern const std::span<const GridSpalte> Protokoll;          // DBGridProtokoll
extern const std::span<const GridSpalte> Termine;            // CRDBGrid1
extern const std::span<const GridSpalte> Memos;              // DBGrid1 of the memo manager
}  // namespace gridspalten

}  // namespace shell
