// ZIP archives and consistent copies of SQLite files.

#include "platform/backupzip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <zip.h>

#include <functional>

#include "testsupport.h"

namespace {

using platform::ZipReader;
using platform::ZipWriter;

// What Python's zipfile module (an ordinary ZIP reader) finds in an archive:
// entry name -> content, and whether every file entry is deflated and intact.
struct PythonZip {
    bool ok = false;
    QString error;
    QMap<QString, QByteArray> files;
    bool allDeflated = false;
};
PythonZip readWithPython(const QString& path) {
    static const char script[] = R"(
import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    files = {i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist() if not i.is_dir()}
    deflated = all(i.compress_type == zipfile.ZIP_DEFLATED for i in z.infolist() if not i.is_dir())
print(json.dumps({'bad': bad, 'files': files, 'deflated': deflated}))
)";
    PythonZip result;
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    p.waitForFinished(-1);
    const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    if (p.exitCode() != 0 || json.isEmpty() || !json.value(QStringLiteral("bad")).isNull()) {
        result.error = QString::fromUtf8(p.readAllStandardError());
        return result;
    }
    result.ok = true;
    const QJsonObject files = json.value(QStringLiteral("files")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it)
        result.files[it.key()] = QByteArray::fromBase64(it.value().toString().toLatin1());
    result.allDeflated = json.value(QStringLiteral("deflated")).toBool();
    return result;
}

class Zip : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString write(const QString& name, const QByteArray& content) {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        testsupport::writeFile(p, content);
        return p;
    }
};

TEST_F(Zip, FilesFoldersAndDataReadBackByAnOrdinaryZipTool) {
    write(QStringLiteral("XML/a.xml"), "<a/>");
    write(QStringLiteral("XML/Unterordner/Lohnsteuerbescheinigung Müller.xml"), QByteArray(20000, 'x'));
    QDir().mkpath(path(QStringLiteral("XML/leer")));
    const QString ini = write(QStringLiteral("zido.ini"), "[ZIDO]\r\nstyle=Silver\r\n");

    QString error;
    auto zip = ZipWriter::create(path(QStringLiteral("out.zip")), &error);
    ASSERT_TRUE(zip) << error.toStdString();
    ASSERT_TRUE(zip->addFile(ini, QStringLiteral("zido.ini")).ok());
    ASSERT_TRUE(zip->addFolder(path(QStringLiteral("XML"))).ok());
    ASSERT_TRUE(zip->addData("Größe", QStringLiteral("notiz.txt")).ok());
    ASSERT_TRUE(zip->close().ok());

    const PythonZip read = readWithPython(path(QStringLiteral("out.zip")));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_TRUE(read.allDeflated);
    EXPECT_EQ(read.files.keys(), (QStringList{QStringLiteral("Unterordner/Lohnsteuerbescheinigung Müller.xml"),
                                              QStringLiteral("a.xml"), QStringLiteral("notiz.txt"),
                                              QStringLiteral("zido.ini")}));
    EXPECT_EQ(read.files.value(QStringLiteral("Unterordner/Lohnsteuerbescheinigung Müller.xml")),
              QByteArray(20000, 'x'));
    EXPECT_EQ(read.files.value(QStringLiteral("notiz.txt")), QByteArray("Größe"));

    auto reader = ZipReader::open(path(QStringLiteral("out.zip")), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    bool emptyFolderKept = false;
    for (const auto& e : reader->entries()) emptyFolderKept |= e.directory && e.name == QLatin1String("leer/");
    EXPECT_TRUE(emptyFolderKept);
    ASSERT_TRUE(reader->extractAll(path(QStringLiteral("zurueck"))).ok());
    EXPECT_EQ(testsupport::readFile(path(QStringLiteral("zurueck/Unterordner/Lohnsteuerbescheinigung Müller.xml"))),
              QByteArray(20000, 'x'));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("zurueck/leer"))).isDir());
}

