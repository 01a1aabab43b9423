#pragma once
// The DLS audit export run: asks for company and period, writes the file set
// of the company into a fresh folder of its own under "dls" in the program
// folder, with the installed index files, packs it into a ZIP archive
// (AES-256 with the user's password, or unencrypted after a warning) and
// shows the closing dialog. The dialogs are the caller's; the run talks to the
// user otherwise only through the Session's core::Dialogs.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "audit/dlsdateien.h"

namespace session {
class Session;
}

namespace audit {

struct DlsEingabe {
    QString mandant;  // the company number as the dialog shows it
    QDate von, bis;
};

struct DlsErgebnis {
    QString ordner;      // the folder of this run's files
    QString zip;         // the archive's path
    bool zipErstellt = false;
    bool verschluesselt = false;
};

struct DlsUmgebung {
    // The parameter dialog; nullopt for "Abbruch".
    std::function<std::optional<DlsEingabe>()> parameter;
    // The password dialog; nullopt when cancelled, else the entry (maybe empty).
    std::function<std::optional<QString>()> passwort;
    // The closing dialog.
    std::function<void(const DlsErgebnis&)> abschluss;
    DlsFortschritt fortschritt;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// The archive's name relative to the program folder:
// "dls/AG_Steuernummer" + tax number + "_Jahr" + from-year + "-" + to-year + ".zip".
QString DlsZipName(const QString& steuernummer, int vonJahr, int bisJahr);
// The run's folder relative to the program folder: "dls/Mandant<nr>_<yyyymm>-<yyyymm>".
QString DlsLaufordner(qint64 mandant, const QDate& von, const QDate& bis);

// The whole run; nullopt when it stopped (the reason was shown, or "Abbruch").
// The maker's identity comes from the installation's zido.ini; without it the
// run refuses before it asks for anything.
std::optional<DlsErgebnis> DlsExport(session::Session& s, const DlsUmgebung& u);

}  // namespace audit
