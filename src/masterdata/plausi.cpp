#include "masterdata/plausi.h"

#include <QDir>
#include <QSaveFile>

#include "core/decimal.h"
#include "session/logbuch.h"
#include "session/session.h"
#include "masterdata/personal_pruefungen.h"
#include "masterdata/personal_regeln.h"
#include "masterdata/personalzeile.h"

namespace masterdata {

namespace {
using S = QString;
using core::Decimal;


class Befund {
public:
    void fehler(const QString& t) {
        m_bericht.ergebnis = false;
        m_befunde << t;
    }
    void hinweis(const QString& t) { m_befunde << t; }
    bool ok() const { return m_bericht.ergebnis; }
    PlausiBericht ende(const QStringList& kopf, Pruefmodus modus) {
        m_bericht.zeilen = kopf + m_befunde;
        if (modus == Pruefmodus::Hart && !m_bericht.ergebnis)
            m_bericht.zeilen << S(40, u'-')
                             << S("Datensatz kann noch nicht gespeichert werden. Bitte verbessern Sie obige "
                                  "Eingabefehler.");
        return m_bericht;
    }

private:
    PlausiBericht m_bericht;
    QStringList m_befunde;
};

}  // namespace

std::function<bool(qint64)> MinijobZentraleAbfrage(const session::Session& session) {
    QSqlDatabase db = session.lohn();
    return [db](qint64 nr) {
        return ErsterWert(db,
                          S("SELECT 1 FROM datei_krankenkasse_datum WHERE Krankenkassen_Nr = ? AND "
                            "TRIM(Betriebsnummer) = ? LIMIT 1"),
                          {nr, S("98000006")})
            .has_value();
    };
}

QString MinijobKassenBefund(const PersonalZeile& p, const std::function<bool(qint64)>& istMinijobZentrale) {
    if (!istMinijobZentrale || p.leer(S("PGNr"))) return {};
    const qint64 pg = p.zahl(S("PGNr"));
    if (pg != 109 && pg != 110) return {};
    // A mini-job's contributions and levies go to the Minijob-Zentrale
    // (§ 28i Satz 5 SGB IV); a short-term employment is reported there too.
    static const std::pair<const char*, const char*> rollen[] = {
        {"Krankenkassen_Nr_KV", "KV"},    {"Krankenkassen_Nr_RV", "RV"},    {"Krankenkassen_Nr_AV", "AV"},
        {"Krankenkassen_Nr_PV", "PV"},    {"Krankenkassen_Nr_UEins", "U1"}, {"Krankenkassen_Nr_UZwei", "U2"},
        {"Krankenkassen_Nr_IU", "Insolvenzgeldumlage"}};
    QStringList falsch;
    for (const auto& [spalte, name] : rollen)
        if (p.leer(S(spalte)) || !istMinijobZentrale(p.zahl(S(spalte)))) falsch << S(name);
    if (falsch.isEmpty()) return {};
    return S("Warnung: %1 (Personengruppe %2), aber die Kasse für %3 ist nicht die Minijob-Zentrale (Betriebsnummer "
             "98000006). Bitte unter SV die Kassen prüfen.")
        .arg(pg == 109 ? S("Mini-Job") : S("Kurzfristige Beschäftigung"))
        .arg(pg)
        .arg(falsch.join(S(", ")));
}

PlausiBericht PlausiPersonal(const PersonalZeile& p, const std::optional<PersonalZeile>& elstam, Pruefmodus modus,
                             const QDate& heute, const std::function<bool(qint64)>& istMinijobZentrale) {
    Befund b;
    bool avWechsel = false;
    const QStringList kopf = {S("Plausibilitätsprüfung Personalstamm"), S(35, u'-'),
                              S("Mandanten Nr.: ") + p.text(S("Mandanten_Nr")),
                              S("Personal Nr.: ") + p.text(S("Personal_Nr")),
                              QStringList{p.text(S("Anrede")), p.text(S("Vorname")), p.text(S("Nachname"))}.join(u' '),
                              S(35, u'-')};
    const bool ohneKinder = p.flag(S("ohneKinder"));
    if (elstam) {
        const QString klasse = elstam->text(S("Steuerklasse")).trimmed();
        const Decimal kfb = elstam->dezimal(S("Kinderfreibetrag"));
        const Decimal faktor = elstam->dezimal(S("Faktor"));
        if (klasse.isEmpty()) {
            b.fehler(S("Es existiert unter Lohnsteuer/ELStAm ein Eintrag, jedoch ist dort keine Lohnsteuerklasse "
                       "hinterlegt. Das prüfen."));
        } else {
            if (klasse == S("2") && kfb == Decimal())
                b.fehler(S("Es wurde Steuerklasse 2 hinterlegt, aber kein Kinderfreibetrag. Das ist nur in Ausnahmen "
                           "der Fall. Das kurz prüfen."));
            if (klasse == S("5") && kfb > Decimal())
                b.fehler(S("Es wurde Steuerklasse 5 hinterlegt und ein Kinderfreibetrag. Das prüfen."));
            if (klasse == S("6") && kfb > Decimal())
                b.fehler(S("Es wurde Steuerklasse 6 hinterlegt und ein Kinderfreibetrag. Das prüfen."));
            if (ohneKinder && klasse == S("2"))
                b.fehler(S("Es wurde Steuerklasse 2 hinterlegt, aber unter der Rubrik SV ist Kinderlos markiert. Das "
                           "prüfen."));
            if (klasse != S("4") && faktor > Decimal() && faktor < Decimal(1))
                b.fehler(S("Es wurde in ELStAM ein Faktor hinterlegt, aber die Steuerklasse ist nicht 4. Ein Faktor "
                           "kann bei 4 vergeben werden."));
        }
        if (faktor > Decimal() && elstam->dezimal(S("Steuerfreibetrag_Monat")) > Decimal())
            b.fehler(S("Es wurde in ELStAM ein Faktor UND ein Steuerfreibetrag hinterlegt. Das ist nicht möglich ! "
                       "Bitte prüfen."));
    }
    const QString nachname = p.text(S("Nachname"));
    if (nachname.isEmpty()) b.fehler(S("Fehler: Nachname fehlt"));
    const QString ort = p.text(S("Geburtsort")).toUpper();
    if (ort == S("OHNE")) b.fehler(S("Fehler: Geburtsort -ohne- ist nicht erlaubt"));
    if (ort == S("UNBEKANNT")) b.fehler(S("Fehler: Geburtsort -unbekannt- ist nicht erlaubt"));
    if (p.text(S("Geburtsname")).toUpper() == nachname.toUpper())
        b.fehler(S("Fehler: Wenn Nachname gleich wie Geburtsname ist, dann darf bei Geburtsname nichts eingegeben "
                   "werden"));
    const QString gruppe = p.text(S("SV_Gruppe"));
    if (p.leer(S("PGNr"))) {
        b.fehler(S("Fehler: Personengruppenschlüssel fehlt"));
    } else {
        const qint64 pg = p.zahl(S("PGNr"));
        if (b.ok() && pg > 899 && gruppe != S("0000"))
            b.fehler(S("Fehler: Personengruppenschlüssel größer 900 wurde gewählt, aber die Beitragsgruppe "
                       "(SV-Schlüssel) ist nicht 0000."));
        // A short-term employment is free of contributions: its group is 0000.
        if (b.ok() && gruppe == S("0000") && pg < 900 && pg != 110)
            b.fehler(S("Fehler: Beittragsgruppe ist 0000, aber der Personengruppenschlüssel ist nicht größer 900."));
    }
    const std::optional<QDate> geburt = p.datum(S("Geburtsdatum"));
    const std::optional<QDate> ab = p.datum(S("Datum"));
    if (geburt && ab && HatRegelaltersgrenzeErreicht(*geburt, ab->year(), 12) && gruppe.size() >= 3 &&
        gruppe.at(2) == u'2' && p.flag(S("AVnurAN"))) {
        b.hinweis(S("Automatische Änderung: ") + session::RegelaltersgrenzeText());
        avWechsel = true;
    }
    if (gruppe.startsWith(u'2')) b.hinweis(S("Fehler:Beitragsgruppe KV=2 (erhöht) gibt es seit 2009 nicht mehr!"));
    if (p.leer(S("Sozialversicherungs_Nr")) && p.leer(S("Geburtsort")))
        b.hinweis(S("Warnung: bitte Sozialversicherungsnummer prüfen, oder Geburtsort eingeben. Sonst manuell per "
                    "sv.net melden."));
    // The new-employee wizard does not ask for it: name where the clerk enters it.
    if (p.leer(S("Staatsangehoerigkeit")))
        b.fehler(S("Fehler: Staatsangehörigkeit fehlt (Personal › Staatsangehörigkeit)"));
    if (ohneKinder && geburt && *geburt < QDate(1940, 1, 1))
        b.hinweis(S("Fehler: Kinderlos und Geburtsdatum vor 1.1.1940 ist nicht möglich"));
    if (ohneKinder && geburt && geburt->addYears(23) > heute)
        b.hinweis(S("Fehler: Kinderlos und Alter jünger als 23 Jahre"));
    if (p.flag(S("Geringverdiener")) && p.flag(S("job620")))
        b.hinweis(S("Fehler: Feld Geringverdiener UND Mini-Job ist markiert"));
    if (const QString kassen = MinijobKassenBefund(p, istMinijobZentrale); !kassen.isEmpty()) b.hinweis(kassen);
    PlausiBericht r = b.ende(kopf, modus);
    if (modus == Pruefmodus::Weich) r.ergebnis = true;
    r.avWechselFragen = avWechsel;
    return r;
}

PlausiBericht PlausiMandant(session::Session& session, const PersonalZeile& m, Pruefmodus modus) {
    Befund b;
    const QStringList kopf = {S("Plausibilitätsprüfung Mandantenstamm"), S(36, u'-'),
                              S("Mandanten Nr.: ") + m.text(S("Mandanten_Nr")),
                              QStringList{m.text(S("Firmen_Bezeichnung")), m.text(S("Firmen_Name1")),
                                          m.text(S("Firmen_PLZ")), m.text(S("Firmen_Ort"))}
                                  .join(u' '),
                              S(35, u'-')};
    if (m.leer(S("Firmen_Name1"))) b.hinweis(S("Fehler: Name fehlt"));
    if (!PruefeBetriebsnummer(session, m.text(S("Betriebsnummer")), S("Mandant")))
        b.fehler(S("Fehler: Betriebsnummer ist falsch"));
    if (m.leer(S("OstWest"))) b.hinweis(S("Fehler: Betriebsstätte Ost/West fehlt"));
    if (m.leer(S("Ansprechpartner")))
        b.hinweis(S("Achtung: Ansprechpartner fehlt. So keine Elster Übertragung möglich."));
    if (m.leer(S("Firmen_Telefon"))) b.hinweis(S("Achtung: Firmen Tel. fehlt. So keine Elster Übertragung möglich."));
    if (m.leer(S("eMail"))) b.hinweis(S("Achtung: Firmen eMail fehlt. So keine Elster Übertragung möglich."));
    const QString land = m.text(S("Bundesland"));
    if (land.isEmpty()) b.fehler(S("Fehler: Bundesland fehlt"));
    switch (PruefeFinanzamtsnummer(land, m.text(S("Finanzamtsnummer")))) {
    case Finanzamtsnummer::Fehlt:
        b.hinweis(S("Fehler: Steuernummer im Feld Bundesfinanzamtnummer fehlt"));
        break;
    case Finanzamtsnummer::Falsch:
        b.hinweis(S("Fehler: Steuernummer im Feld Bundesfinanzamtnummer ist falsch"));
        break;
    case Finanzamtsnummer::Ok:
        break;
    }
    if (m.flag(S("PV_voll_vom_Arbeitnehmer")) != (land == S("Sachsen")))
        b.fehler(S("Fehler: Sachsenlösung und Bundesland passen nicht"));
    if (!m.flag(S("mitUmlageberechnung")))
        b.hinweis(S("Information: Es wurde das Feld >ohne Umlageberechnung< markiert"));
    return b.ende(kopf, modus);
}

PlausiBericht PlausiKrankenkasse(session::Session& session, const PersonalZeile& k, Pruefmodus modus) {
    Befund b;
    const QStringList kopf = {S("Plausibilitätsprüfung Krankenkassenstamm"), S(40, u'-'),
                              S("Krankenkassen Nr.: ") + k.text(S("Krankenkassen_Nr")),
                              QStringList{k.text(S("Betriebsnummer")), k.text(S("Krankenkassen_Name1")),
                                          k.text(S("Krankenkassen_Name2"))}
                                  .join(u' '),
                              S(40, u'-')};
    if (!PruefeBetriebsnummer(session, k.text(S("Betriebsnummer")), S("Krankenkasse")))
        b.fehler(S("Fehler: Betriebsnummer ist falsch !"));
    b.hinweis(S(40, u'-'));
    if (k.leer(S("Krankenkassen_Name1"))) b.hinweis(S("Fehler: Krankenkassen Name fehlt"));
    if (k.leer(S("Krankenkassen_PLZ"))) b.hinweis(S("Fehler: PLZ fehlt"));
    if (k.leer(S("Krankenkassen_Ort"))) b.hinweis(S("Fehler: Ort fehlt"));
    if (k.leer(S("Krankenkassen_Str"))) b.hinweis(S("Warnung: Strasse fehlt"));
    return b.ende(kopf, modus);
}

bool SchreibePlausiBericht(const QString& ordner, const PlausiBericht& bericht, QString* fehler) {
    QSaveFile datei(QDir(ordner).filePath(S("Plausicheck.txt")));
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        if (fehler) *fehler = datei.errorString();
        return false;
    }
    datei.write((bericht.zeilen.join(u'\n') + u'\n').toUtf8());
    if (!datei.commit()) {
        if (fehler) *fehler = datei.errorString();
        return false;
    }
    return true;
}

void ZeigePlausiBericht(session::Session& session, const PlausiBericht& bericht) {
    QString fehler;
    if (!SchreibePlausiBericht(session.installation().programFolder(), bericht, &fehler))
        session.log().add(QStringLiteral("Plausicheck.txt: ") + fehler);
    session.dialogs().information(bericht.zeilen.join(u'\n'), QStringLiteral("Information"));
}

}  // namespace masterdata
