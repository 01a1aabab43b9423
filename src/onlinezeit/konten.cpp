#include "onlinezeit/konten.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/text.h"

namespace onlinezeit {

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

const QString kFrageFirma = QString::fromUtf8(
    "Für das Anlegen des Onlinekontos werden Daten übertragen und Online in einer Datenbank gespeichert.\n\r\n\r"
    "Haben Sie die Hilfe bwz. Information dazu gelesen und beachtet ?");

bool geheim(const platform::SecretBox& box, QSqlDatabase db, const platform::SecretColumn& spalte, qint64 rowid,
            QString& ziel, QString* fehler) {
    const platform::SecretText t = platform::readSecretColumn(db, box, spalte, rowid);
    if (!t.ok()) {
        if (fehler) *fehler = t.error;
        return false;
    }
    ziel = t.text;
    return true;
}

void zeige(const Kontoumgebung& u, const QString& text) { u.dialogs->information(text); }
void beschaeftigt(const Kontoumgebung& u, bool an) {
    if (u.beschaeftigt) u.beschaeftigt(an);
}
void info(const Kontoumgebung& u, const QString& text) {
    if (u.info) u.info(text);
}

// Reads both accounts for an operation; a failure is shown.
struct Konten {
    Firmenkonto firma;
    std::optional<Personalkonto> person;
};
std::optional<Konten> lies(const Kontoumgebung& u, qint64 mandant, qint64 personal) {
    QString fehler;
    auto f = LiesFirmenkonto(u.db, *u.box, mandant, &fehler);
    if (!f) {
        u.dialogs->error(fehler);
        return std::nullopt;
    }
    Konten k{*f, std::nullopt};
    if (personal > 0) {
        k.person = LiesPersonalkonto(u.db, *u.box, mandant, personal, &fehler);
        if (!k.person) {
            u.dialogs->error(fehler);
            return std::nullopt;
        }
    }
    return k;
}

// A failed request: the reason, nothing local changes.
bool beantwortet(const Kontoumgebung& u, const Antwort& a) {
    if (a.beantwortet) return true;
    u.dialogs->error(a.fehler);
    beschaeftigt(u, false);
    return false;
}

}  // namespace

std::optional<Firmenkonto> LiesFirmenkonto(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant,
                                           QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("SELECT rowid, emzFirmenID, emzLoginName, emzGPS, emzPausen, emzNameBlockiert, Firmen_Name1, eMail, "
                "Firmen_Telefon, Ansprechpartner FROM mandant WHERE Mandanten_Nr = :Mandant"));
    q.bindValue(S(":Mandant"), mandant);
    if (!q.exec() || !q.next()) {
        if (fehler) *fehler = S("Die Firma ") + QString::number(mandant) + S(" wurde nicht gefunden.");
        return std::nullopt;
    }
    Firmenkonto f;
    f.rowid = q.value(0).toLongLong();
    f.FirmenID = q.value(1).toString().trimmed();
    f.LoginName = q.value(2).toString().trimmed();
    f.GPS = q.value(3).toBool();
    f.Pausen = q.value(4).toBool();
    f.NameBlockiert = q.value(5).toBool();
    f.Firmen_Name1 = q.value(6).toString();
    f.eMail = q.value(7).toString();
    f.Firmen_Telefon = q.value(8).toString();
    f.Ansprechpartner = q.value(9).toString();
    q.finish();
    if (!geheim(box, db, platform::secretcolumns::emzFirmenPasswort, f.rowid, f.FirmenPasswort, fehler) ||
        !geheim(box, db, platform::secretcolumns::emzAdminPasswort, f.rowid, f.AdminPasswort, fehler))
        return std::nullopt;
    return f;
}

