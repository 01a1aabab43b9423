#include "onlinezeit/dienst.h"

#include <QUrl>

namespace onlinezeit {

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }
QString zahl(qint64 n) { return QString::number(n); }

}  // namespace

QString Antwort::code() const {
    const qsizetype ende = text.indexOf(QLatin1Char('\n'));
    return (ende < 0 ? text : text.left(ende)).trimmed();
}

QString FehlzeitTypFuerDienst(const QString& auswahl) {
    return auswahl == QLatin1String("Pause") || auswahl == QLatin1String("Urlaub") || auswahl == QLatin1String("Krank")
               ? auswahl
               : QString();
}

Zeitdienst::Zeitdienst(QString basis, platform::HttpClient& http, int timeoutMs)
    : m_basis(std::move(basis)), m_http(http), m_timeoutMs(timeoutMs) {
    while (m_basis.endsWith(QLatin1Char('/'))) m_basis.chop(1);
    // A redirect could carry the body to another host.
    m_http.folgeUmleitungen = false;
}

QString Zeitdienst::pruefeAdresse(const QString& basis) {
    const QUrl url(basis.trimmed(), QUrl::StrictMode);
    if (basis.trimmed().isEmpty())
        return S("Die Adresse der Online Zeiterfassung ist in den Einstellungen nicht eingetragen.");
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return S("Die Adresse der Online Zeiterfassung ist ungültig.");
    if (url.scheme() == QLatin1String("https")) return {};
    if (url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1")) return {};
    return S("Die Online Zeiterfassung ist nur über eine verschlüsselte Verbindung (https) erreichbar.");
}

QByteArray Zeitdienst::formular(const Felder& felder) {
    QByteArray body;
    for (const auto& [schluessel, wert] : felder) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(schluessel) + '=' + QUrl::toPercentEncoding(wert);
    }
    return body;
}

