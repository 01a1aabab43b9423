#include "db/upgrades.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/paths.h"
#include "db/migration.h"
#include "db/schema.h"
#include "db/sqlstep.h"

namespace db {

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
    QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(section + QLatin1Char('/') + key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

namespace {

bool isNumberedCorrection(const QString& abTyp) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+\\. Abrechnung$"));
    return pattern.match(abTyp).hasMatch();
}

}  // namespace

bool SetzeOrgAbrechnungsNr(const QSqlDatabase& lohn, core::ActionLog& log) {
    QString error;
    bool numbered = false;
    if (!hasRow(lohn, QStringLiteral("SELECT org_abrechnungs_nr FROM datei_abrechnung WHERE org_abrechnungs_nr IS NOT NULL LIMIT 1"),
                {}, &numbered, &error)) {
        log.add(QStringLiteral("Fehler: Korrekturabrechnungen konnten nicht nummeriert werden: ") + error);
        return false;
    }
    if (numbered) return true;

    struct Payroll {
        qint64 nr;
        QString abTyp;
    };
    // Payrolls of one company, employee, year and month.
    QMap<std::tuple<qint64, qint64, qint64, qint64>, QList<Payroll>> periods;
    {
        QSqlQuery query(lohn);
        query.setForwardOnly(true);
        if (!execBound(query,
                       QStringLiteral("SELECT Abrechnungs_Nr, AbTyp, Abrechnungs_Jahr, Abrechnungs_Monat, Mandanten_Nr, "
                                      "Personal_Nr FROM datei_abrechnung WHERE (AbTyp <> 'Abrechnung') AND "
                                      "(Abrechnungs_Jahr > 2005)"),
                       {}, &error)) {
            log.add(QStringLiteral("Fehler: Korrekturabrechnungen konnten nicht nummeriert werden: ") + error);
            return false;
        }
        while (query.next()) {
            const auto key = std::make_tuple(query.value(2).toLongLong(), query.value(3).toLongLong(),
                                             query.value(4).toLongLong(), query.value(5).toLongLong());
            periods[key].append({query.value(0).toLongLong(), query.value(1).toString()});
        }
    }
    Transaction transaction(lohn);
    bool ok = transaction.begin(&error);
    QSqlQuery update(lohn);
    if (ok) ok = update.prepare(QStringLiteral("UPDATE datei_abrechnung SET org_abrechnungs_nr = ? WHERE Abrechnungs_Nr = ?"));
    if (!ok && error.isEmpty()) error = update.lastError().text();
    for (auto it = periods.cbegin(); ok && it != periods.cend(); ++it) {
        std::optional<qint64> first;
        for (const Payroll& p : it.value()) {
            if (p.abTyp == QLatin1String("alt") || isNumberedCorrection(p.abTyp)) {
                if (!first || p.nr < *first) first = p.nr;
            }
        }
        if (!first) continue;  // a reversal alone has no first payroll to point to
        for (const Payroll& p : it.value()) {
            if (p.abTyp != QLatin1String("alt") && p.abTyp != QLatin1String("Storno") && !isNumberedCorrection(p.abTyp)) continue;
            update.bindValue(0, *first);
            update.bindValue(1, p.nr);
            if (!update.exec()) {
                error = update.lastError().text();
                ok = false;
                break;
            }
        }
    }
    if (ok) ok = transaction.commit(&error);
    if (!ok) {
        transaction.rollback();
        log.add(QStringLiteral("Fehler: Korrekturabrechnungen konnten nicht nummeriert werden: ") + error);
    }
    return ok;
}

bool SetzeLohnartMinijob(const QSqlDatabase& lohn, core::ActionLog& log, core::Dialogs& dialogs,
                         const std::function<void(int)>& gauge, int current) {
    auto show = [&](int value) {
        if (gauge) gauge(value);
    };
    int running = current;
    {
        QSqlQuery query(lohn);
        if (!query.exec(QStringLiteral("SELECT DatenbankVersion FROM datei_qz_zund"))) {
            log.add(QStringLiteral("Fehler: Datenbankupdate nicht möglich: ") + query.lastError().text());
            return false;
        }
        if (query.next()) {
            if (query.value(0).toLongLong() > 201805) return true;
            log.add(QStringLiteral("Bitte warten, Datenbankupdate für läuft..."));
        }
    }
    show(27);

    QString error;
    Transaction transaction(lohn);
    if (!transaction.begin(&error)) {
        dialogs.error(QStringLiteral("Update Datei_Personal_Lohnart : ") + error);
        return false;
    }
    QList<qint64> companies;
    {
        QSqlQuery query(lohn);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT Mandanten_Nr FROM mandant ORDER BY Mandanten_Nr"))) {
            dialogs.error(QStringLiteral("Update Datei_Personal_Lohnart : ") + query.lastError().text());
            return false;
        }
        while (query.next()) companies << query.value(0).toLongLong();
    }
    QSqlQuery employees(lohn), miniJob(lohn), shift(lohn);
    employees.setForwardOnly(true);
    bool ok = employees.prepare(QStringLiteral("SELECT Personal_Nr FROM datei_personal WHERE Mandanten_Nr = ? ORDER BY Personal_Nr")) &&
              miniJob.prepare(QStringLiteral("SELECT Mandanten_Nr, Personal_Nr FROM datei_personal_datum WHERE Mandanten_Nr = ? AND "
                                             "Personal_Nr = ? AND job620 = 1 ORDER BY Datum DESC LIMIT 1")) &&
              shift.prepare(QStringLiteral("UPDATE datei_personal_lohnart SET lohnart_nr = lohnart_nr + 100 WHERE "
                                           "Mandanten_Nr = ? AND Personal_Nr = ? AND ((lohnart_nr >= 10000 AND lohnart_nr < 10050) "
                                           "OR (lohnart_nr >= 15000 AND lohnart_nr < 15100) OR "
                                           "(lohnart_nr >= 16000 AND lohnart_nr < 16100))"));
    if (!ok) error = employees.lastError().text() + miniJob.lastError().text() + shift.lastError().text();
    int counted = 0;
    for (qint64 company : companies) {
        if (!ok) break;
        employees.bindValue(0, company);
        if (!employees.exec()) {
            error = employees.lastError().text();
            ok = false;
            break;
        }
        QList<qint64> numbers;
        while (employees.next()) numbers << employees.value(0).toLongLong();
        for (qint64 employee : numbers) {
            if (++counted % 20 == 0 && running < 95) show(++running);
            miniJob.bindValue(0, company);
            miniJob.bindValue(1, employee);
            if (!miniJob.exec()) {
                error = miniJob.lastError().text();
                ok = false;
                break;
            }
            const bool isMiniJob = miniJob.next() && !miniJob.value(0).isNull() && !miniJob.value(1).isNull();
            miniJob.finish();
            if (!isMiniJob) continue;
            shift.bindValue(0, company);
            shift.bindValue(1, employee);
            if (!shift.exec()) {
                error = shift.lastError().text();
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        transaction.rollback();
        dialogs.error(QStringLiteral("Update Datei_Personal_Lohnart : ") + error);
        return false;
    }
    if (!execBound(lohn,
                   QStringLiteral("Update datei_position  SET lohnart_nr=lohnart_nr+100    WHERE (abrechnungs_nr IN (SELECT "
                                  "abrechnungs_nr FROM datei_abrechnung WHERE (pgs=109)) ) and ((lohnart_nr>=10000) and "
                                  "(lohnart_nr<10050) or (lohnart_nr>=15000) and (lohnart_nr<15100) or (lohnart_nr>=16000) "
                                  "and (lohnart_nr<16100))"),
                   {}, &error)) {
        transaction.rollback();
        dialogs.error(QStringLiteral("Update Datei_Position PSG 109 : ") + error);
        return false;
    }
    if (!execBound(lohn, QStringLiteral("Update datei_qz_zund  SET DatenbankVersion=?"), {AktuelleDatenbankVersion}, &error) ||
        !transaction.commit(&error)) {
        transaction.rollback();
        dialogs.error(QStringLiteral("Update Update DatenbankVersion : ") + error);
        return false;
    }
    log.add(QStringLiteral("Fertig."));
    return true;
}

bool AktualisiereKrankenkassenKey(const QSqlDatabase& lohn, const QString& queryFolder, IniStore& ini,
                                  core::ActionLog& log) {
    if (ini.value(QStringLiteral("ZIDO"), QStringLiteral("kkkey"), QStringLiteral("ja")) != QLatin1String("ja")) return true;
    const std::optional<QString> path = core::insideFolder(queryFolder, QStringLiteral("SQL_Datei_kkkey.sql"));
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly)) return false;  // stays pending; no message, as before
    const QString sql = QString::fromUtf8(file.readAll());

