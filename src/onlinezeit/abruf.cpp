#include "onlinezeit/abruf.h"

#include "onlinezeit/zeiten.h"
#include "session/session.h"

namespace onlinezeit {

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }
qint64 sekunden(const QDateTime& t) { return Wandzeit(t.date(), t.time()); }
}  // namespace

std::optional<Kontostand> LiesKontostand(session::Session& s, const platform::SecretBox& box, QString* fehler) {
    auto f = LiesFirmenkonto(s.lohn(), box, s.mandantenNr(), fehler);
    if (!f) return std::nullopt;
    auto p = LiesPersonalkonto(s.lohn(), box, s.mandantenNr(), s.personalNr(), fehler);
    if (!p) return std::nullopt;
    Kontostand k{*f, *p, {}};
    k.zugang = ZugangAus(k.firma, &k.person, s.personalNr());
    return k;
}

Abruf HoleMonat(session::Session& s, const platform::SecretBox& box, const Zeitdienst& dienst, int monat, int jahr,
                bool alleArbeitnehmer) {
    Abruf a;
    QString fehler;
    const auto k = LiesKontostand(s, box, &fehler);
    if (!k) {
        a.fehler = fehler;
        return a;
    }
    if (!k->person.emz) {
        if (!alleArbeitnehmer)
            a.memo = S("Arbeitnehmer ist unter Personal/Zeit noch nicht in der Online Zeiterfassung Datenbank freigeschaltet.");
        return a;
    }
    if (k->firma.FirmenID.isEmpty()) {
        a.memo = S("Es ist im Firmenstamm keine FirmenID eingetragen");
        return a;
    }
    if (k->firma.FirmenPasswort.isEmpty()) {
        a.memo = S("Es ist im Firmenstamm kein Passwort eingetragen");
        return a;
    }
    if (!ZugangReicht(k->zugang, true)) return a;
    const Antwort antwort = dienst.zeitenAuswerten(k->zugang, monat, jahr);
    if (!antwort.beantwortet) {
        a.fehler = antwort.fehler;
        return a;
    }
    const QString nr = QString::number(s.personalNr());
    if (antwort.ist(codes::keineDaten)) {
        a.memo = S("Die Zeiten von Personalnummer ") + nr +
                 S(" konnten nicht abgerufen werden. Sind in diesem Monat keine Zeiten erfasst?");
        return a;
    }
    const Leseergebnis l = LiesMonatsantwort(s.lohn(), antwort.text.toUtf8(), s.mandantenNr(), s.personalNr());
    if (!l.ok()) {
        a.memo = S("Die Zeiten von Personalnummer ") + nr + S(" konnten nicht gelesen werden: ") + l.fehler;
        return a;
    }
    a.abgerufen = true;
    a.memo = S("Die Zeiten von Personalnummer ") + nr + S(" wurden abgerufen.");
    return a;
}

Senden FuegeHinzu(const Kontostand& k, const Zeitdienst& dienst, const QString& art, const QDateTime& anfang,
                  const QDateTime& ende) {
    Senden e;
    const Antwort a = dienst.hinzufuegenZeit(k.zugang, sekunden(anfang), sekunden(ende), art);
    if (!a.beantwortet) {
        e.fehler = a.fehler;
        return e;
    }
    e.text = S("Ergebnis: ") + a.text;
    e.bestaetigt = a.ist(codes::ok);
    return e;
}

Senden Korrigiere(session::Session& s, const Kontostand& k, const Zeitdienst& dienst, const QString& zeitenID,
                  const QDateTime& anfang, const QDateTime& ende) {
    Senden e;
    const qint64 von = sekunden(anfang), bis = sekunden(ende);
    const Antwort a = dienst.korrigiereZeit(k.zugang, zeitenID, bis < von ? S("Anfang") : S("Ende"), von, bis);
    if (!a.beantwortet) {
        e.fehler = a.fehler;
        return e;
    }
    e.text = S("Ergebnis: ") + a.text;
    e.bestaetigt = a.ist(codes::ok);
    if (e.bestaetigt) {
        QString fehler;
        if (!LoescheZeile(s.lohn(), zeitenID, &fehler)) e.fehler = fehler;
    }
    return e;
}

}  // namespace onlinezeit