TEST_F(Zip, EncryptedArchiveNeedsThePassword) {
    const QString file = write(QStringLiteral("lohndatenbank.s3db"), "SQLite format 3 und mehr");
    QString error;
    auto zip = ZipWriter::create(path(QStringLiteral("geheim.zip")), &error, QStringLiteral("Kennwort ä"));
    ASSERT_TRUE(zip) << error.toStdString();
    ASSERT_TRUE(zip->addFile(file, QStringLiteral("lohndatenbank.s3db")).ok());
    ASSERT_TRUE(zip->close().ok());
    EXPECT_FALSE(testsupport::readFile(path(QStringLiteral("geheim.zip"))).contains("SQLite format 3"));

    auto noPassword = ZipReader::open(path(QStringLiteral("geheim.zip")), &error);
    ASSERT_TRUE(noPassword);
    ASSERT_EQ(noPassword->entries().size(), 1u);
    EXPECT_TRUE(noPassword->entries()[0].encrypted);
    EXPECT_FALSE(noPassword->read(QStringLiteral("lohndatenbank.s3db"), &error));

    auto wrong = ZipReader::open(path(QStringLiteral("geheim.zip")), &error, QStringLiteral("falsch"));
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(wrong->read(QStringLiteral("lohndatenbank.s3db"), &error));

    auto right = ZipReader::open(path(QStringLiteral("geheim.zip")), &error, QStringLiteral("Kennwort ä"));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->read(QStringLiteral("lohndatenbank.s3db"), &error).value_or(QByteArray()),
              QByteArray("SQLite format 3 und mehr"));
}

TEST_F(Zip, MissingFileFailsAloneAndTheArchiveGoesOn) {
    const QString present = write(QStringLiteral("da.pdf"), "da");
    QString error;
    auto zip = ZipWriter::create(path(QStringLiteral("a.zip")), &error);
    ASSERT_TRUE(zip);
    const auto missing = zip->addFile(path(QStringLiteral("weg.pdf")), QStringLiteral("weg.pdf"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("weg.pdf")));
    EXPECT_FALSE(zip->addFile(dir.path(), QStringLiteral("ordner")).ok());  // a folder is no file
    ASSERT_TRUE(zip->addFile(present, QStringLiteral("da.pdf")).ok());
    ASSERT_TRUE(zip->close().ok());
    const PythonZip read = readWithPython(path(QStringLiteral("a.zip")));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.files.keys(), QStringList{QStringLiteral("da.pdf")});
}

TEST_F(Zip, EmptyArchiveIsAFileAndManyFilesAreAllKept) {
    QString error;
    auto empty = ZipWriter::create(path(QStringLiteral("leer.zip")), &error);
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->close().ok());
    const PythonZip none = readWithPython(path(QStringLiteral("leer.zip")));
    ASSERT_TRUE(none.ok) << none.error.toStdString();
    EXPECT_TRUE(none.files.isEmpty());

    // More files than the writer holds open at once.
    auto many = ZipWriter::create(path(QStringLiteral("viele.zip")), &error);
    ASSERT_TRUE(many);
    for (int i = 0; i < 450; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        ASSERT_TRUE(many->addFile(write(QStringLiteral("viele/") + name, QByteArray::number(i)), name).ok());
    }
    ASSERT_TRUE(many->close().ok());
    const PythonZip read = readWithPython(path(QStringLiteral("viele.zip")));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.files.size(), 450);
    EXPECT_EQ(read.files.value(QStringLiteral("f449.txt")), QByteArray("449"));
}

