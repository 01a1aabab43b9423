#pragma once
// A small HTTP(S) client on libcurl for the update information at start and
// the time-recording service: a GET or a POST with an overall time-out, TLS 1.2 or later with the server certificate
// and host name verified, only http and https (no redirect to other schemes).
// The call blocks; the time-out is what keeps the start from hanging.

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace platform {

struct HttpAntwort {
    bool ok = false;       // a response with status 200 came
    long status = 0;       // HTTP status, 0 without a response
    QByteArray body;
    QString fehler;        // why it failed, for the user's message
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // GET url; gives up after timeoutMs (connection and transfer together).
    virtual HttpAntwort get(const QString& url, int timeoutMs);
    // POST body with the given content type (for a form: application/x-www-form-urlencoded;
    // charset=utf-8); the same checks and time-out as get. The body never reaches an
    // error text.
    virtual HttpAntwort post(const QString& url, const QByteArray& contentType, const QByteArray& body,
                             int timeoutMs);

    // Progress of a transfer: bytes so far and the expected total (0 when
    // the server does not say); returning false cancels the transfer.
    using Fortschritt = std::function<bool(qint64 geladen, qint64 gesamt)>;

    // GET url straight into ziel, without holding the body in memory and
    // without a size limit; only https. ok is false for any failure, a
    // status other than 200 and a cancel (fehler "Abgebrochen"); what was
    // written to ziel is then for the caller to drop.
    virtual HttpAntwort ladeInDatei(const QString& url, int timeoutMs, QIODevice& ziel,
                                    const Fortschritt& fortschritt = {});

    // False: a redirect is not followed (its status comes back), so a request
    // that carries an access key never goes to another host.
    bool folgeUmleitungen = true;
    // A PEM file of certificates trusted in place of the system's (a private
    // download server); empty: the system's.
    QString zertifikate;
    // HTTP basic authentication, sent with the request in its header (never in
    // the address); empty benutzer: none.
    QString benutzer;
    QString passwort;
    // A proxy "host:port" with its basic authentication; empty: none.
    QString proxy;
    QString proxyBenutzer;
    QString proxyPasswort;
};

}  // namespace platform
