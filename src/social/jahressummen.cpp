#include "social/jahressummen.h"

#include <QSqlRecord>
#include <vector>

#include "core/decimal.h"
#include "db/anweisungen.h"
#include "db/queryfile.h"
#include "db/rowvalue.h"
#include "session/session.h"

namespace social {

namespace {

using core::Decimal;
using core::RoundingMode;

bool in(int n, int von, int bis) { return n >= von && n <= bis; }

bool istMinijob(const QString& pgs) { return pgs.trimmed() == QLatin1String("109"); }

Decimal* feldVon(Jahressummen& j, int n) {
    if (in(n, 90111, 90129)) return &j.Kirchensteuer;
    if (in(n, 90131, 90149)) return &j.KirchensteuerEhegatte;
    switch (n) {
        case 90002: return &j.Steuerbrutto;
        case 90102: return &j.Soli;
        case 90050: return &j.Vorsorgepauschale;
        case 90100: return &j.Lohnsteuer;
        case 90000: return &j.Gesamtbrutto;
        case 98000: return &j.Betrag98000;
        case 99000: return &j.Betrag99000;
        case 90024: return &j.EinmalzahlungNurSV;
        case 90020: return &j.Sachbezuege;
        case 90001: return &j.Lohnsteuerfreibetrag;
        case 90030:
        case 90032:
        case 90034:
        case 90036:
        case 90037: return &j.PauschbruttoAG;
        case 90040:
        case 90042:
        case 90044:
        case 90046: return &j.PauschbruttoAN;
        case 91000: return &j.KVBeitragspflichtigAN;
        case 91002: return &j.KVBeitragspflichtigAG;
        case 91004: return &j.PVBeitragspflichtigAN;
        case 91006: return &j.PVBeitragspflichtigAG;
        case 91012: return &j.RVBeitragspflichtigAN;
        case 91016: return &j.RVBVBeitragspflichtigAN;
        case 91018: return &j.RVBVBeitragspflichtigAG;
        case 91014: return &j.RVBeitragspflichtigAG;
        case 91008: return &j.AVBeitragspflichtigAN;
        case 91010: return &j.AVBeitragspflichtigAG;
        case 90023: return &j.MehrjahresArbeitslohn;
        case 90025: return &j.Entschaedigung;
        default: return nullptr;
    }
}

Decimal* feldVon(Vorjahressummen& v, int n) {
    switch (n) {
        case 90000: return &v.Gesamtbrutto;
        case 90020: return &v.Sachbezuege;
        case 91000: return &v.KVBeitragspflichtigAN;
        case 91002: return &v.KVBeitragspflichtigAG;
        case 91004: return &v.PVBeitragspflichtigAN;
        case 91006: return &v.PVBeitragspflichtigAG;
        case 91012: return &v.RVBeitragspflichtigAN;
        case 91014: return &v.RVBeitragspflichtigAG;
        case 91016: return &v.RVBVBeitragspflichtigAN;
        case 91018: return &v.RVBVBeitragspflichtigAG;
        case 91008: return &v.AVBeitragspflichtigAN;
        case 91010: return &v.AVBeitragspflichtigAG;
        default: return nullptr;
    }
}

void summiereTage(std::span<const Summenzeile> tage, SVTageSummen& t) {
    t = SVTageSummen{};
    for (const Summenzeile& z : tage) {
        if (istMinijob(z.PGS)) continue;
        const int anzahl = static_cast<int>(z.Summe.setScale(0, RoundingMode::HalfEven).longValue());
        switch (z.Lohnart_Nr) {
            case 89010: t.TageKV += anzahl; break;
            case 89011: t.TagePV += anzahl; break;
            case 89012: t.TageAV += anzahl; break;
            case 89013: t.TageRV += anzahl; break;
            case 89014: t.TageRVBV += anzahl; break;
            case 89000:
                t.TageKV += anzahl;
                t.TagePV += anzahl;
                t.TageAV += anzahl;
                t.TageRV += anzahl;
                t.TageRVBV += anzahl;
                break;
            default: break;
        }
    }
}

// The rows from the current (first) one on: `spalte` finds a column by name,
// `wert` reads one of the current row, `weiter` steps to the next row.
template <class Spalte, class Wert, class Weiter>
Ergebnis<std::vector<Summenzeile>> sammle(const char* summenspalte, Spalte spalte, Wert wert, Weiter weiter) {
    using E = Ergebnis<std::vector<Summenzeile>>;
    const int nr = spalte(QStringLiteral("Lohnart_Nr"));
    const int summe = spalte(QLatin1String(summenspalte));
    const int pgs = spalte(QStringLiteral("PGS"));
    if (nr < 0 || summe < 0 || pgs < 0)
        return E::fehler(QStringLiteral("Der Abfrage der Jahressummen fehlt eine der Spalten Lohnart_Nr, %1, PGS.")
                             .arg(QLatin1String(summenspalte)));
    std::vector<Summenzeile> r;
    do {
        r.push_back({static_cast<int>(wert(nr).toLongLong()), db::row::readDecimal(wert(summe), 2).value_or(Decimal(0)),
                     wert(pgs).toString()});
    } while (weiter());
    return E::wert(std::move(r));
}

// The rows of an executed query from its first row on.
Ergebnis<std::vector<Summenzeile>> zeilen(QSqlQuery& q, const char* summenspalte) {
    using E = Ergebnis<std::vector<Summenzeile>>;
    if (!q.isActive()) return E::fehler(QStringLiteral("Die Abfrage der Jahressummen ist nicht geöffnet."));
    if (!q.isValid() && !q.next()) return E::wert({});
    const QSqlRecord satz = q.record();
    return sammle(
        summenspalte, [&](const QString& name) { return satz.indexOf(name); },
        [&](int spalte) { return q.value(spalte); }, [&] { return q.next(); });
}

// The same read natively, the values as Qt's driver gives them.
Ergebnis<std::vector<Summenzeile>> zeilen(db::Anweisung& a, const char* summenspalte) {
    using E = Ergebnis<std::vector<Summenzeile>>;
    if (!a.naechste()) return a.fehler().isEmpty() ? E::wert({}) : E::fehler(a.fehler());
    auto r = sammle(
        summenspalte, [&](const QString& name) { return a.spalte(name); },
        [&](int spalte) { return db::Spaltenwert(a.stmt(), spalte); }, [&] { return a.naechste(); });
    if (r && !a.fehler().isEmpty()) return E::fehler(a.fehler());
    return r;
}

// The rows of one of the two query files for the employee, read at once (its
// statement is kept for the next employee); nullopt with the file's failure
// text when it does not run, else the rows or why they cannot be read.
std::optional<Ergebnis<std::vector<Summenzeile>>> lies(const session::Session& session, const char* datei,
                                                       const char* summenspalte, qint64 mandantenNr,
                                                       qint64 personalNr, int jahr, int monat, QString& fehlerText) {
    db::AbfrageFehler fehler;
    std::optional<Ergebnis<std::vector<Summenzeile>>> r;
    const QString name = QString::fromLatin1(datei);
    const db::AbfrageParameterListe parameter{{QStringLiteral("ParameterMandantenNummer"), mandantenNr},
                                              {QStringLiteral("ParameterPersonalNummer"), personalNr},
                                              {QStringLiteral("ParameterJahr"), jahr},
                                              {QStringLiteral("ParameterMonat"), monat}};
    // Twice a payroll each: through the kept statement, a file of several
    // statements as a query.
    std::optional<bool> nativ =
        session.abfragen().liesNativ(name, parameter, [&](db::Anweisung& a) { r = zeilen(a, summenspalte); }, &fehler);
    if (!nativ)
        nativ = session.abfragen().liesZeilen(name, parameter, [&](QSqlQuery& q) { r = zeilen(q, summenspalte); },
                                              &fehler);
    if (!*nativ) {
        fehlerText = fehler.text();
        return std::nullopt;
    }
    return r;
}

constexpr char kBetraege[] = "SQL_Datei_Jahressummen_Systemlohnarten.TXT";
constexpr char kTage[] = "SQL_Datei_Jahressummen_Tage.TXT";

}  // namespace

void SummiereJahressummen(std::span<const Summenzeile> betraege, std::span<const Summenzeile> tage,
                          Jahressummen& jahr, SVTageSummen& svTage) {
    jahr = Jahressummen{};
    for (const Summenzeile& z : betraege) {
        if (in(z.Lohnart_Nr, 91000, 91018) && istMinijob(z.PGS)) continue;
        if (z.Lohnart_Nr == 90022) {
            jahr.Einmalzahlungen += z.Summe;
            jahr.Einmalzahlungen2 += z.Summe;
        } else if (Decimal* feld = feldVon(jahr, z.Lohnart_Nr)) {
            *feld += z.Summe;
        }
    }
    summiereTage(tage, svTage);
}

void SummiereVorjahressummen(std::span<const Summenzeile> betraege, std::span<const Summenzeile> tage,
                             Vorjahressummen& vorjahr, SVTageSummen& svTage) {
    vorjahr = Vorjahressummen{};
    for (const Summenzeile& z : betraege) {
        // Months as a mini-job (person group 109) are no periods of the regular
        // employment: their days are left out of the prorated annual ceiling,
        // so their pay must be left out of the pay set against it too, as in
        // the current year's sums.
        if (in(z.Lohnart_Nr, 91000, 91018) && istMinijob(z.PGS)) continue;
        if (Decimal* feld = feldVon(vorjahr, z.Lohnart_Nr)) *feld += z.Summe;
    }
    summiereTage(tage, svTage);
}

Status SummiereJahressummen(QSqlQuery& QueryJahressummen, QSqlQuery& QueryJahressummenTage, Jahressummen& jahr,
                            SVTageSummen& svTage) {
    const auto betraege = zeilen(QueryJahressummen, "SummeBetrag");
    if (!betraege) return betraege.weiter<std::monostate>();
    const auto tage = zeilen(QueryJahressummenTage, "SummeAnzahl");
    if (!tage) return tage.weiter<std::monostate>();
    SummiereJahressummen(*betraege, *tage, jahr, svTage);
    return erledigt();
}

Status SummiereVorjahressummen(QSqlQuery& QueryVorJahressummen, QSqlQuery& QueryVorJahressummenTage,
                               Vorjahressummen& vorjahr, SVTageSummen& svTage) {
    const auto betraege = zeilen(QueryVorJahressummen, "SummeBetrag");
    if (!betraege) return betraege.weiter<std::monostate>();
    const auto tage = zeilen(QueryVorJahressummenTage, "SummeAnzahl");
    if (!tage) return tage.weiter<std::monostate>();
    SummiereVorjahressummen(*betraege, *tage, vorjahr, svTage);
    return erledigt();
}

// Both files run before their rows are looked at: a failing file is reported
// first (the days' file before the amounts'), then rows the amounts' file
// cannot give, then the days'.
Status LadeJahressummen(const session::Session& session, qint64 mandantenNr, qint64 personalNr, int jahr,
                        int abrechnungsMonat, Jahressummen& summen, SVTageSummen& svTage) {
    QString fehler;
    const auto tage = lies(session, kTage, "SummeAnzahl", mandantenNr, personalNr, jahr, abrechnungsMonat - 1, fehler);
    if (!tage) return Status::fehler(fehler);
    const auto betraege =
        lies(session, kBetraege, "SummeBetrag", mandantenNr, personalNr, jahr, abrechnungsMonat - 1, fehler);
    if (!betraege) return Status::fehler(fehler);
    if (!*betraege) return betraege->weiter<std::monostate>();
    if (!*tage) return tage->weiter<std::monostate>();
    SummiereJahressummen(**betraege, **tage, summen, svTage);
    return erledigt();
}

Status LadeVorjahressummen(const session::Session& session, qint64 mandantenNr, qint64 personalNr, int jahr,
                           Vorjahressummen& summen, SVTageSummen& svTage) {
    QString fehler;
    const auto tage = lies(session, kTage, "SummeAnzahl", mandantenNr, personalNr, jahr - 1, 12, fehler);
    if (!tage) return Status::fehler(fehler);
    const auto betraege = lies(session, kBetraege, "SummeBetrag", mandantenNr, personalNr, jahr - 1, 12, fehler);
    if (!betraege) return Status::fehler(fehler);
    if (!*betraege) return betraege->weiter<std::monostate>();
    if (!*tage) return tage->weiter<std::monostate>();
    SummiereVorjahressummen(**betraege, **tage, summen, svTage);
    return erledigt();
}

}  // namespace social
