#include "onlinezeit/ausweis.h"

#include <QDir>
#include <QFileInfo>

#include "db/queryfile.h"
#include "onlinezeit/abruf.h"
#include "session/session.h"
#include "platform/report/datasource.h"
#include "platform/report/qrcode.h"

namespace onlinezeit {

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }
}  // namespace

QString QrNutzlast(const QString& loginName, qint64 personalNr, const QString& pin,
                   const std::optional<QString>& projektID) {
    QString t = loginName + QLatin1Char('*') + QString::number(personalNr) + QLatin1Char('*') + pin + QLatin1Char('*');
    if (projektID) t += *projektID;
    return t;
}

QImage QrBild(const QString& nutzlast) {
    // Level M: the encoder's usual choice, readable from a printed card.
    return platform::report::encodeQr(nutzlast.toLatin1(), 1).convertToFormat(QImage::Format_RGB32);
}

QString KarteFrageText() {
    return S("Die Karte enthält die PIN der ArbeitnehmerIn im Klartext und im QR Code.\n\nJetzt erstellen?");
}

std::optional<Zugangskarte> ZugangskarteNachFrage(session::Session& s, const platform::SecretBox& box,
                                                  const std::optional<QString>& projektID) {
    QString fehler;
    const auto k = LiesKontostand(s, box, &fehler);
    if (!k) {
        s.dialogs().error(fehler);
        return std::nullopt;
    }
    if (!s.dialogs().confirm(KarteFrageText())) return std::nullopt;
    const auto& p = s.personal();
    return Zugangskarte{p ? p->Vorname.value_or(QString()) : QString(), p ? p->Nachname.value_or(QString()) : QString(),
                        k->firma.LoginName, k->person.PIN, s.personalNr(), k->firma.GPS, projektID};
}

platform::Result BereiteZugangskarteVor(platform::report::Report& bericht, const QString& vorlagenOrdner,
                                        const Zugangskarte& karte, QImage& bild) {
    bild = QrBild(QrNutzlast(karte.emzLoginName, karte.Personal_Nr, karte.PIN, karte.ProjektID));
    if (const auto r = bericht.loadTemplate(vorlagenOrdner, S("arbeitnehmeronlinezeiterfassung")); !r.ok()) return r;
    bericht.clearVariables();
    bericht.setVariable(S("ProjektID"), karte.ProjektID.value_or(QString()));
    bericht.setVariable(S("pBMP"), bild);
    bericht.setVariable(S("Vorname"), karte.Vorname);
    bericht.setVariable(S("Nachname"), karte.Nachname);
    bericht.setVariable(S("emzLoginName"), karte.emzLoginName);
    bericht.setVariable(S("emzArbeitnehmerID"), QString::number(karte.Personal_Nr));
    bericht.setVariable(S("PINLIN"), karte.PIN);
    bericht.setVariable(S("GPS"), karte.GPS ? S("Ja") : S("Nein"));
    return bericht.prepare();
}

platform::Result BereiteFirmenausweisVor(platform::report::Report& bericht, const QString& vorlagenOrdner,
                                         const db::Abfragedateien& abfragen, qint64 mandant, qint64 personal,
                                         const QImage& bild, QString* hinweis) {
    const QString datei = abfragen.pfad(S("ausweis.sql"));
    if (!QFileInfo::exists(datei))
        return platform::Result::failure(QDir::toNativeSeparators(abfragen.ordner()) + S("\\ausweis.sql wurde nicht gefunden"));
    if (const auto r = bericht.loadTemplate(vorlagenOrdner, S("ausweis")); !r.ok()) return r;
    bericht.clearVariables();
    bericht.clearDatasets();
    db::AbfrageFehler fehler;
    auto q = abfragen.fuehreAus(S("ausweis.sql"),
                                {{S("ParameterMandantenNummer"), mandant}, {S("ParameterPersonalNummer"), personal}},
                                &fehler);
    if (q) {
        bericht.setDataset(S("LiteQueryTemp"), platform::report::tableFromQuery(*q));
    } else {
        if (hinweis) *hinweis = S("Es ist folgender Datenbank aufgetreten : ") + fehler.datenbankMeldung;
        bericht.setDataset(S("LiteQueryTemp"), std::make_shared<platform::report::TableData>(QStringList{}));
    }
    bericht.setVariable(S("pBMP"), bild);
    return bericht.prepare();
}

}  // namespace onlinezeit
