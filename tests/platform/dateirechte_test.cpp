// The modes of the files the programs make: payroll data for its owner only,
// or the owner's group where zido.ini says so, and a replaced file keeps the
// mode it had.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "core/paths.h"
#include "platform/backupzip.h"
#include "testsupport.h"

namespace {

unsigned modus(const QString& pfad) {
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

// The process's mask as it was, put back after the test.
class Dateirechte : public ::testing::Test {
protected:
    Dateirechte() : m_vorher(::umask(022)) { testsupport::ensureApp(); }
    ~Dateirechte() override { ::umask(m_vorher); }

    // A database, an archive, a PDF and zido.ini as the programs make them.
    std::vector<std::pair<QString, QString>> macheDateien(const QString& ordner) {
        const QString db = ordner + QStringLiteral("/lohndatenbank.s3db");
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dateirechte"));
            c.setDatabaseName(db);
            EXPECT_TRUE(c.open());
            EXPECT_TRUE(QSqlQuery(c).exec(QStringLiteral("CREATE TABLE t (a)")));
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("dateirechte"));
        const QString zip = ordner + QStringLiteral("/sicherung.zip");
        QString fehler;
        auto writer = platform::ZipWriter::create(zip, &fehler);
        EXPECT_TRUE(writer) << fehler.toStdString();
        if (writer) {
            EXPECT_TRUE(writer->addFile(db, QStringLiteral("lohndatenbank.s3db")).ok());
            EXPECT_TRUE(writer->close().ok());
        }
        const QString pdf = ordner + QStringLiteral("/abrechnung.pdf");
        {
            QPdfWriter w(pdf);
            QPainter p(&w);
            p.drawText(100, 100, QStringLiteral("Lohnabrechnung"));
        }
        const QString ini = ordner + QStringLiteral("/zido.ini");
        EXPECT_TRUE(core::IniFile(ini).writeString(QStringLiteral("ZIDO"), QStringLiteral("style"), QStringLiteral("Silver")));
        return {{QStringLiteral("datenbank"), db}, {QStringLiteral("sicherung"), zip}, {QStringLiteral("pdf"), pdf},
                {QStringLiteral("zido.ini"), ini}};
    }

private:
    mode_t m_vorher;
};

TEST_F(Dateirechte, NeueDateienGehoerenNurDemBesitzerOderSeinerGruppe) {
    struct Fall {
        const char* name;
        const char* einstellung;  // [ZIDO] Dateirechte; nullptr: none
        unsigned modus;
    };
    const Fall faelle[] = {{"ohne_einstellung", nullptr, 0600}, {"gruppe", "Gruppe", 0660}, {"anderes", "alle", 0600}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const core::Installation installation(dir.path());
        if (f.einstellung) {
            QFile ini(installation.iniPath());
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[ZIDO]\r\nDateirechte=") + f.einstellung + "\r\n");
        }
        ::umask(022);
        EXPECT_EQ(core::RichteDateirechteEin(installation), f.modus);
        const QString ordner = dir.path() + QStringLiteral("/daten");
        ASSERT_TRUE(QDir().mkpath(ordner));
        for (const auto& [was, pfad] : macheDateien(ordner)) {
            SCOPED_TRACE(was.toStdString());
            // The engine makes its files without the group's write bit: read is enough.
            const unsigned m = modus(pfad);
            EXPECT_EQ(m & 0600u, 0600u) << std::oct << m;
            EXPECT_EQ(m & ~f.modus, 0u) << std::oct << m;
            EXPECT_EQ(m & 0040u, f.modus & 0040u) << std::oct << m;
        }
    }
}

TEST_F(Dateirechte, EineErsetzteDateiBehaeltIhrenModus) {
    QTemporaryDir dir;
    const core::Installation installation(dir.path());
    (void)core::RichteDateirechteEin(installation);
    const QString ini = installation.iniPath();
    ASSERT_TRUE(core::IniFile(ini).writeString(QStringLiteral("ZIDO"), QStringLiteral("style"), QStringLiteral("Silver")));
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(core::IniFile(ini).writeString(QStringLiteral("ZIDO"), QStringLiteral("style"), QStringLiteral("Gold")));
    EXPECT_EQ(modus(ini), 0640u);
}

}  // namespace
