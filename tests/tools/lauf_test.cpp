#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "tools/common/download.h"
#include "tools/qendra/lauf.h"
#include "werkzeugtest.h"

namespace {

using namespace tools::qendra;
using core::Button;

QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreibe(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// The good sample with another version date: tells which file a run read.
QByteArray lokaleDatei() {
    return lies(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML")))
        .replace("<Datum>2026-01-01</Datum>", "<Datum>2025-07-01</Datum>");
}

class Server {
public:
    Server() {
        QDir(ordner.path()).mkpath(QStringLiteral("bsd"));
        QFile::copy(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML")), ordner.filePath(QStringLiteral("bsd/bs2024.XML")));
        tls = std::make_unique<werkzeugtest::TlsServer>(ordner.path());
    }
    void liefere(const QString& beispielDatei) {
        QFile::remove(ordner.filePath(QStringLiteral("bsd/bs2024.XML")));
        QFile::copy(werkzeugtest::beispiel(beispielDatei), ordner.filePath(QStringLiteral("bsd/bs2024.XML")));
    }
    QTemporaryDir ordner;
    std::unique_ptr<werkzeugtest::TlsServer> tls;
};

Server& server() {
    static Server s;
    return s;
}

// One installation: working folder with zido.ini, a payroll database, the run's surroundings.
struct Installation {
    Installation() : ini(arbeit.filePath(QStringLiteral("zido.ini")), arbeit.path(), log) {
        http.zertifikate = server().tls->zertifikat();
        ini.setText(tools::kDownloadServer, server().tls->basis());
    }
    LaufUmgebung umgebung() {
        LaufUmgebung u{dialogs, ini, http, arbeit.path(), werkzeugtest::abfrageOrdner(), db.datei(), schluessel};
        u.status = [this](const QString& s) { status << s; };
        u.zeigeBericht = [this](const QStringList& z) { bericht = z; };
        return u;
    }
    QString datei(const char* name) const { return arbeit.filePath(QLatin1String(name)); }
    QString version() { return ini.text(core::zidoini::zido::ZusatzBeitragDatum); }

    QTemporaryDir arbeit;
    core::MemoryActionLog log;
    core::ZidoIni ini;
    werkzeugtest::Lohndatenbank db;
    core::ScriptedDialogs dialogs;
    platform::HttpClient http;
    core::Schluesselgenerator schluessel;
    QStringList status, bericht;
};

TEST(Updatelauf, RefusedWhileThePayrollProgramRuns) {
    ASSERT_TRUE(server().tls->laeuft());
    Installation i;
    auto u = i.umgebung();
    u.laeuft = [](const QString& titel) { return titel == QLatin1String("Ravolta"); };
    const LaufErgebnis e = UpdateStarten(u, false);
    EXPECT_EQ(e.ausgang, LaufAusgang::Abgelehnt);
    EXPECT_EQ(i.dialogs.texts(), QStringList{kLohnprogrammOffen});
    EXPECT_FALSE(QFile::exists(i.datei("qzlohn.log")));
    EXPECT_FALSE(QFile::exists(i.datei("bs2024.XML")));
}

TEST(Updatelauf, AMissingDatabaseIsReportedNotCreated) {
    Installation i;
    auto u = i.umgebung();
    u.datenbankDatei = i.arbeit.filePath(QStringLiteral("leer/lohndatenbank.s3db"));
    EXPECT_EQ(UpdateStarten(u, false).ausgang, LaufAusgang::Fehlgeschlagen);
    EXPECT_TRUE(i.dialogs.letzteMeldung().startsWith(QStringLiteral("Fehler: Die Datenbank ")));
    EXPECT_FALSE(QFile::exists(u.datenbankDatei));
}

TEST(Updatelauf, ACompleteRunFromTheServer) {
    ASSERT_TRUE(server().tls->laeuft());
    server().liefere(QStringLiteral("bs2024_gut.XML"));
    Installation i;
    i.db.kasse(1, QStringLiteral("10000001"), QStringLiteral("1985-01-01"), QStringLiteral("AOK"),
               QStringLiteral("2019-01-01 10:00:00.000"));
    i.db.kasse(1, QStringLiteral("10000001"), QStringLiteral("1990-01-01"), QStringLiteral("AOK"),
               QStringLiteral("2019-02-01 10:00:00.000"));
    i.db.kasse(1, QStringLiteral("10000001"), QStringLiteral("2024-01-01"), QStringLiteral("AOK"));
    i.db.kasse(3, QStringLiteral("10000003"), QStringLiteral("2024-01-01"), QStringLiteral("IKK Alt"));
    i.db.exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr, Nachname, Krankenkassen_Nr_KV) "
                             "VALUES (1, 1, 'Muster', 3)"));
    i.dialogs.queueButton(Button::Cancel);  // no second run
    auto u = i.umgebung();
    const LaufErgebnis e = UpdateStarten(u, false);
    ASSERT_EQ(e.ausgang, LaufAusgang::Fertig) << i.dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lies(i.datei("bs2024.XML")), lies(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML"))));
    EXPECT_EQ(i.version(), QStringLiteral("2026-01-01"));
    EXPECT_EQ(i.status.last(), QStringLiteral("Fertig."));
    const QString log = QString::fromUtf8(lies(i.datei("qzlohn.log")));
    EXPECT_TRUE(log.startsWith(QStringLiteral("DL fertig\r\n10000001\r\n10000003\r\nEinlesen fertig\r\nBN Check\r\n")))
        << log.toStdString();
    // Only rows from before 1990 are gone.
    EXPECT_EQ(i.db.zeilen(QStringLiteral("SELECT DATUM FROM datei_krankenkasse_datum WHERE Krankenkassen_Nr = 1 ORDER BY "
                                         "DatumZeit")),
              (QStringList{QStringLiteral("1990-01-01"), QStringLiteral("2024-01-01"), QStringLiteral("2025-01-01"),
                           QStringLiteral("2026-01-01")}));
    EXPECT_EQ(i.db.wert(QStringLiteral("SELECT count(*) FROM krankenkassen")).toInt(), 4);
    // The successor report is written, shown and followed by the question.
    ASSERT_FALSE(i.bericht.isEmpty());
    EXPECT_EQ(QString::fromUtf8(lies(i.datei("TempBetriebsnummerErgebnis.txt"))),
              i.bericht.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_EQ(i.dialogs.letzteMeldung(), kNochmalsFrage);
    EXPECT_FALSE(e.nochmals);
}

TEST(Updatelauf, TheSecondRunStartsAfterTheFirstHasEnded) {
    ASSERT_TRUE(server().tls->laeuft());
    server().liefere(QStringLiteral("bs2024_gut.XML"));
    Installation i;
    i.db.kasse(3, QStringLiteral("10000003"), QStringLiteral("2024-01-01"), QStringLiteral("IKK Alt"));
    auto u = i.umgebung();
    i.dialogs.queueButton(Button::Ok);
    const LaufErgebnis e = UpdateStarten(u, false);
    EXPECT_EQ(e.ausgang, LaufAusgang::Fertig);
    // The second run gave the successor's new row the rates of 2025: 3.1 + 14.6.
    EXPECT_EQ(i.db.zeilen(QStringLiteral("SELECT DATUM, KV_allgemeiner_Beitrag, KV_ermaessigter_Beitrag, Zusatzbeitrag "
                                         "FROM datei_krankenkasse_datum WHERE Betriebsnummer = '10000004'")),
              QStringList{QStringLiteral("2025-01-01|17.7|17.1|3.1")});
    EXPECT_EQ(i.dialogs.texts().count(kNochmalsFrage), 1);
}

TEST(Updatelauf, ATruncatedDownloadChangesNothing) {
    ASSERT_TRUE(server().tls->laeuft());
    server().liefere(QStringLiteral("bs2024_abgeschnitten.XML"));
    Installation i;
    schreibe(i.datei("bs2024.XML"), lokaleDatei());
    schreibe(i.datei("qzlohn.log"), "alt");
    i.db.kasse(1, QStringLiteral("10000001"), QStringLiteral("1985-01-01"), QStringLiteral("AOK"));
    auto u = i.umgebung();
    EXPECT_EQ(UpdateStarten(u, false).ausgang, LaufAusgang::Fehlgeschlagen);
    EXPECT_TRUE(i.dialogs.letzteMeldung().startsWith(kUnvollstaendig));
    EXPECT_EQ(lies(i.datei("bs2024.XML")), lokaleDatei());
    EXPECT_EQ(lies(i.datei("qzlohn.log")), QByteArray("alt"));
    EXPECT_EQ(i.db.wert(QStringLiteral("SELECT count(*) FROM krankenkassen")).toInt(), 0);
    EXPECT_EQ(i.db.wert(QStringLiteral("SELECT count(*) FROM datei_krankenkasse_datum")).toInt(), 1);
    server().liefere(QStringLiteral("bs2024_gut.XML"));
}

TEST(Updatelauf, AWellFormedDownloadWithoutRecordsChangesNothing) {
    ASSERT_TRUE(server().tls->laeuft());
    server().liefere(QStringLiteral("bs2024_ohne_datensaetze.XML"));
    Installation i;
    schreibe(i.datei("bs2024.XML"), lokaleDatei());
    i.db.exec(QStringLiteral("INSERT INTO krankenkassen (Betriebsnummer) VALUES ('10000001')"));
    auto u = i.umgebung();
    EXPECT_EQ(UpdateStarten(u, false).ausgang, LaufAusgang::Fehlgeschlagen);
    EXPECT_TRUE(i.dialogs.letzteMeldung().startsWith(kUnvollstaendig));
    EXPECT_TRUE(i.dialogs.letzteMeldung().contains(QStringLiteral("enthält keine Krankenkassen")))
        << i.dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(lies(i.datei("bs2024.XML")), lokaleDatei());
    EXPECT_EQ(i.db.wert(QStringLiteral("SELECT count(*) FROM krankenkassen")).toInt(), 1);
    EXPECT_FALSE(i.status.contains(QStringLiteral("Fertig.")));
    server().liefere(QStringLiteral("bs2024_gut.XML"));
}

TEST(Updatelauf, WhetherTheFileIsDownloaded) {
    ASSERT_TRUE(server().tls->laeuft());
    server().liefere(QStringLiteral("bs2024_gut.XML"));
    struct Fall {
        const char* name;
        const char* mitinternet;  // nullptr: not in the file
        bool ohneDownload;
        Button antwort;
        bool geladen;
    };
    const Fall faelle[] = {
        {"fehlt", nullptr, false, Button::Yes, true},
        {"Ja", "Ja", false, Button::Yes, true},
        {"ja_klein", "ja", false, Button::Yes, false},
        {"Nein", "Nein", false, Button::Yes, false},
        {"Ja_ohne_Download_Ja", "Ja", true, Button::Yes, false},
        {"Ja_ohne_Download_Nein", "Ja", true, Button::No, true},
        {"Nein_ohne_Download_Nein", "Nein", true, Button::No, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Installation i;
        if (f.mitinternet) i.ini.setText(kMitInternet, QLatin1String(f.mitinternet));
        schreibe(i.datei("bs2024.XML"), lokaleDatei());
        if (f.ohneDownload) i.dialogs.queueButton(f.antwort);
        auto u = i.umgebung();
        EXPECT_EQ(UpdateStarten(u, f.ohneDownload).ausgang, LaufAusgang::Fertig);
        EXPECT_EQ(i.version(), f.geladen ? QStringLiteral("2026-01-01") : QStringLiteral("2025-07-01"));
        EXPECT_EQ(i.dialogs.texts().contains(kOhneDownloadFrage), f.ohneDownload);
    }
}

// Without a download the refusal names the local file, not a server or a firewall.
TEST(Updatelauf, WithoutDownloadABadLocalFileIsNamed) {
    struct Fall {
        const char* name;
        QByteArray inhalt;
        const char* grund;
    };
    const Fall faelle[] = {
        {"abgeschnitten", lies(werkzeugtest::beispiel(QStringLiteral("bs2024_abgeschnitten.XML"))), "unvollständig"},
        {"doppelt",
         lokaleDatei().replace("</Beitragssatzdatei>", "<ADR bn=\"10000001\" kassenart=\"AOK\"/></Beitragssatzdatei>"),
         "Krankenkassen (ADR) der Betriebsnummern 10000001"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Installation i;
        i.ini.setText(kMitInternet, QStringLiteral("Nein"));
        schreibe(i.datei("bs2024.XML"), f.inhalt);
        auto u = i.umgebung();
        EXPECT_EQ(UpdateStarten(u, false).ausgang, LaufAusgang::Fehlgeschlagen);
        const QString m = i.dialogs.letzteMeldung();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(i.datei("bs2024.XML")) +
                                 QStringLiteral(" kann nicht eingelesen werden:\n")))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(f.grund))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("Server"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("Firewall"))) << m.toStdString();
        EXPECT_EQ(i.db.wert(QStringLiteral("SELECT count(*) FROM krankenkassen")).toInt(), 0);
    }
}

// Funds the new file no longer holds: listed in the log; when a company's
// fund uses one, the user is asked first and No changes nothing.
TEST(Updatelauf, FundsThatWouldVanishAreListedAndAskedForWhenInUse) {
    struct Fall {
        const char* name;
        bool verwendet;
        Button antwort;
        LaufAusgang ausgang;
        int kassenDanach;
    };
    const Fall faelle[] = {
        {"unbenutzt", false, Button::Yes, LaufAusgang::Fertig, 4},
        {"benutzt_ja", true, Button::Yes, LaufAusgang::Fertig, 4},
        {"benutzt_nein", true, Button::No, LaufAusgang::Abgebrochen, 5},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Installation i;
        i.ini.setText(kMitInternet, QStringLiteral("Nein"));
        schreibe(i.datei("bs2024.XML"), lokaleDatei());
        for (const char* bn : {"10000001", "10000002", "10000004", "10000007", "19999999"})
            i.db.exec(QStringLiteral("INSERT INTO krankenkassen (Betriebsnummer, Kurzbezeichnung) VALUES (?, ?)"),
                      {QLatin1String(bn), QStringLiteral("Kasse %1").arg(QLatin1String(bn))});
        if (f.verwendet) i.db.kasse(9, QStringLiteral("19999999"), QStringLiteral("2024-01-01"), QStringLiteral("Alte BKK"));
        if (f.verwendet) i.dialogs.queueButton(f.antwort);
        i.dialogs.queueButton(Button::Cancel);  // no second run
        auto u = i.umgebung();
        EXPECT_EQ(UpdateStarten(u, false).ausgang, f.ausgang);
        const QString frage = QStringLiteral(
            "Die Beitragssatzdatei enthält 1 Krankenkassen nicht mehr. Davon werden im Kassenstamm verwendet:\n"
            "19999999 Kasse 19999999\n\nSollen diese Krankenkassen trotzdem aus den Tabellen krankenkassen, "
            "betriebsnummer, umlagesatz und zusatzbeitrag entfernt werden? Bei Nein bleibt alles unverändert.");
        EXPECT_EQ(i.dialogs.texts().contains(frage), f.verwendet);
        EXPECT_EQ(i.db.wert(QStringLiteral("SELECT count(*) FROM krankenkassen")).toInt(), f.kassenDanach);
        if (f.ausgang == LaufAusgang::Fertig) {
            EXPECT_TRUE(QString::fromUtf8(lies(i.datei("qzlohn.log")))
                            .contains(QStringLiteral("Nicht mehr in der Beitragssatzdatei, entfernt: 19999999 Kasse 19999999")));
            EXPECT_EQ(i.status.last(), QStringLiteral("Fertig. 1 Krankenkassen entfernt, siehe qzlohn.log."));
        }
    }
}

TEST(Updatelauf, WithoutDownloadTheLocalFileMustBeThere) {
    Installation i;
    i.ini.setText(kMitInternet, QStringLiteral("Nein"));
    auto u = i.umgebung();
    EXPECT_EQ(UpdateStarten(u, false).ausgang, LaufAusgang::Fehlgeschlagen);
    EXPECT_EQ(i.dialogs.letzteMeldung(), QStringLiteral("Datei nicht gefunden"));
}

TEST(Updatelauf, CancelledBetweenSteps) {
    Installation i;
    i.ini.setText(kMitInternet, QStringLiteral("Nein"));
    schreibe(i.datei("bs2024.XML"), lokaleDatei());
    auto u = i.umgebung();
    u.abgebrochen = [] { return true; };
    EXPECT_EQ(UpdateStarten(u, false).ausgang, LaufAusgang::Abgebrochen);
    EXPECT_EQ(i.db.wert(QStringLiteral("SELECT count(*) FROM krankenkassen")).toInt(), 0);
    EXPECT_FALSE(QFile::exists(i.datei("qzlohn.log")));
}

TEST(Updatelauf, NoServerSetIsSaid) {
    Installation i;
    i.ini.setText(tools::kDownloadServer, QStringLiteral("http://download.example.org"));
    auto u = i.umgebung();
    EXPECT_EQ(UpdateStarten(u, false).ausgang, LaufAusgang::Fehlgeschlagen);
    EXPECT_EQ(i.dialogs.letzteMeldung(), QStringLiteral("Es ist kein gültiger Download-Server (https) eingestellt."));
}

}  // namespace
