#pragma once
// The group "Entfernungskilometer" of the employee's tax page: the commuting
// distance asked of the map service, the route in the browser and the
// provider's terms of use and privacy policy.

#include <QGroupBox>
#include <functional>

#include "core/settings.h"
#include "platform/http.h"
#include "platform/urlopener.h"
#include "session/session.h"

namespace masterdata::ui {

class EntfernungsGruppe : public QGroupBox {
    Q_OBJECT
public:
    EntfernungsGruppe(session::Session& session, core::ZidoIni& ini, platform::HttpClient& http,
                      platform::UrlOpener& opener, QWidget* parent = nullptr);

    void Label491Click();  // the distance, stored in the employee's validity
    void Label485Click();  // the route in the browser
    void Label496Click();  // terms of use
    void Label497Click();  // privacy policy
    void Label405Click();  // geocoding test (hidden): the latitude of the company's address

    // After a distance was stored: the employee page shows it.
    std::function<void()> entfernungGeaendert;

private:
    void oeffne(const QUrl& url);
    session::Session& m_session;
    core::ZidoIni& m_ini;
    platform::HttpClient& m_http;
    platform::UrlOpener& m_opener;
};

}  // namespace masterdata::ui
