#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tools/common/download.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "werkzeugtest.h"

namespace {

QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreibe(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

TEST(DownloadAdresse, OnlyHttpsWithoutUserData) {
    struct Fall {
        const char* name;
        const char* server;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"https", "https://download.example.org", "https://download.example.org/bsd/bs2024.XML"},
        {"slash_am_ende", "https://download.example.org/", "https://download.example.org/bsd/bs2024.XML"},
        {"ohne_schema", "download.example.org", "https://download.example.org/bsd/bs2024.XML"},
        {"http_abgelehnt", "http://download.example.org", ""},
        {"benutzer_in_adresse", "https://zido:geheim@download.example.org", ""},
        {"leer", "", ""},
        {"ftp", "ftp://download.example.org", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(tools::DownloadAdresse(QLatin1String(f.server), QStringLiteral("/bsd/bs2024.XML")),
                  QLatin1String(f.erwartet));
    }
}

class DownloadFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(server.path()).mkpath(QStringLiteral("bsd")));
        QFile::copy(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML")),
                    server.filePath(QStringLiteral("bsd/bs2024.XML")));
        QFile::copy(werkzeugtest::beispiel(QStringLiteral("bs2024_abgeschnitten.XML")),
                    server.filePath(QStringLiteral("bsd/kurz.XML")));
        tls = std::make_unique<werkzeugtest::TlsServer>(server.path());
        ASSERT_TRUE(tls->laeuft());
        http.zertifikate = tls->zertifikat();
        ziel = arbeit.filePath(QStringLiteral("bs2024.XML"));
        schreibe(ziel, "alte Datei");
    }
    // Only the target is left in the working folder: no temporary file survives.
    QStringList dateien() const { return QDir(arbeit.path()).entryList(QDir::Files); }

    QTemporaryDir server, arbeit;
    std::unique_ptr<werkzeugtest::TlsServer> tls;
    platform::HttpClient http;
    QString ziel;
};

tools::DownloadPruefung vollstaendig() {
    return [](const QString& pfad) {
        auto gelesen = tools::qendra::LeseBeitragssatzdatei(pfad);
        return gelesen ? platform::Result::success() : platform::Result::failure(gelesen.fehler());
    };
}

TEST_F(DownloadFile, AGoodFileReplacesTheTarget) {
    qint64 zuletzt = 0;
    const auto r = tools::DownloadFile(
        http, tls->basis() + QStringLiteral("/bsd/bs2024.XML"), ziel,
        [&zuletzt](qint64 n, qint64, bool&) { zuletzt = n; }, vollstaendig());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(lies(ziel), lies(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML"))));
    EXPECT_EQ(zuletzt, lies(ziel).size());
    EXPECT_EQ(dateien(), QStringList{QStringLiteral("bs2024.XML")});
}

TEST_F(DownloadFile, FailuresLeaveTheOldFile) {
    struct Fall {
        const char* name;
        QString url;
        bool abbrechen;
    };
    const Fall faelle[] = {
        {"abgeschnitten", tls->basis() + QStringLiteral("/bsd/kurz.XML"), false},
        {"fehlt", tls->basis() + QStringLiteral("/bsd/fehlt.XML"), false},
        {"http", QStringLiteral("http://127.0.0.1:1/bsd/bs2024.XML"), false},
        {"abgebrochen", tls->basis() + QStringLiteral("/bsd/bs2024.XML"), true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto r = tools::DownloadFile(
            http, f.url, ziel, [&f](qint64, qint64, bool& cancel) { cancel = f.abbrechen; }, vollstaendig());
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(lies(ziel), QByteArray("alte Datei"));
        EXPECT_EQ(dateien(), QStringList{QStringLiteral("bs2024.XML")});
    }
}

TEST_F(DownloadFile, AnUntrustedServerIsRefused) {
    platform::HttpClient ohneZertifikat;
    const auto r = tools::DownloadFile(ohneZertifikat, tls->basis() + QStringLiteral("/bsd/bs2024.XML"), ziel);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(lies(ziel), QByteArray("alte Datei"));
}

}  // namespace
