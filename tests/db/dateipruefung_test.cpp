// A database file that cannot be used stops the start with one message and
// stays as it was, byte for byte; so does a missing database folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <functional>
#include <utility>

#include "db/connection.h"
#include "db/filecheck.h"
#include "db/migration.h"
#include "db/schema.h"
#include "dbtest.h"

using dbtest::exec;
using dbtest::scalar;

namespace {

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

void writeBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Statements on one file of the folder, through a connection of their own.
void onFile(const dbtest::Folder& folder, const QString& fileName, const QStringList& statements) {
    const QString name = dbtest::connectionName("aendern");
    {
        QSqlDatabase db = folder.open(fileName, name);
        exec(db, statements);
    }
    db::closeDatabase(name);
}

enum class Bruch { Leer, Zufall, Abgeschnitten, Fremd, FremdeKennung, Neuer, Gesperrt, Schreibgeschuetzt };

struct Fall {
    const char* name;
    Bruch bruch;
    const char* ursache;  // part of the one message
};

const Fall faelle[] = {
    {"null_byte", Bruch::Leer, "Die Datei ist leer (0 Byte)."},
    {"zufall", Bruch::Zufall, "Die Datei ist keine SQLite-Datenbank."},
    {"abgeschnitten", Bruch::Abgeschnitten, "Die Datei ist beschädigt (die Datei ist abgeschnitten"},
    {"fremd_ohne_kennung", Bruch::Fremd, "Die Datei gehört zu einem anderen Programm (die Tabelle"},
    {"fremde_kennung", Bruch::FremdeKennung, "Die Datei gehört zu einem anderen Programm (Kennung 4711)."},
    {"neuer", Bruch::Neuer, "Die Datei stammt aus einer neueren Programmversion (Datenbankstand 99)."},
    {"gesperrt", Bruch::Gesperrt, "wird gerade von einem anderen Programm verwendet."},
    {"schreibgeschuetzt", Bruch::Schreibgeschuetzt, "Die Datei ist schreibgeschützt."},
};

// Breaks fileName of a folder whose start ran once; returns the connection
// that holds the lock (empty when none).
QString breche(const dbtest::Folder& folder, const QString& fileName, Bruch bruch) {
    const QString path = folder.file(fileName);
    switch (bruch) {
    case Bruch::Leer:
        writeBytes(path, {});
        break;
    case Bruch::Zufall: {
        QByteArray data(8192, '\0');
        QRandomGenerator zufall(16);
        for (char& c : data) c = char(zufall.bounded(256));
        writeBytes(path, data);
        break;
    }
    case Bruch::Abgeschnitten: {
        const QByteArray data = bytes(path);
        writeBytes(path, data.left(data.size() / 2));
        break;
    }
    case Bruch::Fremd:
        QFile::remove(path);
        onFile(folder, fileName, {"CREATE TABLE kunden (nr INTEGER, name TEXT)", "INSERT INTO kunden VALUES (1, 'A')"});
        break;
    case Bruch::FremdeKennung:
        onFile(folder, fileName, {"PRAGMA application_id = 4711"});
        break;
    case Bruch::Neuer:
        onFile(folder, fileName, {"PRAGMA user_version = 99"});
        break;
    case Bruch::Gesperrt: {
        // A companion program in the middle of a write.
        const QString name = dbtest::connectionName("sperre");
        QSqlDatabase db = folder.open(fileName, name);
        exec(db, {"BEGIN IMMEDIATE"});
        return name;
    }
    case Bruch::Schreibgeschuetzt:
        EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    }
    return {};
}

TEST(Dateipruefung, UnbrauchbareDateiBeendetDenStartMitEinerMeldungUndBleibtUnveraendert) {
    for (const char* datei : {"lohndatenbank.s3db", "xmlfiles.s3db"}) {
        const QString fileName = QString::fromLatin1(datei);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(datei) + " " + f.name);
            dbtest::Folder folder;
            ASSERT_TRUE(folder.start().fehlerfrei);
            folder.close();
            const QString sperre = breche(folder, fileName, f.bruch);
            const QByteArray lohnVorher = bytes(folder.file("lohndatenbank.s3db"));
            const QByteArray xmlVorher = bytes(folder.file("xmlfiles.s3db"));

            core::MemoryActionLog log;
            core::ScriptedDialogs dialogs;
            db::StartContext context = folder.context(log, dialogs);
            context.probeTimeoutMs = 0;
            context.backupFolder = QStringLiteral("/opt/zido/backup");
            const db::StartResult result = db::connectDatabases(context);

            EXPECT_TRUE(result.abgebrochen);
            EXPECT_FALSE(result.lohnOffen);
            EXPECT_FALSE(result.xmlOffen);
            ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join('\n').toStdString();
            const auto& meldung = dialogs.shown()[0];
            EXPECT_TRUE(meldung.text.contains(folder.file(fileName))) << meldung.text.toStdString();
            EXPECT_TRUE(meldung.text.contains(QString::fromUtf8(f.ursache))) << meldung.text.toStdString();
            EXPECT_EQ(log.lines(), QStringList{meldung.text});
            if (f.bruch == Bruch::Gesperrt) {
                // Retry or end; nothing answered: end.
                EXPECT_EQ(meldung.buttonCaptions, (QStringList{"Wiederholen", "Beenden"}));
            } else {
                EXPECT_EQ(meldung.kind, core::MessageKind::Error);
                EXPECT_TRUE(meldung.text.contains(QString::fromUtf8("An der Datei wurde nichts geändert")));
            }
            if (f.bruch == Bruch::Leer || f.bruch == Bruch::Zufall || f.bruch == Bruch::Abgeschnitten) {
                EXPECT_TRUE(meldung.text.contains("/opt/zido/backup")) << meldung.text.toStdString();
            }
            EXPECT_EQ(bytes(folder.file("lohndatenbank.s3db")), lohnVorher);
            EXPECT_EQ(bytes(folder.file("xmlfiles.s3db")), xmlVorher);
            if (!sperre.isEmpty()) {
                exec(QSqlDatabase::database(sperre), {"ROLLBACK"});
                db::closeDatabase(sperre);
            }
            QFile::setPermissions(folder.file(fileName), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
}

// The companion program ends while the question is open.
class FreigabeBeimFragen : public core::ScriptedDialogs {
public:
    std::function<void()> freigabe;
    core::Button askWithCaptions(core::MessageKind kind, const QString& text, const std::vector<core::Button>& buttons,
                                 const QStringList& captions, core::Button defaultButton,
                                 const QString& caption = {}) override {
        const core::Button antwort =
            ScriptedDialogs::askWithCaptions(kind, text, buttons, captions, defaultButton, caption);
        if (freigabe) std::exchange(freigabe, nullptr)();
        return antwort;
    }
};

TEST(Dateipruefung, GesperrteDateiWirdNachWiederholenVerwendet) {
    dbtest::Folder folder;
    ASSERT_TRUE(folder.start().fehlerfrei);
    folder.close();
    const QString sperre = breche(folder, "xmlfiles.s3db", Bruch::Gesperrt);
    core::MemoryActionLog log;
    FreigabeBeimFragen dialogs;
    dialogs.queueButton(core::Button::Retry);
    dialogs.freigabe = [&] {
        exec(QSqlDatabase::database(sperre), {"ROLLBACK"});
        db::closeDatabase(sperre);
    };
    db::StartContext context = folder.context(log, dialogs);
    context.probeTimeoutMs = 0;
    const db::StartResult result = db::connectDatabases(context);
    EXPECT_FALSE(result.abgebrochen);
    EXPECT_TRUE(result.lohnOffen);
    EXPECT_TRUE(result.xmlOffen);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(
        QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm verwendet.").arg(folder.file("xmlfiles.s3db"))));
}

TEST(Dateipruefung, DateiOhneKennungWirdGekennzeichnet) {
    dbtest::Folder folder;
    ASSERT_TRUE(folder.start().fehlerfrei);
    EXPECT_EQ(scalar(folder.lohn(), "PRAGMA application_id").toInt(), db::kLohnApplicationId);
    EXPECT_EQ(scalar(folder.xml(), "PRAGMA application_id").toInt(), db::kXmlApplicationId);
    folder.close();
    // Files made before the files carried an id.
    onFile(folder, "lohndatenbank.s3db", {"PRAGMA application_id = 0"});
    onFile(folder, "xmlfiles.s3db", {"PRAGMA application_id = 0"});
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
    EXPECT_TRUE(folder.start(log, dialogs).fehlerfrei) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(scalar(folder.lohn(), "PRAGMA application_id").toInt(), db::kLohnApplicationId);
    EXPECT_EQ(scalar(folder.xml(), "PRAGMA application_id").toInt(), db::kXmlApplicationId);
    EXPECT_EQ(scalar(folder.lohn(), "PRAGMA user_version").toInt(), db::schema::payrollDatabase().latestGroup);
}

TEST(Dateipruefung, AlteDateiOhneVersionUndKennungGiltAlsEigene) {
    dbtest::Folder folder;
    const QString name = dbtest::connectionName("alt");
    {
        QSqlDatabase lohn = folder.open("lohndatenbank.s3db", name);
        QString error;
        ASSERT_TRUE(db::createOldestLayout(lohn, db::schema::payrollDatabase(), &error)) << error.toStdString();
    }
    db::closeDatabase(name);
    const db::FileCheck check = db::checkFile(folder.file("lohndatenbank.s3db"), db::schema::payrollDatabase(), 0);
    EXPECT_EQ(check.state, db::FileState::Usable) << check.detail.toStdString();
    EXPECT_EQ(check.applicationId, 0);
    EXPECT_EQ(check.userVersion, 0);
    EXPECT_EQ(db::checkFile(folder.file("xmlfiles.s3db"), db::schema::certificateDatabase(), 0).state,
              db::FileState::Missing);
}

TEST(Dateipruefung, SchreibgeschuetzterOrdner) {
    dbtest::Folder folder;
    ASSERT_TRUE(folder.start().fehlerfrei);
    folder.close();
    const QFile::Permissions vorher = QFile::permissions(folder.path());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
    const db::StartResult result = folder.start(log, dialogs);
    QFile::setPermissions(folder.path(), vorher);
    EXPECT_TRUE(result.abgebrochen);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.letzteMeldung().contains(
        QStringLiteral("In den Ordner %1 kann nicht geschrieben werden.").arg(folder.path())))
        << dialogs.letzteMeldung().toStdString();
}

TEST(Dateipruefung, FehlenderOrdnerLegtNichtsAn) {
    dbtest::Folder folder;
    struct Fall {
        const char* name;
        QString ordner;
    };
    const QString datei = folder.file("keinordner");
    writeBytes(datei, "x");
    const Fall ordnerFaelle[] = {{"fehlt", folder.file("gibt_es_nicht/")}, {"ist_datei", datei}};
    for (const Fall& f : ordnerFaelle) {
        SCOPED_TRACE(f.name);
        core::MemoryActionLog log;
        core::ScriptedDialogs dialogs;
        db::StartContext context = folder.context(log, dialogs);
        context.databaseFolder = f.ordner;
        const db::StartResult result = db::connectDatabases(context);
        EXPECT_TRUE(result.abgebrochen);
        EXPECT_FALSE(result.lohnOffen);
        EXPECT_FALSE(result.xmlOffen);
        ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join('\n').toStdString();
        EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Der Datenbankordner %1 fehlt oder ist kein Ordner.")
                                                           .arg(QDir::cleanPath(f.ordner))))
            << dialogs.letzteMeldung().toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.file("gibt_es_nicht")));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"keinordner"});
    }
}

