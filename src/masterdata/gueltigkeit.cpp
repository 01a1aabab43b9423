#include "masterdata/gueltigkeit.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>

#include "core/keys.h"
#include "db/rowvalue.h"
#include "masterdata/kinder.h"
#include "masterdata/meldegruende.h"
#include "session/logbuch.h"
#include "session/session.h"
#include "social/stammdatenpruefung.h"

namespace masterdata {

namespace {
using S = QString;

constexpr const char* kFuenfKassen[] = {"Krankenkassen_Nr_KV", "Krankenkassen_Nr_PV", "Krankenkassen_Nr_AV",
                                        "Krankenkassen_Nr_RV", "Krankenkassen_Nr_UEins"};

// Rolls back unless committed.
class Transaktion {
public:
    explicit Transaktion(QSqlDatabase db) : m_db(db), m_offen(db.transaction()) {}
    ~Transaktion() {
        if (m_offen) m_db.rollback();
    }
    bool offen() const { return m_offen; }
    bool commit() {
        m_offen = !m_db.commit();
        return !m_offen;
    }

private:
    QSqlDatabase m_db;
    bool m_offen;
};

// A DatumZeit not used by another validity of the employee.
QDateTime freieDatumZeit(QSqlDatabase db, qint64 mandant, qint64 personal) {
    QDateTime t = QDateTime::currentDateTime();
    for (int i = 0; i < 1000; ++i, t = t.addMSecs(1)) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM datei_personal_datum WHERE Mandanten_Nr = ? AND Personal_Nr = ? AND "
                                 "DatumZeit = ?"));
        q.addBindValue(mandant);
        q.addBindValue(personal);
        q.addBindValue(db::row::toVariant(std::optional<QDateTime>(t)));
        if (q.exec() && !q.next()) break;
    }
    return t;
}

}  // namespace

std::optional<QString> NeuerAbrechnungsKey(session::Session& session) {
    QSqlDatabase db = session.lohn();
    return core::ErzeugeSchluessel(session.dialogs(), [db](const QString& k) -> std::optional<bool> {
        bool fehlgeschlagen = false;
        const bool vorhanden =
            ErsterWert(db, QStringLiteral("SELECT 1 FROM datei_personal_datum WHERE AbrechnungsKey = ?"), {k},
                       &fehlgeschlagen)
                .has_value();
        if (fehlgeschlagen) return std::nullopt;
        return vorhanden;
    });
}

SpeicherKontext SpeicherKontextFuer(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& heute) {
    return SpeicherKontextFuer(db, mandant, personal, heute, social::Personengruppen(db));
}

SpeicherKontext SpeicherKontextFuer(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& heute,
                                    const QStringList& personengruppen) {
    SpeicherKontext kontext{.heute = heute};
    if (const auto freibetrag =
            ErsterWert(db, S("SELECT Kinderfreibetrag FROM datei_elstam WHERE Mandanten_Nr = ? AND Personal_Nr = ? "
                             "ORDER BY date(gueltig_ab) DESC, Laufende_Nr DESC LIMIT 1"),
                       {mandant, personal})) {
        kontext.hatElstam = true;
        kontext.elstamKinderfreibetrag = freibetrag->toString();
    }
    kontext.personengruppen = personengruppen;
    kontext.kinder = AnzahlKinderImStamm(db, mandant, personal);
    return kontext;
}

QDate LetzterTag(int jahr, int monat) {
    const QDate erster(jahr, monat, 1);
    return QDate(jahr, monat, erster.daysInMonth());
}

QString PruefeGueltigkeitsdatum(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& ab) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM datei_personal_datum WHERE Mandanten_Nr = ? AND Personal_Nr = ? AND "
                             "date(Datum) = date(?)"));
    q.addBindValue(mandant);
    q.addBindValue(personal);
    q.addBindValue(ab.toString(Qt::ISODate));
    if (q.exec() && q.next()) return S("Fehler: Es existiert schon ein Eintrag mit diesem Datum");
    return {};
}

