#pragma once
// The updater's settings, the fetch of the version list and the update run:
// the chosen setup and its detached signature are downloaded into a private
// temporary folder, the setup is checked against the publisher's key from the
// settings, and only a setup that passed is started, after the payroll
// program has closed, by its absolute path with an argument vector.

#include <QString>
#include <QStringList>
#include <functional>

#include "core/dialogs.h"
#include "core/settings.h"
#include "platform/http.h"
#include "tools/common/download.h"
#include "tools/dravik/versionen.h"

namespace tools::dravik {

inline constexpr char kTitel[] = "Duvu Vozezud";
inline constexpr char kTitelLohnprogramm[] = "Ravolta";
inline constexpr char kPfad[] = "/download/radu72025/";
inline constexpr char kListe[] = "doze2025.xml";

// The installed version as the payroll program writes it; the updater's own default.
inline constexpr core::IniKey kLohnversion{"ZIDO", "lohnversion", core::IniForm::Text, "2025.0.0"};
// The download settings, supplied at installation. The password is stored protected.
inline constexpr core::IniKey kBenutzername{"DRAVIK", "Benutzername", core::IniForm::Text, "zido"};
inline constexpr core::IniKey kPasswort{"DRAVIK", "Passwort", core::IniForm::Text, nullptr};
// The publisher's Ed25519 public key (Base64 of its 32 bytes); without it nothing is started.
inline constexpr core::IniKey kSignaturSchluessel{"DRAVIK", "Signaturschluessel", core::IniForm::Text, nullptr};
// The proxy of the list fetch; the password is stored protected.
inline constexpr core::IniKey kProxyServer{"PROXI", "server", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kProxyPort{"PROXI", "port", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kProxyBenutzer{"PROXI", "benutzername", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kProxyPasswort{"PROXI", "passwort", core::IniForm::Text, nullptr};

inline const QString kKeinInternet = QStringLiteral(
    "Es konnte keine Internetverbindung gefunden werden ! (Socket Fehler.)\nBlockiert ggf. eine Firewall bzw. "
    "AntiViren Programm, oder steht keine Internetverbindung?");
inline const QString kZurDownloadSeite = QStringLiteral("Soll versucht werden, direkt zur Download Seite zu wechseln?");
// The tooltip of the cache button: the updater keeps no cache to clear.
inline const QString kKeinCache = QStringLiteral(
    "Nicht nötig: Der Updater legt keinen Zwischenspeicher an, jeder Download wird neu vom Server geladen.");
inline const QString kKeinUpdate = QStringLiteral("Im Moment kein Update verfügbar");
inline const QString kDownloadFehler = QStringLiteral("Fehler beim Download");
inline const QString kNichtGestartet = QStringLiteral("Das Update wurde nicht gestartet. ");
inline const QString kLohnprogrammLaeuftNoch = QStringLiteral(
    "Das Lohnprogramm konnte nicht beendet werden. Bitte schließen Sie es und starten Sie das Update dann "
    "nochmals.");
inline const QString kProxyGespeichert = QStringLiteral("Änderungen wurden gespeichert. Jetzt den Updater neu starten.");
inline const QString kProxyNichtGespeichert =
    QStringLiteral("Die Proxy Angaben konnten nicht gespeichert werden.");

struct Proxy {
    QString server, port, benutzer, passwort;
};
// Sets the proxy of the list fetch: only with a port, and only a whole-number
// port (otherwise the fetch goes direct).
void SetzeProxy(platform::HttpClient& http, const Proxy& proxy);

// The address of a file of the updater's folder on the download server; empty
// when the server is not a plain https address.
QString Adresse(const QString& server, const QString& datei);

struct UpdateUmgebung {
    core::Dialogs& dialogs;
    platform::HttpClient& http;  // with the download user and password
    QString server;
    QString schluessel;          // kSignaturSchluessel
    QString tempBasis;           // where the private folder is made
    std::function<bool()> lohnprogrammLaeuft = [] { return false; };
    std::function<void()> bitteSchliessen = [] {};
    // True when the payroll program has ended within ms.
    std::function<bool(int ms)> warteBisBeendet = [](int) { return true; };
    // Starts the program (an absolute path) with these arguments, without a shell.
    std::function<bool(const QString& programm, const QStringList& argumente)> starte = {};
    DownloadFortschritt fortschritt = {};
    int warteMs = 15000;
};

enum class UpdateAusgang {
    KeinEintrag,         // no entry to download; nothing done
    DownloadFehler,      // "Fehler beim Download"
    SignaturFehler,      // the setup failed the check; removed, nothing started
    LohnprogrammLaeuft,  // the payroll program did not close; nothing started
    StartFehler,
    Gestartet,
};

struct UpdateErgebnis {
    UpdateAusgang ausgang = UpdateAusgang::KeinEintrag;
    QString setup;  // the started file
};

// The update run (the button "Update"). Every outcome but KeinEintrag is told
// to the user; the updater ends afterwards in every case.
UpdateErgebnis FuehreUpdateAus(UpdateUmgebung& u, const std::vector<Eintrag>& neuere, const QString& installiert);

}  // namespace tools::dravik
