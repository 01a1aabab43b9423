#pragma once
// The program folder of a main window started in a bench program: the query
// files copied from the source tree, and the large database of bench/daten
// written into a payroll database the first start has made.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <cstdio>
#include <exception>

#include "core/paths.h"
#include "grossdatenbank.h"
#include "zido_benchpfade.h"

namespace benchfenster {

inline void kopiereAbfragen(const core::Installation& installation) {
    QDir().mkpath(installation.queryFolder());
    QDirIterator it(benchpfade::quelle("/data/sql"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        QFile::copy(it.filePath(), QDir(installation.queryFolder()).filePath(it.fileName()));
    }
}

// False, after the reason on stderr, when the database cannot be opened or filled.
inline bool fuelle(const QString& datei) {
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuellen"));
        db.setDatabaseName(datei);
        ok = db.open();
        try {
            if (ok) benchdaten::fuelle(db);
        } catch (const std::exception& fehler) {
            std::fprintf(stderr, "%s\n", fehler.what());
            ok = false;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fuellen"));
    return ok;
}

}  // namespace benchfenster