Antwort Zeitdienst::sende(const QString& name, const Felder& felder) const {
    Antwort a;
    if (const QString grund = pruefeAdresse(m_basis); !grund.isEmpty()) {
        a.fehler = grund;
        return a;
    }
    const platform::HttpAntwort h =
        m_http.post(m_basis + S("/zeit/") + name + S(".php"),
                    QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"), formular(felder), m_timeoutMs);
    a.status = h.status;
    a.beantwortet = h.ok;
    if (h.ok)
        a.text = QString::fromUtf8(h.body);
    else
        a.fehler = S("Die Online Zeiterfassung ist nicht erreichbar: ") + h.fehler;
    return a;
}

Antwort Zeitdienst::zeitenAuswerten(const Zugang& z, int monat, int jahr) const {
    return sende(S("zeitenAuswerten"), {{S("userFirmenID"), z.FirmenID},
                                        {S("userFirmenName"), z.LoginName},
                                        {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                        {S("userFirmenPasswort"), z.FirmenPasswort},
                                        {S("userMonat"), zahl(monat)},
                                        {S("userJahr"), QStringLiteral("%1").arg(jahr, 4, 10, QLatin1Char('0'))}});
}

Antwort Zeitdienst::hinzufuegenZeit(const Zugang& z, qint64 anfang, qint64 ende, const QString& fehlzeitTyp) const {
    return sende(S("hinzufuegenZeit"), {{S("userFirmenID"), z.FirmenID},
                                        {S("userLoginName"), z.LoginName},
                                        {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                        {S("userAnfangEnde"), S("Ende")},
                                        {S("userAnfangZeit"), zahl(anfang)},
                                        {S("userEndeZeit"), zahl(ende)},
                                        {S("userFirmenPasswort"), z.FirmenPasswort},
                                        {S("userFehlzeitTyp"), FehlzeitTypFuerDienst(fehlzeitTyp)}});
}

Antwort Zeitdienst::korrigiereZeit(const Zugang& z, const QString& zeitenID, const QString& anfangEnde, qint64 anfang,
                                   qint64 ende) const {
    return sende(S("korrigiereZeit"), {{S("userZeitenID"), zeitenID},
                                       {S("userFirmenID"), z.LoginName},
                                       {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                       {S("userAnfangEnde"), anfangEnde},
                                       {S("userAnfangZeit"), zahl(anfang)},
                                       {S("userEndeZeit"), zahl(ende)},
                                       {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::loescheZeiten(const Zugang& z, const QString& zeitenID) const {
    return sende(S("loescheZeiten"), {{S("userZeitenID"), zeitenID},
                                      {S("userFirmenID"), z.LoginName},
                                      {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                      {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::loescheZeitenMonat(const Zugang& z, const QString& zeitenID, int monat, int jahr) const {
    return sende(S("loescheZeitenMonat"), {{S("userZeitenID"), zeitenID},
                                           {S("userFirmenID"), z.LoginName},
                                           {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                           {S("userMonat"), zahl(monat)},
                                           {S("userJahr"), zahl(jahr)},
                                           {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::registerProjekt(const Zugang& z, const QString& projektID, const QString& bezeichnung) const {
    return sende(S("registerProjekt"), {{S("userFirmenID"), z.LoginName},
                                        {S("userProjektID"), projektID},
                                        {S("userFirmenPasswort"), z.FirmenPasswort},
                                        {S("userProjektBezeichnung"), bezeichnung}});
}

Antwort Zeitdienst::loescheProjekt(const Zugang& z, const QString& projektID) const {
    return sende(S("loescheProjekt"), {{S("userProjektID"), projektID},
                                       {S("userFirmenID"), z.LoginName},
                                       {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::registerFirma(const Zugang& z, const Kontakt& k, bool mitGPS) const {
    return sende(S("registerFirma"), {{S("userFirmenID"), z.FirmenID},
                                      {S("userFirmenEmail"), k.email},
                                      {S("userLoginName"), z.LoginName},
                                      {S("userFirmenTelefonnummer"), k.telefon},
                                      {S("userFirmenAnsprechpartner"), k.ansprechpartner},
                                      {S("userMitGPS"), mitGPS ? S("1") : S("0")},
                                      {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::changePasswortFirma(const Zugang& z, const Kontakt& k, bool mitGPS, bool mitPausen) const {
    return sende(S("changePasswortFirma"), {{S("userFirmenID"), z.FirmenID},
                                            {S("userFirmenEmail"), k.email},
                                            {S("userFirmenTelefonnummer"), k.telefon},
                                            {S("userFirmenAnsprechpartner"), k.ansprechpartner},
                                            {S("userFirmenPasswort"), z.FirmenPasswort},
                                            {S("userMitGPS"), mitGPS ? S("1") : S("0")},
                                            {S("userMitPausen"), mitPausen ? S("1") : S("0")},
                                            {S("userFirmenAdminPasswort"), z.AdminPasswort}});
}

Antwort Zeitdienst::registerUser(const Zugang& z, const QString& email, const QString& name) const {
    return sende(S("registerUser"), {{S("userFirmenID"), z.FirmenID},
                                     {S("userLoginName"), z.LoginName},
                                     {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                     {S("userEmail"), email},
                                     {S("userFirmenPasswort"), z.FirmenPasswort},
                                     {S("userArbeitnehmerName"), name},
                                     {S("userPasswort"), z.PIN}});
}

// The address goes into the body once, percent-encoded as every value; the
// form body is not encoded twice.
Antwort Zeitdienst::changePasswortArbeitnehmer(const Zugang& z, const QString& email, const QString& name) const {
    return sende(S("changePasswortArbeitnehmer"), {{S("userFirmenID"), z.FirmenID},
                                                   {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                                   {S("userFirmenPasswort"), z.FirmenPasswort},
                                                   {S("userArbeitnehmerPasswort"), z.PIN},
                                                   {S("userEmail"), email},
                                                   {S("userArbeitnehmerName"), name}});
}

Antwort Zeitdienst::loescheZeitenAlle(const Zugang& z) const {
    return sende(S("loescheZeitenAlle"), {{S("userFirmenID"), z.LoginName},
                                          {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                          {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::loescheArbeitnehmer(const Zugang& z) const {
    return sende(S("loescheArbeitnehmer"), {{S("userFirmenID"), z.LoginName},
                                            {S("userArbeitnehmerID"), zahl(z.Personal_Nr)},
                                            {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::loescheZeitenAlleArbeitnehmer(const Zugang& z) const {
    return sende(S("loescheZeitenAlleArbeitnehmer"), {{S("userFirmenID"), z.FirmenID},
                                                      {S("userLoginName"), z.LoginName},
                                                      {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::loescheArbeitnehmerAlle(const Zugang& z) const {
    return sende(S("loescheArbeitnehmerAlle"), {{S("userFirmenID"), z.FirmenID},
                                                {S("userLoginName"), z.LoginName},
                                                {S("userFirmenPasswort"), z.FirmenPasswort}});
}

Antwort Zeitdienst::loescheFirma(const Zugang& z) const {
    return sende(S("loescheFirma"), {{S("userFirmenID"), z.FirmenID},
                                     {S("userLoginName"), z.LoginName},
                                     {S("userFirmenPasswort"), z.FirmenPasswort}});
}

QString Zeitdienst::startseite() const { return m_basis + S("/zeit"); }
QString Zeitdienst::informationsseite() const { return m_basis + S("/zeit/information.php"); }
QString Zeitdienst::datenschutzseite() const { return m_basis + S("/zeit/index.php?Akt=myInformation"); }

}  // namespace onlinezeit
