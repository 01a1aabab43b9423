#include "masterdata/personalzeile.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <map>
#include <optional>

#include <sqlite3.h>

#include "db/anweisungen.h"
#include "db/rowvalue.h"

namespace masterdata {

namespace {

// Column names are ASCII: lower-cased without Qt's case tables, which cost
// more than the lookup they serve on a wide row; anything else as toLower().
QString klein(const QString& s) {
    const char16_t* d = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        if (d[i] >= 0x80) return s.toLower();
        if (d[i] >= u'A' && d[i] <= u'Z') break;
    }
    if (i == n) return s;
    QString k(n, Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(k.data());
    for (qsizetype j = 0; j < n; ++j) {
        const char16_t c = d[j];
        if (c >= 0x80) return s.toLower();
        w[j] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    }
    return k;
}

QVariant gespeichert(const QVariant& wert) {
    switch (wert.typeId()) {
    case QMetaType::QDate:
        return db::row::toVariant(std::optional<QDate>(wert.toDate()));
    case QMetaType::QDateTime:
        return db::row::toVariant(std::optional<QDateTime>(wert.toDateTime()));
    case QMetaType::Bool:
        return wert.toBool() ? 1 : 0;
    default:
        return wert;
    }
}

bool pruefeSpalten(QSqlDatabase db, const QString& tabelle, const QStringList& spalten, QString* fehler) {
    // An import writes the same columns into the same tables row after row:
    // a list found good is not checked again while the table's columns are
    // the same list (the same shared data SpaltenVon keeps).
    struct Geprueft {
        QStringList vorhanden;
        QStringList spalten;
    };
    thread_local std::map<QString, std::vector<Geprueft>> bekannt;
    const QStringList vorhanden = SpaltenVon(db, tabelle);
    std::vector<Geprueft>& listen = bekannt[tabelle];
    for (const Geprueft& g : listen)
        if (g.vorhanden.constData() == vorhanden.constData() && g.vorhanden.size() == vorhanden.size() &&
            g.spalten == spalten)
            return true;
    for (const QString& s : spalten)
        if (!vorhanden.contains(klein(s))) {
            if (fehler) *fehler = QStringLiteral("Unbekannte Spalte %1 in %2").arg(s, tabelle);
            return false;
        }
    // Few lists per table (the insert, an update or two): the memory stays small.
    if (listen.size() >= 16) listen.clear();
    listen.push_back({vorhanden, spalten});
    return true;
}

}  // namespace

PersonalZeile PersonalZeile::aus(const QSqlRecord& record) {
    // As setze() for each field, without the list of changed columns that is
    // cleared at the end anyway (searching it made a wide row quadratic).
    PersonalZeile z;
    z.m_werte.reserve(static_cast<std::size_t>(record.count()));
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        const QVariant v = gespeichert(record.value(i));
        const QString k = klein(name);
        const auto it = z.m_index.constFind(k);
        if (it == z.m_index.cend()) {
            z.m_index.insert(k, z.m_werte.size());
            z.m_werte.push_back({name, v});
        } else {
            z.m_werte[*it].wert = v;
        }
    }
    return z;
}

namespace {

struct Spaltenname {
    QByteArray roh;  // as the statement names it
};

// The names of a statement's columns and the row they make, made once: a
// kept statement reads a wide row again and again. Compared with the
// statement's own names on each use, so that a statement prepared anew
// (another layout) is named anew.
struct Aufbau {
    std::vector<Spaltenname> namen;
    std::vector<QString> eintraege;           // the row's names, a column named twice once
    QHash<QString, std::size_t> index;        // as PersonalZeile::m_index
    std::vector<std::size_t> platz;           // column -> entry
};

const Aufbau& aufbau(sqlite3_stmt* stmt) {
    thread_local std::map<sqlite3_stmt*, Aufbau> bekannt;
    const int anzahl = sqlite3_column_count(stmt);
    // Statements prepared anew get new addresses: the list stays short.
    if (bekannt.size() >= 64 && bekannt.find(stmt) == bekannt.end()) bekannt.clear();
    Aufbau& a = bekannt[stmt];
    bool gleich = static_cast<int>(a.namen.size()) == anzahl;
    for (int i = 0; gleich && i < anzahl; ++i) {
        const char* roh = sqlite3_column_name(stmt, i);
        gleich = roh && a.namen[i].roh == roh;
    }
    if (gleich) return a;
    a = Aufbau();
    for (int i = 0; i < anzahl; ++i) {
        const char* roh = sqlite3_column_name(stmt, i);
        // Named as Qt's driver names the field: without quotes.
        const QString name = QString::fromUtf8(roh).remove(QLatin1Char('"'));
        a.namen.push_back({QByteArray(roh)});
        const QString k = klein(name);
        if (!a.index.contains(k)) {
            a.index.insert(k, a.eintraege.size());
            a.eintraege.push_back(name);
        }
        a.platz.push_back(a.index.value(k));
    }
    return a;
}

}  // namespace

