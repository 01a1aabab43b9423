#include "tools/sulvero/sicherung.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "db/filecheck.h"
#include "platform/backupzip.h"
#include "shell/backup.h"
#include "tools/common/schliessen.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tools::sulvero {

namespace {

QString nativ(const QString& pfad) { return QDir::toNativeSeparators(pfad); }

void protokolliere(Umgebung& u, const QString& zeile) {
    if (u.protokoll) u.protokoll(zeile);
}

struct Ordnerarchiv {
    const char* ordner;
    const char* namensteil;
};
constexpr Ordnerarchiv kOrdnerarchive[] = {
    {"ELO2XML", "zido_ELO2XML_dateien"},
    {"XML", "zido_XML_dateien"},
    {"protokoll", "zido_protokoll_dateien"},
    {"PSE", "zido_PSE_dateien"},
};

constexpr const char* kDatenbanken[] = {"xmlfiles.s3db", "lohndatenbank.s3db"};

// The newest change of a database is in its -wal file when there is one.
QDateTime letzteAenderung(const QString& datenbank) {
    QDateTime zeit = QFileInfo(datenbank).lastModified();
    const QFileInfo wal(datenbank + QStringLiteral("-wal"));
    if (wal.isFile() && wal.lastModified() > zeit) zeit = wal.lastModified();
    return zeit;
}

// A snapshot of the database, checked, stamped with the original's time.
platform::Result schnappschuss(const QString& datei, const QString& kopie) {
    if (platform::Result r = platform::copyDatabaseFile(datei, kopie); !r.ok()) return r;
    if (platform::Result r = platform::checkDatabaseFile(kopie); !r.ok()) return r;
    QFile f(kopie);
    if (f.open(QIODevice::ReadWrite)) f.setFileTime(letzteAenderung(datei), QFileDevice::FileModificationTime);
    return platform::Result::success();
}


}  // namespace

void StandardSchliessen(Umgebung& u) {
    const QString ordner = u.programmOrdner;
    if (!u.laeuft)
        u.laeuft = [ordner](const QString& titel) {
            return platform::programRunning(platform::programSocketName(titel, ordner));
        };
    if (!u.bitteSchliessen) u.bitteSchliessen = [ordner](const QString& titel) { (void)BitteSchliessen(titel, ordner); };
    if (!u.warteBisBeendet)
        u.warteBisBeendet = [ordner](const QString& titel, int ms) { return WarteBisBeendet(titel, ordner, ms); };
}

QStringList SchliesseProgramme(Umgebung& u) {
    StandardSchliessen(u);
    QStringList gefragt;
    for (const QString& titel : ProgrammeDerInstallation()) {
        if (!u.laeuft(titel)) continue;
        u.bitteSchliessen(titel);
        gefragt << titel;
    }
    // One time limit for all: each closes with its own questions meanwhile.
    QDeadlineTimer frist(u.warteMs);
    QStringList offen;
    for (const QString& titel : gefragt) {
        if (!u.warteBisBeendet(titel, int(std::max<qint64>(0, frist.remainingTime())))) offen << titel;
    }
    return offen;
}

// ---- backup ----

