#pragma once
// The database files a fixture starts from, made once per build of a test
// program and copied for each test: the start on an empty folder (schema,
// seeds, migrations) runs once, not in every test's process.
//
// The template lies in the temporary folder, under the program's name, its
// build folder and the time stamp and size of its file, so that a rebuilt
// program (another schema) makes a new one and the builds of other clones keep
// theirs. Processes that make it at the same time each write their
// own folder and rename it; the first rename wins, the others use that one.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>

namespace testvorlage {

// Copies every file of the template `art` into `ziel` (an existing folder).
// `erstellen(ordner)` makes the template in the empty folder `ordner` with the
// fixture's own start and closes its connections; false when it failed.
inline bool kopiere(const QString& art, const QString& ziel, const std::function<bool(const QString& ordner)>& erstellen) {
    const QFileInfo programm(QCoreApplication::applicationFilePath());
    const QString bau = programm.fileName() + QLatin1Char('-') +
                        QString::fromLatin1(QCryptographicHash::hash(programm.absolutePath().toUtf8(),
                                                                     QCryptographicHash::Md5)
                                                .toHex()
                                                .left(12));
    const QString name = bau + QLatin1Char('-') + QString::number(programm.lastModified().toMSecsSinceEpoch()) +
                         QLatin1Char('-') + QString::number(programm.size());
    const QDir wurzel(QDir::tempPath() + QStringLiteral("/zido-vorlagen"));
    const QString vorlage = wurzel.filePath(name + QLatin1Char('/') + art);
    if (!QFileInfo::exists(vorlage + QStringLiteral("/.fertig"))) {
        const QString neu = vorlage + QStringLiteral(".neu-") + QString::number(QCoreApplication::applicationPid());
        QDir(neu).removeRecursively();
        if (!QDir().mkpath(neu) || !erstellen(neu)) {
            QDir(neu).removeRecursively();
            return false;
        }
        QFile fertig(neu + QStringLiteral("/.fertig"));
        if (!fertig.open(QIODevice::WriteOnly)) return false;
        fertig.close();
        // Templates of earlier builds of this program in this folder are no longer used.
        for (const QString& alt : wurzel.entryList({bau + QStringLiteral("-*")}, QDir::Dirs))
            if (alt != name) QDir(wurzel.filePath(alt)).removeRecursively();
        // Another process may have been first: its template is as good.
        if (!QDir().rename(neu, vorlage)) QDir(neu).removeRecursively();
        if (!QFileInfo::exists(vorlage + QStringLiteral("/.fertig"))) return false;
    }
    const QDir quelle(vorlage);
    for (const QString& datei : quelle.entryList(QDir::Files)) {
        if (datei == QLatin1String(".fertig")) continue;
        const QString nach = QDir(ziel).filePath(datei);
        QFile::remove(nach);
        if (!QFile::copy(quelle.filePath(datei), nach)) return false;
        // A copy keeps the template's read-only mode only if it had one.
        QFile::setPermissions(nach, QFile::permissions(nach) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    return true;
}

}  // namespace testvorlage