std::optional<Personalkonto> LiesPersonalkonto(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant,
                                               qint64 personal, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("SELECT rowid, emz, email, Vorname, Nachname FROM datei_personal "
                "WHERE Mandanten_Nr = :Mandant AND Personal_Nr = :Personal"));
    q.bindValue(S(":Mandant"), mandant);
    q.bindValue(S(":Personal"), personal);
    if (!q.exec() || !q.next()) {
        if (fehler) *fehler = S("Die Personalnummer ") + QString::number(personal) + S(" wurde nicht gefunden.");
        return std::nullopt;
    }
    Personalkonto p;
    p.rowid = q.value(0).toLongLong();
    p.emz = q.value(1).toBool();
    p.email = q.value(2).toString().trimmed();
    p.Vorname = q.value(3).toString().trimmed();
    p.Nachname = q.value(4).toString().trimmed();
    q.finish();
    if (!geheim(box, db, platform::secretcolumns::emzArbeitnehmerPasswort, p.rowid, p.PIN, fehler)) return std::nullopt;
    return p;
}

Zugang ZugangAus(const Firmenkonto& f, const Personalkonto* p, qint64 personalNr) {
    return {f.FirmenID, f.LoginName, f.FirmenPasswort, f.AdminPasswort, p ? p->PIN : QString(), personalNr};
}

bool ZugangReicht(const Zugang& z, bool mitPIN) {
    return z.FirmenID.size() >= 12 && z.LoginName.size() >= 3 && z.FirmenPasswort.size() >= 4 &&
           (!mitPIN || z.PIN.size() >= 4);
}

QString PruefeLoginName(const QString& name) {
    if (name.size() <= 2) return S("Name zu kurz");
    if (core::EnthaeltUmlaut(name))
        return S("Der Login Name enthält Sonderzeichen (Umlaute, etc.). Diese dürfen nicht verwendet werden.");
    return S("Name ist gültig.");
}

bool SpeichereFirmenkonto(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant, const Firmenkonto& f,
                          QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("UPDATE mandant SET emzFirmenID = :FirmenID, emzLoginName = :LoginName, "
                "emzNameBlockiert = :Blockiert WHERE Mandanten_Nr = :Mandant"));
    q.bindValue(S(":FirmenID"), f.FirmenID);
    q.bindValue(S(":LoginName"), f.LoginName);
    q.bindValue(S(":Blockiert"), f.NameBlockiert ? 1 : 0);
    q.bindValue(S(":Mandant"), mandant);
    if (!q.exec()) {
        if (fehler) *fehler = q.lastError().text();
        return false;
    }
    for (const auto& [spalte, wert] : {std::pair{platform::secretcolumns::emzFirmenPasswort, f.FirmenPasswort},
                                       std::pair{platform::secretcolumns::emzAdminPasswort, f.AdminPasswort}})
        if (const auto r = platform::writeSecretColumn(db, box, spalte, f.rowid, wert); !r.ok()) {
            if (fehler) *fehler = r.error;
            return false;
        }
    return true;
}

bool IstFreigeschaltet(QSqlDatabase db, qint64 mandant, qint64 personal) {
    QSqlQuery q(db);
    q.prepare(S("SELECT emz FROM datei_personal WHERE Mandanten_Nr = :Mandant AND Personal_Nr = :Personal"));
    q.bindValue(S(":Mandant"), mandant);
    q.bindValue(S(":Personal"), personal);
    return q.exec() && q.next() && q.value(0).toBool();
}

bool SetzeFreigeschaltet(QSqlDatabase db, qint64 mandant, qint64 personal, bool emz, QString* fehler) {
    QSqlQuery q(db);
    q.prepare(S("UPDATE datei_personal SET emz = :emz WHERE Mandanten_Nr = :Mandant AND Personal_Nr = :Personal"));
    q.bindValue(S(":emz"), emz ? 1 : 0);
    q.bindValue(S(":Mandant"), mandant);
    q.bindValue(S(":Personal"), personal);
    if (q.exec()) return true;
    if (fehler) *fehler = q.lastError().text();
    return false;
}

