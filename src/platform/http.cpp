#include "platform/http.h"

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


HttpAntwort sende(const QString& url, const QByteArray* contentType, const QByteArray* body, int timeoutMs,
                  bool folgeUmleitungen) {
    static CurlInit init;
    HttpAntwort antwort;
    CURL* curl = curl_easy_init();
    if (!curl) {
        antwort.fehler = QStringLiteral("libcurl kann nicht gestartet werden");
        return antwort;
    }
    const QByteArray adresse = url.toUtf8();
    char fehlerpuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, adresse.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, folgeUmleitungen ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    // Signals stay allowed: libcurl then ignores SIGPIPE while it runs, so a
    // server that drops the connection cannot end the program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 0L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, fehlerpuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, sammleBegrenzt);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &antwort.body);
    curl_slist* kopf = nullptr;
    if (body) {
        kopf = curl_slist_append(kopf, (QByteArray("Content-Type: ") + *contentType).constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, kopf);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->constData());
    }
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &antwort.status);
        antwort.ok = antwort.status == 200;
        if (!antwort.ok) antwort.fehler = QStringLiteral("HTTP %1").arg(antwort.status);
    } else {
        antwort.fehler = QString::fromUtf8(fehlerpuffer[0] ? fehlerpuffer : curl_easy_strerror(code));
        antwort.body.clear();
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(kopf);
    return antwort;
}

}  // namespace

HttpAntwort HttpClient::get(const QString& url, int timeoutMs) {
    return sende(url, nullptr, nullptr, timeoutMs, folgeUmleitungen);
}

HttpAntwort HttpClient::post(const QString& url, const QByteArray& contentType, const QByteArray& body, int timeoutMs) {
    return sende(url, &contentType, &body, timeoutMs, folgeUmleitungen);
}

}  // namespace platform
