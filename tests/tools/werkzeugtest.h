#pragma once
// Fixtures of the tools' tests: a payroll database with the full schema in a
// temporary folder, the sample files, and a local https server on 127.0.0.1
// that serves the files of a folder with a certificate made for the test.

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include <ostream>

// Readable texts in the messages of failed comparisons.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace werkzeugtest {

QString beispiel(const QString& name);  // tests/data/qendra/<name>
QByteArray lies(const QString& pfad);   // the file's bytes; empty when it cannot be read
// Saves a picture of the window into the tests' output folder.
void bild(QWidget& fenster, const char* name);
QString abfrageOrdner();                // the query files of the repository
// The program's help page (a file of data/html) is the page of this window,
// names only controls the window has, and F1 in the window opens it, as the
// program's start sets it up.
void pruefeHilfe(QWidget& fenster, const char* seite);

class Lohndatenbank {
public:
    Lohndatenbank();
    ~Lohndatenbank();
    QString ordner() const { return m_dir.path(); }
    QString datei() const { return m_dir.filePath(QStringLiteral("lohndatenbank.s3db")); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }
    void exec(const QString& sql, const QVariantList& werte = {}) const;
    QVariant wert(const QString& sql, const QVariantList& werte = {}) const;
    // Every row of the query, each as its columns' texts joined by "|" (NULL as "-").
    QStringList zeilen(const QString& sql, const QVariantList& werte = {}) const;
    // A fund with one dated row.
    void kasse(qint64 nr, const QString& bn, const QString& datum, const QString& name1,
               const QString& datumZeit = QStringLiteral("2020-01-01 10:00:00.000")) const;

private:
    QTemporaryDir m_dir;
    QString m_name;
};

// A self-signed certificate for 127.0.0.1: cert.pem and key.pem in ordner.
bool ErzeugeZertifikat(const QString& ordner);

class TlsServer {
public:
    explicit TlsServer(const QString& ordner);
    ~TlsServer();
    bool laeuft() const { return m_port != 0; }
    QString basis() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }
    QString zertifikat() const { return m_zert.filePath(QStringLiteral("cert.pem")); }

private:
    QTemporaryDir m_zert;
    QProcess m_server;
    quint16 m_port = 0;
};

}  // namespace werkzeugtest