bool FrageDatenuebertragung(const Kontoumgebung& u, const QString& text) {
    const core::Button b = u.dialogs->askWithCaptions(
        core::MessageKind::Confirmation, text, {core::Button::Yes, core::Button::No, core::Button::Cancel},
        {S("Ja"), S("Nein"), S("Info lesen")}, core::Button::Yes);
    if (b == core::Button::Cancel && u.oeffneSeite) u.oeffneSeite(u.dienst->datenschutzseite());
    return b == core::Button::Yes;
}

bool RegistriereFirma(const Kontoumgebung& u, qint64 mandant, bool ohnePersoenlicheDaten) {
    auto k = lies(u, mandant, 0);
    if (!k) return false;
    Firmenkonto& f = k->firma;
    const Zugang z = ZugangAus(f, nullptr, 0);
    if (!ZugangReicht(z, false)) return false;
    if (core::EnthaeltUmlaut(f.LoginName)) {
        zeige(u, S("Der Login Name enthält Sonderzeichen (Umlaute, etc.). Diese können nicht verwendet werden."));
        return false;
    }
    beschaeftigt(u, true);
    if (!FrageDatenuebertragung(u, kFrageFirma)) {
        beschaeftigt(u, false);
        return false;
    }
    const Zeitdienst::Kontakt kontakt =
        ohnePersoenlicheDaten ? Zeitdienst::Kontakt{} : Zeitdienst::Kontakt{f.eMail, f.Firmen_Telefon, f.Ansprechpartner};
    const Antwort a = u.dienst->registerFirma(z, kontakt, f.GPS);
    if (!beantwortet(u, a)) return false;
    zeige(u, S("Information : ") + a.text);
    bool ok = false;
    QString fehler;
    if (a.ist(codes::nameVergeben)) {
        zeige(u, S("Dieser LoginName ") + f.LoginName + S(" ist schon vergeben. Bitte verwenden Sie einen anderen."));
        f.LoginName.clear();
        if (!SpeichereFirmenkonto(u.db, *u.box, mandant, f, &fehler)) u.dialogs->error(fehler);
    } else if (a.ist(codes::ok)) {
        f.NameBlockiert = true;
        if (!SpeichereFirmenkonto(u.db, *u.box, mandant, f, &fehler)) u.dialogs->error(fehler);
        ok = true;
    }
    beschaeftigt(u, false);
    return ok;
}

bool SendeFirmeneinstellungen(const Kontoumgebung& u, qint64 mandant, bool ohnePersoenlicheDaten) {
    auto k = lies(u, mandant, 0);
    if (!k) return false;
    const Firmenkonto& f = k->firma;
    const Zugang z = ZugangAus(f, nullptr, 0);
    if (z.FirmenID.size() < 12 || z.LoginName.size() < 3) return false;
    if (f.FirmenPasswort.size() < 5) {
        zeige(u, S("Das Passwort ist zu kurz. Mind. 5 Stellen werden benötigt."));
        return false;
    }
    if (core::EnthaeltUmlaut(f.FirmenPasswort)) {
        zeige(u, S("Das Passwort enthält Sonderzeichen (Umlaute, etc.). Diese können nicht verwendet werden."));
        return false;
    }
    const Zeitdienst::Kontakt kontakt =
        ohnePersoenlicheDaten ? Zeitdienst::Kontakt{} : Zeitdienst::Kontakt{f.eMail, f.Firmen_Telefon, f.Ansprechpartner};
    const Antwort a = u.dienst->changePasswortFirma(z, kontakt, f.GPS, f.Pausen);
    if (!beantwortet(u, a)) return false;
    zeige(u, S("Information : ") + a.text);
    return a.ist(codes::ok);
}

