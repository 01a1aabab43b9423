/*
 * Implements the helpers the tool tests build on: a throwaway payroll database, a check of a
 * window's help page, pictures of windows and a local https server. The database helpers work on a
 * connection looked up by name, and kasse() is built from wert() and exec(). The server first has
 * a certificate made, then starts openssl as a child process and waits until it accepts
 * connections. Failures of the database and window helpers are mostly reported as test failures on
 * the spot, while the certificate and the server report theirs through a return value or laeuft().
 */
#include "werkzeugtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/migration.h"
#include "db/schema.h"
#include "platform/hilfe.h"
#include "zido_testpfade.h"

namespace werkzeugtest {

QString beispiel(const QString& name) { return testpfade::daten("/qendra/") + name; }
QString abfrageOrdner() { return testpfade::quelle("/data/sql"); }

namespace {
// Stands in for the real help display and notes the calls, so pressing F1 opens nothing on the
// screen.
struct HilfeZeichnetAuf : platform::HilfeAnzeige {
    // Drops the folder, so expectations do not depend on where the sources lie: "/x/seite.html"
    // with anchor "a" is noted as "seite.html#a", without an anchor as "seite.html".
    void zeige(const QString& datei, const QString& anker) override {
        gezeigt << QFileInfo(datei).fileName() + (anker.isEmpty() ? QString() : QLatin1Char('#') + anker);
    }
    void fehlt(const QString& datei) override { fehlend << datei; }
    QStringList gezeigt, fehlend;
};
}  // namespace

// First compares the page's text with the window, then presses F1 in it. The ASSERT ends only this
// function; the calling test goes on with the failure recorded.
void pruefeHilfe(QWidget& fenster, const char* seite) {
    const QString ordner = testpfade::quelle("/data/html");
    QFile f(QDir(ordner).filePath(QLatin1String(seite)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << seite;
    const QString html = QString::fromUtf8(f.readAll());
    static const QRegularExpression fensterName(QStringLiteral("data-window=\"([^\"]*)\""));
    EXPECT_EQ(fensterName.match(html).captured(1), fenster.objectName()) << seite;
    EXPECT_TRUE(html.contains(QStringLiteral("data-suite=\"tools\""))) << seite;
    const QStringList namen = platform::steuerelementeDerSeite(html);
    // Without this a page from which no names are read would pass, as the loop below would have
    // nothing to check.
    EXPECT_FALSE(namen.isEmpty()) << seite;
    for (const QString& name : namen)
        EXPECT_NE(fenster.findChild<QObject*>(name), nullptr)
            << seite << " nennt " << name.toStdString() << ", das das Fenster nicht hat";
    HilfeZeichnetAuf anzeige;
    platform::setzeHilfeordner(ordner);
    platform::setzeHilfeStartseite(QLatin1String(seite));
    // The platform code keeps a pointer to this local object, so it has to be taken back before
    // the function returns.
    platform::setzeHilfeAnzeige(&anzeige);
    platform::installiereHilfetaste(*qApp);
    // The key event is delivered before keyClick returns, which is why the display can be removed
    // directly afterwards.
    QTest::keyClick(&fenster, Qt::Key_F1);
    platform::setzeHilfeAnzeige(nullptr);
    platform::setzeHilfeStartseite({});
    // Compares the whole list, so F1 must show the page exactly once and without an anchor.
    EXPECT_EQ(anzeige.gezeigt, QStringList{QLatin1String(seite)}) << seite;
    EXPECT_TRUE(anzeige.fehlend.isEmpty());
}

QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// grab() renders the widget itself, so this works without a visible screen. The ending of name
// selects the picture format.
void bild(QWidget& fenster, const char* name) {
    const QString pfad = QDir(testpfade::ausgabe()).filePath(QLatin1String(name));
    EXPECT_TRUE(fenster.grab().save(pfad));
}

// Qt keeps connections in a registry for the whole process, and opening a second one under the
// same name replaces the first. The random name lets several databases exist side by side.
Lohndatenbank::Lohndatenbank() : m_name(QStringLiteral("test-") + QUuid::createUuid().toString()) {
    QString fehler;
    auto db = db::openDatabase(datei(), m_name, &fehler);
    EXPECT_TRUE(db) << fehler.toStdString();
    db::createTables(*db, db::schema::payrollDatabase());
    // The tests count and compare fund rows, so these tables have to start empty whatever the
    // creation of the tables puts into them.
    exec(QStringLiteral("DELETE FROM datei_krankenkasse"));
    exec(QStringLiteral("DELETE FROM datei_krankenkasse_datum"));
    exec(QStringLiteral("DELETE FROM datei_personal"));
}

// Runs before the members are destroyed, so the file is closed by the time m_dir removes its
// folder.
Lohndatenbank::~Lohndatenbank() { db::closeDatabase(m_name); }

// Binds werte to the "?" marks in order. A failed ASSERT returns from here only, so the caller
// continues with its next statement.
void Lohndatenbank::exec(const QString& sql, const QVariantList& werte) const {
    QSqlQuery q(db());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    for (int i = 0; i < werte.size(); ++i) q.bindValue(i, werte[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

// Gives the first column of the first row. A query that fails and one without rows both give an
// invalid QVariant, which kasse() uses to ask whether a fund exists.
QVariant Lohndatenbank::wert(const QString& sql, const QVariantList& werte) const {
    QSqlQuery q(db());
    q.prepare(sql);
    for (int i = 0; i < werte.size(); ++i) q.bindValue(i, werte[i]);
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
}

// A row of 2025-01-01, 14.6, NULL, NULL and 1.7 becomes "2025-01-01|14.6|-|-|1.7". The order is
// that of the query, so comparisons need an ORDER BY wherever it matters. No rows give an empty
// list.
QStringList Lohndatenbank::zeilen(const QString& sql, const QVariantList& werte) const {
    QSqlQuery q(db());
    q.prepare(sql);
    for (int i = 0; i < werte.size(); ++i) q.bindValue(i, werte[i]);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList liste;
    while (q.next()) {
        QStringList spalten;
        for (int i = 0; i < q.record().count(); ++i)
            spalten << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        liste << spalten.join(QLatin1Char('|'));
    }
    return liste;
}

void Lohndatenbank::kasse(qint64 nr, const QString& bn, const QString& datum, const QString& name1,
                          const QString& datumZeit) const {
    // Only the first call for a number creates the fund; later calls add dated rows and leave its
    // name and Betriebsnummer as they were.
    if (!wert(QStringLiteral("SELECT 1 FROM datei_krankenkasse WHERE Krankenkassen_Nr = ?"), {nr}).isValid())
        exec(QStringLiteral("INSERT INTO datei_krankenkasse (Krankenkassen_Nr, Betriebsnummer, Krankenkassen_Name1) "
                            "VALUES (?, ?, ?)"),
             {nr, bn, name1});
    // The key is made of number and creation stamp, so two rows of one fund need different stamps
    // to get different keys.
    exec(QStringLiteral("INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit, DATUM, Betriebsnummer, "
                        "KrankenkassenKey, Krankenkassen_Name1, Krankenkassen_Str, Telefon) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {nr, datumZeit, datum, bn, QStringLiteral("key-") + QString::number(nr) + datumZeit, name1,
          QStringLiteral("Altstraße 1"), QStringLiteral("0711 1")});
}

// Returns false also when openssl cannot be started. The key is written without a passphrase, so
// the server can load it unattended, and the address is entered as subjectAltName because clients
// check an IP address there.
bool ErzeugeZertifikat(const QString& ordner) {
    QProcess erzeugen;
    erzeugen.setStandardErrorFile(QProcess::nullDevice());
    erzeugen.setStandardOutputFile(QProcess::nullDevice());
    const QDir d(ordner);
    erzeugen.start(QStringLiteral("openssl"),
                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                    QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                    QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-days"),
                    QStringLiteral("1"), QStringLiteral("-keyout"), d.filePath(QStringLiteral("key.pem")),
                    QStringLiteral("-out"), d.filePath(QStringLiteral("cert.pem"))});
    return erzeugen.waitForFinished(-1) && erzeugen.exitCode() == 0;
}

// Each early return leaves m_port at 0, which is what laeuft() reports as not running.
TlsServer::TlsServer(const QString& ordner) {
    if (!ErzeugeZertifikat(m_zert.path())) return;
    quint16 port = 0;
    {
        // Listening on port 0 makes the system choose a free port. The block closes the listener
        // again at its end, since openssl has to bind the same port.
        QTcpServer frei;
        if (!frei.listen(QHostAddress::LocalHost, 0)) return;
        port = frei.serverPort();
    }
    // With -WWW openssl resolves requested files relative to its working directory, so this has to
    // be set before the start.
    m_server.setWorkingDirectory(ordner);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("openssl"),
                   {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
                    QStringLiteral("-cert"), zertifikat(), QStringLiteral("-key"),
                    m_zert.filePath(QStringLiteral("key.pem")), QStringLiteral("-WWW"), QStringLiteral("-quiet")});
    if (!m_server.waitForStarted(-1)) return;
    // Until the server listens, however long its start takes; only its end stops the wait.
    while (m_server.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        // A plain TCP connection is proof enough that the server listens; no TLS handshake is
        // made. A refused attempt returns false and leads to the pause below.
        if (probe.waitForConnected(-1)) {
            m_port = port;
            return;
        }
        // Serves as a pause of up to 20 ms, as the output goes to the null device. It also lets
        // QProcess notice that the process has ended, so the loop condition can become false.
        m_server.waitForReadyRead(20);
    }
}

TlsServer::~TlsServer() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        // Waits for the end so that the process is gone before its QProcess and the certificate
        // folder are destroyed.
        m_server.waitForFinished();
    }
}

}  // namespace werkzeugtest