PersonalZeile PersonalZeile::aus(sqlite3_stmt* stmt) {
    // The names and the index are copied from the statement's layout; a
    // column named twice gives its later value, as setze() would.
    PersonalZeile z;
    const Aufbau& a = aufbau(stmt);
    z.m_index = a.index;
    z.m_werte.reserve(a.eintraege.size());
    for (const QString& name : a.eintraege) z.m_werte.push_back({name, QVariant()});
    for (std::size_t i = 0; i < a.platz.size(); ++i)
        z.m_werte[a.platz[i]].wert = gespeichert(db::Spaltenwert(stmt, static_cast<int>(i)));
    return z;
}

bool PersonalZeile::hat(const QString& spalte) const { return m_index.contains(klein(spalte)); }

QVariant PersonalZeile::wert(const QString& spalte) const {
    const auto it = m_index.constFind(klein(spalte));
    return it == m_index.cend() ? QVariant() : m_werte[*it].wert;
}

void PersonalZeile::setze(const QString& spalte, const QVariant& wert) {
    const QString k = klein(spalte);
    const QVariant v = gespeichert(wert);
    const auto it = m_index.constFind(k);
    if (it == m_index.cend()) {
        m_index.insert(k, m_werte.size());
        m_werte.push_back({spalte, v});
    } else {
        m_werte[*it].wert = v;
    }
    if (std::find(m_geaendert.begin(), m_geaendert.end(), k) == m_geaendert.end()) m_geaendert.push_back(k);
}

QString PersonalZeile::text(const QString& spalte) const {
    const QVariant v = wert(spalte);
    return v.isNull() ? QString() : v.toString();
}

bool PersonalZeile::flag(const QString& spalte) const {
    return db::row::readBool(wert(spalte)).value_or(false);
}

qint64 PersonalZeile::zahl(const QString& spalte) const {
    return db::row::readInteger(wert(spalte)).value_or(0);
}

std::optional<QDate> PersonalZeile::datum(const QString& spalte) const {
    const QVariant v = wert(spalte);
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return db::row::readDate(v);
}

core::Decimal PersonalZeile::dezimal(const QString& spalte) const {
    const QVariant v = wert(spalte);
    if (v.isNull()) return core::Decimal();
    if (const auto d = db::row::readDecimal(v, -1)) return *d;
    return core::Decimal::parse(v.toString().trimmed().toStdString()).value_or(core::Decimal());
}

bool PersonalZeile::leer(const QString& spalte) const {
    const QVariant v = wert(spalte);
    return v.isNull() || v.toString().isEmpty();
}

QStringList PersonalZeile::spalten() const {
    QStringList l;
    for (const auto& e : m_werte) l << e.name;
    return l;
}

QVariantList PersonalZeile::werte() const {
    QVariantList l;
    l.reserve(static_cast<qsizetype>(m_werte.size()));
    for (const auto& e : m_werte) l << e.wert;
    return l;
}

QStringList PersonalZeile::geaendert() const {
    QStringList l;
    for (const QString& k : m_geaendert) l << m_werte[m_index.value(k)].name;
    return l;
}

