#include "social/abrechnungsdaten.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <variant>

#include "core/ortszeit.h"
#include "db/anweisungen.h"
#include "db/rowvalue.h"
#include "session/session.h"
#include "session/stammpuffer.h"

namespace social {

namespace {

using core::Decimal;
using core::RoundingMode;

using Zeile = db::row::datei_abrechnung;

// The statements of one list of columns, kept by the list's names: the steps
// of a calculation write the same columns payroll after payroll.
struct Schreibweise {
    QString sql;                              // UPDATE … WHERE Abrechnungs_Nr = ?
    QString sqlLesen;                         // SELECT the columns … WHERE Abrechnungs_Nr = ?
    std::vector<Zeile::ColumnSetter> setter;  // null for a column the row struct lacks
    bool alleBekannt = false;
};

const Schreibweise& schreibweise(const Spaltenwerte& werte) {
    thread_local std::unordered_map<std::string, Schreibweise> bekannt;
    auto [it, neu] = bekannt.try_emplace(Spaltenschluessel(werte));
    Schreibweise& s = it->second;
    if (!neu) return s;
    QString liste, zurueck;
    for (std::size_t i = 0; i < werte.size(); ++i) {
        if (i > 0) {
            liste += QStringLiteral(", ");
            zurueck += QStringLiteral(", ");
        }
        liste += QLatin1String(werte[i].first) + QStringLiteral(" = ?");
        zurueck += QLatin1Char('[') + QLatin1String(werte[i].first) + QLatin1Char(']');
        s.setter.push_back(Zeile::columnSetter(werte[i].first));
    }
    s.sql = QStringLiteral("UPDATE datei_abrechnung SET ") + liste + QStringLiteral(" WHERE Abrechnungs_Nr = ?");
    s.sqlLesen = QStringLiteral("SELECT ") + zurueck + QStringLiteral(" FROM datei_abrechnung WHERE Abrechnungs_Nr = ?");
    s.alleBekannt = std::find(s.setter.begin(), s.setter.end(), nullptr) == s.setter.end();
    return s;
}

}  // namespace

std::string Spaltenschluessel(const Spaltenwerte& werte) {
    std::string schluessel;
    for (const auto& w : werte) {
        schluessel += w.first;
        schluessel += ',';
    }
    return schluessel;
}

QString AbrechnungGesperrtText() {
    return QStringLiteral("Abrechnung konnte nicht bearbeitet werden, da sie gesperrt ist. Zum Entsperren "
                          "Abrechnung mit der rechten Maustaste anklicken!");
}

QString AbrechnungErsetztText() {
    return QStringLiteral("Eine Storno Abrechnung und eine stornierte Abrechnung (alt) kann nicht geändert oder "
                          "gelöscht werden.");
}

QString AenderungsSperre(const QString& abGesperrt, const QString& abTyp, const QString& gesperrtText) {
    if (abGesperrt == QLatin1String("gesperrt")) return gesperrtText;
    if (abTyp == QLatin1String("Storno") || abTyp == QLatin1String("alt")) return AbrechnungErsetztText();
    return {};
}

namespace {

// The payroll row a run keeps within the step: as read, with the columns
// written through the row since; any other write to datei_abrechnung drops it.
session::Stammpuffer* gemerkt(const session::Session& session) {
    session::Stammpuffer* p = session.stammpuffer();
    return p && p->dient() ? p : nullptr;
}
session::Stammschluessel schluessel(qint64 abrechnungsNr) { return session::StammschluesselAus(abrechnungsNr, 0, {}); }

}  // namespace

Ergebnis<db::row::datei_abrechnung> LadeAbrechnung(const session::Session& session, qint64 abrechnungsNr) {
    using E = Ergebnis<db::row::datei_abrechnung>;
    session::Stammpuffer* puffer = gemerkt(session);
    if (puffer)
        if (const std::any* z = puffer->finde(session::Stammtabelle::Abrechnung, schluessel(abrechnungsNr)))
            return E::wert(std::any_cast<const db::row::datei_abrechnung&>(*z));
    std::optional<db::row::datei_abrechnung> zeile;
    QString fehler;
    if (!db::LiesZeilen<db::row::datei_abrechnung>(
            session.anweisungen(), session.lohn(), QStringLiteral("WHERE Abrechnungs_Nr = ?"), {abrechnungsNr},
            [&](db::row::datei_abrechnung&& z) {
                zeile = std::move(z);
                return false;
            },
            &fehler))
        return E::fehler(fehler);
    if (!zeile) return E::fehler(QStringLiteral("Die Abrechnung %1 wurde nicht gefunden.").arg(abrechnungsNr));
    if (puffer) puffer->lege(session::Stammtabelle::Abrechnung, schluessel(abrechnungsNr), *zeile);
    return E::wert(std::move(*zeile));
}

Ergebnis<std::vector<db::row::datei_position>> LadePositionen(const session::Session& session,
                                                              qint64 abrechnungsNr) {
    using E = Ergebnis<std::vector<db::row::datei_position>>;
    std::vector<db::row::datei_position> zeilen;
    zeilen.reserve(8);  // mostly enough: one block instead of growing four times
    QString fehler;
    if (!db::LiesZeilen<db::row::datei_position>(
            session.anweisungen(), session.lohn(), QStringLiteral("WHERE Abrechnungs_Nr = ? ORDER BY Lohnart_Nr, rowid"),
            {abrechnungsNr},
            [&](db::row::datei_position&& z) {
                zeilen.push_back(std::move(z));
                return true;
            },
            &fehler))
        return E::fehler(fehler);
    return E::wert(std::move(zeilen));
}

Ergebnis<std::vector<LohnartBetrag>> LadeLohnartBetraege(const session::Session& session, qint64 abrechnungsNr) {
    using E = Ergebnis<std::vector<LohnartBetrag>>;
    QString fehler;
    db::Anweisung a = session.anweisungen().hole(
        QStringLiteral("SELECT Lohnart_Nr, BetragEUR FROM datei_position WHERE Abrechnungs_Nr = ? "
                       "ORDER BY Lohnart_Nr, rowid"),
        &fehler);
    if (!a) return E::fehler(fehler);
    a.binde(0, abrechnungsNr);
    std::vector<LohnartBetrag> zeilen;
    // Read as the row struct reads the two columns (BetragEUR is decimal(10,2)).
    while (a.naechste())
        zeilen.push_back({static_cast<int>(db::row::readInteger(a.stmt(), 0).value_or(0)),
                          db::row::readDecimal(a.stmt(), 1, 2).value_or(Decimal(0))});
    if (!a.fehler().isEmpty()) return E::fehler(a.fehler());
    return E::wert(std::move(zeilen));
}

Decimal PositionsSatz(const Decimal& satz) { return satz.setScale(2, RoundingMode::HalfEven); }

Decimal PositionsBetrag(const Decimal& faktor, const Decimal& menge, const Decimal& satz) {
    return faktor.multiply(menge).multiply(PositionsSatz(satz)).divide(Decimal(100), 2, RoundingMode::HalfEven);
}

Ergebnis<Decimal> FuegeErgebnispositionEin(const session::Session& session, qint64 abrechnungsNr, int lohnartNr,
                                           const QString& text, const Decimal& menge, const Decimal& satz) {
    if (const Status s = FuegeErgebnispositionenEin(session, abrechnungsNr, {{lohnartNr, text, menge, satz}}); !s)
        return s.weiter<Decimal>();
    return Ergebnis<Decimal>::wert(PositionsBetrag(Decimal(100), menge, satz));
}

Ergebnis<Decimal> FuegeErgebniszeileEin(const session::Session& session, qint64 abrechnungsNr, int lohnartNr,
                                        const QString& text, const Decimal& betrag) {
    return FuegeErgebnispositionEin(session, abrechnungsNr, lohnartNr, text, Decimal(1), betrag);
}

const QString& Positionseinfuegung::text(std::size_t anzahl) const {
    QString& t = m_texte[anzahl];
    if (t.isEmpty()) {
        t = QStringLiteral("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, Lohnart_Bezeichnung, "
                           "Stunden_Tage_Stueck, LohnsatzEUR, BetragEUR, Faktor, Zeit) VALUES ");
        for (std::size_t i = 0; i < anzahl; ++i) t += (i > 0 ? QStringLiteral(", ") : QString()) + m_zeile.arg(i);
    }
    return t;
}

namespace {

// The payroll's number and the time stamp are the same for all rows: one
// placeholder each (:n, :z), bound once; Faktor 100 as the bound text "100"
// is stored (NUMERIC).
const Positionseinfuegung& ergebnisseEinfuegen() {
    thread_local const Positionseinfuegung einfuegen(QStringLiteral("(:n, :a%1, :b%1, :c%1, :d%1, :e%1, 100, :z)"));
    return einfuegen;
}

}  // namespace

Status FuegeErgebnispositionenEin(const session::Session& session, qint64 abrechnungsNr,
                                  const std::vector<Ergebnisposten>& positionen) {
    const Decimal faktor(100);
    constexpr std::size_t kJe = Positionseinfuegung::kZeilenJeAnweisung;
    for (std::size_t anfang = 0; anfang < positionen.size(); anfang += kJe) {
        const std::size_t anzahl = std::min(kJe, positionen.size() - anfang);
        QString fehler;
        db::Anweisung a = session.anweisungen().hole(ergebnisseEinfuegen().text(anzahl), &fehler);
        if (!a) return Status::fehler(fehler);
        // Bound as FuegeErgebnispositionEin binds them, by placeholder in the
        // order of their first use: :n, the first row's five, :z, then five a row.
        int platz = 0;
        a.binde(platz++, abrechnungsNr);
        for (std::size_t i = anfang; i < anfang + anzahl; ++i) {
            const Ergebnisposten& p = positionen[i];
            a.binde(platz++, QVariant(p.lohnartNr));
            a.binde(platz++, QVariant(p.text));
            a.binde(platz++, db::row::toVariant(std::optional<Decimal>(p.menge)));
            a.binde(platz++, db::row::toVariant(std::optional<Decimal>(PositionsSatz(p.satz))));
            a.binde(platz++, db::row::toVariant(std::optional<Decimal>(PositionsBetrag(faktor, p.menge, p.satz))));
            if (i == anfang) a.binde(platz++, QVariant(core::Ortszeit::jetzt().isoMitMs()));
        }
        if (!a.fuehreAus()) return Status::fehler(a.fehler());
    }
    return erledigt();
}

namespace {

// The UPDATE of the columns; with `mussTreffen` a payroll not found is a failure.
Status aktualisiere(const session::Session& session, qint64 abrechnungsNr, const Spaltenwerte& werte,
                    bool mussTreffen) {
    if (werte.empty()) return erledigt();
    QString fehler;
    db::Anweisung a = session.anweisungen().hole(schreibweise(werte).sql, &fehler);
    if (!a) return Status::fehler(fehler);
    int platz = 0;
    for (const auto& [spalte, wert] : werte) a.binde(platz++, wert);
    a.binde(platz, abrechnungsNr);
    if (!a.fuehreAus()) return Status::fehler(a.fehler());
    if (mussTreffen && a.geaendert() != 1)
        return Status::fehler(QStringLiteral("Die Abrechnung %1 wurde nicht gefunden.").arg(abrechnungsNr));
    return erledigt();
}

}  // namespace

Status SchreibeAbrechnungsspalten(const session::Session& session, qint64 abrechnungsNr, const Spaltenwerte& werte) {
    return aktualisiere(session, abrechnungsNr, werte, true);
}

namespace {

// The write through the row: into `zeile` when given, and into the kept row.
Status schreibeDurch(const session::Session& session, qint64 nr, Zeile* zeile, const Spaltenwerte& werte) {
    if (werte.empty()) return erledigt();
    const Schreibweise& weise = schreibweise(werte);
    if (!weise.alleBekannt) {
        if (const Status s = SchreibeAbrechnungsspalten(session, nr, werte); !s) return s;
        auto neu = LadeAbrechnung(session, nr);
        if (!neu) return neu.weiter<std::monostate>();
        if (zeile) *zeile = std::move(*neu);
        return erledigt();
    }
    // The kept row before the write, which drops it, to take the written
    // columns too: its block is taken out, changed in place and put back, so
    // that the wide row is neither copied nor allocated again.
    session::Stammpuffer* puffer = gemerkt(session);
    std::optional<std::any> bekannt;
    Zeile* gemerkteZeile = nullptr;
    if (puffer)
        if ((bekannt = puffer->nimm(session::Stammtabelle::Abrechnung, schluessel(nr))))
            gemerkteZeile = std::any_cast<Zeile>(&*bekannt);
    // The plain UPDATE and a read of the written columns: an UPDATE … RETURNING
    // costs SQLite about twice as much on this wide row.
    if (const Status s = SchreibeAbrechnungsspalten(session, nr, werte); !s) return s;
    QString fehler;
    db::Anweisung a = session.anweisungen().hole(weise.sqlLesen, &fehler);
    if (!a) return Status::fehler(fehler);
    a.binde(0, nr);
    if (!a.naechste()) {
        if (!a.fehler().isEmpty()) return Status::fehler(a.fehler());
        return Status::fehler(QStringLiteral("Die Abrechnung %1 wurde nicht gefunden.").arg(nr));
    }
    // Nothing fails from here on: the row takes the columns in place.
    for (std::size_t i = 0; i < weise.setter.size(); ++i) {
        if (zeile) weise.setter[i](*zeile, a.stmt(), static_cast<int>(i));
        if (gemerkteZeile) weise.setter[i](*gemerkteZeile, a.stmt(), static_cast<int>(i));
    }
    if (gemerkteZeile) puffer->lege(session::Stammtabelle::Abrechnung, schluessel(nr), std::move(*bekannt));
    return erledigt();
}

}  // namespace

Status SchreibeAbrechnungsspalten(const session::Session& session, db::row::datei_abrechnung& zeile,
                                  const Spaltenwerte& werte) {
    return schreibeDurch(session, zeile.Abrechnungs_Nr.value_or(0), &zeile, werte);
}

Status SchreibeGemerkteAbrechnungsspalten(const session::Session& session, qint64 abrechnungsNr,
                                          const Spaltenwerte& werte) {
    if (werte.empty()) return erledigt();
    // Only the kept row takes the columns: no copy of it is written.
    if (session::Stammpuffer* puffer = gemerkt(session))
        if (puffer->finde(session::Stammtabelle::Abrechnung, schluessel(abrechnungsNr)))
            return schreibeDurch(session, abrechnungsNr, nullptr, werte);
    return aktualisiere(session, abrechnungsNr, werte, false);
}

Ergebnis<const db::row::datei_personal_datum*> PersonalInKraft(const session::Session& session, const QDate& datum) {
    if (!session.personal())
        return Ergebnis<const db::row::datei_personal_datum*>::fehler(
            session::KeinStandText(session::Bestand::Personal, datum));
    return Ergebnis<const db::row::datei_personal_datum*>::wert(&*session.personal());
}

}  // namespace social
