#include "tools/milvane/journalmodus.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "db/connection.h"

namespace tools::milvane {

QString Datenbankordner(const core::ZidoIni& ini, const QString& programmOrdner) {
    const QString wert = ini.text(core::zidoini::zido::datenbankordner).trimmed();
    if (wert.isEmpty()) return programmOrdner;
    const QString ordner = ini.datenbankordner();
    return QFileInfo(ordner).isDir() ? ordner : programmOrdner;
}

namespace {

// One file: its open step and its statement step, each with its own message.
bool schalte(const QString& ordner, const QString& name, Journalmodus modus, QStringList& meldungen) {
    const QString wort = modus == Journalmodus::Wal ? QStringLiteral("WAL") : QStringLiteral("DELETE");
    const QString oeffnen = QStringLiteral("Fehler ") + name + QStringLiteral(": ");
    const QString setzen = QStringLiteral("Fehler journal_mode=") + wort + QLatin1Char(' ') + name + QStringLiteral(": ");
    const QString pfad = QDir(ordner).filePath(name);
    if (!QFileInfo(pfad).isFile()) {
        // The engine would create the file; a missing one is reported at both steps instead.
        const QString text = QStringLiteral("Die Datei ") + QDir::toNativeSeparators(pfad) +
                             QStringLiteral(" wurde nicht gefunden.");
        meldungen << oeffnen + text << setzen + text;
        return false;
    }
    const QString verbindung = QStringLiteral("milvane-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QString fehler;
        auto db = db::openDatabase(pfad, verbindung, &fehler, 0);
        if (!db) {
            meldungen << oeffnen + fehler << setzen + fehler;
        } else {
            QSqlQuery q(*db);
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=") + wort)) {
                meldungen << setzen + q.lastError().text();
            } else {
                const QString gemeldet = q.next() ? q.value(0).toString() : QString();
                ok = gemeldet.compare(wort, Qt::CaseInsensitive) == 0;
                if (!ok)
                    meldungen << setzen + QStringLiteral("Die Datenbank meldet den Modus \"") + gemeldet +
                                     QStringLiteral("\".");
            }
        }
    }
    db::closeDatabase(verbindung);
    return ok;
}

}  // namespace

Umschaltung SetzeJournalmodus(const QString& ordner, Journalmodus modus) {
    Umschaltung u;
    const bool lohn = schalte(ordner, QStringLiteral("lohndatenbank.s3db"), modus, u.meldungen);
    const bool xml = schalte(ordner, QStringLiteral("xmlfiles.s3db"), modus, u.meldungen);
    u.gesetzt = lohn && xml;
    u.meldungen << (u.gesetzt ? kGesetzt : kNichtGesetzt);
    return u;
}

}  // namespace tools::milvane
