#include "tax/ergebnisposition.h"

#include <algorithm>
#include <vector>

#include "core/dates.h"
#include "core/keys.h"
#include "core/ortszeit.h"
#include "db/anweisungen.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"

namespace tax {

using core::Decimal;
using core::RoundingMode;

namespace {

// The positions table's creation stamp: "dd.MM.yyyy hh:mm:ss" and a random number,
// written digit by digit (Qt's formatting of the date and the time was most of
// the cost of writing a position); other years take Qt's way.
QString zeitstempel(const core::Ortszeit& jetzt) {
    const int zufall = core::Schluesselgenerator::programm().ZufallsZahlZwischen(0, 12554);
    const int jahr = jetzt.datum.year();
    if (!jetzt.datum.isValid() || !jetzt.zeit.isValid() || jahr < 1000 || jahr > 9999 || zufall < 0)
        return jetzt.datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
               jetzt.zeit.toString(QStringLiteral("hh:mm:ss")) + QString::number(zufall);
    int stellen = 1;
    for (int rest = zufall; rest >= 10; rest /= 10) ++stellen;
    return core::ZiffernText({{jetzt.datum.day(), 2, '.'},
                              {jetzt.datum.month(), 2, '.'},
                              {jahr, 4, ' '},
                              {jetzt.zeit.hour(), 2, ':'},
                              {jetzt.zeit.minute(), 2, ':'},
                              {jetzt.zeit.second(), 2},
                              {zufall, stellen}});
}

// Quantity 1 and Faktor 100 as the bound texts "1" and "100.00" are stored
// (NUMERIC), the rounded amount as rate and amount (:dN twice; Qt would
// number a second ? of its own).
const social::Positionseinfuegung& positionenEinfuegen() {
    thread_local const social::Positionseinfuegung einfuegen(QStringLiteral("(:a%1, :b%1, :c%1, 1, :d%1, :d%1, 100, :e%1)"));
    return einfuegen;
}

}  // namespace

Decimal GespeicherterBetrag(const Decimal& betrag) { return social::PositionsBetrag(Decimal(100), Decimal(1), betrag); }

Status SchreibeLohnsteuerergebnis(const session::Session& session, qint64 abrechnungsNr,
                                  const std::vector<Ergebnisposition>& positionen,
                                  const std::optional<QString>& grossbuchstaben) {
    // A savepoint nests inside a transaction of the caller, which BEGIN would not.
    db::Savepoint punkt(session.lohn(), QStringLiteral("lohnsteuer_ergebnis"));
    if (!punkt.ok()) return Status::fehler(punkt.error());
    QString fehler;
    // Several rows a statement, in their order; one clock reading a statement.
    constexpr std::size_t kJe = social::Positionseinfuegung::kZeilenJeAnweisung;
    for (std::size_t anfang = 0; anfang < positionen.size(); anfang += kJe) {
        const std::size_t anzahl = std::min(kJe, positionen.size() - anfang);
        db::Anweisung ein = session.anweisungen().hole(positionenEinfuegen().text(anzahl), &fehler);
        if (!ein) return Status::fehler(fehler);
        const core::Ortszeit jetzt = core::Ortszeit::jetzt();
        // The values by placeholder in the order of their first use.
        int platz = 0;
        for (std::size_t i = anfang; i < anfang + anzahl; ++i) {
            const Ergebnisposition& p = positionen[i];
            ein.binde(platz++, abrechnungsNr);
            ein.binde(platz++, QVariant(p.lohnart));
            ein.binde(platz++, QVariant(p.text));
            ein.binde(platz++, db::row::toVariant(std::optional<Decimal>(GespeicherterBetrag(p.betrag))));
            ein.binde(platz++, QVariant(zeitstempel(jetzt)));
        }
        if (!ein.fuehreAus()) return Status::fehler(ein.fehler());
    }
    // After the positions, so that a refused one leaves no letters in the run's kept row.
    // An empty text stays an empty text, not NULL.
    if (grossbuchstaben)
        if (const Status s = social::SchreibeGemerkteAbrechnungsspalten(
                session, abrechnungsNr,
                {{"Grossbuchstaben", grossbuchstaben->isNull() ? QString::fromLatin1("") : *grossbuchstaben}});
            !s)
            return s;
    if (!punkt.release(&fehler)) return Status::fehler(fehler);
    return erledigt();
}

Status SchreibeErgebnispositionen(const session::Session& session, qint64 abrechnungsNr,
                                  const std::vector<Ergebnisposition>& positionen) {
    return SchreibeLohnsteuerergebnis(session, abrechnungsNr, positionen, std::nullopt);
}

}  // namespace tax