bool LoescheFirmenkonto(const Kontoumgebung& u, qint64 mandant) {
    auto k = lies(u, mandant, 0);
    if (!k) return false;
    Firmenkonto& f = k->firma;
    const Zugang z = ZugangAus(f, nullptr, 0);
    if (!ZugangReicht(z, false)) return false;
    beschaeftigt(u, true);
    if (!u.dialogs->confirm(S("Firma und alle ArbeitnehmerInnen mit allen Daten und Zeiten aus der Online Datenbank "
                              "(Cloud) löschen ?")) ||
        !u.dialogs->confirm(S("Sicher, ") + f.Firmen_Name1 + S(" komplett aus der Online Datenbank (Cloud) löschen ?"))) {
        beschaeftigt(u, false);
        return false;
    }
    if (!beantwortet(u, u.dienst->loescheZeitenAlleArbeitnehmer(z))) return false;
    if (!beantwortet(u, u.dienst->loescheArbeitnehmerAlle(z))) return false;
    info(u, S("Alle ArbeitnehmerInnen gelöscht"));
    const Antwort a = u.dienst->loescheFirma(z);
    if (!beantwortet(u, a)) return false;
    zeige(u, S("Firma, ArbeitnehmerInnen und Zeiten löschen:  ") + a.text);
    info(u, S("Firma mit allen ArbeitnehmernInnen und deren Zeiten aus der Online Datenbank gelöscht"));
    const bool ok = a.ist(codes::ok);
    if (ok) {
        f.LoginName.clear();
        f.FirmenPasswort.clear();
        f.FirmenID.clear();
        f.AdminPasswort.clear();
        f.NameBlockiert = false;
        QString fehler;
        if (!SpeichereFirmenkonto(u.db, *u.box, mandant, f, &fehler)) u.dialogs->error(fehler);
    }
    beschaeftigt(u, false);
    return ok;
}

bool RegistriereArbeitnehmer(const Kontoumgebung& u, qint64 mandant, qint64 personal, bool ohnePersoenlicheDaten) {
    auto k = lies(u, mandant, personal);
    if (!k) return false;
    const Zugang z = ZugangAus(k->firma, &*k->person, personal);
    if (!ZugangReicht(z, true)) return false;
    beschaeftigt(u, true);
    if (!FrageDatenuebertragung(u, kFrageFirma)) {
        beschaeftigt(u, false);
        return false;
    }
    const Personalkonto& p = *k->person;
    const Antwort a = u.dienst->registerUser(z, ohnePersoenlicheDaten ? QString() : p.email,
                                             ohnePersoenlicheDaten ? QString() : p.Vorname + QLatin1Char(' ') + p.Nachname);
    if (!beantwortet(u, a)) return false;
    zeige(u, S("Information : ") + a.text);
    const bool ok = a.ist(codes::ok);
    QString fehler;
    if (ok && !SetzeFreigeschaltet(u.db, mandant, personal, true, &fehler)) u.dialogs->error(fehler);
    beschaeftigt(u, false);
    return ok;
}

bool SendeArbeitnehmerPIN(const Kontoumgebung& u, qint64 mandant, qint64 personal, bool ohnePersoenlicheDaten) {
    auto k = lies(u, mandant, personal);
    if (!k) return false;
    const Personalkonto& p = *k->person;
    if (core::EnthaeltUmlaut(p.PIN)) {
        zeige(u, S("Die PIN enthält Sonderzeichen (Umlaute, etc.). Diese können nicht verwendet werden."));
        return false;
    }
    if (p.PIN.size() < 4) {
        zeige(u, S("Die PIN ist zur kurz. Bitte mind. eine 5 stellige Zahl oder Buchstaben eingeben."));
        return false;
    }
    beschaeftigt(u, true);
    if (p.PIN.contains(QLatin1Char(' '))) {
        zeige(u, S("Das Passwort (PIN) darf kein Leerzeichen enthalten. Das ändern und wiederholen."));
        beschaeftigt(u, false);
        return false;
    }
    const Zugang z = ZugangAus(k->firma, &p, personal);
    const Antwort a = u.dienst->changePasswortArbeitnehmer(
        z, ohnePersoenlicheDaten ? QString() : p.email,
        ohnePersoenlicheDaten ? QString() : p.Vorname + QLatin1Char(' ') + p.Nachname);
    if (!beantwortet(u, a)) return false;
    zeige(u, S("Information : ") + a.text);
    beschaeftigt(u, false);
    return a.ist(codes::ok);
}

