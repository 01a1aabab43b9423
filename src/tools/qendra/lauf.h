#pragma once
// The update run of the contribution-rate updater: refuses while the payroll
// program runs, opens the payroll database (never creating it), fetches
// "bs2024.XML" from the download server or takes the copy in the working
// folder, reads and checks it completely, and then imports it, transfers the
// rates into the dated fund rows, reconciles the fund master, removes
// validity rows from before 1990 and records the file's version. A completed
// run writes its log to "qzlohn.log"; a run with failures says so there and
// to the user.

#include <QDir>
#include <QString>
#include <functional>

#include "core/dialogs.h"
#include "core/keys.h"
#include "core/settings.h"
#include "platform/http.h"
#include "tools/qendra/protokoll.h"

namespace tools::qendra {

inline constexpr char kTitelLohnprogramm[] = "Ravolta";
inline constexpr char kTitelVorsk[] = "Betriebsnummerdatei Download";
inline constexpr char kLogDatei[] = "qzlohn.log";
// Set by hand; only "Ja" downloads.
inline constexpr core::IniKey kMitInternet{"ZIDO", "mitinternet", core::IniForm::Text, "Ja"};

inline const QString kLohnprogrammOffen =
    QStringLiteral("Das Lohnprogramm ist im Hintergrund geöffnet. Bitte vor dem Update schließen.");
inline const QString kOhneDownloadFrage = QStringLiteral(
    "Sie haben ohne Download markiert, damit wird eventuell nicht die aktuelle Datei eingelesen. Ohne Download "
    "weitermachen?");
inline const QString kDownloadFehler = QStringLiteral(
    "Fehler beim Download, oder die aktuelle Datei kann mit dieser Version (Browser,Windows) nicht geladen "
    "werden.\n\r\n\rBlockiert ein Antivirenprogramm den Download ? Oder existiert keine Internetverbindung ?");
inline const QString kUnvollstaendig = QStringLiteral(
    "Die Datei wurde nicht erfolgreich vom Server geladen. Blockiert eine Firewall oder Anti-Virenprogramm?");
inline const QString kNochmalsFrage =
    QStringLiteral("Da neue Betriebsnummern gefunden wurden, sollte der Updater nochmals durchlaufen.");

// The refusal of the file in the working folder when nothing was downloaded.
inline QString LokaleDateiFehler(const QString& pfad, const QString& grund) {
    return QStringLiteral("Die Datei %1 kann nicht eingelesen werden:\n%2\n\nBitte laden Sie die Datei neu oder "
                          "starten Sie das Update mit Download.")
        .arg(QDir::toNativeSeparators(pfad), grund);
}

struct LaufUmgebung {
    core::Dialogs& dialogs;
    core::ZidoIni& ini;
    platform::HttpClient& http;
    QString arbeitsOrdner;   // bs2024.XML, qzlohn.log and the report file
    QString abfrageOrdner;   // the query files
    QString datenbankDatei;  // lohndatenbank.s3db in the database folder
    core::Schluesselgenerator& schluessel;
    // Whether a program with this window title runs.
    std::function<bool(const QString& titel)> laeuft = [](const QString&) { return false; };
    std::function<void(const QString&)> status = [](const QString&) {};
    Fortschritt fortschritt = {};
    // Asked between the steps; true ends the run there.
    std::function<bool()> abgebrochen = [] { return false; };
    // Shows the successor report (the report window); its file is written already.
    std::function<void(const QStringList& zeilen)> zeigeBericht = [](const QStringList&) {};
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

enum class LaufAusgang {
    Abgelehnt,       // the payroll program runs; nothing was done
    Abgebrochen,     // ended by the user between steps
    Fehlgeschlagen,  // stopped by a failure before the import or during it; tables unchanged
    MitFehlern,      // went through, but steps failed (listed to the user and in the log)
    Fertig,
};

struct LaufErgebnis {
    LaufAusgang ausgang = LaufAusgang::Fehlgeschlagen;
    Laufprotokoll protokoll;
    bool nochmals = false;  // the user asked for a second run after new successors
};

// One run. ohneDownload: the check box "ohne Download".
LaufErgebnis Aktualisiere(LaufUmgebung& u, bool ohneDownload);

// The run as the button starts it: a second run follows when the successor
// check asked for it and the user agreed (one at most).
LaufErgebnis UpdateStarten(LaufUmgebung& u, bool ohneDownload);

}  // namespace tools::qendra