GueltigkeitsSchluessel GueltigkeitsSchluessel::von(const PersonalZeile& zeile) {
    return {zeile.zahl(QStringLiteral("Mandanten_Nr")), zeile.zahl(QStringLiteral("Personal_Nr")),
            zeile.wert(QStringLiteral("DatumZeit"))};
}

QStringList SpaltenVon(QSqlDatabase db, const QString& tabelle) {
    // A table's columns change only with the schema, and SQLite counts every
    // change of it in schema_version: the list is read again when that moved.
    struct Gelesen {
        qint64 schemaVersion = -1;
        QStringList spalten;
    };
    thread_local std::map<QString, Gelesen> bekannt;
    std::optional<qint64> version;
    bool gelesen = false;
    if (db::Anweisungen* gehalten = db::AnweisungenVon(db)) {
        if (db::Anweisung a = gehalten->hole(QStringLiteral("PRAGMA schema_version"))) {
            if (a.naechste()) version = sqlite3_column_int64(a.stmt(), 0);
            gelesen = a.fehler().isEmpty();
        }
    }
    if (!gelesen) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA schema_version")) && q.next()) version = q.value(0).toLongLong();
    }
    const QString schluessel = db.connectionName() + QLatin1Char('\n') + db.databaseName() + QLatin1Char('\n') + klein(tabelle);
    if (version) {
        const auto it = bekannt.find(schluessel);
        if (it != bekannt.end() && it->second.schemaVersion == *version) return it->second.spalten;
    }
    QStringList spalten;
    const QSqlRecord r = db.record(tabelle);
    for (int i = 0; i < r.count(); ++i) spalten << klein(r.fieldName(i));
    if (version) bekannt[schluessel] = {*version, spalten};
    return spalten;
}

namespace {

// Through the connection's kept statement where its session keeps them: a
// SELECT * of a wide table costs more to prepare than to run.
std::optional<std::vector<PersonalZeile>> liesGehalten(QSqlDatabase db, const QString& sql, const QVariantList& werte,
                                                      QString* fehler) {
    db::Anweisungen* gehalten = db::AnweisungenVon(db);
    if (!gehalten) return std::nullopt;
    QString text;
    db::Anweisung a = gehalten->hole(sql, &text);
    if (!a) return std::nullopt;  // Qt's own prepare says why
    for (int i = 0; i < werte.size(); ++i) a.binde(i, werte[i]);
    std::vector<PersonalZeile> zeilen;
    while (a.naechste()) zeilen.push_back(PersonalZeile::aus(a.stmt()));
    if (!a.fehler().isEmpty()) {
        if (fehler) *fehler = a.fehler();
        zeilen.clear();
    }
    return zeilen;
}

std::vector<PersonalZeile> lies(QSqlDatabase db, const QString& sql, const QVariantList& werte, QString* fehler) {
    if (auto gehalten = liesGehalten(db, sql, werte, fehler)) return std::move(*gehalten);
    std::vector<PersonalZeile> zeilen;
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        if (fehler) *fehler = q.lastError().text();
        return zeilen;
    }
    for (const QVariant& w : werte) q.addBindValue(w);
    if (!q.exec()) {
        if (fehler) *fehler = q.lastError().text();
        return zeilen;
    }
    while (q.next()) zeilen.push_back(PersonalZeile::aus(q.record()));
    return zeilen;
}

}  // namespace

std::optional<PersonalZeile> LadeGueltigkeit(QSqlDatabase db, const GueltigkeitsSchluessel& s, QString* fehler) {
    auto zeilen = lies(db,
                       QStringLiteral("SELECT * FROM datei_personal_datum WHERE Mandanten_Nr = ? AND Personal_Nr = ? "
                                      "AND DatumZeit = ?"),
                       {s.Mandanten_Nr, s.Personal_Nr, s.DatumZeit}, fehler);
    if (zeilen.empty()) return std::nullopt;
    return std::move(zeilen.front());
}