    auto fail = [&](const QString& error) {
        log.add(QStringLiteral("Fehler: Krankenkassen-Schlüssel konnten nicht eindeutig gemacht werden: ") + error);
        return false;
    };
    QString error;
    Transaction transaction(lohn);
    if (!transaction.begin(&error)) return fail(error);
    QStringList keys;
    {
        Savepoint readOnly(lohn, QStringLiteral("kkkey_abfrage"));
        if (!readOnly.ok()) return fail(readOnly.error());
        QSqlQuery query(lohn);
        query.setForwardOnly(true);
        if (!query.exec(sql)) return fail(query.lastError().text());
        const int column = query.record().indexOf(QStringLiteral("krankenkassenkey"));
        if (column < 0) return fail(QStringLiteral("SQL_Datei_kkkey.sql liefert keine Spalte krankenkassenkey"));
        while (query.next()) {
            const QString key = query.value(column).toString();
            if (!key.isEmpty() && !keys.contains(key)) keys << key;
        }
        query.finish();
        readOnly.rollback();  // whatever the file's statement did is undone before anything is written
    }
    QSqlQuery versions(lohn), update(lohn);
    if (!versions.prepare(QStringLiteral(
            "SELECT rowid, Krankenkassen_Nr FROM datei_krankenkasse_datum WHERE KrankenkassenKey = ? AND Krankenkassen_Nr "
            "IN (SELECT Krankenkassen_Nr FROM datei_krankenkasse) ORDER BY Krankenkassen_Nr, DatumZeit, rowid")) ||
        !update.prepare(QStringLiteral("UPDATE datei_krankenkasse_datum SET KrankenkassenKey = ? WHERE rowid = ?"))) {
        return fail(versions.lastError().text() + update.lastError().text());
    }
    for (const QString& key : keys) {
        versions.bindValue(0, key);
        if (!versions.exec()) return fail(versions.lastError().text());
        QList<std::pair<qint64, qint64>> rows;
        while (versions.next()) rows.append({versions.value(0).toLongLong(), versions.value(1).toLongLong()});
        versions.finish();
        QHash<qint64, int> seen;  // versions of one fund that share the key
        for (const auto& [rowid, fund] : rows) {
            const int n = ++seen[fund];
            QString newKey = key + QString::number(fund);
            if (n > 1) newKey += QLatin1Char('-') + QString::number(n);
            update.bindValue(0, newKey);
            update.bindValue(1, rowid);
            if (!update.exec()) return fail(update.lastError().text());
        }
    }
    if (!transaction.commit(&error)) return fail(error);
    if (!ini.setValue(QStringLiteral("ZIDO"), QStringLiteral("kkkey"), QStringLiteral("nein"))) {
        return fail(QStringLiteral("zido.ini kann nicht geschrieben werden"));
    }
    return true;
}