bool LoescheArbeitnehmerkonto(const Kontoumgebung& u, qint64 mandant, qint64 personal) {
    auto k = lies(u, mandant, personal);
    if (!k) return false;
    if (!u.dialogs->confirm(S("ArbeitnehmerIn mit allen Zeiten aus der Online Datenbank (Cloud) löschen ?")) ||
        !u.dialogs->confirm(S("Sicher, ") + k->person->Nachname + S(" aus der Arbeitszeiterfassung löschen ?")))
        return false;
    const Zugang z = ZugangAus(k->firma, &*k->person, personal);
    beschaeftigt(u, true);
    if (!beantwortet(u, u.dienst->loescheZeitenAlle(z))) return false;
    const Antwort a = u.dienst->loescheArbeitnehmer(z);
    if (!beantwortet(u, a)) return false;
    zeige(u, S("Gelöscht ") + a.text);
    info(u, S("Arbeitnehmer gelöscht"));
    const bool ok = a.ist(codes::ok);
    QString fehler;
    if (ok && !SetzeFreigeschaltet(u.db, mandant, personal, false, &fehler)) u.dialogs->error(fehler);
    beschaeftigt(u, false);
    return ok;
}

}  // namespace onlinezeit

namespace onlinezeit {

bool SpeichereFirmenfelder(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant, const Firmenfelder& f,
                           QString* fehler) {
    QSqlQuery q(db);
    // A registered login name stays as it is.
    q.prepare(QStringLiteral("UPDATE mandant SET emzFirmenID = :FirmenID, emzLoginName = CASE WHEN emzNameBlockiert "
                             "THEN emzLoginName ELSE :LoginName END, emzGPS = :GPS, emzPausen = :Pausen "
                             "WHERE Mandanten_Nr = :Mandant"));
    q.bindValue(QStringLiteral(":FirmenID"), f.FirmenID.trimmed());
    q.bindValue(QStringLiteral(":LoginName"), f.LoginName.trimmed());
    q.bindValue(QStringLiteral(":GPS"), f.GPS ? 1 : 0);
    q.bindValue(QStringLiteral(":Pausen"), f.Pausen ? 1 : 0);
    q.bindValue(QStringLiteral(":Mandant"), mandant);
    if (!q.exec()) {
        if (fehler) *fehler = q.lastError().text();
        return false;
    }
    for (const auto& [spalte, wert] : {std::pair{platform::secretcolumns::emzFirmenPasswort, f.FirmenPasswort},
                                       std::pair{platform::secretcolumns::emzAdminPasswort, f.AdminPasswort}})
        if (const auto r = platform::writeSecretColumn(db, box, spalte, mandant, wert); !r.ok()) {
            if (fehler) *fehler = r.error;
            return false;
        }
    return true;
}

bool SpeicherePIN(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant, qint64 personal, const QString& pin,
                  QString* fehler) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rowid FROM datei_personal WHERE Mandanten_Nr = :Mandant AND Personal_Nr = :Personal"));
    q.bindValue(QStringLiteral(":Mandant"), mandant);
    q.bindValue(QStringLiteral(":Personal"), personal);
    if (!q.exec() || !q.next()) {
        if (fehler) *fehler = QStringLiteral("Die Personalnummer %1 wurde nicht gefunden.").arg(personal);
        return false;
    }
    const qint64 rowid = q.value(0).toLongLong();
    q.finish();
    if (const auto r = platform::writeSecretColumn(db, box, platform::secretcolumns::emzArbeitnehmerPasswort, rowid, pin);
        !r.ok()) {
        if (fehler) *fehler = r.error;
        return false;
    }
    return true;
}

}  // namespace onlinezeit