SicherungsErgebnis Datensicherung(Umgebung& u, const QString& backupOrdner, const QString& passwort) {
    SicherungsErgebnis e;
    // 1. The program's default folder must exist, even when another one is chosen.
    if (!QDir().mkpath(QDir(u.programmOrdner).filePath(QStringLiteral("backup")))) {
        u.dialogs.error(kBackupOrdnerFehlt);
        return e;
    }
    // A list without a selection must not write into the working folder.
    if (backupOrdner.isEmpty() || !QFileInfo(backupOrdner).isDir()) {
        u.dialogs.error(QStringLiteral("Bitte den Ordner wählen, in dem die Sicherung abgelegt werden soll."));
        return e;
    }
    // 3. Files are packed only when nobody has them open.
    if (const QStringList offen = SchliesseProgramme(u); !offen.isEmpty()) {
        const QString text = shell::ProgrammeOffenText(QStringLiteral("Datensicherung"), offen);
        protokolliere(u, text);
        u.dialogs.error(text);
        return e;
    }
    e.gestartet = true;
    {
        const QString standard = QDir(u.programmOrdner).filePath(QStringLiteral("backup"));
        QStringList reste = shell::entferneReste(standard, u.datenbankordner);
        if (QFileInfo(backupOrdner) != QFileInfo(standard)) reste << shell::entferneReste(backupOrdner, QString());
        if (!reste.isEmpty())
            protokolliere(u, QStringLiteral("Reste abgebrochener Sicherungen entfernt: ") +
                                 nativ(reste.join(QStringLiteral(", "))));
    }
    const QString ordnerText = nativ(backupOrdner);
    bool abgebrochen = false;
    auto fehlt = [&](const QString& zeile) {
        e.fehler << zeile;
        protokolliere(u, zeile);
    };
    auto abbruch = [&](const QString& zeile) {
        fehlt(zeile);
        abgebrochen = true;
    };
    auto schliesse = [&](std::unique_ptr<platform::ZipWriter>& zip, const QString& pfad) {
        if (platform::Result r = zip->close(); !r.ok()) {
            abbruch(r.error);
            return;
        }
        e.archive << pfad;
    };

    // 5. The system archive, with snapshots of the databases.
    QTemporaryDir kopien(
        QDir(QDir(u.programmOrdner).filePath(QStringLiteral("backup"))).filePath(QLatin1String(shell::kKopienVorlage)));
    const auto kopienInArbeit = platform::markInUse(kopien.path());
    {
        const QString basis = QDir(backupOrdner).filePath(QStringLiteral("zido_systemdatenbank") + DateStampText(u.jetzt()));
        protokolliere(u, QStringLiteral("Sicherung von : ") + nativ(basis));
        QString fehler;
        auto zip = kopien.isValid() ? platform::ZipWriter::create(basis + QStringLiteral(".zip"), &fehler, passwort)
                                    : nullptr;
        if (!kopien.isValid()) fehler = QStringLiteral("Es konnte kein temporärer Ordner angelegt werden.");
        if (!zip) {
            abbruch(fehler);
        } else {
            const QString ini = QDir(u.programmOrdner).filePath(QStringLiteral("zido.ini"));
            if (QFileInfo::exists(ini)) {
                protokolliere(u, QStringLiteral("Sicherung von : ") + nativ(ini));
                if (platform::Result r = zip->addFile(ini, QStringLiteral("zido.ini")); !r.ok()) abbruch(r.error);
            }
            for (const char* name : kDatenbanken) {
                if (abgebrochen) break;
                const QString n = QLatin1String(name);
                const QString datei = QDir(u.datenbankordner).filePath(n);
                if (!QFileInfo(datei).isFile()) {
                    fehlt(QStringLiteral("Die Datenbank %1 fehlt.").arg(nativ(datei)));
                    continue;
                }
                protokolliere(u, QStringLiteral("Sicherung von : ") + nativ(datei));
                const QString kopie = kopien.filePath(n);
                platform::Result r = schnappschuss(datei, kopie);
                if (r.ok()) r = zip->addFile(kopie, n);
                if (r.ok()) continue;
                if (n == QLatin1String("lohndatenbank.s3db"))
                    fehlt(kZidoImHintergrund + QStringLiteral(" (") + r.error + QLatin1Char(')'));
                else
                    abbruch(r.error);
            }
            if (!abgebrochen) schliesse(zip, basis + QStringLiteral(".zip"));
        }
    }

    // 6. One archive per document folder that exists; each takes its own stamp.
    for (const Ordnerarchiv& o : kOrdnerarchive) {
        if (abgebrochen) break;
        const QString quelle = Unterordner(u.programmOrdner, QLatin1String(o.ordner));
        if (!QFileInfo(quelle).isDir()) continue;
        const QString basis =
            QDir(backupOrdner).filePath(QLatin1String(o.namensteil) + DateStampText(u.jetzt()));
        protokolliere(u, QStringLiteral("Sicherung von : ") + nativ(QDir(quelle).filePath(QStringLiteral("*.*"))));
        QString fehler;
        auto zip = platform::ZipWriter::create(basis + QStringLiteral(".zip"), &fehler, passwort);
        if (!zip) {
            abbruch(fehler);
            break;
        }
        if (platform::Result r = zip->addFolder(quelle); !r.ok()) {
            abbruch(r.error);
            break;
        }
        schliesse(zip, basis + QStringLiteral(".zip"));
    }

    // 8.
    if (e.fehler.isEmpty()) {
        e.vollstaendig = true;
        u.dialogs.information(QStringLiteral("Datensicherung wurde in den Ordner :") + ordnerText +
                              QStringLiteral(" erstellt."));
        protokolliere(u, QStringLiteral("Sicherung ist fertig. Datensicherung wurde in den Ordner :") + ordnerText +
                             QStringLiteral(" erstellt."));
        return e;
    }
    QString text = QStringLiteral("Sicherung unvollständig. Nicht gesichert wurde:\n") + e.fehler.join(QLatin1Char('\n'));
    if (abgebrochen) text += QStringLiteral("\nDie Sicherung wurde an dieser Stelle abgebrochen.");
    protokolliere(u, QStringLiteral("Sicherung unvollständig."));
    u.dialogs.error(text);
    return e;
}