namespace {

struct TableInfoColumn {
    QString name, type;
    bool notNull;
    QVariant defaultValue;
    int pk;
};

QList<TableInfoColumn> tableInfo(const QSqlDatabase& connection, const QString& table) {
    QList<TableInfoColumn> columns;
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) return columns;
    while (query.next()) {
        columns.append({query.value(1).toString(), query.value(2).toString(), query.value(3).toBool(), query.value(4),
                        query.value(5).toInt()});
    }
    return columns;
}

// Rebuilds the table when a column the schema knows is declared otherwise.
bool rebuildWithDeclaredTypes(const QSqlDatabase& lohn, const schema::TableDef& table, QString* error) {
    const QString name = QString::fromUtf8(table.name);
    const QList<TableInfoColumn> existing = tableInfo(lohn, name);
    if (existing.isEmpty()) return true;
    bool differs = false;
    QStringList definitions, names, pk;
    QList<std::pair<int, QString>> pkOrder;
    for (const TableInfoColumn& column : existing) {
        const schema::ColumnDef* known = schema::findColumn(table, column.name);
        QString definition;
        if (known) {
            // The engine reports standard type names in capitals.
            differs = differs || column.type.compare(QString::fromUtf8(known->declaredType), Qt::CaseInsensitive) != 0;
            definition = QString::fromUtf8(known->definition);
        } else {
            definition = column.type;
            if (column.notNull) definition += QStringLiteral(" NOT NULL");
            if (!column.defaultValue.isNull()) definition += QStringLiteral(" DEFAULT ") + column.defaultValue.toString();
        }
        // A key written inside the definition ("INTEGER PRIMARY KEY") stays there.
        if (column.pk > 0 && !definition.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive)) {
            pkOrder.append({column.pk, column.name});
        }
        definitions << QStringLiteral("\"%1\" %2").arg(column.name, definition);
        names << QStringLiteral("\"%1\"").arg(column.name);
    }
    if (!differs) return true;
    std::sort(pkOrder.begin(), pkOrder.end());
    for (const auto& [order, column] : pkOrder) pk << QStringLiteral("\"%1\"").arg(column);
    if (!pk.isEmpty()) definitions << QStringLiteral("PRIMARY KEY (%1)").arg(pk.join(QLatin1Char(',')));
    const QString temp = name + QStringLiteral("_neu");
    const QString list = names.join(QStringLiteral(", "));
    return execBound(lohn, QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(temp, definitions.join(QStringLiteral(", "))), {},
                     error) &&
           execBound(lohn, QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %2 FROM \"%3\"").arg(temp, list, name), {}, error) &&
           execBound(lohn, QStringLiteral("DROP TABLE \"%1\"").arg(name), {}, error) &&
           execBound(lohn, QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(temp, name), {}, error);
}

}  // namespace

