#include "db/sqlstep.h"

#include <sqlite3.h>

#include <QMetaType>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>

namespace db {

QVariant toVariant(const schema::Value& value) {
    switch (value.type) {
    case schema::ValueType::Null: return QVariant(QMetaType(QMetaType::QString));
    case schema::ValueType::Integer: return QVariant(static_cast<qlonglong>(value.integer));
    case schema::ValueType::Text: return QVariant(QString::fromUtf8(value.text));
    }
    return {};
}

QVariantList toVariants(std::span<const schema::Value> values) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const schema::Value& v : values) list << toVariant(v);
    return list;
}

bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error) {
    if (!query.prepare(sql)) {
        if (error) *error = query.lastError().text();
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i) query.bindValue(static_cast<int>(i), values[i]);
    if (!query.exec()) {
        if (error) *error = query.lastError().text();
        return false;
    }
    return true;
}

bool execBound(const QSqlDatabase& connection, const QString& sql, const QVariantList& values, QString* error) {
    QSqlQuery query(connection);
    return execBound(query, sql, values, error);
}

bool hasRow(const QSqlDatabase& connection, const QString& sql, const QVariantList& values, bool* found, QString* error) {
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!execBound(query, sql, values, error)) return false;
    *found = query.next();
    if (query.lastError().isValid()) {
        if (error) *error = query.lastError().text();
        return false;
    }
    return true;
}

namespace {

sqlite3* handleVon(const QSqlDatabase& connection) {
    if (!connection.isValid() || !connection.isOpen() || !connection.driver()) return nullptr;
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// A savepoint statement inside an open transaction, run by the engine
// directly: through Qt each one is prepared as a query of its own, several
// times per payroll. One that fails has changed nothing and runs again
// through Qt, so that the caller gets Qt's words for the failure.
bool savepointAnweisung(const QSqlDatabase& connection, const QString& sql, QString* error) {
    if (sqlite3* db = handleVon(connection); db && sqlite3_get_autocommit(db) == 0 &&
                                              sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) ==
                                                  SQLITE_OK)
        return true;
    QSqlQuery query(connection);
    if (query.exec(sql)) return true;
    if (error) *error = query.lastError().text();
    return false;
}

}  // namespace

bool ImTransaktion(const QSqlDatabase& connection) {
    sqlite3* db = handleVon(connection);
    return db && sqlite3_get_autocommit(db) == 0;
}

qint64 Aenderungen(const QSqlDatabase& connection) {
    sqlite3* db = handleVon(connection);
    return db ? static_cast<qint64>(sqlite3_total_changes64(db)) : 0;
}

Transaction::~Transaction() {
    if (m_open) rollback();
}

bool Transaction::begin(QString* error) { return beginWith(QStringLiteral("BEGIN"), error); }

bool Transaction::beginImmediate(QString* error) { return beginWith(QStringLiteral("BEGIN IMMEDIATE"), error); }

bool Transaction::beginWith(const QString& statement, QString* error) {
    if (ImTransaktion(m_connection)) {
        // Unique per open step, so that nested steps each undo only their own part.
        static std::atomic<quint64> zaehler{0};
        m_savepoint = QStringLiteral("schritt_%1").arg(++zaehler);
        if (!savepointAnweisung(m_connection, QStringLiteral("SAVEPOINT ") + m_savepoint, error)) {
            m_savepoint.clear();
            return false;
        }
        m_open = true;
        return true;
    }
    QSqlQuery query(m_connection);
    if (!query.exec(statement)) {
        if (error) *error = query.lastError().text();
        return false;
    }
    m_open = true;
    return true;
}

bool Transaction::commit(QString* error) {
    if (!m_savepoint.isEmpty()) {
        if (!savepointAnweisung(m_connection, QStringLiteral("RELEASE ") + m_savepoint, error)) return false;
        m_open = false;
        return true;
    }
    QSqlQuery query(m_connection);
    if (!query.exec(QStringLiteral("COMMIT"))) {
        // The transaction stays open (for example when another program holds a
        // lock); the destructor or the caller rolls it back.
        if (error) *error = query.lastError().text();
        return false;
    }
    m_open = false;
    return true;
}

void Transaction::rollback() {
    // Fails only when the engine has already rolled back by itself.
    if (m_savepoint.isEmpty()) {
        QSqlQuery(m_connection).exec(QStringLiteral("ROLLBACK"));
    } else if (m_open) {
        savepointAnweisung(m_connection, QStringLiteral("ROLLBACK TO ") + m_savepoint, nullptr);
        savepointAnweisung(m_connection, QStringLiteral("RELEASE ") + m_savepoint, nullptr);
    }
    m_open = false;
}

Savepoint::Savepoint(const QSqlDatabase& connection, QString name) : m_connection(connection), m_name(std::move(name)) {
    // Outside a transaction the savepoint begins one and its release commits:
    // that stays with Qt, as a commit does.
    m_innen = ImTransaktion(m_connection);
    if (m_innen) {
        m_open = savepointAnweisung(m_connection, QStringLiteral("SAVEPOINT ") + m_name, &m_error);
        return;
    }
    QSqlQuery query(m_connection);
    m_open = query.exec(QStringLiteral("SAVEPOINT ") + m_name);
    if (!m_open) m_error = query.lastError().text();
}

Savepoint::~Savepoint() {
    if (m_open) rollback();
}

bool Savepoint::release(QString* error) {
    if (m_innen) {
        if (!savepointAnweisung(m_connection, QStringLiteral("RELEASE ") + m_name, error)) return false;
        m_open = false;
        return true;
    }
    QSqlQuery query(m_connection);
    if (!query.exec(QStringLiteral("RELEASE ") + m_name)) {
        if (error) *error = query.lastError().text();
        return false;
    }
    m_open = false;
    return true;
}

void Savepoint::rollback() {
    if (m_innen) {
        savepointAnweisung(m_connection, QStringLiteral("ROLLBACK TO ") + m_name, nullptr);
        savepointAnweisung(m_connection, QStringLiteral("RELEASE ") + m_name, nullptr);
    } else {
        QSqlQuery query(m_connection);
        query.exec(QStringLiteral("ROLLBACK TO ") + m_name);
        query.exec(QStringLiteral("RELEASE ") + m_name);
    }
    m_open = false;
}

}  // namespace db
