// How long the program zido takes from its process start to the main window
// being shown, on a program folder with the large database of bench/daten
// (one company, 10,000 employees with a year of payrolls). zido runs as a child process, offscreen;
// with ZIDO_BENCH_SHOWN set it writes one line to stdout once the main window
// is shown. Prints the fastest and the median of several starts: after a
// clean close (zido asked to close as the other programs ask it), and after
// zido was ended without one, when the start reads every page of the file.
//
//   zido_bench_shell_programmstart [path of zido] [number of starts]

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/paths.h"
#include "core/settings.h"
#include "db/connection.h"
#include "db/startup.h"
#include "platform/schliessanfrage.h"
#include "grossdatenbank.h"
#include "zido_benchpfade.h"

namespace {

constexpr char kGezeigt[] = "zido: Hauptfenster gezeigt";
constexpr int kZeitlimitMs = 120000;
constexpr char kTitel[] = "Ravolta";

bool kopiereOrdner(const QString& von, const QString& nach) {
    QDir().mkpath(nach);
    QDirIterator it(von, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (!QFile::copy(it.filePath(), QDir(nach).filePath(it.fileName()))) return false;
    }
    return true;
}

// The program beside its files, as installed: zido takes the folder of its own
// file as the program folder.
bool richteOrdnerEin(const QString& zido, const core::Installation& installation) {
    const QDir ordner(installation.programFolder());
    return QFile::copy(zido, ordner.filePath(QStringLiteral("zido"))) &&
           kopiereOrdner(benchpfade::quelle("/data/sql"), installation.queryFolder()) &&
           kopiereOrdner(benchpfade::quelle("/data/reports"), installation.templateFolder()) &&
           QFile::copy(benchpfade::quelle("/data/finanzamt.rtf"), ordner.filePath(QStringLiteral("finanzamt.rtf")));
}

// Both database files as the start makes them, then the large database.
void fuelleDatenbank(const core::Installation& installation) {
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
    db::StartContext kontext{.databaseFolder = installation.programFolder(),
                             .queryFolder = installation.queryFolder(),
                             .iniBackupPfad = {},
                             .log = log,
                             .dialogs = dialogs};
    kontext.lohnConnection = QStringLiteral("bench_lohn");
    kontext.xmlConnection = QStringLiteral("bench_xml");
    if (!db::connectDatabases(kontext).fehlerfrei)
        throw std::runtime_error(dialogs.texts().join(QLatin1Char('\n')).toStdString());
    benchdaten::fuelle(QSqlDatabase::database(kontext.lohnConnection));
    db::closeDatabase(kontext.lohnConnection);
    db::closeDatabase(kontext.xmlConnection);
}

// One start; the milliseconds until the shown line, nullopt when it did not
// come. With `sauber` zido is then asked to close, else ended.
std::optional<double> starte(const QString& programm, const QString& ordner, bool sauber) {
    QProcess zido;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    umgebung.insert(QStringLiteral("ZIDO_BENCH_SHOWN"), QStringLiteral("1"));
    zido.setProcessEnvironment(umgebung);
    zido.setProcessChannelMode(QProcess::SeparateChannels);
    zido.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer uhr;
    uhr.start();
    zido.start(programm, {});
    std::optional<double> zeit;
    while (!zeit && uhr.elapsed() < kZeitlimitMs) {
        if (!zido.canReadLine() && !zido.waitForReadyRead(static_cast<int>(kZeitlimitMs - uhr.elapsed()))) break;
        while (zido.canReadLine())
            if (zido.readLine().trimmed() == kGezeigt) zeit = static_cast<double>(uhr.nsecsElapsed()) / 1e6;
    }
    if (zeit && sauber && platform::requestClose(QLatin1String(kTitel), ordner) && zido.waitForFinished(kZeitlimitMs))
        return zeit;
    if (sauber) zeit.reset();
    zido.kill();
    zido.waitForFinished();
    return zeit;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString zido = argc > 1 ? QString::fromLocal8Bit(argv[1]) : benchpfade::programm();
    const int starts = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QTemporaryDir ordner;
    const core::Installation installation(ordner.path());
    try {
        if (!richteOrdnerEin(zido, installation)) throw std::runtime_error("Programmordner nicht eingerichtet");
        core::MemoryActionLog log;
        core::ZidoIni ini(installation, log);
        ini.setInteger(core::zidoini::zido::LizenzNummer, 1);  // the terms must not wait for a click
        // The backup at close is a close's cost, not a start's.
        ini.setFlag(core::zidoini::optionen::AutomatischBackup, false);
        fuelleDatenbank(installation);
    } catch (const std::exception& fehler) {
        std::fprintf(stderr, "%s\n", fehler.what());
        return 1;
    }

    const QString programm = QDir(installation.programFolder()).filePath(QStringLiteral("zido"));
    // The first start does the once-only work on the new database; it is not counted.
    if (!starte(programm, installation.programFolder(), true)) {
        std::fprintf(stderr, "zido hat das Hauptfenster nicht gezeigt oder sich nicht schließen lassen\n");
        return 1;
    }
    for (const bool sauber : {true, false}) {
        std::vector<double> zeiten;
        // After an end without close, every start reads the file in full again:
        // the first start of that series, after a clean close, is not counted.
        for (int lauf = sauber ? 0 : -1; lauf < starts; ++lauf) {
            const auto zeit = starte(programm, installation.programFolder(), sauber);
            if (!zeit) {
                std::fprintf(stderr, "zido hat das Hauptfenster nicht gezeigt oder sich nicht schließen lassen\n");
                return 1;
            }
            if (lauf >= 0) zeiten.push_back(*zeit);
        }
        std::sort(zeiten.begin(), zeiten.end());
        std::printf("Programmstart bis Hauptfenster gezeigt, %d Arbeitnehmer, %zu Starts %s: schnellster %.1f ms, "
                    "Median %.1f ms\n",
                    benchdaten::kArbeitnehmer, zeiten.size(),
                    sauber ? "nach sauberem Beenden" : "nach Beenden ohne Schließen (volle Prüfung der Datei)",
                    zeiten.front(), zeiten[zeiten.size() / 2]);
    }
    return 0;
}