// ---- restore ----

QString MaskeFuer(const QString& wahl) {
    static const std::pair<const char*, const char*> masken[] = {
        {"Alle", "*.ZIP"},
        {"Zido Datenbank", "zido_system*.ZIP"},
        {"Anlagen", "zido_anlagen*.ZIP"},
        {"ELStAM Dateien", "zido_elo2*.ZIP"},
        {"Elster Protokoll Dateien", "zido_prot*.ZIP"},
        {"Elster Lohnsteuerbescheinigung Dateien", "zido_XML*.ZIP"},
    };
    for (const auto& [text, maske] : masken)
        if (wahl == QString::fromUtf8(text)) return QLatin1String(maske);
    return {};
}

QStringList ArchiveIn(const QString& ordner, const QString& maske) {
    if (ordner.isEmpty() || maske.isEmpty()) return {};
    // Name filters of QDir match without regard to case.
    return QDir(ordner).entryList({maske}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

WiederherstellungsErgebnis Wiederherstellen(Umgebung& u, const QString& archiv, const QString& passwort) {
    WiederherstellungsErgebnis e;
    // 1.
    if (archiv.isEmpty()) return e;
    // 2. Only No ends it.
    if (u.dialogs.ask(core::MessageKind::Confirmation, kWiederherstellenFrage, {core::Button::Yes, core::Button::No},
                      core::Button::Yes) == core::Button::No)
        return e;
    // 4./5. The target by the archive's own name, before any program is asked to close.
    const Ziel ziel = ZielFuer(archiv);
    if (ziel == Ziel::Keins) {
        protokolliere(u, kKeineZidoSicherung);
        return e;
    }
    auto fehler = [&](const QString& text) {
        protokolliere(u, text);
        u.dialogs.error(text);
        return e;
    };
    // 3. Nothing is replaced while a program has the files open.
    if (const QStringList offen = SchliesseProgramme(u); !offen.isEmpty())
        return fehler(shell::ProgrammeOffenText(QStringLiteral("Datenwiederherstellung"), offen));

    shell::Wiederherstellungsumgebung w{.dialogs = u.dialogs,
                                        .programmOrdner = u.programmOrdner,
                                        .datenbankordner = u.datenbankordner,
                                        .protokoll = u.protokoll,
                                        .jetzt = u.jetzt,
                                        .schritt = u.schritt};
    return shell::StelleArchivWiederHer(w, archiv, ziel, passwort);
}

}  // namespace tools::sulvero
