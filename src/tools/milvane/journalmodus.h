#pragma once
// Switching the journal mode of both database files between the rollback
// journal DELETE and write-ahead logging WAL. The mode lives in the file
// itself and stays for every program that opens it later. Each file is
// switched on its own; the mode the engine reports afterwards is read back,
// and success is said only when both files report the mode asked for. A
// missing file is reported, never created.

#include <QString>
#include <QStringList>

#include "core/settings.h"

namespace tools::milvane {

enum class Journalmodus { Delete, Wal };

inline const QString kGesetzt = QStringLiteral("Die Einstellung wurde gesetzt.");
inline const QString kNichtGesetzt = QStringLiteral("Die Einstellung wurde nicht für alle Dateien gesetzt.");

// [ZIDO] datenbankordner, or the program folder when it is missing, empty or
// names no existing folder.
QString Datenbankordner(const core::ZidoIni& ini, const QString& programmOrdner);

struct Umschaltung {
    QStringList meldungen;  // in the order the user sees them; the last is the closing one
    bool gesetzt = false;   // both files report the mode asked for
};

// Switches lohndatenbank.s3db and then xmlfiles.s3db in `ordner`. The
// connection does not wait for a file another program holds locked.
Umschaltung SetzeJournalmodus(const QString& ordner, Journalmodus modus);

}  // namespace tools::milvane
