#pragma once
// The client of the online time-recording service (docs/zeiterfassungsdienst.md).
//
// Every request is a POST of an application/x-www-form-urlencoded body (UTF-8,
// each value percent-encoded) to the base address followed by "/zeit/<name>.php".
// The passwords and the PIN travel only in that body, never in an address; the
// client writes neither addresses nor bodies into any log or error text.
//
// A request counts as answered only with HTTP status 200; its reply is read as
// UTF-8. A result code is the reply's first line compared exactly ("201" and
// nothing else), never a part of the text.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace onlinezeit {

// The result codes of the service's first reply line.
namespace codes {
inline constexpr char ok[] = "201";
inline constexpr char keineDaten[] = "Error409";
inline constexpr char nameVergeben[] = "Error444";
inline constexpr char projektlimit[] = "424";
}  // namespace codes

struct Antwort {
    bool beantwortet = false;  // status 200 came
    long status = 0;
    QString text;              // the whole reply, decoded as UTF-8
    QString fehler;            // why there is no reply, for the user's message

    // The first line of the reply (without its line end), trimmed.
    QString code() const;
    bool ist(const char* code) const { return beantwortet && this->code() == QLatin1String(code); }
};

// What a request needs of the company's and the employee's account. The
// secrets are clear text here, read from the secret store for this request.
struct Zugang {
    QString FirmenID;        // emzFirmenID
    QString LoginName;       // emzLoginName
    QString FirmenPasswort;  // emzFirmenPasswort
    QString AdminPasswort;   // emzAdminPasswort
    QString PIN;             // emzArbeitnehmerPasswort
    qint64 Personal_Nr = 0;  // the employee's id at the service
};

// Kinds of entries the service records; an empty text means working time.
QString FehlzeitTypFuerDienst(const QString& auswahl);

using Felder = std::vector<std::pair<QString, QString>>;

class Zeitdienst {
public:
    // basis: scheme and host (and port) of the service, from the settings.
    Zeitdienst(QString basis, platform::HttpClient& http, int timeoutMs = 20000);

    // Empty when the base address may be used; else the German reason. Only
    // https is accepted, plain http only for the loop-back address 127.0.0.1.
    static QString pruefeAdresse(const QString& basis);

    // The form body of fields, in their order, values percent-encoded.
    static QByteArray formular(const Felder& felder);

    // One request: POST of felder to /zeit/<name>.php.
    Antwort sende(const QString& name, const Felder& felder) const;

    // The requests of the service, with the keys in the service's order.
    Antwort zeitenAuswerten(const Zugang& z, int monat, int jahr) const;
    Antwort hinzufuegenZeit(const Zugang& z, qint64 anfang, qint64 ende, const QString& fehlzeitTyp) const;
    Antwort korrigiereZeit(const Zugang& z, const QString& zeitenID, const QString& anfangEnde, qint64 anfang,
                           qint64 ende) const;
    Antwort loescheZeiten(const Zugang& z, const QString& zeitenID) const;
    Antwort loescheZeitenMonat(const Zugang& z, const QString& zeitenID, int monat, int jahr) const;
    Antwort registerProjekt(const Zugang& z, const QString& projektID, const QString& bezeichnung) const;
    Antwort loescheProjekt(const Zugang& z, const QString& projektID) const;
    struct Kontakt {
        QString email, telefon, ansprechpartner;
    };
    Antwort registerFirma(const Zugang& z, const Kontakt& k, bool mitGPS) const;
    Antwort changePasswortFirma(const Zugang& z, const Kontakt& k, bool mitGPS, bool mitPausen) const;
    Antwort registerUser(const Zugang& z, const QString& email, const QString& name) const;
    Antwort changePasswortArbeitnehmer(const Zugang& z, const QString& email, const QString& name) const;
    Antwort loescheZeitenAlle(const Zugang& z) const;
    Antwort loescheArbeitnehmer(const Zugang& z) const;
    Antwort loescheZeitenAlleArbeitnehmer(const Zugang& z) const;
    Antwort loescheArbeitnehmerAlle(const Zugang& z) const;
    Antwort loescheFirma(const Zugang& z) const;

    // Pages opened in the browser: the start page, the information and the
    // data-protection information.
    QString startseite() const;
    QString informationsseite() const;
    QString datenschutzseite() const;

private:
    QString m_basis;
    platform::HttpClient& m_http;
    int m_timeoutMs;
};

}  // namespace onlinezeit
