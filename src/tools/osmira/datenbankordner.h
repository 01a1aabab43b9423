#pragma once
// Choosing the database folder: [ZIDO] datenbankordner in zido.ini, written
// only for a folder that holds lohndatenbank.s3db and only while no program
// of the installation that has the databases open runs.

#include <QString>
#include <QStringList>
#include <functional>

#include "core/settings.h"
#include "social/ergebnis.h"

namespace tools::osmira {

inline const QString kKeineDatenbank =
    QStringLiteral("Es existiert keine Datenbank lohndatenbank.s3db in diesem Ordner.");
inline const QString kProgrammeOffen = QStringLiteral(
    "Zido und das Elster Modul müssen geschlossen sein, bevor der Datenbankordner geändert wird.");

// The folder the chooser opens on: the stored one, or the program folder.
QString GespeicherterOrdner(const core::ZidoIni& ini);

// Stores `ordner` (with a trailing separator) after the checks; the text to
// show is "Der Datenbankordner ist jetzt : " + CR LF + the value written.
// laeuft tells whether a program with that window title runs.
social::Ergebnis<QString> SetzeDatenbankordner(core::ZidoIni& ini, const QString& ordner,
                                               const std::function<bool(const QString& titel)>& laeuft);

}  // namespace tools::osmira
