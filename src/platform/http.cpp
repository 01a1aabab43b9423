#include "platform/http.h"

#include <QFile>
#include <QIODevice>

#include <curl/curl.h>

namespace platform {

namespace {

size_t sammle(char* data, size_t size, size_t count, void* ziel) {
    static_cast<QByteArray*>(ziel)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// Answers larger than this are no update information; stop reading them.
constexpr qsizetype kHoechstens = 4 * 1024 * 1024;

size_t sammleBegrenzt(char* data, size_t size, size_t count, void* ziel) {
    auto* body = static_cast<QByteArray*>(ziel);
    if (body->size() + static_cast<qsizetype>(size * count) > kHoechstens) return 0;
    return sammle(data, size, count, ziel);
}

struct CurlInit {
    CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The options every request shares: verified TLS 1.2 or later, only the
// given schemes, redirects only to https, the time-out over the whole request.
void richteEin(CURL* curl, const QByteArray& adresse, const char* protokolle, bool folgeUmleitungen,
               const QByteArray& zertifikate, int timeoutMs, char* fehlerpuffer) {
    curl_easy_setopt(curl, CURLOPT_URL, adresse.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protokolle);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, folgeUmleitungen ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
    if (!zertifikate.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, zertifikate.constData());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // Signals stay allowed: libcurl then ignores SIGPIPE while it runs, so a
    // server that drops the connection cannot end the program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 0L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, fehlerpuffer);
}

// Basic authentication towards the server and the proxy. Sent with the first
// request, without waiting for a challenge; libcurl copies the texts.
void richteAnmeldungEin(CURL* curl, const HttpClient& client) {
    if (!client.benutzer.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, client.benutzer.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, client.passwort.toUtf8().constData());
    }
    if (!client.proxy.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, client.proxy.toUtf8().constData());
        if (!client.proxyBenutzer.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, client.proxyBenutzer.toUtf8().constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, client.proxyPasswort.toUtf8().constData());
        }
    }
}

// Status and error text of a finished request.
void werteAus(CURL* curl, CURLcode code, const char* fehlerpuffer, HttpAntwort& antwort) {
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &antwort.status);
        antwort.ok = antwort.status == 200;
        if (!antwort.ok) antwort.fehler = QStringLiteral("HTTP %1").arg(antwort.status);
    } else {
        antwort.fehler = QString::fromUtf8(fehlerpuffer[0] ? fehlerpuffer : curl_easy_strerror(code));
        antwort.body.clear();
    }
}

struct DateiZiel {
    QIODevice* ziel;
    CURL* curl;
    bool schreibfehler = false;
};

size_t schreibeInDatei(char* data, size_t size, size_t count, void* z) {
    auto* ziel = static_cast<DateiZiel*>(z);
    // Only a complete answer counts; an error page is not written.
    long status = 0;
    curl_easy_getinfo(ziel->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) return size * count;
    const qint64 n = static_cast<qint64>(size * count);
    if (ziel->ziel->write(data, n) != n) {
        ziel->schreibfehler = true;
        return 0;
    }
    return size * count;
}

int meldeFortschritt(void* f, curl_off_t gesamt, curl_off_t geladen, curl_off_t, curl_off_t) {
    const auto* fortschritt = static_cast<const HttpClient::Fortschritt*>(f);
    return (*fortschritt)(static_cast<qint64>(geladen), static_cast<qint64>(gesamt)) ? 0 : 1;
}

// An easy handle with the options every request shares, cleaned up when it
// goes; curl is null when libcurl cannot start.
struct Anfrage {
    CURL* curl = nullptr;
    char fehlerpuffer[CURL_ERROR_SIZE] = {};
    Anfrage(const QString& url, const char* protokolle, bool folgeUmleitungen, const QString& zertifikate, int timeoutMs) {
        static CurlInit init;
        curl = curl_easy_init();
        if (curl)
            richteEin(curl, url.toUtf8(), protokolle, folgeUmleitungen, QFile::encodeName(zertifikate), timeoutMs,
                      fehlerpuffer);
    }
    ~Anfrage() {
        if (curl) curl_easy_cleanup(curl);
    }
    Anfrage(const Anfrage&) = delete;
    Anfrage& operator=(const Anfrage&) = delete;
};

// A GET, or a POST of body with its content type, collected up to the limit.
HttpAntwort sende(const HttpClient& client, const QString& url, const QByteArray* contentType, const QByteArray* body,
                  int timeoutMs) {
    Anfrage a(url, "http,https", client.folgeUmleitungen, client.zertifikate, timeoutMs);
    HttpAntwort antwort;
    if (!a.curl) {
        antwort.fehler = QStringLiteral("libcurl kann nicht gestartet werden");
        return antwort;
    }
    CURL* curl = a.curl;
    richteAnmeldungEin(curl, client);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, sammleBegrenzt);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &antwort.body);
    curl_slist* kopf = nullptr;
    if (body) {
        kopf = curl_slist_append(kopf, (QByteArray("Content-Type: ") + *contentType).constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, kopf);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->constData());
    }
    werteAus(curl, curl_easy_perform(curl), a.fehlerpuffer, antwort);
    curl_slist_free_all(kopf);
    return antwort;
}

}  // namespace

HttpAntwort HttpClient::get(const QString& url, int timeoutMs) {
    return sende(*this, url, nullptr, nullptr, timeoutMs);
}

HttpAntwort HttpClient::post(const QString& url, const QByteArray& contentType, const QByteArray& body, int timeoutMs) {
    return sende(*this, url, &contentType, &body, timeoutMs);
}

HttpAntwort HttpClient::ladeInDatei(const QString& url, int timeoutMs, QIODevice& ziel, const Fortschritt& fortschritt) {
    Anfrage a(url, "https", folgeUmleitungen, zertifikate, timeoutMs);
    HttpAntwort antwort;
    if (!a.curl) {
        antwort.fehler = QStringLiteral("libcurl kann nicht gestartet werden");
        return antwort;
    }
    CURL* curl = a.curl;
    richteAnmeldungEin(curl, *this);
    DateiZiel dateiZiel{&ziel, curl};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, schreibeInDatei);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &dateiZiel);
    if (fortschritt) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, meldeFortschritt);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &fortschritt);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode code = curl_easy_perform(curl);
    werteAus(curl, code, a.fehlerpuffer, antwort);
    if (code == CURLE_ABORTED_BY_CALLBACK) antwort.fehler = QStringLiteral("Abgebrochen");
    if (dateiZiel.schreibfehler) antwort.fehler = QStringLiteral("Die Datei kann nicht geschrieben werden: ") + ziel.errorString();
    return antwort;
}

}  // namespace platform
