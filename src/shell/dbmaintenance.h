#pragma once
// Database maintenance of the settings page "Datenbank": VACUUM with an
// integrity check afterwards, and the removal of rows with an empty key.
// A failure is reported as a failure; "Fertig" is said only after success.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/dialogs.h"

namespace shell {

enum class WartungsAusgang {
    Abgebrochen,  // a question answered No; the connection stays as it was
    Fertig,       // "Fertig. Jetzt ist ein Neustart notwendig."
    Fehler,       // the database's text was shown
};

struct WartungsErgebnis {
    WartungsAusgang ausgang = WartungsAusgang::Abgebrochen;
    QString fehler;
};

// Button19Click ("Datenbank Wartung starten"): the two questions, then
// verbindung() (the caller closes its datasets on lohndatenbank.s3db and hands
// over the connection), then VACUUM and PRAGMA integrity_check. The program
// needs a restart after Fertig and after Fehler alike, as its datasets were
// closed.
// The two questions of Button19Click; true when both were answered Yes.
bool DatenbankWartungBestaetigt(core::Dialogs& dialogs);

WartungsErgebnis DatenbankWartungStarten(core::Dialogs& dialogs, const std::function<QSqlDatabase()>& verbindung);

// VACUUM and the integrity check on db, with the messages but without the questions.
WartungsErgebnis DatenbankWartung(core::Dialogs& dialogs, QSqlDatabase db);

// Button10Click, also run by the database start: deletes the rows whose key is
// empty, six statements each on its own; one that fails (a missing table) is
// skipped. No message; returns the statements that failed.
QStringList EntferneVerwaisteZeilen(QSqlDatabase db);

}  // namespace shell
