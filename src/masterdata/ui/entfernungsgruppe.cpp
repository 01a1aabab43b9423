#include "masterdata/ui/entfernungsgruppe.h"

#include <optional>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "masterdata/entfernung.h"
#include "masterdata/ui/formhelfer.h"
#include "platform/secrets.h"

namespace masterdata::ui {

EntfernungsGruppe::EntfernungsGruppe(session::Session& session, core::ZidoIni& ini, platform::HttpClient& http,
                                     platform::UrlOpener& opener, QWidget* parent)
    : QGroupBox(QStringLiteral("Entfernungskilometer"), parent), m_session(session), m_ini(ini), m_http(http),
      m_opener(opener) {
    setObjectName(QStringLiteral("GroupBoxEntfernungskilometer"));
    setToolTip(QStringLiteral("Entfernungskilometer zwischen Wohnung und erster Tätigkeitsstätte"));
    auto* spalte = new QVBoxLayout(this);
    auto* knoepfe = new QHBoxLayout;
    auto* entfernung = benannt(new QPushButton(QStringLiteral("Entfernung online mit dem Kartendienst ermitteln"), this),
                               "Label491");
    auto* route = benannt(new QPushButton(QStringLiteral("Route mit dem Kartendienst anzeigen"), this), "Label485");
    auto* nutzung = benannt(new QPushButton(QStringLiteral("Nutzungsbedingungen"), this), "Label496");
    auto* datenschutz = benannt(new QPushButton(QStringLiteral("Datenschutzerklärung"), this), "Label497");
    // The geocoding test is a beta; it stays hidden in the standard layout.
    auto* geocoding = benannt(new QPushButton(QStringLiteral("Geocoding-Dienst testen (Beta)"), this), "Label405");
    geocoding->setVisible(false);
    for (QPushButton* k : {entfernung, route, nutzung, datenschutz, geocoding}) knoepfe->addWidget(k);
    knoepfe->addStretch();
    spalte->addLayout(knoepfe);
    auto* hinweis = benannt(new QLabel(QStringLiteral("Mit der Nutzung dieser Online-Dienste akzeptieren Sie die "
                                                      "Nutzungsbedingungen und die Datenschutzerklärung des Anbieters."),
                                       this),
                            "LabelKartendienstHinweis");
    hinweis->setWordWrap(true);
    spalte->addWidget(hinweis);
    connect(entfernung, &QPushButton::clicked, this, &EntfernungsGruppe::Label491Click);
    connect(route, &QPushButton::clicked, this, &EntfernungsGruppe::Label485Click);
    connect(nutzung, &QPushButton::clicked, this, &EntfernungsGruppe::Label496Click);
    connect(datenschutz, &QPushButton::clicked, this, &EntfernungsGruppe::Label497Click);
    connect(geocoding, &QPushButton::clicked, this, &EntfernungsGruppe::Label405Click);
}

namespace {

// The service's address and key from the settings, the key through the
// installation's secret store; a failure is shown and gives nullopt.
std::optional<Entfernungsdienst> liesDienst(
    session::Session& session, core::ZidoIni& ini,
    social::Ergebnis<Entfernungsdienst> (*lies)(core::ZidoIni&, const platform::SecretBox&)) {
    QString fehler;
    const auto box = platform::SecretBox::open(platform::SecretBox::keyFileFor(session.installation()), &fehler);
    if (!box) {
        session.dialogs().error(fehler);
        return std::nullopt;
    }
    const auto dienst = lies(ini, *box);
    if (!dienst) {
        session.dialogs().error(dienst.fehler());
        return std::nullopt;
    }
    return *dienst;
}

}  // namespace

void EntfernungsGruppe::Label491Click() {
    const auto dienst = liesDienst(m_session, m_ini, LeseEntfernungsdienst);
    if (!dienst) return;
    const auto km = masterdata::Label491Click(m_session, m_ini, m_http, *dienst);
    if (!km) {
        if (!km.fehler().isEmpty()) m_session.dialogs().error(km.fehler());
        return;
    }
    if (entfernungGeaendert) entfernungGeaendert();
}

void EntfernungsGruppe::Label405Click() {
    const auto dienst = liesDienst(m_session, m_ini, LeseGeocodingdienst);
    if (!dienst) return;
    const auto lat = masterdata::Label405Click(m_session, m_ini, m_http, *dienst);
    if (!lat) {
        if (!lat.fehler().isEmpty()) m_session.dialogs().error(lat.fehler());
        return;
    }
    m_session.dialogs().information(*lat);
}

void EntfernungsGruppe::Label485Click() {
    const auto url = masterdata::Label485Click(m_session, m_ini);
    if (!url) {
        if (!url.fehler().isEmpty()) m_session.dialogs().information(url.fehler());
        return;
    }
    oeffne(*url);
}

void EntfernungsGruppe::Label496Click() { oeffne(RichtlinienUrl(m_ini.text(kRichtlinienseite), false)); }

void EntfernungsGruppe::Label497Click() { oeffne(RichtlinienUrl(m_ini.text(kRichtlinienseite), true)); }

void EntfernungsGruppe::oeffne(const QUrl& url) {
    if (!url.isValid()) {
        m_session.dialogs().information(KeineKartenseiteText());
        return;
    }
    // A browser that does not start is not reported.
    (void)m_opener.openUrl(url);
}

}  // namespace masterdata::ui
