#include "social/lohnpfaendung.h"

#include <vector>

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

Status BerechneLohnpfaendung(session::Session& session, db::row::datei_abrechnung& abrechnung,
                             Decimal& PfaendungsNetto, Decimal& Pfaendungsbetrag, int Durchgang) {
    const qint64 nr = abrechnung.Abrechnungs_Nr.value_or(0);
    const auto positionen = LadeLohnartBetraege(session, nr);
    if (!positionen) return positionen.weiter<std::monostate>();
    std::vector<Pfaendungsposition> liste;
    liste.reserve(positionen->size());
    for (const auto& p : *positionen) liste.push_back({p.Lohnart_Nr, p.BetragEUR});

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