// The outside script gives the nationality table a trigger that refuses the
// reference row the migration inserts.
bool verweigereStaatsangehoerigkeit(QSqlDatabase& lohn, const QString&, core::ActionLog&) {
    QSqlQuery q(lohn);
    return q.exec("CREATE TABLE IF NOT EXISTS Staatsangehoerigkeit (Staatsangehoerigkeit char(3), Land, Bezeichnung)") &&
           q.exec("CREATE TRIGGER IF NOT EXISTS nein BEFORE INSERT ON Staatsangehoerigkeit "
                  "BEGIN SELECT RAISE(ABORT, 'verweigert'); END");
}

TEST(Dateipruefung, HalbAngelegteNeueDateiWirdEntfernt) {
    dbtest::Folder folder;
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
    db::StartContext context = folder.context(log, dialogs);
    context.skript = verweigereStaatsangehoerigkeit;
    const db::StartResult result = db::connectDatabases(context);
    EXPECT_TRUE(result.abgebrochen);
    EXPECT_FALSE(result.lohnOffen);
    ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(
        QStringLiteral("Die neue Datenbank %1 konnte nicht angelegt werden: Schritt ").arg(folder.file("lohndatenbank.s3db"))))
        << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(dialogs.letzteMeldung().contains("verweigert"));
    EXPECT_TRUE(dialogs.letzteMeldung().contains("Die halb angelegte Datei wurde wieder entfernt"));
    EXPECT_FALSE(dialogs.letzteMeldung().contains(QString::fromUtf8("unverändert")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("lohndatenbank.s3db")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("xmlfiles.s3db")));

    // The next start without the refusal makes the file completely.
    core::ScriptedDialogs danach;
    EXPECT_TRUE(folder.start(log, danach).fehlerfrei) << danach.letzteMeldung().toStdString();
}

}  // namespace