std::optional<PersonalZeile> LadePersonal(QSqlDatabase db, qint64 mandant, qint64 personal, QString* fehler) {
    auto zeilen = lies(db, QStringLiteral("SELECT * FROM datei_personal WHERE Mandanten_Nr = ? AND Personal_Nr = ?"),
                       {mandant, personal}, fehler);
    if (zeilen.empty()) return std::nullopt;
    return std::move(zeilen.front());
}

std::optional<PersonalZeile> LadePersonal(QSqlDatabase db, qint64 mandant, qint64 personal,
                                          const QStringList& spalten, QString* fehler) {
    const QString tabelle = QString::fromLatin1(kTabellePersonal);
    if (!pruefeSpalten(db, tabelle, spalten, fehler)) return std::nullopt;
    const QStringList alle = QStringList{QStringLiteral("Mandanten_Nr"), QStringLiteral("Personal_Nr")} + spalten;
    auto zeilen = lies(db,
                       QStringLiteral("SELECT %1 FROM %2 WHERE Mandanten_Nr = ? AND Personal_Nr = ?")
                           .arg(alle.join(u','), tabelle),
                       {mandant, personal}, fehler);
    if (zeilen.empty()) return std::nullopt;
    return std::move(zeilen.front());
}

std::vector<PersonalZeile> LadeGueltigkeiten(QSqlDatabase db, qint64 mandant, qint64 personal, QString* fehler) {
    return lies(db,
                QStringLiteral("SELECT * FROM datei_personal_datum WHERE Mandanten_Nr = ? AND Personal_Nr = ? "
                               "ORDER BY rowid"),
                {mandant, personal}, fehler);
}

std::optional<PersonalZeile> GueltigkeitAm(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& datum) {
    auto zeilen = lies(db,
                       QStringLiteral("SELECT * FROM datei_personal_datum WHERE Mandanten_Nr = ? AND Personal_Nr = ? "
                                      "AND date(Datum) <= date(?) ORDER BY date(Datum) DESC, DatumZeit DESC, "
                                      "rowid DESC LIMIT 1"),
                       {mandant, personal, datum.toString(Qt::ISODate)}, nullptr);
    if (zeilen.empty()) return std::nullopt;
    return std::move(zeilen.front());
}

std::optional<QVariant> ErsterWert(QSqlDatabase db, const QString& sql, const QVariantList& werte,
                                   bool* fehlgeschlagen) {
    if (fehlgeschlagen) *fehlgeschlagen = false;
    if (db::Anweisungen* gehalten = db::AnweisungenVon(db)) {
        if (db::Anweisung a = gehalten->hole(sql)) {
            for (int i = 0; i < werte.size(); ++i) a.binde(i, werte[i]);
            if (a.naechste()) return db::Spaltenwert(a.stmt(), 0);
            if (fehlgeschlagen) *fehlgeschlagen = !a.fehler().isEmpty();
            return std::nullopt;
        }
    }
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    for (const QVariant& w : werte) q.addBindValue(w);
    ok = ok && q.exec();
    if (fehlgeschlagen) *fehlgeschlagen = !ok;
    if (!ok || !q.next()) return std::nullopt;
    return q.value(0);
}

