#pragma once
// The launcher's commands: starting the programs of the installation by their
// absolute path in the program folder (a program that is not there is not
// looked for anywhere else), raising a program that runs already, opening the
// two public portals, and the backup start, which first asks the payroll
// program to close and waits for it.

#include <QString>
#include <QUrl>
#include <functional>

#include "core/dialogs.h"
#include "core/settings.h"

namespace tools::milvane {

inline constexpr char kTitelLohnprogramm[] = "Ravolta";
inline constexpr char kTitelTelvar[] = "Elster Lohnsteuerbescheinigung";
inline constexpr core::IniKey kSvMeldeportal{"ZIDO", "SVMeldeportal", core::IniForm::Text, "https://sv-meldeportal.de"};
inline constexpr core::IniKey kUnternehmenskonto{"ZIDO", "Unternehmenskonto", core::IniForm::Text,
                                                 "https://mein-unternehmenskonto.de"};
inline const QString kNichtInstalliert = QStringLiteral("Dieses Zusatz Modul wurde nicht installiert");
inline const QString kLohnprogrammLaeuftNoch = QStringLiteral(
    "Das Lohnprogramm konnte nicht beendet werden. Bitte schließen Sie es und starten Sie die Datensicherung dann "
    "nochmals.");
// How long the backup start waits for the payroll program to end.
inline constexpr int kWarteMs = 15000;

struct StarterUmgebung {
    core::Dialogs& dialogs;
    QString programmOrdner;
    std::function<bool(const QString& titel)> laeuft;
    std::function<void(const QString& titel)> nachVorne;
    // Asks the program to close through its ordinary close handling.
    std::function<void(const QString& titel)> bitteSchliessen;
    // True when the program has ended within ms.
    std::function<bool(const QString& titel, int ms)> warteBisBeendet;
    // Starts the program file (an absolute path) without arguments.
    std::function<bool(const QString& datei)> starte;
    std::function<bool(const QUrl& adresse)> oeffne;
};

enum class StartAusgang { Gestartet, NachVorne, Fehlt, Abgelehnt };

// The program file of "Qendra.exe" and the others in the program folder.
QString ProgrammDatei(const QString& programmOrdner, const QString& exeName);

// zido and Telvar: a running one is raised, else its file is started.
StartAusgang StarteOderNachVorne(StarterUmgebung& u, const QString& titel, const QString& exeName);
// Qendra, Dravik, Osmira: started when the file is there, silently nothing otherwise.
StartAusgang StarteFallsVorhanden(StarterUmgebung& u, const QString& exeName);
// Telvaru: as above, but a missing file is told (kNichtInstalliert).
StartAusgang StarteTelvaru(StarterUmgebung& u);
// Sulvero: without its file nothing happens; a running payroll program is asked
// to close and waited for; when it still runs the start is refused.
StartAusgang StarteSicherung(StarterUmgebung& u);

// The portal addresses from the settings.
QUrl SvMeldeportal(const core::ZidoIni& ini);
QUrl Unternehmenskonto(const core::ZidoIni& ini);

}  // namespace tools::milvane
