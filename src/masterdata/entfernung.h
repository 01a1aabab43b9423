#pragma once
// The commuting distance between the company's and the employee's address,
// asked of a distance-matrix web service whose address and access key are
// settings of the installation. Addresses leave the machine only after the
// user agreed once; every value is percent-encoded; plain http is refused
// except on the local machine; redirects are not followed; no reply is kept
// on disk. The distance is stored in whole kilometres, rounded down.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

#include "core/settings.h"
#include "platform/http.h"
#include "platform/result.h"
#include "platform/secrets.h"
#include "session/session.h"
#include "social/ergebnis.h"

namespace masterdata {

// The service's address ("https://maps.example.com") and its access key; the
// key is kept protected by the installation's secret store.
inline constexpr core::IniKey kEntfernungsdienst{"ZIDO", "Entfernungsdienst", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kEntfernungsdienstSchluessel{"ZIDO", "EntfernungsdienstSchluessel", core::IniForm::Text,
                                                           nullptr};
// The map web site of the route page and the site of the provider's terms of
// use and privacy policy ("https://maps.example.com"); settings like the service.
inline constexpr core::IniKey kKartenseite{"ZIDO", "Kartenseite", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kRichtlinienseite{"ZIDO", "Kartenrichtlinien", core::IniForm::Text, nullptr};
// The geocoding service's address and its access key (kept protected like the other).
inline constexpr core::IniKey kGeocodingdienst{"ZIDO", "Geocodingdienst", core::IniForm::Text, nullptr};
inline constexpr core::IniKey kGeocodingSchluessel{"ZIDO", "GeocodingSchluessel", core::IniForm::Text, nullptr};
// Set once the user agreed that addresses are sent to the service.
inline constexpr core::IniKey kEntfernungsdienstZugestimmt{"ZIDO", "EntfernungsdienstZugestimmt", core::IniForm::JaNein,
                                                           nullptr};

struct Entfernungsdienst {
    QString adresse;
    QString schluessel;
};

// The service's address and its access key from zido.ini. The key is kept only
// in the protected form of the installation's secret store; one found in clear
// (typed into the file by hand) is stored protected at once. A key that cannot
// be decrypted is refused with the store's text; the key never appears in a text.
social::Ergebnis<Entfernungsdienst> LeseEntfernungsdienst(core::ZidoIni& ini, const platform::SecretBox& box);
// The same for the geocoding service.
social::Ergebnis<Entfernungsdienst> LeseGeocodingdienst(core::ZidoIni& ini, const platform::SecretBox& box);
// Stores the access key protected; an empty key removes it.
platform::Result SpeichereEntfernungsschluessel(core::ZidoIni& ini, const platform::SecretBox& box,
                                                const QString& schluessel);

// Street, house number, postcode and town joined by single blanks.
QString Anschrift(const QString& strasse, const QString& nummer, const QString& plz, const QString& ort);

// The request: <adresse>/maps/api/distancematrix/json with origins,
// destinations, mode, language and key, each value percent-encoded.
QUrl EntfernungsUrl(const Entfernungsdienst& dienst, const QString& von, const QString& nach);

// The geocoding request: <adresse>/v1/search.php with key, format=json and q
// (the address), each value percent-encoded.
QUrl GeocodingUrl(const Entfernungsdienst& dienst, const QString& anschrift);
// One member of a JSON object as text, without any double quotes; empty for an
// empty reply; nullopt for a reply that is no JSON object or lacks the member.
std::optional<QString> JSONFeldLesen(const QByteArray& json, const QString& name);

// The route page in the browser: <kartenseite>/maps with saddr (from) and daddr
// (to), each value percent-encoded. Invalid for a site that is not http(s).
QUrl RoutenUrl(const QString& kartenseite, const QString& von, const QString& nach);
// The provider's terms of use (/intl/en/policies/terms) or privacy policy
// (/policies/privacy), each with hl=de. Invalid for a site that is not http(s).
QUrl RichtlinienUrl(const QString& seite, bool datenschutz);

// The whole kilometres of the first element of a reply (its distance in
// metres, rounded down); nullopt for a reply that is no such JSON or whose
// status is not "OK".
std::optional<int> KilometerAusAntwort(const QByteArray& antwort);

// The notice shown once before the first request.
QString EntfernungHinweisText();

// Asks the service. Refused: no address or key in the settings, an address
// that is not https (http only for 127.0.0.1 and localhost), a failed request
// (the client's text), a reply without a distance.
social::Ergebnis<int> FrageEntfernung(platform::HttpClient& http, const Entfernungsdienst& dienst, const QString& von,
                                      const QString& nach, int timeoutMs = 15000);

// The whole lookup for the Session's company and employee: their rows in force
// at the working date give the addresses, the kilometres go into the
// employee's row in force (entfernungskilometer). The user's agreement is
// asked once (stored in `ini`).
social::Ergebnis<int> Label491Click(session::Session& session, core::ZidoIni& ini, platform::HttpClient& http,
                                    const Entfernungsdienst& dienst);

// The route between the two addresses: the address of the route page, after
// the same one-time agreement. Refused: no company or employee, no map site in
// the settings (KeineKartenseiteText()), the agreement refused (empty text).
social::Ergebnis<QUrl> Label485Click(session::Session& session, core::ZidoIni& ini);
QString KeineKartenseiteText();

// The geocoding test: the latitude the service finds for the company's address,
// after the same one-time agreement. Refused like FrageEntfernung, and for a
// reply that is no JSON object or has no "lat".
social::Ergebnis<QString> Label405Click(session::Session& session, core::ZidoIni& ini, platform::HttpClient& http,
                                        const Entfernungsdienst& dienst, int timeoutMs = 15000);

}  // namespace masterdata
