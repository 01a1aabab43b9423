#pragma once
// Statements prepared once per connection and kept, run through the native
// SQLite interface: binding and reading a row cost no QSqlRecord, no QSqlField
// and no QVariant per column, which is most of the time of a lookup of a wide
// row through Qt Sql.
//
// Each kept statement belongs to a QSqlQuery of the connection, so that Qt
// finalizes it when the connection closes (the shell closes and opens its
// connections again for the read-only mode). A kept statement found finalized
// is prepared again on the connection as it is then; nothing of a closed
// connection is used afterwards.
//
// Values are bound and columns read exactly as Qt's SQLite driver binds and
// reads them, so that a caller gets the same stored values and the same row
// values through either way.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace db {

class Anweisungen;

// One kept statement while a caller uses it: bind, step, read. When it goes
// the statement is reset and its bindings cleared, so that it holds no lock
// and no value of this use.
class Anweisung {
public:
    Anweisung() = default;
    ~Anweisung();
    Anweisung(Anweisung&& other) noexcept;
    Anweisung& operator=(Anweisung&& other) noexcept;
    Anweisung(const Anweisung&) = delete;
    Anweisung& operator=(const Anweisung&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* stmt() const { return m_stmt; }

    // Binds the value to the placeholder at `index` (0-based, in order of the
    // statement's ? placeholders) as Qt binds it.
    void binde(int index, const QVariant& wert);
    void binde(int index, qint64 wert);
    // Binds the value to the named placeholder (":Name"); a name the
    // statement does not use is ignored.
    void binde(const QString& name, const QVariant& wert);
    // The same with the placeholder as the statement writes it, in UTF-8 (":Name").
    void bindeAnPlatz(const char* platzhalter, const QVariant& wert);
    // The position of the result column `name` (compared without case, as
    // QSqlRecord::indexOf does), or -1.
    int spalte(const QString& name) const;

    // Steps to the next row: true with a row, false at the end or on a failure
    // (then fehler() holds the engine's text).
    bool naechste();
    // Runs a statement that returns no rows; false with fehler() on a failure.
    bool fuehreAus();
    // Rows changed by the last run (for an UPDATE or DELETE).
    int geaendert() const;
    // The rowid of the row the last INSERT of the connection added.
    qint64 letzteId() const;
    const QString& fehler() const { return m_fehler; }

private:
    friend class Anweisungen;
    Anweisung(sqlite3_stmt* stmt, bool* belegt, std::unique_ptr<QSqlQuery> eigene,
              std::vector<std::string>* texte = nullptr);
    void gibFrei();

    sqlite3_stmt* m_stmt = nullptr;
    bool* m_belegt = nullptr;
    // The bytes of the texts bound, by placeholder, kept with the statement
    // until its bindings are cleared (the engine then need not copy them).
    std::vector<std::string>* m_texte = nullptr;
    // A statement of its own for a use while the kept one is in use further up.
    std::unique_ptr<QSqlQuery> m_eigene;
    QString m_fehler;
    bool m_fertig = false;
};

// The kept statements of one connection, by their SQL text. Owned by whoever
// owns the connection (the Session), and dropped before the connection closes.
class Anweisungen {
public:
    explicit Anweisungen(QSqlDatabase database);
    ~Anweisungen();
    Anweisungen(const Anweisungen&) = delete;
    Anweisungen& operator=(const Anweisungen&) = delete;

    // The statement of `sql`, ready to bind; an empty one with *fehler set
    // when it does not prepare (or the connection is not an open SQLite one).
    Anweisung hole(const QString& sql, QString* fehler = nullptr);

    // The same for a text that `bau` builds from `rest`, kept under both: a
    // caller whose text is long and made of a fixed part and `rest` (a row
    // struct's SELECT of every column) neither builds nor hashes the whole
    // text on each use. `bau` must give the same text for the same rest.
    using Textbau = QString (*)(const QString& rest);
    Anweisung hole(Textbau bau, const QString& rest, QString* fehler = nullptr);

    // Drops every kept statement (the next use prepares anew).
    void verwirf();

    friend Anweisungen* AnweisungenVon(const QSqlDatabase& database);

private:
    struct Eintrag {
        QString sql;
        // Before the query: the statement goes first, with the bytes it was bound to.
        std::vector<std::string> texte;
        std::unique_ptr<QSqlQuery> query;
        bool belegt = false;
    };
    struct Kurz {
        Textbau bau;
        QString rest;
        bool operator==(const Kurz&) const = default;
    };
    struct KurzHash {
        std::size_t operator()(const Kurz& k) const {
            return qHash(k.rest, reinterpret_cast<std::size_t>(k.bau));
        }
    };
    // SQL texts are long and share their beginnings: the hash reads the
    // length and at most 32 characters spread over the text, from its end;
    // texts of one hash still compare whole.
    struct TextHash {
        std::size_t operator()(const QString& text) const noexcept;
    };
    std::unique_ptr<QSqlQuery> bereite(const QString& sql, QString* fehler) const;
    Anweisung nimm(Eintrag& eintrag, QString* fehler);

