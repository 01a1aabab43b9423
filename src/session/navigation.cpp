// The navigation to the rows in force: a query file returns the candidate rows
// of one entity ordered so that the row in force at the date is the last; its
// key column names the row, which is then read by that key.
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <map>

#include "session/session.h"
#include "session/stammpuffer.h"

namespace session {
namespace {

constexpr char kAbfrageAG[] = "SQL_Suche_Aktuellen_AG.TXT";
constexpr char kAbfrageAN[] = "SQL_Suche_Aktuellen_AN.TXT";
constexpr char kAbfrageELStAM[] = "SQL_Suche_Aktuellen_ELStAM.TXT";
constexpr char kAbfrageRechen[] = "SQL_Suche_Aktuelle_Rechen.TXT";
constexpr char kAbfrageKrankenkasse[] = "SQL_Suche_Aktuelle_Krankenkasse.TXT";
constexpr char kAbfrageMandantKasse[] = "SQL_Suche_Aktuelle_MandantKasse.TXT";

enum class Meldeform { Pfad, Abfrage };  // "<pfad> fehlerhaft" or "Abfrage <pfad> fehlerhaft"

struct LetzteZeile {
    QVariant schluessel;  // the key column of the last row; null when the query failed or was empty
    int anzahl = 0;       // rows returned
};

void melde(core::Dialogs& dialogs, const db::Abfragedateien& abfragen, const QString& datei,
           const db::AbfrageFehler& fehler, Meldeform form) {
    if (form == Meldeform::Abfrage)
        db::MeldeAbfrageFehler(dialogs, abfragen.ordner(), datei);
    else
        dialogs.information(fehler.text());
}

// Runs the query file and reads `spalte` of its last row. Any failure (file,
// parameters, statement, reading the rows, a result without that column) is
// shown, after the read transaction `stand` ended, and gives no key.
LetzteZeile letzterSchluessel(const db::Abfragedateien& abfragen, core::Dialogs& dialogs, db::Lesestand& stand,
                              const char* datei,
                              const db::AbfrageParameterListe& parameter, const char* spalte,
                              Meldeform form = Meldeform::Pfad) {
    const QString name = QString::fromLatin1(datei);
    LetzteZeile ergebnis;
    std::optional<db::AbfrageFehler> lesefehler;
    QVariant letzter;
    int anzahl = 0;
    db::AbfrageFehler fehler;
    const std::optional<bool> nativ = abfragen.liesNativ(
        name, parameter,
        [&](db::Anweisung& a) {
            const int index = a.spalte(QString::fromLatin1(spalte));
            if (index < 0) {
                lesefehler = db::AbfrageFehler{db::AbfrageFehlerArt::Fehlerhaft, abfragen.pfad(name),
                                               QStringLiteral("Spalte %1 fehlt").arg(QString::fromLatin1(spalte))};
                return;
            }
            while (a.naechste()) {
                letzter = db::Spaltenwert(a.stmt(), index);
                ++anzahl;
            }
            if (!a.fehler().isEmpty())
                lesefehler = db::AbfrageFehler{db::AbfrageFehlerArt::Fehlerhaft, abfragen.pfad(name), a.fehler()};
        },
        &fehler);
    const bool gelaufen = nativ ? *nativ : abfragen.liesZeilen(
        name, parameter,
        [&](QSqlQuery& query) {
            const int index = query.record().indexOf(QString::fromLatin1(spalte));
            if (index < 0) {
                lesefehler = db::AbfrageFehler{db::AbfrageFehlerArt::Fehlerhaft, abfragen.pfad(name),
                                               QStringLiteral("Spalte %1 fehlt").arg(QString::fromLatin1(spalte))};
                return;
            }
            while (query.next()) {
                letzter = query.value(index);
                ++anzahl;
            }
            if (query.lastError().isValid())
                lesefehler = db::AbfrageFehler{db::AbfrageFehlerArt::Fehlerhaft, abfragen.pfad(name),
                                               query.lastError().text()};
        },
        &fehler);
    if (!gelaufen) {
        stand.ende();
        melde(dialogs, abfragen, name, fehler, form);
        return ergebnis;
    }
    if (lesefehler) {
        stand.ende();
        melde(dialogs, abfragen, name, *lesefehler, form);
        return ergebnis;
    }
    ergebnis.anzahl = anzahl;
    ergebnis.schluessel = letzter;
    return ergebnis;
}

std::optional<qint64> alsZahl(const QVariant& wert) {
    if (wert.isNull() || !wert.isValid()) return std::nullopt;
    bool ok = false;
    const qint64 zahl = wert.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(zahl) : std::nullopt;
}

// The first row of `Zeile`'s table that meets `bedingung` (with ? for the
// values), as the row struct, through the Session's kept statement. A
// database error is added to the action log.
template <class Zeile>
std::optional<Zeile> ladeZeile(db::Anweisungen& anweisungen, const QSqlDatabase& lohn, core::ActionLog& log,
                               const char* bedingung, const QVariantList& werte) {
    std::optional<Zeile> zeile;
    QString fehler;
    if (!db::LiesZeilen<Zeile>(
            anweisungen, lohn, QStringLiteral("WHERE ") + QLatin1String(bedingung), werte,
            [&](Zeile&& z) {
                zeile = std::move(z);
                return false;
            },
            &fehler))
        log.add(QStringLiteral("Fehler beim Lesen aus ") + QString::fromLatin1(Zeile::kTableName) +
                QStringLiteral(": ") + fehler);
    return zeile;
}

qint64 oderNull(const std::optional<qint64>& wert) { return wert.value_or(0); }

// The company's dated row in force; DatumZeit is compared exactly as stored.
std::optional<db::row::mandant_datum> mandantGesucht(const db::Abfragedateien& abfragen, core::Dialogs& dialogs,
                                                     db::Lesestand& stand, db::Anweisungen& anweisungen, const QSqlDatabase& lohn,
                                                     core::ActionLog& log, qint64 mandantenNr,
                                                     const QDateTime& VonDate) {
    const LetzteZeile ag = letzterSchluessel(
        abfragen, dialogs, stand, kAbfrageAG,
        {{QStringLiteral("ParameterDatum"), VonDate}, {QStringLiteral("ParameterMandant"), mandantenNr}}, "DatumZeit");
    if (ag.schluessel.isNull()) return std::nullopt;
    return ladeZeile<db::row::mandant_datum>(anweisungen, lohn, log, "Mandanten_Nr = ? AND DatumZeit = ? ORDER BY rowid LIMIT 1",
                                             {mandantenNr, ag.schluessel});
}

// The same into `ziel`, kept by a run's Stammpuffer.
void mandantInKraft(const db::Abfragedateien& abfragen, core::Dialogs& dialogs, db::Lesestand& stand,
                    db::Anweisungen& anweisungen, const QSqlDatabase& lohn, core::ActionLog& log, qint64 mandantenNr,
                    const QDateTime& VonDate, Stammpuffer* puffer, std::optional<db::row::mandant_datum>& ziel,
                    std::uint64_t& marke) {
    GepuffertNach(puffer, Stammtabelle::Mandant, StammschluesselAus(mandantenNr, 0, VonDate), ziel, marke,
                  [&] { return mandantGesucht(abfragen, dialogs, stand, anweisungen, lohn, log, mandantenNr, VonDate); });
}

}  // namespace

qint64 Session::kassenNummer(KassenRolle rolle) const {
    if (rolle == KassenRolle::Krankenkasse) return m_krankenkassenNr;
    if (!m_personal) return 0;
    switch (rolle) {
        case KassenRolle::KV:
        case KassenRolle::KV_VJ: return oderNull(m_personal->Krankenkassen_Nr_KV);
        case KassenRolle::PV: return oderNull(m_personal->Krankenkassen_Nr_PV);
        case KassenRolle::AV: return oderNull(m_personal->Krankenkassen_Nr_AV);
        case KassenRolle::RV: return oderNull(m_personal->Krankenkassen_Nr_RV);
        case KassenRolle::UEins:
        case KassenRolle::UEins_VJ: return oderNull(m_personal->Krankenkassen_Nr_UEins);
        case KassenRolle::Krankenkasse: break;
    }
    return 0;
}

bool Session::GeheZuMandantPersonal(const QDateTime& VonDate) {
    db::Abfragerunde runde;  // two query files
    db::Lesestand stand(*m_anweisungen);
    mandantInKraft(*m_abfragen, dialogs(), stand, *m_anweisungen, m_lohn, m_log, m_mandantenNr, VonDate, m_puffer,
                   m_mandant, m_mandantMarke);

    const std::optional<QString> bisher = m_personal ? m_personal->AbrechnungsKey : std::nullopt;
    GepuffertNach(
        m_puffer, Stammtabelle::Personal, StammschluesselAus(m_mandantenNr, m_personalNr, VonDate), m_personal,
        m_personalMarke, [&]() -> std::optional<db::row::datei_personal_datum> {
            const LetzteZeile an = letzterSchluessel(*m_abfragen, dialogs(), stand, kAbfrageAN,
                                                     {{QStringLiteral("ParameterDatum"), VonDate},
                                                      {QStringLiteral("ParameterMandant"), m_mandantenNr},
                                                      {QStringLiteral("ParameterPersonal"), m_personalNr}},
                                                     "AbrechnungsKey");
            return an.schluessel.isNull()
                       ? std::nullopt
                       : ladeZeile<db::row::datei_personal_datum>(
                             *m_anweisungen, m_lohn, m_log,
                             "Mandanten_Nr = ? AND Personal_Nr = ? AND AbrechnungsKey = ? ORDER BY rowid LIMIT 1",
                             {m_mandantenNr, m_personalNr, an.schluessel.toString()});
        });
    // The fund rows belong to the fund numbers of the former version.
    const bool anderePersonalZeile = !m_personal || !bisher || m_personal->AbrechnungsKey != bisher;
    if (anderePersonalZeile)
        for (std::size_t i = 0; i < m_kassen.size(); ++i)
            if (i != static_cast<std::size_t>(KassenRolle::Krankenkasse)) m_kassen[i].reset();
    return m_mandant.has_value() && m_personal.has_value();
}

bool Session::GeheZuPersonalELStAM(const QDateTime& VonDate) {
    db::Abfragerunde runde;  // two query files
    db::Lesestand stand(*m_anweisungen);
    mandantInKraft(*m_abfragen, dialogs(), stand, *m_anweisungen, m_lohn, m_log, m_mandantenNr, VonDate, m_puffer,
                   m_mandant, m_mandantMarke);

    GepuffertNach(
        m_puffer, Stammtabelle::Elstam, StammschluesselAus(m_mandantenNr, m_personalNr, VonDate), m_elstam,
        m_elstamMarke, [&]() -> std::optional<db::row::datei_elstam> {
            const LetzteZeile el = letzterSchluessel(*m_abfragen, dialogs(), stand, kAbfrageELStAM,
                                                     {{QStringLiteral("ParameterDatum"), VonDate},
                                                      {QStringLiteral("ParameterMandant"), m_mandantenNr},
                                                      {QStringLiteral("ParameterPersonal"), m_personalNr}},
                                                     "Laufende_nr");
            const std::optional<qint64> laufendeNr = alsZahl(el.schluessel);
            return !laufendeNr ? std::nullopt
                               : ladeZeile<db::row::datei_elstam>(
                                     *m_anweisungen, m_lohn, m_log,
                                     "Laufende_Nr = ? AND Mandanten_Nr = ? AND Personal_Nr = ?",
                                     {*laufendeNr, m_mandantenNr, m_personalNr});
        });
    return m_mandant.has_value() && m_elstam.has_value();
}

std::optional<db::row::datei_rechen> Session::SucheRechen(const QDateTime& VonDate) const {
    return Gepuffert<db::row::datei_rechen>(
        m_puffer, Stammtabelle::Rechen, StammschluesselAus(0, 0, VonDate), [&]() -> std::optional<db::row::datei_rechen> {
            db::Lesestand stand(*m_anweisungen);
            const LetzteZeile r = letzterSchluessel(*m_abfragen, dialogs(), stand, kAbfrageRechen,
                                                    {{QStringLiteral("ParameterDatum"), VonDate}}, "Laufende_Nr");
            const std::optional<qint64> laufendeNr = alsZahl(r.schluessel);
            if (!laufendeNr) return std::nullopt;
            return ladeZeile<db::row::datei_rechen>(*m_anweisungen, m_lohn, m_log, "Laufende_Nr = ?", {*laufendeNr});
        });
}

bool Session::GeheZuRechen(const QDateTime& VonDate) {
    m_rechen = SucheRechen(VonDate);
    return m_rechen.has_value();
}

std::optional<db::row::datei_krankenkasse_datum> Session::SucheKrankenkasse(const QDateTime& VonDate,
                                                                            qint64 krankenkassenNr, bool melden) const {
    // No fund number: the role has no fund on purpose (mini-job roles, private
    // insurance), nothing was looked for and nothing is missing.
    if (krankenkassenNr == 0) return std::nullopt;
    return Gepuffert<db::row::datei_krankenkasse_datum>(
        m_puffer, Stammtabelle::Kasse, StammschluesselAus(krankenkassenNr, 0, VonDate), [&] {
            db::Lesestand stand(*m_anweisungen);
            const LetzteZeile k = letzterSchluessel(
                *m_abfragen, dialogs(), stand, kAbfrageKrankenkasse,
                {{QStringLiteral("ParameterDatum"), VonDate}, {QStringLiteral("ParameterKrankenkasse"), krankenkassenNr}},
                "KrankenkassenKey");
            std::optional<db::row::datei_krankenkasse_datum> zeile;
            if (!k.schluessel.isNull())
                zeile = ladeZeile<db::row::datei_krankenkasse_datum>(
                    *m_anweisungen, m_lohn, m_log, "Krankenkassen_Nr = ? AND KrankenkassenKey = ? ORDER BY rowid LIMIT 1",
                    {krankenkassenNr, k.schluessel.toString()});
            if (!zeile && melden) m_log.add(QStringLiteral("Kasse nicht gefunden. "));
            return zeile;
        });
}

bool Session::GeheZuKrankenkasse(const QDateTime& VonDate, KassenRolle rolle, bool melden) {
    auto& platz = m_kassen[static_cast<std::size_t>(rolle)];
    platz = SucheKrankenkasse(VonDate, kassenNummer(rolle), melden);
    return platz.has_value();
}

bool Session::GeheZuMandantKasse(qint64 UKasse, qint64 Mandant, const QDateTime& Datum, int* Anzahl) {
    if (Anzahl) *Anzahl = 0;
    // The number of rows goes with the row it was found with.
    using Gefunden = std::pair<db::row::datei_mandantkasse, int>;
    int anzahl = 0;
    const std::optional<Gefunden> gefunden = Gepuffert<Gefunden>(
        m_puffer, Stammtabelle::MandantKasse, StammschluesselAus(UKasse, Mandant, Datum),
        [&]() -> std::optional<Gefunden> {
            db::Lesestand stand(*m_anweisungen);
            const LetzteZeile k = letzterSchluessel(*m_abfragen, dialogs(), stand, kAbfrageMandantKasse,
                                                    {{QStringLiteral("ParameterDatum"), Datum},
                                                     {QStringLiteral("ParameterUKasse"), UKasse},
                                                     {QStringLiteral("ParameterMandant"), Mandant}},
                                                    "Laufende_Nr", Meldeform::Abfrage);
            anzahl = k.anzahl;
            const std::optional<qint64> laufendeNr = alsZahl(k.schluessel);
            if (!laufendeNr) return std::nullopt;
            auto zeile = ladeZeile<db::row::datei_mandantkasse>(*m_anweisungen, m_lohn, m_log,
                                                                "Laufende_Nr = ? AND Mandanten_Nr = ?", {*laufendeNr, Mandant});
            if (!zeile) return std::nullopt;
            return Gefunden{std::move(*zeile), anzahl};
        });
    if (gefunden) anzahl = gefunden->second;
    if (Anzahl) *Anzahl = anzahl;
    m_mandantKasse = gefunden ? std::optional(gefunden->first) : std::nullopt;
    return m_mandantKasse.has_value();
}

}  // namespace session
