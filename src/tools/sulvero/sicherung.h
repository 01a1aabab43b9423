#pragma once
// The backup and restore program of the installation: five ZIP archives per
// backup (the system archive with zido.ini and both databases, one archive per
// document folder) and the restore of one archive into the folder it came from.
//
// Databases are archived as snapshots made through SQLite's online backup API
// and checked with PRAGMA integrity_check, so rows still in a -wal file are
// never missed. Backup and restore first ask the programs of the installation
// to close as their users would and refuse while one still runs. A restore
// extracts into a temporary folder, checks the archive and the databases as
// the payroll program does, copies the files it replaces (with their
// -wal/-shm) into a dated safety folder and then renames each new file over
// its target, one at a time; on a failure the old files go back.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/dialogs.h"
#include "shell/wiederherstellung.h"

namespace tools::sulvero {

inline constexpr char kTitel[] = "QZ Backup";

// The programs that keep the databases or the document folders open, by the
// titles of their windows; the restore itself is the payroll program's.
using shell::ProgrammeDerInstallation;

// How long a backup or restore waits for the programs asked to close.
inline constexpr int kWarteMs = 30000;

struct Umgebung {
    core::Dialogs& dialogs;
    QString programmOrdner;   // zido.ini, "backup" and the document folders
    QString datenbankordner;  // lohndatenbank.s3db and xmlfiles.s3db
    // A line for the tab's log memo.
    std::function<void(const QString& zeile)> protokoll = {};
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    // The close step; by default the requests over the programs' sockets.
    std::function<bool(const QString& titel)> laeuft = {};
    std::function<void(const QString& titel)> bitteSchliessen = {};
    std::function<bool(const QString& titel, int ms)> warteBisBeendet = {};
    int warteMs = kWarteMs;
    // Asked at the named steps of a restore ("bereitgelegt", "ersetzt <name>");
    // false stops there at once, as a kill or a power loss would.
    std::function<bool(const QString& schritt)> schritt = {};
};

// Fills the close step's functions that are not set with the real ones.
void StandardSchliessen(Umgebung& u);

using shell::DateStampText;

// Asks every running program of the installation to close and waits for it;
// the titles of those still running afterwards (empty: all ended).
QStringList SchliesseProgramme(Umgebung& u);

// ---- backup ----

inline const QString kBackupOrdnerFehlt = QStringLiteral(
    "Es konnte das backup Ordner unterhalb dem Zido Ordner nicht angelegt werden. Bitte manuel erzeugen, erst dann "
    "kann eine Datensicherung erfolgen.");
inline const QString kZidoImHintergrund = QStringLiteral("Fehler bei der Sicherung, ggf. ist Zido im Hintergrund geöffnet ?");

struct SicherungsErgebnis {
    bool gestartet = false;     // false: refused before anything was written
    bool vollstaendig = false;  // every file of the installation is in an archive
    QStringList archive;        // full paths of the archives written
    QStringList fehler;         // what is missing, one line each
};

// Writes the archives into backupOrdner; with a password every entry is
// AES-256 encrypted. Shows the completion, or "Sicherung unvollständig" with
// the missing files, and logs it.
SicherungsErgebnis Datensicherung(Umgebung& u, const QString& backupOrdner, const QString& passwort = {});

// ---- restore ----

// The masks of the restore tab's filter choices; empty for an unknown choice.
QString MaskeFuer(const QString& wahl);
// The archives in ordner that match maske (without regard to case), by name.
QStringList ArchiveIn(const QString& ordner, const QString& maske);

using Ziel = shell::Sicherungsziel;
using shell::Unterordner;
using shell::ZielFuer;

using shell::kWiederherstellenFrage;
inline const QString kKeineZidoSicherung = QStringLiteral(
    "Fehler. Die Sicherungsdatei wurde in der Auswahlbox nicht gewählt (angeklickt), oder es handelt sich nicht um "
    "eine Zido Original Sicherungsdatei.");
inline const QString& kFertig = shell::kWiederherstellungFertig;
using shell::kOhneInhaltsverzeichnis;
using shell::WiederherstellungsErgebnis;

// Restores the archive (a full path) after the question; an empty path does
// nothing. Lines go to the log memo, failures are shown too.
WiederherstellungsErgebnis Wiederherstellen(Umgebung& u, const QString& archiv, const QString& passwort = {});

}  // namespace tools::sulvero