bool LoeseFeldlaengenProblem(const QSqlDatabase& lohn, IniStore& ini, core::ActionLog& log) {
    if (ini.value(QStringLiteral("ZIDO"), QStringLiteral("FieldLengthProblemGeloest"), QStringLiteral("nein")) ==
        QLatin1String("ja")) {
        return true;
    }
    auto fail = [&](const QString& error) {
        log.add(QStringLiteral("Fehler: Feldlängen der Krankenkassen konnten nicht angepasst werden: ") + error);
        return false;
    };
    QString error;
    Transaction transaction(lohn);
    if (!transaction.begin(&error)) return fail(error);
    for (const char* name : {"datei_krankenkasse", "datei_krankenkasse_datum"}) {
        const schema::TableDef* table = schema::findTable(schema::payrollDatabase(), QString::fromLatin1(name));
        if (!table || !rebuildWithDeclaredTypes(lohn, *table, &error)) return fail(error);
    }
    if (!transaction.commit(&error)) return fail(error);
    if (!ini.setValue(QStringLiteral("ZIDO"), QStringLiteral("FieldLengthProblemGeloest"), QStringLiteral("ja"))) {
        return fail(QStringLiteral("zido.ini kann nicht geschrieben werden"));
    }
    return true;
}

bool KrankenkassenKeyPruefen(const QSqlDatabase& lohn, const QString& queryFolder, IniStore& ini, core::ActionLog& log) {
    const bool keys = AktualisiereKrankenkassenKey(lohn, queryFolder, ini, log);
    const bool lengths = LoeseFeldlaengenProblem(lohn, ini, log);
    return keys && lengths;
}

}  // namespace db
