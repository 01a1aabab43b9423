#include "masterdata/personalliste.h"

#include "db/rowvalue.h"

#include <QSqlError>
#include <QSqlQuery>

namespace masterdata {

QString UnterdruecktGeaendertText() {
    return QStringLiteral("Datensatzstatus unterdrückt geändert. Links in der Übersicht kann die Anzeige mit den "
                          "kleinen Buttons über der Personaltabelle geändert werden.");
}

Zellfarben ElstamStatusFarben(const QVariant& status) {
    const QString s = status.toString();
    if (s == QLatin1String("Abgemeldet")) return {QColor(Qt::red), QColor()};
    if (s == QLatin1String("Angemeldet")) return {QColor(Qt::green), QColor(Qt::white)};
    return {};
}

bool SchalteUnterdrueckung(QSqlDatabase db, qint64 mandant, qint64 personal, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE datei_personal SET unterdrueckt = CASE WHEN COALESCE(unterdrueckt, 0) IN (0, "
                             "'false', 'False') THEN 1 ELSE 0 END WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
    q.addBindValue(mandant);
    q.addBindValue(personal);
    if (!q.exec() || q.numRowsAffected() != 1) {
        if (fehler) *fehler = q.lastError().text();
        return false;
    }
    return true;
}

int HebeUnterdrueckungAuf(QSqlDatabase db, qint64 mandant) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE datei_personal SET unterdrueckt = 0 WHERE Mandanten_Nr = ?"));
    q.addBindValue(mandant);
    return q.exec() ? q.numRowsAffected() : -1;
}

int TrageTaetigkeitsschluesselEin(QSqlDatabase db, qint64 mandant, qint64 personal, int jahr, int monat,
                                  const QString& t2010) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE datei_abrechnung SET TTSC = :ParameterTTSC WHERE Mandanten_Nr = :ParameterMandant "
                             "AND Personal_Nr = :ParameterPersonal AND Abrechnungs_Jahr = :ParameterJahr AND "
                             "Abrechnungs_Monat = :ParameterMonat"));
    q.bindValue(QStringLiteral(":ParameterTTSC"), t2010);
    q.bindValue(QStringLiteral(":ParameterMandant"), mandant);
    q.bindValue(QStringLiteral(":ParameterPersonal"), personal);
    q.bindValue(QStringLiteral(":ParameterJahr"), jahr);
    q.bindValue(QStringLiteral(":ParameterMonat"), monat);
    return q.exec() ? q.numRowsAffected() : -1;
}

bool ZeileRot(const QVariant& unterdrueckt) { return db::row::readBool(unterdrueckt).value_or(false); }

}  // namespace masterdata
