#include "masterdata/entfernung.h"

#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "db/rowvalue.h"
#include "masterdata/zeilen.h"

namespace masterdata {

QString Anschrift(const QString& strasse, const QString& nummer, const QString& plz, const QString& ort) {
    return strasse + QLatin1Char(' ') + nummer + QLatin1Char(' ') + plz + QLatin1Char(' ') + ort;
}

social::Ergebnis<Entfernungsdienst> LeseEntfernungsdienst(core::ZidoIni& ini, const platform::SecretBox& box) {
    using R = social::Ergebnis<Entfernungsdienst>;
    const platform::SecretText schluessel = platform::readIniSecret(ini.file(), box, kEntfernungsdienstSchluessel);
    if (!schluessel.ok()) return R::fehler(schluessel.error);
    return R::wert(Entfernungsdienst{ini.text(kEntfernungsdienst).trimmed(), schluessel.text.trimmed()});
}

social::Ergebnis<Entfernungsdienst> LeseGeocodingdienst(core::ZidoIni& ini, const platform::SecretBox& box) {
    using R = social::Ergebnis<Entfernungsdienst>;
    const platform::SecretText schluessel = platform::readIniSecret(ini.file(), box, kGeocodingSchluessel);
    if (!schluessel.ok()) return R::fehler(schluessel.error);
    return R::wert(Entfernungsdienst{ini.text(kGeocodingdienst).trimmed(), schluessel.text.trimmed()});
}

platform::Result SpeichereEntfernungsschluessel(core::ZidoIni& ini, const platform::SecretBox& box,
                                                const QString& schluessel) {
    return platform::writeIniSecret(ini.file(), box, kEntfernungsdienstSchluessel, schluessel.trimmed());
}

namespace {

// A page of the map site with its query; every value encoded on its own, so
// "&", "#", "+" and "%" in an address stay part of it.
QUrl seitenUrl(const QString& seite, const QString& pfad, const std::vector<std::pair<QString, QString>>& werte) {
    QUrl url(seite.trimmed());
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return QUrl();
    url.setPath(pfad);
    QUrlQuery abfrage;
    for (const auto& [name, wert] : werte) abfrage.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(wert)));
    url.setQuery(abfrage.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

}  // namespace

QUrl GeocodingUrl(const Entfernungsdienst& dienst, const QString& anschrift) {
    return seitenUrl(dienst.adresse, QStringLiteral("/v1/search.php"),
                     {{QStringLiteral("key"), dienst.schluessel}, {QStringLiteral("format"), QStringLiteral("json")},
                      {QStringLiteral("q"), anschrift}});
}

std::optional<QString> JSONFeldLesen(const QByteArray& json, const QString& name) {
    if (json.isEmpty()) return QString();
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject() || !doc.object().contains(name)) return std::nullopt;
    // The member as JSON text, its quotes removed.
    const QJsonValue wert = doc.object().value(name);
    QString text;
    if (wert.isString())
        text = wert.toString();
    else if (wert.isObject())
        text = QString::fromUtf8(QJsonDocument(wert.toObject()).toJson(QJsonDocument::Compact));
    else if (wert.isArray())
        text = QString::fromUtf8(QJsonDocument(wert.toArray()).toJson(QJsonDocument::Compact));
    else
        text = QString::fromUtf8(QJsonDocument(QJsonArray{wert}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    return text.remove(QLatin1Char('"'));
}

QUrl RoutenUrl(const QString& kartenseite, const QString& von, const QString& nach) {
    return seitenUrl(kartenseite, QStringLiteral("/maps"), {{QStringLiteral("saddr"), von}, {QStringLiteral("daddr"), nach}});
}

QUrl RichtlinienUrl(const QString& seite, bool datenschutz) {
    return seitenUrl(seite, datenschutz ? QStringLiteral("/policies/privacy") : QStringLiteral("/intl/en/policies/terms"),
                     {{QStringLiteral("hl"), QStringLiteral("de")}});
}

QUrl EntfernungsUrl(const Entfernungsdienst& dienst, const QString& von, const QString& nach) {
    QUrl url(dienst.adresse);
    url.setPath(QStringLiteral("/maps/api/distancematrix/json"));
    QUrlQuery abfrage;
    // Each value on its own, fully encoded: "&", "#", "+" and "%" in an address
    // stay part of that address.
    auto setze = [&abfrage](const QString& name, const QString& wert) {
        abfrage.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(wert)));
    };
    setze(QStringLiteral("origins"), von);
    setze(QStringLiteral("destinations"), nach);
    setze(QStringLiteral("mode"), QStringLiteral("driving"));
    setze(QStringLiteral("language"), QStringLiteral("de-DE"));
    setze(QStringLiteral("key"), dienst.schluessel);
    url.setQuery(abfrage.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

std::optional<int> KilometerAusAntwort(const QByteArray& antwort) {
    const QJsonDocument doc = QJsonDocument::fromJson(antwort);
    if (!doc.isObject() || doc.object().value(QStringLiteral("status")).toString() != QLatin1String("OK"))
        return std::nullopt;
    const QJsonObject element = doc.object()
                                    .value(QStringLiteral("rows")).toArray().at(0).toObject()
                                    .value(QStringLiteral("elements")).toArray().at(0).toObject();
    if (element.value(QStringLiteral("status")).toString() != QLatin1String("OK")) return std::nullopt;
    const QJsonValue meter = element.value(QStringLiteral("distance")).toObject().value(QStringLiteral("value"));
    if (!meter.isDouble() || meter.toDouble() < 0) return std::nullopt;
    // Whole kilometres, rounded down; metres are whole numbers in the reply.
    return static_cast<int>(static_cast<qint64>(meter.toDouble()) / 1000);
}

QString EntfernungHinweisText() {
    return QStringLiteral("Für die Entfernungsberechnung werden die Anschrift der Firma und die Wohnanschrift des "
                          "Arbeitnehmers an den Kartendienst übertragen. Es gelten dessen Nutzungsbedingungen und "
                          "Datenschutzerklärung. Sollen die Anschriften übertragen werden?");
}

namespace {

// One GET to a service whose address and key are settings: https only (http for
// the local machine), no redirect followed, so the key never goes elsewhere.
social::Ergebnis<QByteArray> frageDienst(platform::HttpClient& http, const Entfernungsdienst& dienst,
                                         const std::function<QUrl()>& url, int timeoutMs) {
    using R = social::Ergebnis<QByteArray>;
    if (dienst.adresse.trimmed().isEmpty() || dienst.schluessel.trimmed().isEmpty())
        return R::fehler(QStringLiteral("Adresse und Zugangsschlüssel des Kartendienstes sind in den Einstellungen "
                                        "nicht eingetragen."));
    const QUrl basis(dienst.adresse);
    const bool lokal = basis.host() == QLatin1String("127.0.0.1") || basis.host() == QLatin1String("localhost");
    if (!basis.isValid() || basis.host().isEmpty() ||
        !(basis.scheme() == QLatin1String("https") || (basis.scheme() == QLatin1String("http") && lokal)))
        return R::fehler(QStringLiteral("Die Adresse des Kartendienstes muss mit https:// beginnen."));
    const bool vorher = http.folgeUmleitungen;
    http.folgeUmleitungen = false;
    const platform::HttpAntwort antwort = http.get(url().toString(QUrl::FullyEncoded), timeoutMs);
    http.folgeUmleitungen = vorher;
    if (!antwort.ok)
        return R::fehler(QStringLiteral("Der Kartendienst antwortet nicht: ") +
                         (antwort.fehler.isEmpty() ? QStringLiteral("HTTP %1").arg(antwort.status) : antwort.fehler));
    return R::wert(antwort.body);
}

}  // namespace

social::Ergebnis<int> FrageEntfernung(platform::HttpClient& http, const Entfernungsdienst& dienst, const QString& von,
                                      const QString& nach, int timeoutMs) {
    using R = social::Ergebnis<int>;
    const auto antwort = frageDienst(http, dienst, [&] { return EntfernungsUrl(dienst, von, nach); }, timeoutMs);
    if (!antwort) return antwort.weiter<int>();
    const auto km = KilometerAusAntwort(*antwort);
    if (!km) return R::fehler(QStringLiteral("Der Kartendienst hat keine Entfernung gefunden."));
    return R::wert(*km);
}

namespace {

struct Anschriften {
    QString von, nach;
};

// The company's and the employee's address in force at the working date.
std::optional<Anschriften> anschriften(session::Session& session) {
    const auto& firma = session.mandant();
    const auto& person = session.personal();
    if (!firma || !person) return std::nullopt;
    return Anschriften{Anschrift(firma->Firmen_Str.value_or(QString()), firma->strnummer.value_or(QString()),
                                 firma->Firmen_PLZ.value_or(QString()), firma->Firmen_Ort.value_or(QString())),
                       Anschrift(person->Strasse.value_or(QString()), person->strnummer.value_or(QString()),
                                 person->PLZ.value_or(QString()), person->Ort.value_or(QString()))};
}

QString keineAuswahlText() { return QStringLiteral("Es ist keine Firma und kein Arbeitnehmer gewählt."); }

// The user's agreement, asked once per installation, before an address leaves the machine.
bool zugestimmt(session::Session& session, core::ZidoIni& ini) {
    if (ini.ja(kEntfernungsdienstZugestimmt)) return true;
    if (!session.dialogs().confirm(EntfernungHinweisText())) return false;
    ini.setJa(kEntfernungsdienstZugestimmt, true);
    return true;
}

}  // namespace

social::Ergebnis<int> Label491Click(session::Session& session, core::ZidoIni& ini, platform::HttpClient& http,
                                    const Entfernungsdienst& dienst) {
    using R = social::Ergebnis<int>;
    const auto a = anschriften(session);
    if (!a) return R::fehler(keineAuswahlText());
    if (!zugestimmt(session, ini)) return R::fehler(QString());
    const auto km = FrageEntfernung(http, dienst, a->von, a->nach);
    if (!km) return km;
    const auto& person = session.personal();
    QString fehler;
    if (!FuehreAus(session.lohn(),
                   QStringLiteral("UPDATE datei_personal_datum SET entfernungskilometer = ? WHERE Mandanten_Nr = ? "
                                  "AND Personal_Nr = ? AND DatumZeit = ?"),
                   {QString::number(*km), db::row::toVariant(person->Mandanten_Nr), db::row::toVariant(person->Personal_Nr),
                    db::row::toVariant(person->DatumZeit)},
                   &fehler))
        return R::fehler(QStringLiteral("Die Entfernung konnte nicht gespeichert werden: ") + fehler);
    auto neu = *person;
    neu.entfernungskilometer = QString::number(*km);
    session.ersetzePersonal(neu);
    return km;
}

social::Ergebnis<QUrl> Label485Click(session::Session& session, core::ZidoIni& ini) {
    using R = social::Ergebnis<QUrl>;
    const auto a = anschriften(session);
    if (!a) return R::fehler(keineAuswahlText());
    const QUrl url = RoutenUrl(ini.text(kKartenseite), a->von, a->nach);
    if (!url.isValid()) return R::fehler(KeineKartenseiteText());
    if (!zugestimmt(session, ini)) return R::fehler(QString());
    return R::wert(url);
}

social::Ergebnis<QString> Label405Click(session::Session& session, core::ZidoIni& ini, platform::HttpClient& http,
                                        const Entfernungsdienst& dienst, int timeoutMs) {
    using R = social::Ergebnis<QString>;
    const auto a = anschriften(session);
    if (!a) return R::fehler(keineAuswahlText());
    if (!zugestimmt(session, ini)) return R::fehler(QString());
    const auto antwort = frageDienst(http, dienst, [&] { return GeocodingUrl(dienst, a->von); }, timeoutMs);
    if (!antwort) return antwort.weiter<QString>();
    const auto lat = JSONFeldLesen(*antwort, QStringLiteral("lat"));
    if (!lat) return R::fehler(QStringLiteral("Der Geocoding-Dienst hat keine Koordinaten gefunden."));
    return R::wert(*lat);
}

QString KeineKartenseiteText() {
    return QStringLiteral("Die Adresse der Kartenseite ist in den Einstellungen nicht eingetragen.");
}

}  // namespace masterdata
