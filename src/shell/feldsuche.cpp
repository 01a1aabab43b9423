#include "shell/feldsuche.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace shell {

namespace {

// The column's name as the table spells it; empty when the table has none of that name.
QString spalteDerTabelle(QSqlDatabase db, const QString& tabelle, const QString& spalte, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    q.addBindValue(tabelle);
    if (!q.exec()) {
        *fehler = q.lastError().text();
        return {};
    }
    while (q.next())
        if (q.value(0).toString().compare(spalte, Qt::CaseInsensitive) == 0) return q.value(0).toString();
    *fehler = QStringLiteral("Das Feld ") + spalte + QStringLiteral(" gibt es in ") + tabelle + QStringLiteral(" nicht.");
    return {};
}

}  // namespace

bool FeldGleich(const QVariant& wert, const QString& text) {
    if (!wert.isValid() || wert.isNull()) return false;
    const QString gespeichert = wert.toString();
    if (gespeichert == text) return true;
    // A date (with or without time) as the date fields show it.
    if (gespeichert.size() >= 10 && gespeichert.at(4) == QLatin1Char('-') && gespeichert.at(7) == QLatin1Char('-')) {
        const QDate datum = QDate::fromString(gespeichert.left(10), Qt::ISODate);
        if (datum.isValid() && datum.toString(QStringLiteral("dd.MM.yyyy")) == text) return true;
    }
    // A number with the decimal comma.
    if (wert.typeId() == QMetaType::Double || wert.typeId() == QMetaType::Float) {
        QString komma = gespeichert;
        komma.replace(QLatin1Char('.'), QLatin1Char(','));
        if (komma == text) return true;
    }
    return false;
}

Zeilensuche SucheErsteZeile(QSqlDatabase db, const QString& tabelle, const QString& spalte, const QString& text,
                            const QString& bedingung, const QVariantList& werte) {
    Zeilensuche ergebnis;
    const QString name = spalteDerTabelle(db, tabelle, spalte, &ergebnis.fehler);
    if (name.isEmpty()) return ergebnis;
    // Table and column are names of the schema, checked above; the text is compared here.
    QString sql = QStringLiteral("SELECT rowid, \"") + name + QStringLiteral("\" FROM \"") + tabelle + QLatin1Char('"');
    if (!bedingung.isEmpty()) sql += QStringLiteral(" WHERE ") + bedingung;
    sql += QStringLiteral(" ORDER BY rowid");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        ergebnis.fehler = q.lastError().text();
        return ergebnis;
    }
    for (const QVariant& w : werte) q.addBindValue(w);
    if (!q.exec()) {
        ergebnis.fehler = q.lastError().text();
        return ergebnis;
    }
    while (q.next())
        if (FeldGleich(q.value(1), text)) {
            ergebnis.rowid = q.value(0).toLongLong();
            break;
        }
    return ergebnis;
}

}  // namespace shell
