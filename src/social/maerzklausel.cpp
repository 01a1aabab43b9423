#include "social/maerzklausel.h"

#include <QSqlQuery>

#include "db/generated/rows.h"
#include "db/queryfile.h"
#include "session/session.h"
#include "core/fragehilfe.h"

namespace social {

using core::Decimal;

QString MaerzklauselFrage(const QString& Text) {
    return QStringLiteral("Die Einmalzahlung fällt in der ") + Text +
           QStringLiteral(" unter die Märzklausel. \n\nAchten Sie darauf, dass eine Sondermeldung mit Abgabegrund 54 "
                          "mit dem Meldeportal gesendet werden muss. Die Meldung kann unter Personal/Ereignisse erstellt "
                          "werden.\n\nSoll die Märzklausel jetzt angewendet werden ?");
}

bool VorjahrBeschreibbar(const VorjahrAbrechnung& vorjahr) {
    return vorjahr.Abrechnungs_Nr != 0 && !vorjahr.gesperrt && !vorjahr.gemeldet;
}

Ergebnis<bool> PruefeMaerzklausel(SVLauf& lauf, bool& Fragen, const QString& Text, const Decimal& Rest) {
    const Decimal einmal = lauf.ein.summen.Einmalzahlungen;
    const SVTageSummen& vj = lauf.ein.svTageVorjahr;
    if (lauf.monat() > 3) return Ergebnis<bool>::wert(false);
    if (einmal.signum() <= 0) return Ergebnis<bool>::wert(false);
    // The clause needs the payment to exceed what is left of the ceiling.
    if (Rest >= einmal) return Ergebnis<bool>::wert(false);
    if (vj.TageRV <= 0 && vj.TageAV <= 0 && vj.TagePV <= 0 && vj.TageKV <= 0) return Ergebnis<bool>::wert(false);

    // Without the previous year's ceilings the allocation cannot be worked out;
    // going on with other figures would charge the wrong year.
    if (!lauf.vorjahresBBG) {
        if (!lauf.ein.ladeVorjahresBBG)
            return Ergebnis<bool>::fehler(QStringLiteral("Die Beitragsbemessungsgrenzen des Vorjahres konnten nicht "
                                                         "gelesen werden. Die Berechnung wird abgebrochen."));
        const auto bbg = lauf.ein.ladeVorjahresBBG();
        if (!bbg) return bbg.weiter<bool>();
        lauf.vorjahresBBG = *bbg;
    }

    // The month's earlier lines in the previous year's payroll are replaced
    // whatever the answer, so that a No leaves none behind.
    lauf.aus.vorjahrLinienErsetzen = VorjahrBeschreibbar(lauf.ein.vorjahr);
    if (!Fragen) return Ergebnis<bool>::wert(true);
    const core::FragenHilfe hilfe(786543);
    const core::Button antwort =
        lauf.dialogs.ask(core::MessageKind::Confirmation, MaerzklauselFrage(Text),
                         {core::Button::Yes, core::Button::No, core::Button::Help}, core::Button::No);
    lauf.hatGefragt = true;
    if (antwort != core::Button::Yes) return Ergebnis<bool>::wert(false);
    Fragen = false;
    lauf.aus.sondermeldung54 = true;
    return Ergebnis<bool>::wert(true);
}

Ergebnis<bool> LoescheMaerzklauselPositionen(session::Session& session, [[maybe_unused]] int Jahr,
                                             qint64 AbrechnungsNr, const QString& Zeitraum) {
    QSqlQuery q(session.lohn());
    q.prepare(QStringLiteral("SELECT abGesperrt, BNWJahr FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"));
    q.addBindValue(AbrechnungsNr);
    if (!q.exec())
        return Ergebnis<bool>::fehler(QStringLiteral("Die Abrechnung %1 konnte nicht gelesen werden.").arg(AbrechnungsNr));
    if (!q.next()) return Ergebnis<bool>::wert(false);
    VorjahrAbrechnung vj;
    vj.Abrechnungs_Nr = AbrechnungsNr;
    vj.gesperrt = q.value(0).toString() == QLatin1String("gesperrt");
    vj.gemeldet = q.value(1).toLongLong() > 0;
    if (!VorjahrBeschreibbar(vj))
        return Ergebnis<bool>::fehler(QStringLiteral("Die Abrechnung %1 ist gesperrt oder bereits gemeldet und wird "
                                                     "nicht geändert.")
                                          .arg(AbrechnungsNr));
    db::AbfrageFehler fehler;
    const auto ergebnis = session.abfragen().fuehreAus(QStringLiteral("SQL_DELETE_MRZ_Positionen.TXT"),
                                                       {{QStringLiteral("ParameterAbrechnungsNr"), AbrechnungsNr},
                                                        {QStringLiteral("ParameterZeitraum"), Zeitraum}},
                                                       &fehler);
    if (!ergebnis) return Ergebnis<bool>::fehler(QStringLiteral("Abfrage ") + fehler.text());
    return Ergebnis<bool>::wert(true);
}

}  // namespace social