// The engine's quick check is left out only for a file exactly as a clean
// close left it; every way a file can change after that brings it back.
namespace sauber {

enum class Danach { Nichts, Schreiben, KeinMarker, Zurueckkopiert, Journal, FremderMarker };

struct Aenderung {
    const char* name;
    Danach danach;
    bool pruefung;  // the quick check runs
};

const Aenderung aenderungen[] = {
    {"unveraendert", Danach::Nichts, false},
    {"geschrieben", Danach::Schreiben, true},
    {"ohne_marker", Danach::KeinMarker, true},
    {"zurueckkopiert", Danach::Zurueckkopiert, true},
    {"journal_daneben", Danach::Journal, true},
    {"fremder_marker", Danach::FremderMarker, true},
};

void aendere(const dbtest::Folder& folder, const QString& path, Danach danach) {
    switch (danach) {
    case Danach::Nichts:
        break;
    case Danach::Schreiben:
        // A companion program's write after the close: the change counter moves.
        onFile(folder, QStringLiteral("lohndatenbank.s3db"), {"CREATE TABLE nachher (x INTEGER)"});
        break;
    case Danach::KeinMarker:
        QFile::remove(db::cleanCloseMarkerPath(path));
        break;
    case Danach::Zurueckkopiert: {
        // A restore of the same bytes: another file as far as the system goes.
        const QByteArray inhalt = bytes(path);
        QFile::remove(path);
        writeBytes(path, inhalt);
        break;
    }
    case Danach::Journal:
        writeBytes(path + QStringLiteral("-journal"), QByteArray(512, '\0'));
        break;
    case Danach::FremderMarker:
        writeBytes(db::cleanCloseMarkerPath(path), "1 2.3 4 5 6\n");
        break;
    }
}

}  // namespace sauber