TEST_F(Zip, EntryLeavingTheFolderIsRefusedBeforeAnythingIsWritten) {
    int code = 0;
    zip_t* raw = zip_open(QFile::encodeName(path(QStringLiteral("boese.zip"))).constData(), ZIP_CREATE, &code);
    ASSERT_NE(raw, nullptr);
    for (const char* name : {"harmlos.txt", "../boese.txt"}) {
        zip_source_t* s = zip_source_buffer(raw, "x", 1, 0);
        ASSERT_GE(zip_file_add(raw, name, s, 0), 0);
    }
    ASSERT_EQ(zip_close(raw), 0);
    QString error;
    auto reader = ZipReader::open(path(QStringLiteral("boese.zip")), &error);
    ASSERT_TRUE(reader);
    QDir().mkpath(path(QStringLiteral("ziel")));
    EXPECT_FALSE(reader->extractAll(path(QStringLiteral("ziel"))).ok());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("boese.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("ziel/harmlos.txt"))));
}

// A backup killed while packing: the writer is dropped without close after
// more files than it writes at once.
TEST_F(Zip, AnArchiveKilledWhilePackingNeverLiesUnderItsName) {
    const QString ziel = path(QStringLiteral("sicherung.zip"));
    QString error;
    auto zip = ZipWriter::create(ziel, &error);
    ASSERT_TRUE(zip);
    for (int i = 0; i < 250; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        ASSERT_TRUE(zip->addFile(write(QStringLiteral("quelle/") + name, QByteArray::number(i)), name).ok());
    }
    EXPECT_FALSE(QFileInfo::exists(ziel));
    const QString teil = ziel + QLatin1String(platform::kPartialSuffix);
    ASSERT_TRUE(QFileInfo::exists(teil));
    // What a kill at this moment leaves, taken for a whole archive.
    ASSERT_TRUE(QFile::copy(teil, path(QStringLiteral("abgebrochen.zip"))));
    zip.reset();
    EXPECT_FALSE(QFileInfo::exists(ziel));
    EXPECT_FALSE(QFileInfo::exists(teil));

    auto abgebrochen = ZipReader::open(path(QStringLiteral("abgebrochen.zip")), &error);
    ASSERT_TRUE(abgebrochen) << error.toStdString();
    EXPECT_FALSE(abgebrochen->entries().empty());
    const platform::Result r = abgebrochen->checkComplete();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("abgebrochen"))) << r.error.toStdString();
}

// What an archive must hold, as its writer recorded it.
TEST_F(Zip, OnlyAnArchiveHoldingWhatItsWriterRecordedIsComplete) {
    QString error;
    auto complete = [&](const QString& file) {
        auto reader = ZipReader::open(file, &error);
        return reader ? reader->checkComplete() : platform::Result::failure(error);
    };
    // Written here: complete, empty or not, with folders.
    {
        auto leer = ZipWriter::create(path(QStringLiteral("leer.zip")), &error);
        ASSERT_TRUE(leer && leer->close().ok());
        auto voll = ZipWriter::create(path(QStringLiteral("voll.zip")), &error);
        write(QStringLiteral("ordner/a/b.txt"), "b");
        ASSERT_TRUE(voll->addFolder(path(QStringLiteral("ordner"))).ok());
        ASSERT_TRUE(voll->addData("x", QStringLiteral("x.txt")).ok());
        ASSERT_TRUE(voll->close().ok());
    }
    EXPECT_TRUE(complete(path(QStringLiteral("leer.zip"))).ok()) << complete(path(QStringLiteral("leer.zip"))).error.toStdString();
    EXPECT_TRUE(complete(path(QStringLiteral("voll.zip"))).ok()) << complete(path(QStringLiteral("voll.zip"))).error.toStdString();

    // Changed afterwards by another tool: an entry taken out, one put in, the
    // record dropped.
    struct Fall {
        const char* name;
        std::function<void(zip_t*)> aendern;
    };
    const Fall faelle[] = {
        {"ohne_eintrag.zip", [](zip_t* z) { zip_delete(z, zip_uint64_t(zip_name_locate(z, "x.txt", 0))); }},
        {"fremder_eintrag.zip",
         [](zip_t* z) {
             zip_delete(z, zip_uint64_t(zip_name_locate(z, "x.txt", 0)));
             zip_file_add(z, "y.txt", zip_source_buffer(z, "y", 1, 0), 0);
         }},
        {"ohne_angabe.zip", [](zip_t* z) { zip_set_archive_comment(z, nullptr, 0); }},
    };
    for (const Fall& f : faelle) {
        const QString datei = path(QString::fromLatin1(f.name));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("voll.zip")), datei));
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(datei).constData(), 0, &code);
        ASSERT_NE(z, nullptr);
        f.aendern(z);
        ASSERT_EQ(zip_close(z), 0);
        EXPECT_FALSE(complete(datei).ok()) << f.name;
    }
}

