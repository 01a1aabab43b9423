#include "documents/cloudzugang.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/report/report.h"
#include "platform/secrets.h"
#include "session/session.h"

namespace documents {

namespace {

namespace sc = platform::secretcolumns;

// The clear text of a stored value; an old clear value is protected at once.
std::optional<QString> klar(QSqlDatabase db, const platform::SecretBox& box, const platform::SecretColumn& spalte,
                            const QString& gespeichert, QString* fehler) {
    const platform::SecretText text = box.unprotect(gespeichert);
    if (!text.ok()) {
        if (fehler) *fehler = QStringLiteral("Das Passwort konnte nicht gelesen werden: ") + text.error;
        return std::nullopt;
    }
    if (text.wasClearText) (void)platform::protectClearValues(db, box, spalte);
    return text.text;
}

}  // namespace

std::optional<CloudZugang> LeseCloudZugang(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant,
                                           qint64 personal, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT cloudOrdner, cloudPasswort FROM datei_personal "
                             "WHERE Mandanten_Nr = :m AND Personal_Nr = :p"));
    q.bindValue(QStringLiteral(":m"), mandant);
    q.bindValue(QStringLiteral(":p"), personal);
    if (!q.exec()) {
        if (fehler) *fehler = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next()) return CloudZugang{};
    const auto passwort = klar(db, box, sc::cloudPasswort, q.value(1).toString(), fehler);
    if (!passwort) return std::nullopt;
    return CloudZugang{q.value(0).toString(), *passwort};
}

platform::Result SpeichereCloudZugang(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant, qint64 personal,
                                      const CloudZugang& zugang) {
    const platform::SecretText geschuetzt = box.protect(zugang.cloudPasswort);
    if (!geschuetzt.ok()) return platform::Result::failure(geschuetzt.error);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE datei_personal SET cloudOrdner = :o, cloudPasswort = :w "
                             "WHERE Mandanten_Nr = :m AND Personal_Nr = :p"));
    q.bindValue(QStringLiteral(":o"), zugang.cloudOrdner);
    q.bindValue(QStringLiteral(":w"), geschuetzt.text);
    q.bindValue(QStringLiteral(":m"), mandant);
    q.bindValue(QStringLiteral(":p"), personal);
    if (!q.exec()) return platform::Result::failure(q.lastError().text());
    if (q.numRowsAffected() != 1)
        return platform::Result::failure(QStringLiteral("Die ArbeitnehmerIn wurde nicht gefunden."));
    return platform::Result::success();
}

platform::Result DruckeCloudzugang(Berichtsumgebung& u, const platform::SecretBox& box) {
    session::Session& s = u.session;
    if (!s.personal()) return platform::Result::failure(QStringLiteral("Keine ArbeitnehmerIn gewählt."));
    QString fehler;
    const auto zugang = LeseCloudZugang(s.lohn(), box, s.mandantenNr(), s.personalNr(), &fehler);
    if (!zugang) return platform::Result::failure(fehler);
    // The documents put into the cloud are protected with the settings' PDF
    // password, so the sheet hands the employee that one.
    QSqlQuery q(s.lohn());
    QString pdfPasswort;
    if (q.exec(QStringLiteral("SELECT PDFPasswort FROM Datei_Ini ORDER BY rowid LIMIT 1")) && q.next()) {
        const auto allgemein = klar(s.lohn(), box, sc::PDFPasswort, q.value(0).toString(), &fehler);
        if (!allgemein) return platform::Result::failure(fehler);
        pdfPasswort = *allgemein;
    }
    platform::report::Report bericht;
    // From the installation's templates, whatever the working folder is.
    platform::Result r = bericht.loadTemplate(s.installation().templateFolder(), QStringLiteral("cloudzugang"));
    if (!r.ok()) return r;
    bericht.setVariable(QStringLiteral("Vorname"), s.personal()->Vorname.value_or(QString()));
    bericht.setVariable(QStringLiteral("Nachname"), s.personal()->Nachname.value_or(QString()));
    bericht.setVariable(QStringLiteral("emzLoginName"), zugang->cloudOrdner);
    bericht.setVariable(QStringLiteral("PINLIN"), zugang->cloudPasswort);
    bericht.setVariable(QStringLiteral("pdfPasswort"), pdfPasswort);
    Ausgabeart art = Ausgabeart::Vorschau;
    if (u.BerichtDesigner) art = Ausgabeart::Designer;
    else if (u.einstellungen.SofortAusdrucken) art = Ausgabeart::Drucken;
    if (art != Ausgabeart::Designer) r = bericht.prepare();
    if (r.ok()) r = GibAus(u.ausgabe, bericht, art, QString(), QString(), s.programmOrdner());
    bericht.clearVariables();
    return r;
}

}  // namespace documents