TEST(Dateipruefung, NurEineSauberGeschlosseneUnveraenderteDateiBleibtOhneVollePruefung) {
    for (const sauber::Aenderung& a : sauber::aenderungen) {
        SCOPED_TRACE(a.name);
        dbtest::Folder folder;
        ASSERT_TRUE(folder.start().fehlerfrei);
        folder.close();
        const QString path = folder.file("lohndatenbank.s3db");
        ASSERT_TRUE(db::writeCleanCloseMarker(path));
        sauber::aendere(folder, path, a.danach);

        const db::FileCheck check = db::checkFile(path, db::schema::payrollDatabase());
        EXPECT_EQ(check.state, db::FileState::Usable) << check.detail.toStdString();
        EXPECT_EQ(check.quickChecked, a.pruefung);
    }
}

TEST(Dateipruefung, BeschaedigteSeiteNachDemSauberenSchliessenWirdGefunden) {
    dbtest::Folder folder;
    ASSERT_TRUE(folder.start().fehlerfrei);
    onFile(folder, QStringLiteral("lohndatenbank.s3db"),
           {"CREATE TABLE viel (nr INTEGER PRIMARY KEY, text TEXT)",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO viel SELECT i, printf('Zeile %08d', i) FROM n"});
    const qsizetype seite = scalar(folder.lohn(), "PRAGMA page_size").toLongLong();
    const qsizetype wurzel = scalar(folder.lohn(), "SELECT rootpage FROM sqlite_master WHERE name = 'viel'").toLongLong();
    folder.close();
    const QString path = folder.file("lohndatenbank.s3db");
    ASSERT_TRUE(db::writeCleanCloseMarker(path));

    // The table's root page overwritten, the length unchanged (a disk or a
    // copy gone wrong): the header still looks right.
    QByteArray inhalt = bytes(path);
    ASSERT_GT(wurzel, 1);
    const qsizetype ab = (wurzel - 1) * seite;
    ASSERT_LE(ab + seite, inhalt.size());
    for (qsizetype i = ab; i < ab + seite; ++i) inhalt[i] = char(0xA5);
    writeBytes(path, inhalt);
    // Damage comes later than the close; the file system's clock ticks in
    // milliseconds, so the test moves the time stamp as a later write would.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(1),
                                  QFileDevice::FileModificationTime));
    }

    const db::FileCheck check = db::checkFile(path, db::schema::payrollDatabase());
    EXPECT_TRUE(check.quickChecked);
    EXPECT_EQ(check.state, db::FileState::Damaged);
}

TEST(Dateipruefung, DerStartNimmtDenMarkerVorDemSchreibenWeg) {
    dbtest::Folder folder;
    ASSERT_TRUE(folder.start().fehlerfrei);
    folder.close();
    for (const char* datei : {"lohndatenbank.s3db", "xmlfiles.s3db"})
        ASSERT_TRUE(db::writeCleanCloseMarker(folder.file(datei)));

    ASSERT_TRUE(folder.start().fehlerfrei);
    for (const char* datei : {"lohndatenbank.s3db", "xmlfiles.s3db"})
        EXPECT_FALSE(QFile::exists(db::cleanCloseMarkerPath(folder.file(datei)))) << datei;
    folder.close();
    // No clean close recorded: the next check is a full one.
    EXPECT_TRUE(db::checkFile(folder.file("lohndatenbank.s3db"), db::schema::payrollDatabase()).quickChecked);
}

TEST(Dateipruefung, MarkerFuerEineFehlendeDateiWirdNichtGeschrieben) {
    dbtest::Folder folder;
    const QString path = folder.file("lohndatenbank.s3db");
    writeBytes(db::cleanCloseMarkerPath(path), "alt\n");
    EXPECT_FALSE(db::writeCleanCloseMarker(path));
    EXPECT_FALSE(QFile::exists(db::cleanCloseMarkerPath(path)));
}
