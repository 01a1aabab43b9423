#include "social/sv_speichern.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <algorithm>
#include <vector>

#include "db/anweisungen.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "session/logbuch.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"
#include "social/maerzklausel.h"

namespace social {

namespace {

using core::Decimal;

QDateTime datumZeit(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

Ergebnis<VorjahresBBG> ladeVorjahresBBG(session::Session& s, int jahr, const QString& ostWest) {
    db::AbfrageFehler fehler;
    auto q = s.abfragen().fuehreAus(QStringLiteral("SQL_Suche_VorjahresBBG.TXT"),
                                    {{QStringLiteral("ParameterDatum"), datumZeit(QDate(jahr - 1, 12, 1))},
                                     {QStringLiteral("ParameterOstWest"), ostWest}},
                                    &fehler);
    if (!q) return Ergebnis<VorjahresBBG>::fehler(QStringLiteral("Abfrage ") + fehler.text());
    std::optional<QSqlRecord> letzte;
    while (q->next()) letzte = q->record();
    auto spalte = [&](const char* name) { return db::row::readDecimal(letzte->value(QString::fromLatin1(name)), 2); };
    if (letzte) {
        const auto kv = spalte("KV_Jahres_BBGEur"), pv = spalte("PV_Jahres_BBGEur"), rv = spalte("RV_Jahres_BBGEur"),
                   av = spalte("AV_Jahres_BBGEur");
        if (kv && pv && rv && av) return Ergebnis<VorjahresBBG>::wert(VorjahresBBG{*kv, *pv, *rv, *av});
    }
    return Ergebnis<VorjahresBBG>::fehler(
        QStringLiteral("Für den 01.12.%1 sind keine Beitragsbemessungsgrenzen in den Rechengrößen vorhanden. Die "
                       "Märzklausel kann nicht berechnet werden.")
            .arg(jahr - 1));
}

bool jahresmeldungOffen(session::Session& s, qint64 mandant, qint64 personal, int vorjahr) {
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss WHERE Was_A = 'SV Meldung' AND Status = 'offen' "
                             "AND Was_B IN ('50', '32') AND Mandanten_Nr = ? AND Personal_Nr = ? AND Jahr = ?"));
    q.addBindValue(QString::number(mandant));
    q.addBindValue(QString::number(personal));
    q.addBindValue(QString::number(vorjahr));
    // A failed look-up writes the reminder: a second one is harmless, a
    // missing one is not.
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

QString dbFehler(const QSqlQuery& q) { return q.lastError().text(); }

constexpr std::size_t kPositionenJeAnweisung = 32;

// The INSERT of `anzahl` contribution rows (quantity 1, Faktor 100), kept per
// count. With `einSatz` the rate and the amount of a row take one value (:dN
// twice; Qt would number a second ? of its own), otherwise one each.
const QString& positionenEinfuegen(std::size_t anzahl, bool einSatz) {
    thread_local std::vector<QString> texte[2] = {std::vector<QString>(kPositionenJeAnweisung + 1),
                                                  std::vector<QString>(kPositionenJeAnweisung + 1)};
    QString& t = texte[einSatz ? 1 : 0][anzahl];
    if (t.isEmpty()) {
        t = QStringLiteral("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, Lohnart_Bezeichnung, "
                           "Stunden_Tage_Stueck, LohnsatzEUR, BetragEUR, Faktor, Zeit) VALUES ");
        for (std::size_t i = 0; i < anzahl; ++i)
            t += (i > 0 ? QStringLiteral(", ") : QString()) +
                 (einSatz ? QStringLiteral("(:a%1, :b%1, :c%1, 1, :d%1, :d%1, 100, :e%1)").arg(i)
                          : QStringLiteral("(?, ?, ?, 1, ?, ?, 100, ?)"));
    }
    return t;
}

// A new random key as QUuid::toString(QUuid::WithoutBraces) writes it.
QString neuerSchluessel() {
    const QUuid u = QUuid::createUuid();
    static constexpr char kHex[] = "0123456789abcdef";
    char16_t z[36];
    int i = 0;
    auto hex = [&](quint64 wert, int stellen) {
        for (int k = stellen - 1; k >= 0; --k) z[i++] = static_cast<char16_t>(kHex[(wert >> (4 * k)) & 0xf]);
    };
    hex(u.data1, 8);
    z[i++] = u'-';
    hex(u.data2, 4);
    z[i++] = u'-';
    hex(u.data3, 4);
    z[i++] = u'-';
    hex(u.data4[0], 2);
    hex(u.data4[1], 2);
    z[i++] = u'-';
    for (int k = 2; k < 8; ++k) hex(u.data4[k], 2);
    return QString(reinterpret_cast<const QChar*>(z), 36);
}

}  // namespace

Ergebnis<SVEingaben> LadeSVEingaben(session::Session& s, const Abrechnungssummen& Summen,
                                   const Jahressummen& jahressummen, const SVTageSummen& svTage,
                                   const Vorjahressummen& vorjahressummen,
                                   const SVTageSummen& svTageVorjahr, qint64 VorjahrAbrechnungsNr, bool MiniJobGZ,
                                   bool MiniJobGZBestandschutzregelung) {
    using E = Ergebnis<SVEingaben>;
    const qint64 nr = s.abrechnungsNr();
    if (nr == 0) return E::fehler(QStringLiteral("Es ist keine Abrechnung gewählt."));
    SVEingaben e;
    {
        auto abrechnung = LadeAbrechnung(s, nr);
        if (!abrechnung) return abrechnung.weiter<SVEingaben>();
        e.abrechnung = *abrechnung;
    }
    const int jahr = static_cast<int>(e.abrechnung.Abrechnungs_Jahr.value_or(0));
    const int monat = static_cast<int>(e.abrechnung.Abrechnungs_Monat.value_or(0));
    const QDate stichtag = e.abrechnung.Abrechnungs_Zeitraum_Von.value_or(QDate(jahr, std::max(monat, 1), 1));
    if (!s.personal()) return E::fehler(session::KeinStandText(session::Bestand::Personal, stichtag));
    if (!s.rechen()) return E::fehler(session::KeinStandText(session::Bestand::Rechengroessen, stichtag));
    e.personal = *s.personal();
    e.rechen = *s.rechen();
    e.kasseKV = s.kasse(session::KassenRolle::KV);
    e.summen = Summen;
    e.jahressummen = jahressummen;
    e.svTage = svTage;
    e.vorjahressummen = vorjahressummen;
    e.svTageVorjahr = svTageVorjahr;
    e.MiniJobGZ = MiniJobGZ;
    e.MiniJobGZBestandschutzregelung = MiniJobGZBestandschutzregelung;

    // The March clause can only apply to a one-off payment of January to March.
    if (monat >= 1 && monat <= 3 && Summen.Einmalzahlungen.signum() > 0) {
        const QDateTime dezember = datumZeit(QDate(jahr - 1, 12, 1));
        e.rechenVorjahr = s.SucheRechen(dezember);
        e.kasseKVVorjahr = s.kasse(session::KassenRolle::KV_VJ);
        if (!e.kasseKVVorjahr && e.personal.Krankenkassen_Nr_KV)
            e.kasseKVVorjahr = s.SucheKrankenkasse(dezember, *e.personal.Krankenkassen_Nr_KV);
        const QString ostWest = e.abrechnung.OstWest.value_or(QString());
        e.ladeVorjahresBBG = [&s, jahr, ostWest] { return ladeVorjahresBBG(s, jahr, ostWest); };
    }
    if ((jahr == 2022 || jahr == 2023) && e.personal.MiniJobGZBestandschutzregelung.value_or(false))
        e.rechen2022 = s.SucheRechen(datumZeit(QDate(2022, 1, 1)));

    if (VorjahrAbrechnungsNr != 0) {
        QSqlQuery q(s.lohn());
        q.prepare(QStringLiteral("SELECT abGesperrt, BNWJahr FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"));
        q.addBindValue(VorjahrAbrechnungsNr);
        if (!q.exec())
            return E::fehler(QStringLiteral("Die Abrechnung %1 des Vorjahres konnte nicht gelesen werden: %2")
                                 .arg(VorjahrAbrechnungsNr)
                                 .arg(dbFehler(q)));
        if (q.next()) {
            e.vorjahr.Abrechnungs_Nr = VorjahrAbrechnungsNr;
            e.vorjahr.gesperrt = q.value(0).toString() == QLatin1String("gesperrt");
            e.vorjahr.gemeldet = q.value(1).toLongLong() > 0;
        }
    }
    const qint64 mandant = e.abrechnung.Mandanten_Nr.value_or(0);
    const qint64 personal = e.abrechnung.Personal_Nr.value_or(0);
    e.jahresmeldungOffen = [&s, mandant, personal, jahr] { return jahresmeldungOffen(s, mandant, personal, jahr - 1); };
    return E::wert(std::move(e));
}

Ergebnis<bool> SchreibeSVBuchungen(session::Session& s, const SVEingaben& eingaben, const SVBuchungen& b) {
    using E = Ergebnis<bool>;
    // Inside the calculation's transaction through kept statements.
    db::Savepoint sicherung(s.lohn(), QStringLiteral("sv_beitraege"));
    if (!sicherung.ok())
        return E::fehler(QStringLiteral("Die Sozialversicherungsbeiträge konnten nicht gespeichert werden: ") +
                         sicherung.error());
    auto abbruch = [&](const QString& text) {
        sicherung.rollback();
        return E::fehler(QStringLiteral("Die Sozialversicherungsbeiträge konnten nicht gespeichert werden: ") + text);
    };

    const auto& a = b.abrechnung;
    using db::row::toVariant;
    QString fehler;
    {
        // Through the row, so that a run keeps the payroll row as stored.
        db::row::datei_abrechnung zeile = a;
        const Status st = SchreibeAbrechnungsspalten(
            s, zeile,
            {{"status", toVariant(a.status)}, {"F", toVariant(a.F)}, {"Beitragssatz_KV", toVariant(a.Beitragssatz_KV)},
             {"Beitragssatz_RV", toVariant(a.Beitragssatz_RV)}, {"Beitragssatz_AV", toVariant(a.Beitragssatz_AV)},
             {"Beitragssatz_PV", toVariant(a.Beitragssatz_PV)},
             {"Beitragssatz_Zusatz", toVariant(a.Beitragssatz_Zusatz)}});
        if (!st) return abbruch(st.fehler());
    }

    const int jahr = static_cast<int>(a.Abrechnungs_Jahr.value_or(0));
    const int monat = static_cast<int>(a.Abrechnungs_Monat.value_or(0));
    if (b.vorjahrLinienErsetzen && VorjahrBeschreibbar(eingaben.vorjahr)) {
        const auto geloescht =
            LoescheMaerzklauselPositionen(s, jahr, eingaben.vorjahr.Abrechnungs_Nr, Monat{jahr, monat}.text());
        if (!geloescht) return abbruch(geloescht.fehler());
    }

    // Some thirty rows a payroll: several in one statement, in their order.
    const std::vector<SVPosition>& positionen = b.positionen;
    for (std::size_t anfang = 0; anfang < positionen.size(); anfang += kPositionenJeAnweisung) {
        const std::size_t anzahl = std::min(kPositionenJeAnweisung, positionen.size() - anfang);
        // A rate at cents is its own amount by the post rule, as SVLauf writes them all.
        const auto erste = positionen.begin() + static_cast<std::ptrdiff_t>(anfang);
        const bool einSatz = std::all_of(erste, erste + static_cast<std::ptrdiff_t>(anzahl),
                                         [](const SVPosition& p) { return p.LohnsatzEUR.scale() == 2; });
        db::Anweisung ein = s.anweisungen().hole(positionenEinfuegen(anzahl, einSatz), &fehler);
        if (!ein) return abbruch(fehler);
        // The values by placeholder in the order of their first use.
        int platz = 0;
        for (std::size_t i = anfang; i < anfang + anzahl; ++i) {
            const SVPosition& p = positionen[i];
            ein.binde(platz++, p.Abrechnungs_Nr);
            ein.binde(platz++, static_cast<qint64>(p.Lohnart_Nr));
            ein.binde(platz++, QVariant(p.Lohnart_Bezeichnung));
            // The number's text as toString writes it, shared by the same amounts.
            ein.binde(platz++, db::row::toVariant(std::optional<Decimal>(p.LohnsatzEUR)));
            if (!einSatz) ein.binde(platz++, db::row::toVariant(std::optional<Decimal>(p.BetragEUR())));
            // The position's key: unique, whatever the clock.
            ein.binde(platz++, QVariant(neuerSchluessel()));
        }
        if (!ein.fuehreAus()) return abbruch(ein.fehler());
    }

    if (b.sondermeldung54)
        session::ErzeugeOffenesEreignis(s, session::LogbuchPerson::aus(eingaben.personal), monat, jahr,
                                        QStringLiteral("54"), QStringLiteral("54"));
    if (b.erinnerungJahresmeldung) {
        const auto r = session::ErzeugeEreignis(s, QString(), QStringLiteral("SV Meldung"), QStringLiteral("50"),
                                                QString::fromLatin1(session::kStatusOffen), a.Personal_Nr.value_or(0),
                                                a.Mandanten_Nr.value_or(0), 12, jahr - 1, QDate(jahr - 1, 12, 31),
                                                eingaben.personal.Krankenkassen_Nr_RV.value_or(0));
        if (r == session::EreignisErgebnis::Fehler || r == session::EreignisErgebnis::Abgelehnt)
            return abbruch(session::EreignisFehlerText());
    }

    if (!sicherung.release(&fehler)) return abbruch(fehler);
    return E::wert(true);
}

Ergebnis<SVLaufErgebnis> MeldeSVFehler(session::Session& s, const QString& text) {
    s.dialogs().information(text);
    return Ergebnis<SVLaufErgebnis>::fehler(text);
}

}  // namespace social
