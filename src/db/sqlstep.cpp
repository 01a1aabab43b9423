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

bool ImTransaktion(const QSqlDatabase& connection) {
    if (!connection.isValid() || !connection.isOpen() || !connection.driver()) return false;
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    return db && sqlite3_get_autocommit(db) == 0;
}

Transaction::~Transaction() {
    if (m_open) rollback();
}

bool Transaction::begin(QString* error) { return beginWith(QStringLiteral("BEGIN"), error); }

bool Transaction::beginImmediate(QString* error) { return beginWith(QStringLiteral("BEGIN IMMEDIATE"), error); }

bool Transaction::beginWith(const QString& statement, QString* error) {
    QSqlQuery query(m_connection);
    if (ImTransaktion(m_connection)) {
        // Unique per open step, so that nested steps each undo only their own part.
        static std::atomic<quint64> zaehler{0};
        m_savepoint = QStringLiteral("schritt_%1").arg(++zaehler);
        if (!query.exec(QStringLiteral("SAVEPOINT ") + m_savepoint)) {
            if (error) *error = query.lastError().text();
            m_savepoint.clear();
            return false;
        }
        m_open = true;
        return true;
    }
    if (!query.exec(statement)) {
        if (error) *error = query.lastError().text();
        return false;
    }
    m_open = true;
    return true;
}

bool Transaction::commit(QString* error) {
    QSqlQuery query(m_connection);
    if (!query.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint)) {
        // The transaction stays open (for example when another program holds a
        // lock); the destructor or the caller rolls it back.
        if (error) *error = query.lastError().text();
        return false;
    }
    m_open = false;
    return true;
}

void Transaction::rollback() {
    QSqlQuery query(m_connection);
    // Fails only when the engine has already rolled back by itself.
    if (m_savepoint.isEmpty()) {
        query.exec(QStringLiteral("ROLLBACK"));
    } else if (m_open) {
        query.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        query.exec(QStringLiteral("RELEASE ") + m_savepoint);
    }
    m_open = false;
}

Savepoint::Savepoint(const QSqlDatabase& connection, QString name) : m_connection(connection), m_name(std::move(name)) {
    QSqlQuery query(m_connection);
    m_open = query.exec(QStringLiteral("SAVEPOINT ") + m_name);
    if (!m_open) m_error = query.lastError().text();
}

Savepoint::~Savepoint() {
    if (m_open) rollback();
}

bool Savepoint::release(QString* error) {
    QSqlQuery query(m_connection);
    if (!query.exec(QStringLiteral("RELEASE ") + m_name)) {
        if (error) *error = query.lastError().text();
        return false;
    }
    m_open = false;
    return true;
}

void Savepoint::rollback() {
    QSqlQuery query(m_connection);
    query.exec(QStringLiteral("ROLLBACK TO ") + m_name);
    query.exec(QStringLiteral("RELEASE ") + m_name);
    m_open = false;
}

}  // namespace db
