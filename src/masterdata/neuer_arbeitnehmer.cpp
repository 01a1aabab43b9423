#include "masterdata/neuer_arbeitnehmer.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/keys.h"
#include "db/anweisungen.h"
#include "db/queryfile.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "masterdata/elstam.h"
#include "masterdata/gueltigkeit.h"
#include "masterdata/kinder.h"
#include "masterdata/personal_regeln.h"
#include "masterdata/personengruppe.h"
#include "session/logbuch.h"
#include "session/session.h"
#include "social/sozialregeln.h"
#include "tax/arbeitskammer.h"

namespace masterdata {

namespace {
using S = QString;

// The columns of the company's validity in force at the entry, read once.
std::optional<NeueArbeitnehmerVorrat::Firma> firmaAm(QSqlDatabase db, qint64 mandant, const QDate& eintritt) {
    const QString sql = S("SELECT mitUmlageberechnung, Bundesland FROM mandant_datum WHERE Mandanten_Nr = ? ORDER BY "
                          "date(Datum) <= date(?) DESC, date(Datum) DESC, DatumZeit DESC LIMIT 1");
    const QVariantList werte{mandant, eintritt.toString(Qt::ISODate)};
    if (db::Anweisungen* gehalten = db::AnweisungenVon(db)) {
        if (db::Anweisung a = gehalten->hole(sql)) {
            for (int i = 0; i < werte.size(); ++i) a.binde(i, werte[i]);
            if (a.naechste())
                return NeueArbeitnehmerVorrat::Firma{db::Spaltenwert(a.stmt(), 0), db::Spaltenwert(a.stmt(), 1)};
            if (a.fehler().isEmpty()) return std::nullopt;
        }
    }
    QSqlQuery q(db);
    if (!q.prepare(sql)) return std::nullopt;
    for (const QVariant& w : werte) q.addBindValue(w);
    if (!q.exec() || !q.next()) return std::nullopt;
    return NeueArbeitnehmerVorrat::Firma{q.value(0), q.value(1)};
}

}  // namespace

std::optional<qint64> VorgeschlagenePersonalnummer(session::Session& session, qint64 mandant) {
    auto q = session.abfragen().fuehreAus(S("SQL_Suche_Alle_Personalnummern.txt"),
                                          {{S("ParameterMandantenNummer"), mandant}});
    if (!q) {
        session.dialogs().information(S("SQL_Suche_Alle_Personalnummern.txt fehlerhaft"));
        return std::nullopt;
    }
    qint64 letzte = 0;
    while (q->next()) letzte = q->value(QStringLiteral("Personal_Nr")).toLongLong();
    return letzte + 1;
}

QString PersonalnummerVergebenText() {
    return S("Fehler: Es existiert schon eine ArbeitnehmerIn mit dieser Personalnummer.") + S("\r\n") +
           S("Ggf. ist diese Nummer bei einem Arbeitnehmer mit Austritt schon vergeben ?");
}

PersonalnummerStatus PruefePersonalnummer(session::Session& session, qint64 mandant, const QString& text) {
    if (text.trimmed().isEmpty()) return PersonalnummerStatus::Leer;
    bool ok = false;
    const qint64 nummer = text.trimmed().toLongLong(&ok);
    if (!ok || nummer <= 0) return PersonalnummerStatus::KeineZahl;
    if (nummer >= 2000000000LL) return PersonalnummerStatus::ZuLang;
    const db::AbfrageParameterListe parameter{{S("ParameterPersonalNummer"), nummer},
                                              {S("ParameterMandantenNummer"), mandant}};
    // An import checks every number: the file's statement is kept.
    bool vergeben = false, fehler = false;
    const std::optional<bool> nativ =
        session.abfragen().liesNativ(S("SQL_Suche_PN_Personal.txt"), parameter, [&](db::Anweisung& a) {
            vergeben = a.naechste();
            fehler = !vergeben && !a.fehler().isEmpty();
        });
    if (nativ) {
        if (!*nativ || fehler) return PersonalnummerStatus::Fehler;
        return vergeben ? PersonalnummerStatus::Vergeben : PersonalnummerStatus::InOrdnung;
    }
    auto q = session.abfragen().fuehreAus(S("SQL_Suche_PN_Personal.txt"), parameter);
    if (!q) return PersonalnummerStatus::Fehler;
    return q->next() ? PersonalnummerStatus::Vergeben : PersonalnummerStatus::InOrdnung;
}

QDate VorgabeStichtag(const session::Session& session, const QDate& eintritt) {
    if (session.ArbeitsJahr <= 0 || session.ArbeitsMonat < 1 || session.ArbeitsMonat > 12) return eintritt;
    const QDate monat(session.ArbeitsJahr, session.ArbeitsMonat, 1);
    return eintritt.isValid() && eintritt > monat ? eintritt : monat;
}

namespace {

// The entry date and the personnel number: the first refusal's text, empty when both are fine.
QString PruefeEintrittUndNummer(session::Session& session, const NeuerArbeitnehmer& e) {
    if (!e.Eintritt.isValid()) return S("Eintrag kann nicht gespeichert werden, da kein Eintrittsdatum vergeben wurde.");
    switch (PruefePersonalnummer(session, e.Mandanten_Nr, QString::number(e.Personal_Nr))) {
    case PersonalnummerStatus::InOrdnung:
        return QString();
    case PersonalnummerStatus::ZuLang:
        return S("Personalnummer ist zu lang");
    case PersonalnummerStatus::Vergeben:
        return PersonalnummerVergebenText();
    case PersonalnummerStatus::Fehler:
        return S("SQL_Suche_PN_Personal.sql fehlerhaft");
    default:
        return S("Eintrag kann nicht gespeichert werden, da keine Personalnummer vergeben wurde.");
    }
}

std::optional<core::Decimal> FaktorDerEingabe(const NeuerArbeitnehmer& e) {
    std::optional<core::Decimal> faktor = e.Faktor;
    if (!faktor && !e.FaktorText.trimmed().isEmpty())
        faktor = core::Decimal::parse(e.FaktorText.trimmed().replace(u',', u'.').toStdString());
    return faktor;
}

// The tax data go through the checks of the ELStAM dialog: nothing of the employee
// is stored with values the dialog refuses. The dialog's reason, empty when none.
QString PruefeSteuerdaten(const NeuerArbeitnehmer& e, const std::optional<core::Decimal>& faktor) {
    PersonalZeile steuer;
    steuer.setze(S("SteuerIDNr"), e.IdNr);
    steuer.setze(S("Steuerklasse"), e.Steuerklasse);
    steuer.setze(S("Kinderfreibetrag"), e.Kinderfreibetrag);
    if (faktor)
        steuer.setze(S("Faktor"), db::row::toVariant(faktor));
    else if (!e.FaktorText.trimmed().isEmpty())
        steuer.setze(S("Faktor"), e.FaktorText.trimmed());
    steuer.setze(S("konfession"), e.konfession);
    steuer.setze(S("ehegkonfession"), e.ehegkonfession);
    return PruefeElstamWerte(steuer);
}

// The wizard's facts over the presets of the first validity; the hints for the
// user go to hinweise.
void SetzeEingabeInGueltigkeit(PersonalZeile& g, const NeuerArbeitnehmer& e, const NeueArbeitnehmerVorrat::Firma& firma,
                               bool mitUmlage, const QString& schluessel, const EinfuegeVorgabeKontext& kontext,
                               const QDate& stichtag, const QDateTime& jetzt, QStringList& hinweise) {
    g.setze(S("Personal_Nr"), e.Personal_Nr);
    g.setze(S("Mandanten_Nr"), e.Mandanten_Nr);
    g.setze(S("Nachname"), e.Nachname);
    g.setze(S("Vorname"), e.Vorname);
    for (const char* s : {"GZUebergangsRegel", "altersteilzeit", "AufenthaltAlarm", "Alter_SechsVier",
                          "Arbeitskammerabgabe", "AVnurAN", "RV_Apotheker"})
        g.setze(QString::fromLatin1(s), false);
    // The chamber levy of the Saarland and of Bremen is owed by law, not chosen.
    g.setze(S("Arbeitskammerabgabe"), tax::ArbeitskammerpflichtigePersonengruppe(firma.Bundesland.toString(), e.PGNr));
    g.setze(S("Datum"), e.Eintritt);
    g.setze(S("Eintritt"), e.Eintritt);
    const QDate leer(1900, 1, 1);
    g.setze(S("Austritt"), leer);
    g.setze(S("Geburtsdatum"), e.Geburtsdatum.value_or(leer));
    for (const char* s : {"AufenthaltBis", "BeginnAltersteilzeit", "EndeAltersteilzeit", "VersBeginMonatJahr"})
        g.setze(QString::fromLatin1(s), leer);
    g.setze(S("DatumZeit"), jetzt);
    g.setze(S("AbrechnungsKey"), schluessel);
    g.setze(S("Aend_Zahl"), 1);
    g.setze(S("istHauptarbeitgeber"), e.istHauptarbeitgeber);
    g.setze(S("PGNr"), e.PGNr);
    // The tax page shows the church of the validity, and a mini-job without
    // ELStAM and flat-taxed pay take it from there; the ELStAM row keeps the code.
    if (!e.konfession.isEmpty()) g.setze(S("Kirche_Arbeitnehmer"), social::KuerzelZuKonfession(e.konfession));
    if (!e.ehegkonfession.isEmpty()) g.setze(S("Kirchen_Ehegatte"), social::KuerzelZuKonfession(e.ehegkonfession));
    if (e.PGNr == 109) {
        SetzeStandardeinstellungen(g, Beschaeftigungsart::MiniJob, mitUmlage);
        hinweise << S("Es wurden die Mini-Job Standardeinstellungen gesetzt. Überprüfen Sie im Personalstamm auf "
                      "der Seite \"Mini-, Midi-Job, Kurzfristige\" die Einstellungen.");
    }
    // A mini-job and a short-term employment keep every fund role on the
    // Minijob-Zentrale the presets set (§ 28i Satz 5 SGB IV); the chosen fund
    // would take their contributions and notices.
    const bool zentraleRollen = (e.PGNr == 109 || e.PGNr == 110) && kontext.minijobZentrale.has_value();
    if (!zentraleRollen)
        for (const char* s : {"Krankenkassen_Nr_KV", "Krankenkassen_Nr_RV", "Krankenkassen_Nr_AV",
                              "Krankenkassen_Nr_PV", "Krankenkassen_Nr_UEins", "Krankenkassen_Nr_IU"})
            g.setze(QString::fromLatin1(s), e.Krankenkasse);
    if ((e.PGNr == 109 || e.PGNr == 110) && !zentraleRollen)
        hinweise << S("Es ist keine Minijob-Zentrale (Betriebsnummer 98000006) als Krankenkasse hinterlegt. Bitte "
                      "die Minijob-Zentrale als Krankenkasse anlegen und unter SV bei allen Kassen eintragen.");
    g.setze(S("Umlage_Eins"), mitUmlage);
    g.setze(S("Umlage_Zwei"), true);
    // A new employee has no children recorded yet: childless by the birth date,
    // unless the tax data give a child allowance (a parent).
    const auto freibetrag =
        core::Decimal::parse(QString(e.Kinderfreibetrag).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toStdString());
    const bool elternteil = freibetrag && freibetrag->signum() > 0;
    g.setze(S("ohneKinder"), !elternteil && KinderlosVorgabe(e.Geburtsdatum, 0, stichtag));
}

// The employee, the first validity, the preset wage types, the first ELStAM row
// and the logbook entry in one transaction. The failure's text, empty when all
// is written.
QString SchreibeArbeitnehmer(session::Session& session, QSqlDatabase db, const NeuerArbeitnehmer& e,
                             PersonalZeile& g, const EinfuegeVorgabe& vorgabe,
                             const std::optional<core::Decimal>& faktor, const QDateTime& jetzt) {
    // Inside a caller's transaction (an import entering many) a savepoint of it.
    db::Transaction tx(db);
    QString fehler;
    if (!tx.begin(&fehler)) return S("Konnte Datensatz nicht eintragen.");
    auto zurueck = [&](const QString& text) {
        tx.rollback();
        return text;
    };
    PersonalZeile p;
    p.setze(S("Personal_Nr"), e.Personal_Nr);
    p.setze(S("Mandanten_Nr"), e.Mandanten_Nr);
    p.setze(S("Nachname"), e.Nachname);
    p.setze(S("Vorname"), e.Vorname);
    p.setze(S("IdNr"), e.IdNr);
    p.setze(S("PGNr"), e.PGNr);
    p.setze(S("unterdrueckt"), false);
    p.setze(S("schweiz"), false);
    p.setze(S("franzGrenz"), false);
    UebernimmInPersonal(g, p);
    if (!FuegeEin(db, QString::fromLatin1(kTabellePersonal), p, &fehler))
        return zurueck(S("Konnte Datensatz nicht eintragen."));
    if (!FuegeEin(db, QString::fromLatin1(kTabelleGueltigkeit), g, &fehler))
        return zurueck(S("Konnte den Personal Datensatz nicht speichern."));
    int position = 0;
    for (const VorgabeLohnart& l : vorgabe.lohnarten) {
        PersonalZeile la;
        la.setze(S("Mandanten_Nr"), e.Mandanten_Nr);
        la.setze(S("Personal_Nr"), e.Personal_Nr);
        la.setze(S("Lohnart_Nr"), l.Lohnart_Nr);
        la.setze(S("Position_Nr"), ++position);
        la.setze(S("Lohnart_Bezeichnung"), l.Lohnart_Bezeichnung);
        la.setze(S("Stunden_Tage_Stueck"), 1);
        la.setze(S("Faktor"), 100);
        la.setze(S("LohnsatzEur"), db::row::toVariant(std::optional<core::Decimal>(l.LohnsatzEur)));
        la.setze(S("Zeit"), jetzt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz")));
        if (!FuegeEin(db, S("Datei_Personal_Lohnart"), la, &fehler) && l.pflicht) break;
    }
    if (!e.Steuerklasse.isEmpty()) {
        PersonalZeile el;
        el.setze(S("Mandanten_Nr"), e.Mandanten_Nr);
        el.setze(S("Personal_Nr"), e.Personal_Nr);
        el.setze(S("gueltig_ab"), ElstamVorschlag(e.Eintritt));
        el.setze(S("SteuerIDNr"), e.IdNr);
        el.setze(S("Steuerklasse"), e.Steuerklasse);
        el.setze(S("Kinderfreibetrag"), e.Kinderfreibetrag);
        if (faktor) el.setze(S("Faktor"), db::row::toVariant(faktor));
        BereiteNeueElstamZeile(el);
        el.setze(S("konfession"), e.konfession);
        el.setze(S("ehegkonfession"), e.ehegkonfession);
        if (!FuegeEin(db, S("datei_elstam"), el, &fehler))
            return zurueck(S("Konnte den ELStAM Datensatz nicht eintragen."));
    }
    const QDate heute = session.heute();
    if (session::ErzeugeEreignis(session, {}, S("Personalstamm geändert"), S("Neu angelegt"),
                                 QString::fromLatin1(session::kStatusErledigt), e.Personal_Nr, e.Mandanten_Nr,
                                 heute.month(), heute.year(), e.Eintritt, e.Krankenkasse) ==
        session::EreignisErgebnis::Fehler)
        return zurueck(session::EreignisFehlerText());
    if (!tx.commit(&fehler)) return zurueck(S("Konnte Datensatz nicht eintragen."));
    return QString();
}

}  // namespace

NeuerArbeitnehmerErgebnis LegeArbeitnehmerAn(session::Session& session, const NeuerArbeitnehmer& e,
                                             NeueArbeitnehmerVorrat* vorrat) {
    NeuerArbeitnehmerErgebnis r;
    QSqlDatabase db = session.lohn();
    auto abbruch = [&r](const QString& text) {
        r.fehler = text;
        return r;
    };
    // From the run's store where the caller keeps one, else read now.
    auto gemerkt = [vorrat](auto feld, const auto& schluessel, auto lies) {
        if (!vorrat) return lies();
        auto& liste = vorrat->*feld;
        const auto it = liste.find(schluessel);
        if (it != liste.end()) return it->second;
        return liste.emplace(schluessel, lies()).first->second;
    };
    const auto firma = gemerkt(&NeueArbeitnehmerVorrat::m_firma, std::pair{e.Mandanten_Nr, e.Eintritt},
                               [&] { return firmaAm(db, e.Mandanten_Nr, e.Eintritt); });
    if (!firma) return abbruch(S("Es ist noch keine Firma/Mandant hinterlegt worden. Bitte das zuerst machen."));
    if (!gemerkt(&NeueArbeitnehmerVorrat::m_kasse, e.Krankenkasse, [&] {
            return ErsterWert(db, S("SELECT 1 FROM datei_krankenkasse_datum WHERE Krankenkassen_Nr = ?"), {e.Krankenkasse})
                .has_value();
        }))
        return abbruch(S("Es ist noch keine Krankenkasse hinterlegt worden. Bitte das zuerst machen."));
    if (const QString text = PruefeEintrittUndNummer(session, e); !text.isEmpty()) return abbruch(text);
    const std::optional<core::Decimal> faktor = FaktorDerEingabe(e);
    if (const QString grund = PruefeSteuerdaten(e, faktor); !grund.isEmpty())
        return abbruch(grund + S("\n\rDer Arbeitnehmer wurde nicht angelegt."));
    const bool mitUmlage = db::row::readBool(firma->mitUmlageberechnung).value_or(false);
    const auto schluessel = NeuerAbrechnungsKey(session);
    if (!schluessel) return abbruch(S("Konnte den Personal Datensatz nicht speichern."));

    // The validity: defaults, the group's presets, then the wizard's facts.
    PersonalZeile g;
    SetzeStandardwerte(g, mitUmlage, e.Krankenkasse);
    EinfuegeVorgabeKontext kontext{.uebergangsbereich = e.uebergangsbereich};
    const QDate stichtag = VorgabeStichtag(session, e.Eintritt);
    const auto rechen = gemerkt(&NeueArbeitnehmerVorrat::m_rechen, stichtag, [&] {
        std::optional<NeueArbeitnehmerVorrat::Rechen> werte;
        if (const auto zeile = session.SucheRechen(QDateTime(stichtag, QTime())))
            werte = NeueArbeitnehmerVorrat::Rechen{zeile->GleitzoneOben.value_or(core::Decimal()),
                                                  zeile->Geringfuegigkeitsgrenze.value_or(core::Decimal())};
        return werte;
    });
    if (rechen) {
        kontext.gleitzoneOben = rechen->GleitzoneOben;
        kontext.geringfuegigkeitsgrenze = rechen->Geringfuegigkeitsgrenze;
    }
    auto zentrale = [&]() -> std::optional<qint64> {
        if (const auto nr = ErsterWert(db,
                                       S("SELECT Krankenkassen_Nr FROM datei_krankenkasse_datum WHERE Betriebsnummer = "
                                         "'98000006' ORDER BY rowid LIMIT 1"),
                                       {}))
            return nr->toLongLong();
        return std::nullopt;
    };
    if (vorrat && !vorrat->m_zentrale) vorrat->m_zentrale = zentrale();
    if (const auto nr = vorrat ? *vorrat->m_zentrale : zentrale()) kontext.minijobZentrale = *nr;
    const EinfuegeVorgabe vorgabe = WendeEinfuegeVorgabenAn(g, e.PGNr, kontext);

    const QDateTime jetzt = QDateTime::currentDateTime();
    SetzeEingabeInGueltigkeit(g, e, *firma, mitUmlage, *schluessel, kontext, stichtag, jetzt, r.hinweise);

    const SpeicherErgebnis pruefung =
        PruefeVorSpeichern(g, {.heute = session.heute(), .arbeitsmonat = VorgabeStichtag(session, QDate())});
    r.warnungen = pruefung.warnungen;
    r.letzteAktionen = pruefung.letzteAktionen;
    if (!pruefung.speichern) return abbruch(pruefung.fehler);

    if (const QString text = SchreibeArbeitnehmer(session, db, e, g, vorgabe, faktor, jetzt); !text.isEmpty())
        return abbruch(text);

    r.angelegt = true;
    r.schluessel = GueltigkeitsSchluessel::von(g);
    if (!vorgabe.hinweis.isEmpty()) r.hinweise << S("Hinweis:\n\n") + vorgabe.hinweis;
    r.letzteAktionen << S("Neuer Arbeitnehmer wurde eingetragen");
    r.hinweise << S("Info zum Arbeitsvertrag: ") + S("\n\r") +
                      S("Dieser muss u.a. Dauer der vereinbarten, angemessen Probezeit enthalten, vereinbarte "
                        "Ruhepausen") +
                      S("\n\r") + S("und das bei einer Kündigung einzuhaltende Verfahren.");
    return r;
}

}  // namespace masterdata
