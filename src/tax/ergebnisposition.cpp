#include "tax/ergebnisposition.h"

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
QString zeitstempel() {
    const core::Ortszeit jetzt = core::Ortszeit::jetzt();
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

}  // namespace

Decimal GespeicherterBetrag(const Decimal& betrag) { return social::PositionsBetrag(Decimal(100), Decimal(1), betrag); }

Status SchreibeLohnsteuerergebnis(const session::Session& session, qint64 abrechnungsNr,
                                  const std::vector<Ergebnisposition>& positionen,
                                  const std::optional<QString>& grossbuchstaben) {
    // A savepoint nests inside a transaction of the caller, which BEGIN would not.
    db::Savepoint punkt(session.lohn(), QStringLiteral("lohnsteuer_ergebnis"));
    if (!punkt.ok()) return Status::fehler(punkt.error());
    QString fehler;
    // The same texts for every position: written once.
    static const QVariant kMenge = db::row::toVariant(std::optional<Decimal>(Decimal(1)));
    static const QVariant kFaktor = db::row::toVariant(std::optional<Decimal>(Decimal::ofUnscaled(10000, 2)));
    for (const Ergebnisposition& p : positionen) {
        const QVariant betrag = db::row::toVariant(std::optional<Decimal>(GespeicherterBetrag(p.betrag)));
        if (!db::FuehreAus(session.anweisungen(),
                           QStringLiteral("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, Lohnart_Bezeichnung, "
                                          "Stunden_Tage_Stueck, LohnsatzEUR, BetragEUR, Faktor, Zeit) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {abrechnungsNr, p.lohnart, p.text, kMenge, betrag, betrag, kFaktor, zeitstempel()},
                           &fehler))
            return Status::fehler(fehler);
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