TEST_F(Zip, LeftoversOfEndedRunsAreRemovedThoseInUseStay) {
    write(QStringLiteral("a.zip.part"), "halb");
    write(QStringLiteral("b.zip.part"), "halb");
    write(QStringLiteral("fertig.zip"), "ganz");
    QDir().mkpath(path(QStringLiteral("kopien-1")));
    write(QStringLiteral("kopien-1/lohndatenbank.s3db"), "181 MB");
    auto inUse = platform::markInUse(path(QStringLiteral("b.zip.part")));
    ASSERT_TRUE(inUse->isLocked());

    const QStringList removed = platform::removeLeftovers(dir.path(), {QStringLiteral("*.part"), QStringLiteral("kopien-*")});
    EXPECT_EQ(removed, (QStringList{QStringLiteral("a.zip.part"), QStringLiteral("kopien-1")}));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a.zip.part"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("kopien-1"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("b.zip.part"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("fertig.zip"))));
    inUse.reset();
    EXPECT_EQ(platform::removeLeftovers(dir.path(), {QStringLiteral("*.part")}), QStringList{QStringLiteral("b.zip.part")});
}

// What libzip reports reaches the clerk in German.
TEST_F(Zip, FailuresAreToldInGerman) {
    write(QStringLiteral("kein.zip"), "Das ist keine ZIP-Datei, nur Text.");
    QString error;
    EXPECT_FALSE(ZipReader::open(path(QStringLiteral("kein.zip")), &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("Die Datei ist keine ZIP-Datei."))) << error.toStdString();
    EXPECT_FALSE(ZipReader::open(path(QStringLiteral("fehlt.zip")), &error));
    EXPECT_FALSE(error.contains(QStringLiteral("No such"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Die Datei oder der Ordner fehlt")) ||
                error.contains(QStringLiteral("nicht gefunden")))
        << error.toStdString();
}

TEST(ZipNames, EqualNamesBecomeUnique) {
    QSet<QString> used;
    EXPECT_EQ(platform::uniqueEntryName(used, QStringLiteral("Vertrag.pdf")), QStringLiteral("Vertrag.pdf"));
    EXPECT_EQ(platform::uniqueEntryName(used, QStringLiteral("Vertrag.pdf")), QStringLiteral("Vertrag (2).pdf"));
    EXPECT_EQ(platform::uniqueEntryName(used, QStringLiteral("vertrag.PDF")), QStringLiteral("vertrag (3).PDF"));
    EXPECT_EQ(platform::uniqueEntryName(used, QStringLiteral("Vertrag (2).pdf")), QStringLiteral("Vertrag (2) (2).pdf"));
    EXPECT_EQ(platform::uniqueEntryName(used, QStringLiteral("README")), QStringLiteral("README"));
    EXPECT_EQ(platform::uniqueEntryName(used, QStringLiteral("README")), QStringLiteral("README (2)"));
}

// ---- database copies ----

class DatabaseCopy : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QStringList connections;
    ~DatabaseCopy() override {
        for (const QString& c : connections) {
            QSqlDatabase::database(c, false).close();
            QSqlDatabase::removeDatabase(c);
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QSqlDatabase open(const QString& file, const QString& options = {}) {
        const QString name = QUuid::createUuid().toString();
        connections << name;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(options.isEmpty() ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000") : options);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }
    static void exec(QSqlDatabase db, const QString& sql) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    static QStringList rows(QSqlDatabase db) {
        QStringList out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT name FROM personal ORDER BY rowid"));
        while (q.next()) out << q.value(0).toString();
        return out;
    }
};

TEST_F(DatabaseCopy, CopyWhileAnotherConnectionWritesHoldsTheCommittedRows) {
    QSqlDatabase writer = open(path(QStringLiteral("lohn.s3db")));
    exec(writer, QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(writer, QStringLiteral("PRAGMA wal_autocheckpoint=0"));  // the rows stay in the -wal file
    exec(writer, QStringLiteral("CREATE TABLE personal(name TEXT)"));
    exec(writer, QStringLiteral("INSERT INTO personal VALUES('Müller'), ('Weiß')"));
    // A write transaction is under way while the copy is made.
    exec(writer, QStringLiteral("BEGIN IMMEDIATE"));
    exec(writer, QStringLiteral("INSERT INTO personal VALUES('noch nicht')"));

    QSqlDatabase reader = open(path(QStringLiteral("lohn.s3db")));
    const auto copied = platform::copyDatabase(reader, path(QStringLiteral("kopie.s3db")));
    ASSERT_TRUE(copied.ok()) << copied.error.toStdString();
    exec(writer, QStringLiteral("COMMIT"));

    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("kopie.s3db-wal"))));
    QSqlDatabase copy = open(path(QStringLiteral("kopie.s3db")));
    EXPECT_EQ(rows(copy), (QStringList{QStringLiteral("Müller"), QStringLiteral("Weiß")}));
    QSqlQuery mode(copy);
    ASSERT_TRUE(mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next());
    EXPECT_EQ(mode.value(0).toString(), QStringLiteral("delete"));

    // The same from the file, while the writer keeps its connection.
    const auto fromFile = platform::copyDatabaseFile(path(QStringLiteral("lohn.s3db")), path(QStringLiteral("k2.s3db")));
    ASSERT_TRUE(fromFile.ok()) << fromFile.error.toStdString();
    EXPECT_EQ(rows(open(path(QStringLiteral("k2.s3db")))).size(), 3);
}

// The files as a kill leaves them: rows still only in the -wal.
TEST_F(DatabaseCopy, SettlingFoldsTheWalIntoTheFileAlone) {
    QSqlDatabase db = open(path(QStringLiteral("lohn.s3db")));
    exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(db, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    exec(db, QStringLiteral("CREATE TABLE personal(name TEXT)"));
    exec(db, QStringLiteral("INSERT INTO personal VALUES('Ada')"));
    ASSERT_GT(QFileInfo(path(QStringLiteral("lohn.s3db-wal"))).size(), 0);
    for (const char* suffix : {"", "-wal", "-shm"})
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("lohn.s3db")) + QLatin1String(suffix),
                                path(QStringLiteral("gekillt.s3db")) + QLatin1String(suffix)));

    const QString gekillt = path(QStringLiteral("gekillt.s3db"));
    ASSERT_TRUE(platform::settleDatabaseFile(gekillt).ok());
    EXPECT_FALSE(QFileInfo::exists(gekillt + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(gekillt + QStringLiteral("-shm")));
    EXPECT_EQ(rows(open(gekillt)), QStringList{QStringLiteral("Ada")});
    EXPECT_FALSE(platform::settleDatabaseFile(path(QStringLiteral("fehlt.s3db"))).ok());
}

TEST_F(DatabaseCopy, RestoreReplacesTheRowsSeenByOpenConnections) {
    QSqlDatabase live = open(path(QStringLiteral("lohn.s3db")));
    exec(live, QStringLiteral("CREATE TABLE personal(name TEXT)"));
    exec(live, QStringLiteral("INSERT INTO personal VALUES('Müller'), ('Weiß')"));
    ASSERT_TRUE(platform::copyDatabase(live, path(QStringLiteral("sicherung.s3db"))).ok());
    exec(live, QStringLiteral("DELETE FROM personal"));
    exec(live, QStringLiteral("INSERT INTO personal VALUES('falsch')"));

    const auto restored =
        platform::restoreDatabaseFile(path(QStringLiteral("sicherung.s3db")), path(QStringLiteral("lohn.s3db")));
    ASSERT_TRUE(restored.ok()) << restored.error.toStdString();
    EXPECT_EQ(rows(live), (QStringList{QStringLiteral("Müller"), QStringLiteral("Weiß")}));
}

TEST_F(DatabaseCopy, BrokenSourceIsNotRestored) {
    QSqlDatabase live = open(path(QStringLiteral("lohn.s3db")));
    exec(live, QStringLiteral("CREATE TABLE personal(name TEXT)"));
    exec(live, QStringLiteral("INSERT INTO personal VALUES('bleibt')"));
    testsupport::writeFile(path(QStringLiteral("kaputt.s3db")), QByteArray(4096, 'k'));
    EXPECT_FALSE(
        platform::restoreDatabaseFile(path(QStringLiteral("kaputt.s3db")), path(QStringLiteral("lohn.s3db"))).ok());
    EXPECT_FALSE(
        platform::restoreDatabaseFile(path(QStringLiteral("fehlt.s3db")), path(QStringLiteral("lohn.s3db"))).ok());
    EXPECT_EQ(rows(live), QStringList{QStringLiteral("bleibt")});
}

TEST_F(DatabaseCopy, ClosedConnectionOrMissingFileFails) {
    EXPECT_FALSE(platform::copyDatabase(QSqlDatabase(), path(QStringLiteral("x.s3db"))).ok());
    EXPECT_FALSE(platform::copyDatabaseFile(path(QStringLiteral("fehlt.s3db")), path(QStringLiteral("x.s3db"))).ok());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("fehlt.s3db"))));
}

}  // namespace