    Eintrag* zuletzt(const QString& sql) const;
    void vergissZuletzt();

    QSqlDatabase m_database;
    std::unordered_map<QString, std::unique_ptr<Eintrag>, TextHash> m_eintraege;
    // The entries of texts handed in lately, by where their characters lie: a
    // caller that passes the same text object (a literal, a text it keeps)
    // finds its statement without hashing or comparing the text. The copy held
    // here keeps the characters where they are; emptied whenever an entry goes.
    struct Zuletzt {
        QString sql;
        Eintrag* eintrag = nullptr;
    };
    static constexpr std::size_t kZuletzt = 64;
    std::unique_ptr<Zuletzt[]> m_zuletzt = std::make_unique<Zuletzt[]>(kZuletzt);
    // By (bau, rest), into m_eintraege; emptied whenever an entry goes.
    std::unordered_map<Kurz, Eintrag*, KurzHash> m_kurz;
};

// The kept statements of the connection that `database` names, while their
// owner (the Session) keeps them; nullptr for a connection without. For code
// that is handed only the connection (the master-data rows), so that it does
// not prepare its statements anew on each call.
Anweisungen* AnweisungenVon(const QSqlDatabase& database);

// One read transaction over several lookups of a connection in autocommit
// mode: the file's shared lock is taken once for all of them instead of once
// per statement (each such take costs a lock, a look for a hot journal and a
// read of the file's change counter), and they all see the same state of the
// file. Does nothing while the connection is in a transaction already. Ends
// when it goes or with ende(), which a caller does before it shows a message,
// so that no lock is held while the user reads it. Only for reading: nothing
// written inside it would be committed before it ends.
class Lesestand {
public:
    explicit Lesestand(Anweisungen& anweisungen);
    ~Lesestand() { ende(); }
    Lesestand(const Lesestand&) = delete;
    Lesestand& operator=(const Lesestand&) = delete;

    bool offen() const { return m_offen; }
    void ende();

private:
    Anweisungen& m_anweisungen;
    bool m_offen = false;
};

// Runs `sql`, a statement that returns no rows, through its kept statement
// with `werte` bound in order to its ? placeholders, as QSqlQuery::addBindValue
// binds them. The rows it changed, or nullopt with the engine's text (as Qt
// words it) in *fehler.
std::optional<int> FuehreAus(Anweisungen& anweisungen, const QString& sql, std::initializer_list<QVariant> werte,
                             QString* fehler = nullptr);

// The value of column `spalte` of the current row exactly as Qt's SQLite
// driver gives it: qint64, double, QString, QByteArray, or a null QString.
QVariant Spaltenwert(sqlite3_stmt* stmt, int spalte);

// The rows of the table of `Zeile` (a generated row struct) that `rest` picks
// ("WHERE … ORDER BY …", with ? for the values), handed to `nimm` in order
// until it returns false. Read by position through a kept statement that names
// every column of the current layout; on a file that lacks one of them (its
// migration has not run) with SELECT * by column name. False with the
// engine's text in *fehler when the statement fails.
// "SELECT <every column of Zeile> FROM <its table> <rest>".
template <class Zeile>
QString AuswahlText(const QString& rest) {
    return QStringLiteral("SELECT ") + QString::fromUtf8(Zeile::kColumns) + QStringLiteral(" FROM ") +
           QLatin1String(Zeile::kTableName) + QLatin1Char(' ') + rest;
}

template <class Zeile, class Nimm>
bool LiesZeilen(Anweisungen& anweisungen, const QSqlDatabase& database, const QString& rest,
                const QVariantList& werte, Nimm&& nimm, QString* fehler = nullptr) {
    QString text;
    if (Anweisung a = anweisungen.hole(&AuswahlText<Zeile>, rest, &text)) {
        for (int i = 0; i < werte.size(); ++i) a.binde(i, werte[i]);
        bool weiter = true;
        bool gelesen = false;
        while (weiter && a.naechste()) {
            gelesen = true;
            weiter = nimm(Zeile::fromStatement(a.stmt()));
        }
        if (a.fehler().isEmpty()) return true;
        text = a.fehler();
        // A failure after rows were handed on is not undone by reading again.
        if (gelesen) {
            if (fehler) *fehler = text;
            return false;
        }
    }
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (query.prepare(QStringLiteral("SELECT * FROM ") + QLatin1String(Zeile::kTableName) + QLatin1Char(' ') + rest)) {
        for (int i = 0; i < werte.size(); ++i) query.bindValue(i, werte[i]);
        if (query.exec()) {
            while (query.next())
                if (!nimm(Zeile::fromRecord(query.record()))) break;
            if (!query.lastError().isValid()) return true;
        }
    }
    if (fehler) *fehler = query.lastError().text();
    return false;
}

}  // namespace db