NeueGueltigkeitErgebnis LegeNeueGueltigkeitAn(session::Session& session, const NeueGueltigkeitEingabe& e) {
    NeueGueltigkeitErgebnis r;
    QSqlDatabase db = session.lohn();
    auto abbruch = [&r](const QString& text) {
        r.fehler = text;
        return r;
    };
    if (const QString f = PruefeGueltigkeitsdatum(db, e.Mandanten_Nr, e.Personal_Nr, e.ab); !f.isEmpty())
        return abbruch(f);
    const int grund = e.sonstige || !e.grund ? 0 : *e.grund;
    if (meldegrund::IstKassenwechsel(grund) && e.kasse == 0)
        return abbruch(S("Bitte wählen Sie die neue Krankenkasse."));
    if (meldegrund::IstBeitragsgruppenwechsel(grund) &&
        (e.bgkv.isEmpty() || e.bgrv.isEmpty() || e.bgav.isEmpty() || e.bgpv.isEmpty()))
        return abbruch(S("Die Beitragsgruppe wurde nicht in der richtigen Form eingegeben !"));

    std::optional<PersonalZeile> quelle = GueltigkeitAm(db, e.Mandanten_Nr, e.Personal_Nr, e.ab);
    if (!quelle) {
        auto alle = LadeGueltigkeiten(db, e.Mandanten_Nr, e.Personal_Nr);
        if (alle.empty()) return abbruch(S("Konnte den Personal Datensatz nicht speichern."));
        std::sort(alle.begin(), alle.end(), [](const PersonalZeile& a, const PersonalZeile& b) {
            return a.datum(S("Datum")).value_or(QDate()) < b.datum(S("Datum")).value_or(QDate());
        });
        quelle = alle.front();
    }
    const auto schluesselText = NeuerAbrechnungsKey(session);
    if (!schluesselText) return abbruch(S("Konnte den Personal Datensatz nicht speichern."));

    Transaktion t(db);
    if (!t.offen()) return abbruch(S("Konnte den Personal Datensatz nicht speichern."));
    const GueltigkeitsSchluessel alt = GueltigkeitsSchluessel::von(*quelle);
    const QDateTime datumZeit = freieDatumZeit(db, e.Mandanten_Nr, e.Personal_Nr);

    // Every column of the table is copied; five get the new row's own values.
    QStringList ziel, auswahl;
    QVariantList werte;
    for (const QString& spalte : SpaltenVon(db, QString::fromLatin1(kTabelleGueltigkeit))) {
        ziel << spalte;
        if (spalte == QLatin1String("datumzeit")) {
            auswahl << S("?");
            werte << db::row::toVariant(std::optional<QDateTime>(datumZeit));
        } else if (spalte == QLatin1String("datum")) {
            auswahl << S("?");
            werte << e.ab.toString(Qt::ISODate);
        } else if (spalte == QLatin1String("abrechnungskey")) {
            auswahl << S("?");
            werte << *schluesselText;
        } else if (spalte == QLatin1String("aend_zahl")) {
            auswahl << S("COALESCE(Aend_Zahl, 1) + 1");
        } else if (spalte == QLatin1String("abgabegrund")) {
            auswahl << S("?");
            werte << (grund ? QVariant(grund) : QVariant());
        } else {
            auswahl << spalte;
        }
    }
    QSqlQuery kopie(db);
    kopie.prepare(S("INSERT INTO datei_personal_datum (%1) SELECT %2 FROM datei_personal_datum WHERE "
                    "Mandanten_Nr = ? AND Personal_Nr = ? AND DatumZeit = ?")
                      .arg(ziel.join(u','), auswahl.join(u',')));
    for (const QVariant& w : werte) kopie.addBindValue(w);
    kopie.addBindValue(alt.Mandanten_Nr);
    kopie.addBindValue(alt.Personal_Nr);
    kopie.addBindValue(alt.DatumZeit);
    if (!kopie.exec() || kopie.numRowsAffected() != 1)
        return abbruch(S("Konnte den Personal Datensatz nicht speichern."));

    r.schluessel = {e.Mandanten_Nr, e.Personal_Nr, db::row::toVariant(std::optional<QDateTime>(datumZeit))};
    std::optional<PersonalZeile> neu = LadeGueltigkeit(db, r.schluessel);
    if (!neu) return abbruch(S("Konnte den Personal Datensatz nicht speichern."));
    const qint64 altRV = neu->zahl(S("Krankenkassen_Nr_RV"));

    if (meldegrund::IstKassenwechsel(grund))
        for (const char* s : kFuenfKassen) neu->setze(QString::fromLatin1(s), e.kasse);
    if (meldegrund::IstBeitragsgruppenwechsel(grund)) {
        neu->setze(S("BGKV"), e.bgkv);
        neu->setze(S("BGRV"), e.bgrv);
        neu->setze(S("BGAV"), e.bgav);
        neu->setze(S("BGPV"), e.bgpv);
        SetzeSvGruppe(*neu);
    }
    const SpeicherErgebnis pruefung =
        PruefeVorSpeichern(*neu, SpeicherKontextFuer(db, e.Mandanten_Nr, e.Personal_Nr, session.heute()));
    r.warnungen = pruefung.warnungen;
    r.letzteAktionen = pruefung.letzteAktionen;
    if (!pruefung.speichern) return abbruch(pruefung.fehler);
    QString fehler;
    if (!SpeichereGueltigkeit(db, *neu, r.schluessel, &fehler))
        return abbruch(S("Konnte den Personal Datensatz nicht speichern."));

    const int jahr = e.arbeitsJahr, monat = e.arbeitsMonat;
    const qint64 rv = neu->zahl(S("Krankenkassen_Nr_RV"));
    bool ereignisseOk =
        session::ErzeugeEreignis(session, {}, S("Personalstamm geändert"), S("Neue Gültigkeit"),
                                 QString::fromLatin1(session::kStatusErledigt), e.Personal_Nr, e.Mandanten_Nr, monat,
                                 jahr, QDate(jahr, monat, 1), rv) != session::EreignisErgebnis::Fehler;
    auto meldung = [&](qint64 kasse, int g) {
        ereignisseOk = ereignisseOk && session::ErzeugeEreignis(session, {}, QString::fromLatin1(session::kMeldungSV),
                                                                QString::number(g),
                                                                QString::fromLatin1(session::kStatusOffen),
                                                                e.Personal_Nr, e.Mandanten_Nr, monat, jahr,
                                                                LetzterTag(jahr, monat), kasse) !=
                                                                    session::EreignisErgebnis::Fehler;
    };
    if (grund) {
        const int gegen = meldegrund::Gegenstueck(grund);
        if (grund == meldegrund::AnmeldungKassenwechsel) {
            // The registration at the new fund, the deregistration at the former one.
            meldung(e.kasse, grund);
            meldung(altRV, gegen);
        } else if (grund == meldegrund::AbmeldungKassenwechsel) {
            meldung(altRV, grund);
            meldung(e.kasse, gegen);
        } else {
            meldung(rv, grund);
            if (gegen) meldung(rv, gegen);
        }
    }
    if (!ereignisseOk) return abbruch(session::EreignisFehlerText());
    if (!t.commit()) return abbruch(S("Konnte den Personal Datensatz nicht speichern."));

    if (grund == meldegrund::AnmeldungKassenwechsel)
        r.meldungen << S("Es wurde im Personalstamm, unter Sozialversicherungsdaten, automatisch die "
                         "Krankenkassenzuordnung geändert. Bitte prüfen !");
    else if (grund == meldegrund::AbmeldungKassenwechsel)
        r.meldungen << S("Es wurde im Personalstamm, unter Sozialversicherungsdaten, automatisch die "
                         "Krankenkassenzuordnung geändert. Bitte prüfen ! Gesetzt wurde die Krankenkasse : ") +
                           QString::number(e.kasse);
    r.angelegt = true;
    return r;
}

std::vector<std::pair<QString, QString>> Lohnvergleich(const PersonalZeile& z) {
    std::vector<std::pair<QString, QString>> werte;
    for (const char* s : {"sozialversicherungs_nr", "SV_Gruppe", "Krankenkassen_Nr_KV", "Krankenkassen_Nr_AV",
                          "Krankenkassen_Nr_RV", "Krankenkassen_Nr_PV", "Krankenkassen_Nr_UEins", "Austritt"})
        werte.emplace_back(QString::fromLatin1(s), z.text(QString::fromLatin1(s)));
    werte.emplace_back(S("Personengruppe"), z.text(S("PGNr")));
    return werte;
}

}  // namespace masterdata
