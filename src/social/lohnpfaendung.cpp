#include "social/lohnpfaendung.h"

#include <vector>

#include "db/anweisungen.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"
#include "social/pfaendung.h"

namespace social {

namespace {

using core::Decimal;

Status schreibe(session::Session& session, qint64 nr, const QString& alteBuchstaben, const QString& buchstaben,
                const PfaendungsErgebnis& r) {
    db::Savepoint sicherung(session.lohn(), QStringLiteral("lohnpfaendung"));
    if (!sicherung.ok()) return Status::fehler(sicherung.error());
    if (buchstaben != alteBuchstaben)
        if (const Status s = SchreibeAbrechnungsspalten(session, nr, {{"Grossbuchstaben", buchstaben}}); !s) return s;
    std::vector<Ergebnisposten> zeilen{{92600, QStringLiteral("Netto"), Decimal(1), r.netto}};
    if (r.pfaendung.signum() > 0) zeilen.push_back({92609, r.pfaendungText, Decimal(1), r.pfaendung});
    zeilen.push_back({99500, QStringLiteral("Auszahlung"), Decimal(1), r.auszahlung});
    if (const Status s = FuegeErgebnispositionenEin(session, nr, zeilen); !s) return s;
    QString fehler;
    if (!sicherung.release(&fehler)) return Status::fehler(fehler);
    return erledigt();
}

}  // namespace

Ergebnis<std::vector<Pfaendungsposition>> LadePfaendungspositionen(const session::Session& session,
                                                                   qint64 abrechnungsNr) {
    using E = Ergebnis<std::vector<Pfaendungsposition>>;
    // Of some forty positions a payroll holds, most lie in 89000 to 92999 and
    // belong to no group. The ranges around those that do, one index range
    // each, disjoint and rising, so that their rows come in the order of one
    // read of all. A bound lies a whole number off the wage types it keeps: a
    // value stored as REAL reads as the integer next to it. Texts and blobs sort
    // after every number, into the last range; NULL reads as 0, which counts
    // for nothing.
    static const QString kBereiche[] = {
        QStringLiteral("Lohnart_Nr < 89001"),
        QStringLiteral("Lohnart_Nr > 89999 AND Lohnart_Nr < 90001"),
        QStringLiteral("Lohnart_Nr > 90099 AND Lohnart_Nr < 90402"),
        QStringLiteral("Lohnart_Nr > 91999 AND Lohnart_Nr < 92017"),
        QStringLiteral("Lohnart_Nr > 92060 AND Lohnart_Nr < 92063"),
        QStringLiteral("Lohnart_Nr > 92399 AND Lohnart_Nr < 92401"),
        QStringLiteral("Lohnart_Nr > 92998"),
    };
    static const std::vector<QString> kTexte = [] {
        std::vector<QString> t;
        for (const QString& b : kBereiche)
            t.push_back(QStringLiteral("SELECT Lohnart_Nr, BetragEUR FROM datei_position WHERE Abrechnungs_Nr = ? AND ") +
                        b + QStringLiteral(" ORDER BY Lohnart_Nr, rowid"));
        return t;
    }();
    std::vector<Pfaendungsposition> zeilen;
    for (const QString& text : kTexte) {
        QString fehler;
        db::Anweisung a = session.anweisungen().hole(text, &fehler);
        if (!a) return E::fehler(fehler);
        a.binde(0, abrechnungsNr);
        // Read as LadeLohnartBetraege reads the two columns.
        while (a.naechste())
            zeilen.push_back({static_cast<int>(db::row::readInteger(a.stmt(), 0).value_or(0)),
                              db::row::readDecimal(a.stmt(), 1, 2).value_or(Decimal(0))});
        if (!a.fehler().isEmpty()) return E::fehler(a.fehler());
    }
    return E::wert(std::move(zeilen));
}

Status BerechneLohnpfaendung(session::Session& session, db::row::datei_abrechnung& abrechnung,
                             Decimal& PfaendungsNetto, Decimal& Pfaendungsbetrag, int Durchgang) {
    const qint64 nr = abrechnung.Abrechnungs_Nr.value_or(0);
    const auto positionen = LadePfaendungspositionen(session, nr);
    if (!positionen) return positionen.weiter<std::monostate>();
    const std::vector<Pfaendungsposition>& liste = *positionen;

    const int jahr = static_cast<int>(abrechnung.Abrechnungs_Jahr.value_or(0));
    const QString alteBuchstaben = abrechnung.Grossbuchstaben.value_or(QString());
    const QString buchstaben = ErgaenzeGrossbuchstaben(alteBuchstaben, Bescheinigungsbuchstaben(liste, jahr));

    PfaendungsEingaben e;
    e.summen = SummierePfaendungspositionen(liste);
    e.einstellung = LiesPfaendung(abrechnung.Pfaendung.value_or(QString()));
    e.monat = Monat{jahr, static_cast<int>(abrechnung.Abrechnungs_Monat.value_or(0))};
    e.durchgang = Durchgang;
    e.pfaendungsNetto = PfaendungsNetto;
    e.pfaendungsbetrag = Pfaendungsbetrag;
    const auto r = BerechnePfaendungsschritt(e);
    if (!r) {
        session.dialogs().information(r.fehler());
        return r.weiter<std::monostate>();
    }
    for (const QString& zeile : r->letzteAktionen) session.log().add(zeile);

    if (const Status s = schreibe(session, nr, alteBuchstaben, buchstaben, *r); !s) return s;
    abrechnung.Grossbuchstaben = buchstaben;
    PfaendungsNetto = r->pfaendungsNetto;
    Pfaendungsbetrag = r->pfaendungsbetrag;
    return erledigt();
}

}  // namespace social
