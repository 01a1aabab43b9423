#pragma once
// One row of an employee table (the dated validity datei_personal_datum or the
// undated datei_personal) as the pages and the rules edit it: the values by
// column name, compared without regard to case as the database does. A row
// knows the key it was read with and which columns were changed since, so that
// saving writes exactly those columns into exactly that row.
//
// Keys are exact: a validity is found by company, employee and DatumZeit as
// stored (the primary key), never by a prefix of a key text.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

#include "core/decimal.h"

namespace masterdata {

inline constexpr char kTabelleGueltigkeit[] = "datei_personal_datum";
inline constexpr char kTabellePersonal[] = "datei_personal";

class PersonalZeile;
}  // namespace masterdata
struct sqlite3_stmt;
namespace masterdata {

class PersonalZeile {
public:
    PersonalZeile() = default;
    // The columns and values of a record read with SELECT *; nothing counts as changed.
    static PersonalZeile aus(const QSqlRecord& record);
    // The same from the current row of a statement, named and valued as Qt's driver gives them.
    static PersonalZeile aus(sqlite3_stmt* stmt);

    bool hat(const QString& spalte) const;
    QVariant wert(const QString& spalte) const;
    // Sets a value; a QDate is stored as "yyyy-MM-dd", a QDateTime as
    // "yyyy-MM-dd HH:mm:ss.zzz", a bool as 0/1, as the other writers do.
    void setze(const QString& spalte, const QVariant& wert);

    QString text(const QString& spalte) const;  // NULL reads as ""
    bool flag(const QString& spalte) const;     // NULL reads as false
    qint64 zahl(const QString& spalte) const;   // NULL or no number reads as 0
    std::optional<QDate> datum(const QString& spalte) const;
    // An amount or rate exactly as stored (a decimal comma is read too); NULL or no number reads as 0.
    core::Decimal dezimal(const QString& spalte) const;
    bool leer(const QString& spalte) const;  // NULL or the empty text

    // Column names in the order they were first set or read.
    QStringList spalten() const;
    // The values in the same order.
    QVariantList werte() const;
    QStringList geaendert() const;
    void alsGespeichert() { m_geaendert.clear(); }

private:
    struct Eintrag {
        QString name;
        QVariant wert;
    };
    std::vector<Eintrag> m_werte;
    // lower-case name -> position; shared between the rows a kept statement
    // reads until one gets a column of its own
    QHash<QString, std::size_t> m_index;
    std::vector<QString> m_geaendert;        // lower-case names
};

// The exact key of a validity as stored.
struct GueltigkeitsSchluessel {
    qint64 Mandanten_Nr = 0;
    qint64 Personal_Nr = 0;
    QVariant DatumZeit;  // the stored value, compared as stored

    static GueltigkeitsSchluessel von(const PersonalZeile& zeile);
};

// The validity with exactly this key; nullopt when none (or the read fails;
// `fehler` then receives the driver's text).
std::optional<PersonalZeile> LadeGueltigkeit(QSqlDatabase db, const GueltigkeitsSchluessel& schluessel,
                                             QString* fehler = nullptr);
// The undated row of the employee.
std::optional<PersonalZeile> LadePersonal(QSqlDatabase db, qint64 mandant, qint64 personal, QString* fehler = nullptr);
// The same with only the keys and these columns, for a caller that needs no
// more of the wide row; a column the table does not have is refused by name.
std::optional<PersonalZeile> LadePersonal(QSqlDatabase db, qint64 mandant, qint64 personal,
                                          const QStringList& spalten, QString* fehler = nullptr);
// All validities of an employee in the order they were created (rowid).
std::vector<PersonalZeile> LadeGueltigkeiten(QSqlDatabase db, qint64 mandant, qint64 personal,
                                             QString* fehler = nullptr);
// The validity in force at a date: the latest Datum not after it, of equal
// dates the one saved last.
std::optional<PersonalZeile> GueltigkeitAm(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& datum);

// Writes the changed columns of the row into the row of its table with the
// same key (for the validity: the key it was read with; change of DatumZeit
// itself is not allowed). Every column name is checked against the table
// before it goes into the statement. False with the driver's text on failure.
bool SpeichereGueltigkeit(QSqlDatabase db, PersonalZeile& zeile, const GueltigkeitsSchluessel& schluessel,
                          QString* fehler);
bool SpeicherePersonal(QSqlDatabase db, PersonalZeile& zeile, QString* fehler);
// Inserts the row with every column set; false with the driver's text.
bool FuegeEin(QSqlDatabase db, const QString& tabelle, PersonalZeile& zeile, QString* fehler);

// The columns of a table of lohndatenbank (PRAGMA table_info), lower case.
QStringList SpaltenVon(QSqlDatabase db, const QString& tabelle);

// The first column of the first row through the connection's kept statement
// where its session keeps them (values as Qt's driver reads them), else
// through QSqlQuery: for lookups made once per employee of an import. Nullopt
// when there is no row or the statement failed (then *fehlgeschlagen is set).
std::optional<QVariant> ErsterWert(QSqlDatabase db, const QString& sql, const QVariantList& werte,
                                   bool* fehlgeschlagen = nullptr);

}  // namespace masterdata
