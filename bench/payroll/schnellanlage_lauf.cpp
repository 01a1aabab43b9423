// The quick creation ("schnell erstellen") of a month's payrolls for a whole
// company, timed: the program's own run, as the payroll page starts it with
// "Alle" answered. One employee is entered through the master-data logic
// (company in Bayern, one fund, tax class 1, salary 3,200.00 as a standing wage
// type) and copied into employees 2 … N; then the payrolls of January 2026 are
// created and calculated. Prints on standard error
// "payrolls=… seconds=… per_second=…" (the run alone, set-up excluded).
//
//   schnellanlage_lauf [--employees N]   (default 10000)

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/paths.h"
#include "db/startup.h"
#include "masterdata/firma.h"
#include "masterdata/krankenkasse.h"
#include "masterdata/neuer_arbeitnehmer.h"
#include "masterdata/umlagezuordnung.h"
#include "payroll/schnellanlage.h"
#include "session/session.h"
#include "zido_benchpfade.h"

namespace {

int scheitern(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

bool ausfuehren(QSqlDatabase db, const QString& sql, QString* fehler) {
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    *fehler = sql.left(80) + QStringLiteral(": ") + q.lastError().text();
    return false;
}

// Employee 1's rows again for employees 2 … anzahl, in one transaction.
bool kopiere(QSqlDatabase db, int anzahl, QString* fehler) {
    if (!ausfuehren(db, QStringLiteral("BEGIN"), fehler)) return false;
    if (!ausfuehren(db, QStringLiteral("CREATE TEMP TABLE lauf_nr (n INTEGER PRIMARY KEY)"), fehler) ||
        !ausfuehren(db,
                    QStringLiteral("WITH RECURSIVE z(n) AS (SELECT 2 UNION ALL SELECT n + 1 FROM z WHERE n < %1) "
                                   "INSERT INTO lauf_nr SELECT n FROM z")
                        .arg(anzahl),
                    fehler))
        return false;
    for (const char* tabelle : {"datei_personal", "datei_personal_datum", "datei_elstam", "Datei_Personal_Lohnart"}) {
        const QString t = QString::fromLatin1(tabelle);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(t))) {
            *fehler = q.lastError().text();
            return false;
        }
        QStringList ziel, quelle;
        while (q.next()) {
            const QString name = q.value(1).toString();
            // A row's own counter key is left to the database.
            if (q.value(5).toInt() > 0 && name != QLatin1String("Personal_Nr") && name != QLatin1String("Mandanten_Nr") &&
                q.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                continue;
            ziel << QLatin1Char('"') + name + QLatin1Char('"');
            // The validity's key names one row of one employee.
            quelle << (name == QLatin1String("Personal_Nr")      ? QStringLiteral("lauf_nr.n")
                       : name == QLatin1String("AbrechnungsKey") ? QStringLiteral("t.AbrechnungsKey || '-' || lauf_nr.n")
                                                                 : QStringLiteral("t.\"%1\"").arg(name));
        }
        if (!ausfuehren(db,
                        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 t, lauf_nr WHERE t.Personal_Nr = 1 "
                                       "ORDER BY lauf_nr.n")
                            .arg(t, ziel.join(QLatin1Char(',')), quelle.join(QLatin1Char(','))),
                        fehler))
            return false;
    }
    return ausfuehren(db, QStringLiteral("DROP TABLE lauf_nr"), fehler) && ausfuehren(db, QStringLiteral("COMMIT"), fehler);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int anzahl = 10000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--employees") == 0 && i + 1 < argc) {
            anzahl = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: schnellanlage_lauf [--employees N]\n");
            return 2;
        }
    }
    if (anzahl < 1) return scheitern(QStringLiteral("--employees braucht eine Zahl ab 1"));

    QTemporaryDir dir;
    const core::Installation installation{benchpfade::programmOrdner()};
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
    db::StartContext start{.databaseFolder = dir.path() + QLatin1Char('/'),
                           .queryFolder = installation.queryFolder(),
                           .iniBackupPfad = QString(),
                           .log = log,
                           .dialogs = dialogs};
    auto s = session::Session::oeffne(start, installation);
    if (!s) return scheitern(QStringLiteral("Datenbankstart fehlgeschlagen: ") + dialogs.letzteMeldung());

    const QDate ab(2025, 1, 1);
    masterdata::NeuerMandant firma;
    firma.Mandanten_Nr = 1;
    firma.Firmen_Name1 = QStringLiteral("Firma");
    firma.gueltigAb = ab;
    firma.Bundesland = QStringLiteral("Bayern");
    firma.mitUmlageberechnung = true;
    firma.Insolvenzgeldpflichtig = true;
    if (const auto m = masterdata::LegeMandantAn(*s, firma); !m) return scheitern(m.fehler());
    masterdata::NeueKrankenkasse kasse;
    kasse.Krankenkassen_Name1 = QStringLiteral("Krankenkasse");
    kasse.gueltigAb = ab;
    kasse.Betriebsnummer = QStringLiteral("99999993");
    kasse.Zusatzbeitrag = core::Decimal::of("2.5");
    kasse.umlage.U1[0] = core::Decimal::of("1.6");
    kasse.umlage.U1Erstattung[0] = core::Decimal::of("80");
    kasse.umlage.U2[0] = core::Decimal::of("0.44");
    kasse.umlage.U2Erstattung[0] = core::Decimal::of("100");
    const auto k = masterdata::LegeKrankenkasseAn(*s, kasse);
    if (!k) return scheitern(k.fehler());
    masterdata::Zuordnung z;
    z.Mandanten_Nr = 1;
    z.Krankenkassen_Nr = k->Krankenkassen_Nr;
    z.Datum = ab;
    z.mitUmlageberechnung = true;
    if (const auto r = masterdata::SpeichereZuordnung(*s, z); !r) return scheitern(r.fehler());
    masterdata::NeuerArbeitnehmer a;
    a.Mandanten_Nr = 1;
    a.Personal_Nr = 1;
    a.Nachname = QStringLiteral("Muster");
    a.Vorname = QStringLiteral("Max");
    a.Eintritt = ab;
    a.Geburtsdatum = QDate(1985, 3, 2);
    a.Krankenkasse = k->Krankenkassen_Nr;
    a.Steuerklasse = QStringLiteral("1");
    a.konfession = QStringLiteral("--");
    a.ehegkonfession = QStringLiteral("--");
    if (const auto r = masterdata::LegeArbeitnehmerAn(*s, a); !r.angelegt) return scheitern(r.fehler);
    QString fehler;
    if (!ausfuehren(s->lohn(),
                    QStringLiteral("UPDATE Datei_Personal_Lohnart SET Stunden_Tage_Stueck = 1, LohnsatzEur = 3200 "
                                   "WHERE Personal_Nr = 1 AND Lohnart_Nr = 10000"),
                    &fehler) ||
        (anzahl > 1 && !kopiere(s->lohn(), anzahl, &fehler)))
        return scheitern(fehler);

    s->setzeMandant(1);
    payroll::SchnellErstellenAuftrag auftrag;
    auftrag.von = QDate(2026, 1, 1);
    auftrag.bis = QDate(2026, 1, 31);
    auftrag.JahresdruckLaeuft = true;  // no question per employee, as after "Alle"
    const auto beginn = std::chrono::steady_clock::now();
    const payroll::SchnellErstellenBericht bericht = payroll::SchnellErstellen(*s, auftrag);
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
    // The first refusals, should there be any.
    for (std::size_t i = 0; i < bericht.abgelehnt.size() && i < 3; ++i)
        std::fprintf(stderr, "%lld: %s\n", static_cast<long long>(bericht.abgelehnt[i].Personal_Nr),
                     bericht.abgelehnt[i].grund.toUtf8().constData());
    std::fprintf(stderr, "payrolls=%d seconds=%.3f per_second=%.1f\n", bericht.berechnet, sekunden,
                 sekunden > 0 ? bericht.berechnet / sekunden : 0.0);
    return bericht.berechnet == anzahl ? 0 : 1;
}
