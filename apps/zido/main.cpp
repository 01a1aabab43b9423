#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

#include "platform/datumseingabe.h"
#include "core/paths.h"
#include "platform/hilfe.h"
#include "platform/schliessanfrage.h"
#include "platform/singleinstance.h"
#include "shell/ui/aussehen.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/oberflaeche.h"
#include "shell/ui/qtdialogs.h"
#include "shell/ui/startfolge.h"
#include "shell/ui/tform1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Dates are typed as a line of text in every date field.
    platform::RichteDatumseingabeEin();
    QApplication::setApplicationName(QStringLiteral("Ravolta"));
    // German whatever LANG says; without Qt's translations only Qt's own texts stay English.
    (void)shell::SpracheEinrichten(app);
    (void)shell::StandardStil();
    const core::Installation installation = core::Installation::forRunningProgram();
    // Payroll data: new files for their owner only (or the group, as zido.ini says).
    (void)core::RichteDateirechteEin(installation);
    platform::richteHilfeEin(app, installation.programFolder());
    // A second start brings the running one to the front and ends without a message.
    platform::SingleInstance instance(QApplication::applicationName(), installation.programFolder());
    QString instanceError;
    const auto start = instance.start(&instanceError);
    if (start == platform::SingleInstance::Start::AlreadyRunning) return 0;

    shell::TForm1 splash(QFileInfo::exists(QDir(installation.programFolder()).filePath(QStringLiteral("orvat.inc"))));
    splash.show();
    splash.setzeGauge(1);

    shell::QtDialogs dialogs;
    shell::Startumgebung umgebung{.installation = installation, .dialogs = dialogs, .splash = &splash};
    // Only for the start-time benchmark (bench/shell/bench_programmstart.cpp):
    // with ZIDO_BENCH_SHOWN set, one line on stdout says the main window is shown.
    std::function<void()> gezeigt;
    if (qEnvironmentVariableIsSet("ZIDO_BENCH_SHOWN"))
        gezeigt = [] {
            std::fputs("zido: Hauptfenster gezeigt\n", stdout);
            std::fflush(stdout);
        };
    std::unique_ptr<shell::TForm_Hauptformular_QZ_ZUND> window;
    try {
        window = shell::TForm_Hauptformular_QZ_ZUND::erzeuge(umgebung);
        if (!window) return 1;
        if (start == platform::SingleInstance::Start::Unguarded)
            window->actionLog().add(QStringLiteral("Ein zweiter Programmstart kann nicht erkannt werden: ") +
                                    instanceError);
        shell::Startfolge(*window, shell::BaueOberflaeche(*window), &splash, gezeigt);
    } catch (const std::exception& fehler) {
        // A form that fails while it is made ends the program with the failure's message.
        splash.hide();
        dialogs.error(QString::fromLocal8Bit(fehler.what()));
        return 1;
    }
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, window.get(),
                     [w = window.get()] { platform::bringToFront(w); });
    // Another program of the installation (backup, updater) asks it to close as its user would.
    // The start-time benchmark closes zido this way after each start, with no one there to answer.
    std::function<void()> rueckfrage = [w = window.get()] { w->SchliessenAufAnfrage(); };
    if (gezeigt) rueckfrage = nullptr;
    platform::acceptCloseRequests(instance.server(), window.get(), {}, rueckfrage);
    return app.exec();
}
