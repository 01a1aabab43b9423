#pragma once
// Tables that hold the one row of the last computation (the wage-tax return,
// the certificate figures): the old row goes and the new one comes in one
// step, so a failure leaves the old row in place.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "db/sqlstep.h"

namespace elster {

template <class Zeile>
bool ErsetzeEinzigeZeile(const QSqlDatabase& d, const Zeile& zeile, QString* fehler) {
    db::Savepoint schritt(d, QStringLiteral("einzige_zeile"));
    if (!schritt.ok()) {
        *fehler = schritt.error();
        return false;
    }
    QSqlQuery q(d);
    bool ok = q.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(Zeile::kTableName)));
    if (ok) {
        const QVariantList werte = zeile.toValues();
        QStringList fragen;
        for (qsizetype i = 0; i < werte.size(); ++i) fragen << QStringLiteral("?");
        ok = q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(QString::fromLatin1(Zeile::kTableName), QString::fromUtf8(Zeile::kColumns),
                                fragen.join(QLatin1Char(','))));
        for (const QVariant& w : werte) q.addBindValue(w);
        ok = ok && q.exec();
    }
    if (!ok) {
        *fehler = q.lastError().text();
        schritt.rollback();
        return false;
    }
    return schritt.release(fehler);
}

}  // namespace elster
