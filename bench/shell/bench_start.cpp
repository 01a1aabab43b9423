// How long the main window takes from its creation to being shown, on the
// large database of bench/daten (one company, 10,000 employees with a year of
// payrolls), offscreen. Prints the
// fastest and the median of several starts in milliseconds.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "core/dialogs.h"
#include "core/settings.h"
#include "grossdatenbank.h"
#include "hauptfensterdaten.h"
#include "shell/ui/hauptformular.h"
#include "zido_benchpfade.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir ordner;
    const core::Installation installation(ordner.path());
    benchfenster::kopiereAbfragen(installation);
    core::MemoryActionLog log;
    core::ZidoIni ini(installation, log);
    ini.setInteger(core::zidoini::zido::LizenzNummer, 1);
    core::ScriptedDialogs dialogs;
    shell::Startumgebung umgebung{.installation = installation, .dialogs = dialogs};

    // The first start makes the databases; it is not counted.
    if (auto fenster = shell::TForm_Hauptformular_QZ_ZUND::erzeuge(umgebung)) {
        fenster->close();
    } else {
        std::fprintf(stderr, "Start fehlgeschlagen\n");
        return 1;
    }
    if (!benchfenster::fuelle(QDir(ordner.path()).filePath(QStringLiteral("lohndatenbank.s3db")))) {
        std::fprintf(stderr, "Arbeitnehmer konnten nicht angelegt werden\n");
        return 1;
    }

    std::vector<double> zeiten;
    for (int lauf = 0; lauf < 7; ++lauf) {
        QElapsedTimer uhr;
        uhr.start();
        auto fenster = shell::TForm_Hauptformular_QZ_ZUND::erzeuge(umgebung);
        if (!fenster) return 1;
        fenster->show();
        QApplication::processEvents();
        zeiten.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
        fenster->close();
    }
    std::sort(zeiten.begin(), zeiten.end());
    std::printf("Start des Hauptfensters, %d Arbeitnehmer, %zu Starts: schnellster %.1f ms, Median %.1f ms\n",
                benchdaten::kArbeitnehmer, zeiten.size(), zeiten.front(), zeiten[zeiten.size() / 2]);
    return 0;
}
