// The lookups of the payroll run, the lists and the year sums on the large
// database of bench/daten (10,000 employees, a year of payrolls with 20
// positions each): the rows in force of one payroll, one employee's payroll
// list, positions and year sums.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "db/queryfile.h"
#include "db/sqlstep.h"
#include "grossdatenbank.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"
#include "social/jahressummen.h"
#include "zido_benchpfade.h"

namespace {

using benchdaten::kArbeitnehmer;

struct Umgebung {
    QTemporaryDir dir;
    core::Installation installation{dir.path()};
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
    std::unique_ptr<session::Session> s;

    Umgebung() {
        const QDir quelle(benchpfade::quelle("/data/sql"));
        QDir().mkpath(installation.queryFolder());
        // As installed: the query files are older than the run.
        const QDateTime frueher = QDateTime::currentDateTime().addDays(-1);
        for (const QString& name : quelle.entryList(QDir::Files)) {
            const QString ziel = installation.queryFolder() + QLatin1Char('/') + name;
            QFile::copy(quelle.filePath(name), ziel);
            QFile datei(ziel);
            if (datei.open(QIODevice::ReadWrite)) datei.setFileTime(frueher, QFileDevice::FileModificationTime);
        }
        db::StartContext start{.databaseFolder = dir.path() + QLatin1Char('/'),
                               .queryFolder = installation.queryFolder(),
                               .iniBackupPfad = QString(),
                               .log = log,
                               .dialogs = dialogs};
        start.skript = nullptr;
        start.lohnartenliste = nullptr;
        start.rechenwerte = nullptr;
        s = session::Session::oeffne(start, installation);
        if (!s) throw std::runtime_error("database start failed");
        benchdaten::fuelle(s->lohn());
        s->setzeMandant(1);
    }
};

Umgebung& umgebung() {
    static Umgebung u;
    return u;
}

// Employee i of a pass, spread over the file.
int arbeitnehmer(int i) { return (i * 7919) % kArbeitnehmer + 1; }
QDateTime datum(int i) { return QDateTime(QDate(benchdaten::kJahr, 1 + i % 12, 15), QTime(10, 0)); }

void BM_GeheZuMandantPersonal(benchmark::State& state) {
    Umgebung& u = umgebung();
    int i = 0;
    for (auto _ : state) {
        u.s->setzePersonal(arbeitnehmer(i));
        if (!u.s->GeheZuMandantPersonal(datum(i))) state.SkipWithError("a row was not in force");
        ++i;
    }
}
BENCHMARK(BM_GeheZuMandantPersonal)->Unit(benchmark::kMicrosecond);

// What one payroll asks for: company and employee, ELStAM, computation values,
// the five fund rows of the month and the two of December of the year before.
// The calculation holds them inside its transaction and one round of query
// files; the fund rows it would take over from another role are looked up here.
bool zeilenEinerAbrechnung(session::Session& s, int i) {
    using session::KassenRolle;
    s.setzePersonal(arbeitnehmer(i));
    const QDateTime d = datum(i);
    const QDateTime vorjahr(QDate(d.date().year() - 1, 12, 1), QTime(0, 0));
    bool alle = s.GeheZuMandantPersonal(d) && s.GeheZuPersonalELStAM(d) && s.GeheZuRechen(d);
    for (KassenRolle r : {KassenRolle::KV, KassenRolle::PV, KassenRolle::AV, KassenRolle::RV, KassenRolle::UEins})
        alle = s.GeheZuKrankenkasse(d, r) && alle;
    alle = s.GeheZuKrankenkasse(vorjahr, KassenRolle::KV_VJ) && alle;
    alle = s.GeheZuKrankenkasse(vorjahr, KassenRolle::UEins_VJ) && alle;
    return alle;
}

void BM_ZeilenEinerAbrechnung(benchmark::State& state) {
    Umgebung& u = umgebung();
    int i = 0;
    for (auto _ : state) {
        db::Abfragerunde runde;
        db::Transaction tx(u.s->lohn());
        QString fehler;
        if (!tx.beginImmediate(&fehler)) state.SkipWithError(fehler.toStdString().c_str());
        if (!zeilenEinerAbrechnung(*u.s, i++)) state.SkipWithError("a row was not in force");
        tx.rollback();
    }
}
BENCHMARK(BM_ZeilenEinerAbrechnung)->Unit(benchmark::kMicrosecond);

// The same lookups from the window, each navigation on its own: each takes
// the file's shared lock, looks for a hot journal and reads the change
// counter, and the watch of the query folder is looked at for every file.
void BM_ZeilenEinzelnAusDemFenster(benchmark::State& state) {
    Umgebung& u = umgebung();
    int i = 0;
    for (auto _ : state)
        if (!zeilenEinerAbrechnung(*u.s, i++)) state.SkipWithError("a row was not in force");
}
BENCHMARK(BM_ZeilenEinzelnAusDemFenster)->Unit(benchmark::kMicrosecond);

void BM_PositionenEinerAbrechnung(benchmark::State& state) {
    Umgebung& u = umgebung();
    int i = 0;
    for (auto _ : state) {
        const auto positionen =
            social::LadePositionen(*u.s, benchdaten::abrechnungsNr(arbeitnehmer(i), 1 + i % benchdaten::kMonate));
        if (!positionen || positionen->size() != static_cast<std::size_t>(benchdaten::kPositionen))
            state.SkipWithError("positions missing");
        ++i;
    }
}
BENCHMARK(BM_PositionenEinerAbrechnung)->Unit(benchmark::kMicrosecond);

// The year to date of a December payroll: both year-sum query files.
void BM_JahressummenEinesArbeitnehmers(benchmark::State& state) {
    Umgebung& u = umgebung();
    int i = 0;
    for (auto _ : state) {
        social::Jahressummen summen;
        social::SVTageSummen tage;
        const auto status = social::LadeJahressummen(*u.s, 1, arbeitnehmer(i), benchdaten::kJahr, 12, summen, tage);
        if (!status) state.SkipWithError(status.fehler().toStdString().c_str());
        ++i;
    }
}
BENCHMARK(BM_JahressummenEinesArbeitnehmers)->Unit(benchmark::kMicrosecond);

// The payroll list of the main window for one employee and year, read to the end.
void BM_AbrechnungslisteEinesArbeitnehmers(benchmark::State& state) {
    Umgebung& u = umgebung();
    int i = 0;
    for (auto _ : state) {
        auto liste = u.s->abfragen().fuehreAus(QStringLiteral("SQL_Abrechnungen_auflisten.TXT"),
                                               {{QStringLiteral("ParameterMandant"), 1},
                                                {QStringLiteral("ParameterPersonal"), arbeitnehmer(i)},
                                                {QStringLiteral("ParameterJahr"), benchdaten::kJahr}});
        int zeilen = 0;
        while (liste && liste->next()) ++zeilen;
        if (zeilen != benchdaten::kMonate) state.SkipWithError("payrolls missing");
        ++i;
    }
}
BENCHMARK(BM_AbrechnungslisteEinesArbeitnehmers)->Unit(benchmark::kMicrosecond);

}  // namespace