namespace {

// A write through the connection's kept statement: the rows it changed, -1
// with *fehler on a failure, nullopt where the connection keeps none.
std::optional<int> schreibeGehalten(QSqlDatabase db, const QString& sql, const QVariantList& werte, QString* fehler) {
    db::Anweisungen* gehalten = db::AnweisungenVon(db);
    if (!gehalten) return std::nullopt;
    QString text;
    db::Anweisung a = gehalten->hole(sql, &text);
    if (!a) return std::nullopt;
    for (int i = 0; i < werte.size(); ++i) a.binde(i, werte[i]);
    if (!a.fuehreAus()) {
        if (fehler) *fehler = a.fehler();
        return -1;
    }
    return a.geaendert();
}

bool aktualisiere(QSqlDatabase db, const QString& tabelle, PersonalZeile& zeile, const QString& bedingung,
                  const QVariantList& schluessel, QString* fehler) {
    const QStringList spalten = zeile.geaendert();
    if (spalten.isEmpty()) return true;
    if (!pruefeSpalten(db, tabelle, spalten, fehler)) return false;
    QStringList zuweisungen;
    for (const QString& s : spalten) zuweisungen << s + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabelle, zuweisungen.join(u','), bedingung);
    QVariantList werte;
    for (const QString& s : spalten) werte << zeile.wert(s);
    werte << schluessel;
    if (const auto n = schreibeGehalten(db, sql, werte, fehler)) {
        if (*n < 0) return false;
        if (*n != 1) {
            if (fehler) *fehler = QStringLiteral("Der Datensatz wurde nicht gefunden.");
            return false;
        }
        zeile.alsGespeichert();
        return true;
    }
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        if (fehler) *fehler = q.lastError().text();
        return false;
    }
    for (const QString& s : spalten) q.addBindValue(zeile.wert(s));
    for (const QVariant& w : schluessel) q.addBindValue(w);
    if (!q.exec()) {
        if (fehler) *fehler = q.lastError().text();
        return false;
    }
    if (q.numRowsAffected() != 1) {
        if (fehler) *fehler = QStringLiteral("Der Datensatz wurde nicht gefunden.");
        return false;
    }
    zeile.alsGespeichert();
    return true;
}

}  // namespace

bool SpeichereGueltigkeit(QSqlDatabase db, PersonalZeile& zeile, const GueltigkeitsSchluessel& s, QString* fehler) {
    if (zeile.geaendert().contains(QStringLiteral("DatumZeit"), Qt::CaseInsensitive) &&
        zeile.wert(QStringLiteral("DatumZeit")) != s.DatumZeit) {
        if (fehler) *fehler = QStringLiteral("Der Schlüssel einer Gültigkeit kann nicht geändert werden.");
        return false;
    }
    return aktualisiere(db, QString::fromLatin1(kTabelleGueltigkeit), zeile,
                        QStringLiteral("Mandanten_Nr = ? AND Personal_Nr = ? AND DatumZeit = ?"),
                        {s.Mandanten_Nr, s.Personal_Nr, s.DatumZeit}, fehler);
}

bool SpeicherePersonal(QSqlDatabase db, PersonalZeile& zeile, QString* fehler) {
    return aktualisiere(db, QString::fromLatin1(kTabellePersonal), zeile,
                        QStringLiteral("Mandanten_Nr = ? AND Personal_Nr = ?"),
                        {zeile.zahl(QStringLiteral("Mandanten_Nr")), zeile.zahl(QStringLiteral("Personal_Nr"))},
                        fehler);
}

namespace {

// The INSERT of these columns; an import inserts the same columns row after
// row, so the last texts of each table are kept.
QString einfuegeText(const QString& tabelle, const QStringList& spalten) {
    struct Text {
        QStringList spalten;
        QString sql;
    };
    thread_local std::map<QString, std::vector<Text>> bekannt;
    std::vector<Text>& texte = bekannt[tabelle];
    for (const Text& t : texte)
        if (t.spalten == spalten) return t.sql;
    QStringList platzhalter;
    for (qsizetype i = 0; i < spalten.size(); ++i) platzhalter << QStringLiteral("?");
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabelle, spalten.join(u','), platzhalter.join(u','));
    if (texte.size() >= 16) texte.clear();
    texte.push_back({spalten, sql});
    return sql;
}

}  // namespace

bool FuegeEin(QSqlDatabase db, const QString& tabelle, PersonalZeile& zeile, QString* fehler) {
    const QStringList spalten = zeile.spalten();
    if (!pruefeSpalten(db, tabelle, spalten, fehler)) return false;
    const QString sql = einfuegeText(tabelle, spalten);
    const QVariantList werte = zeile.werte();
    if (const auto n = schreibeGehalten(db, sql, werte, fehler)) {
        if (*n < 0) return false;
        zeile.alsGespeichert();
        return true;
    }
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        if (fehler) *fehler = q.lastError().text();
        return false;
    }
    for (const QVariant& w : werte) q.addBindValue(w);
    if (!q.exec()) {
        if (fehler) *fehler = q.lastError().text();
        return false;
    }
    zeile.alsGespeichert();
    return true;
}

}  // namespace masterdata
