/*
 * Starts the launcher's programs and builds the portal addresses, reaching windows and processes
 * only through the functions in StarterUmgebung. The start commands end in StarteFallsVorhanden
 * unless a running window is raised or the backup start stops earlier. The backup start depends on
 * its order: file check, close request, wait, start.
 */
#include "tools/milvane/starter.h"

#include <QFileInfo>

#include "shell/companion.h"

namespace tools::milvane {

namespace {

bool vorhanden(const QString& datei) {
    const QFileInfo f(datei);
    return f.isFile() && f.isExecutable();
}

}  // namespace

QString ProgrammDatei(const QString& programmOrdner, const QString& exeName) {
    return QFileInfo(shell::programmDatei(programmOrdner, exeName)).absoluteFilePath();
}

StartAusgang StarteOderNachVorne(StarterUmgebung& u, const QString& titel, const QString& exeName) {
    if (u.laeuft(titel)) {
        u.nachVorne(titel);
        return StartAusgang::NachVorne;
    }
    return StarteFallsVorhanden(u, exeName);
}

StartAusgang StarteFallsVorhanden(StarterUmgebung& u, const QString& exeName) {
    const QString datei = ProgrammDatei(u.programmOrdner, exeName);
    // Fehlt covers both a missing file and a starte that returns false, so a caller cannot tell
    // the two apart.
    if (!vorhanden(datei)) return StartAusgang::Fehlt;
    return u.starte(datei) ? StartAusgang::Gestartet : StartAusgang::Fehlt;
}

StartAusgang StarteTelvaru(StarterUmgebung& u) {
    const StartAusgang a = StarteFallsVorhanden(u, QStringLiteral("Telvaru.exe"));
    if (a == StartAusgang::Fehlt) u.dialogs.information(kNichtInstalliert, QStringLiteral("Milvane"));
    return a;
}

StartAusgang StarteSicherung(StarterUmgebung& u) {
    // The file is checked before the payroll program is touched; otherwise that program would be
    // closed for a backup that cannot start.
    if (!vorhanden(ProgrammDatei(u.programmOrdner, QStringLiteral("Sulvero.exe")))) return StartAusgang::Fehlt;
    const QString lohn = QLatin1String(kTitelLohnprogramm);
    if (u.laeuft(lohn)) {
        // The payroll program closes as if its user closed it, so nothing unsaved is lost.
        u.bitteSchliessen(lohn);
        if (!u.warteBisBeendet(lohn, kWarteMs)) {
            u.dialogs.information(kLohnprogrammLaeuftNoch, QStringLiteral("Milvane"));
            return StartAusgang::Abgelehnt;
        }
    }
    return StarteFallsVorhanden(u, QStringLiteral("Sulvero.exe"));
}

QUrl SvMeldeportal(const core::ZidoIni& ini) { return QUrl(ini.text(kSvMeldeportal).trimmed()); }

QUrl Unternehmenskonto(const core::ZidoIni& ini) {
    // All trailing slashes go, so a setting ending in none, one or two of them gives the same
    // address, with a single slash before "mup".
    QString basis = ini.text(kUnternehmenskonto).trimmed();
    while (basis.endsWith(QLatin1Char('/'))) basis.chop(1);
    return QUrl(basis + QStringLiteral("/mup/start"));
}

}  // namespace tools::milvane
