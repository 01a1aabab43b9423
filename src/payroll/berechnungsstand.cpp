#include "payroll/berechnungsstand.h"

#include <QStringList>
#include <optional>

#include "core/actionlog.h"
#include "db/anweisungen.h"
#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "payroll/berechnung.h"
#include "payroll/ohnerueckfrage.h"
#include "payroll/positionen.h"
#include "session/session.h"

namespace payroll {

namespace {

// "Lohnart=Betrag" of the result positions, in a fixed order. Read through the
// kept statement: a print run asks this twice a payslip.
std::optional<QStringList> ergebnisse(const session::Session& s, qint64 nr) {
    db::Anweisung q = s.anweisungen().hole(
        QStringLiteral("SELECT Lohnart_Nr, BetragEUR FROM datei_position WHERE Abrechnungs_Nr = ? AND "
                       "((Lohnart_Nr BETWEEN 89000 AND 92999) OR Lohnart_Nr = 99500) ORDER BY Lohnart_Nr, BetragEUR"));
    if (!q) return std::nullopt;
    q.binde(0, nr);
    QStringList l;
    while (q.naechste())
        l << db::Spaltenwert(q.stmt(), 0).toString() + QLatin1Char('=') +
                 QString::fromStdString(db::row::readDecimal(q.stmt(), 1, 2).value_or(core::Decimal(0)).toString());
    if (!q.fehler().isEmpty()) return std::nullopt;
    return l;
}

}  // namespace

Berechnungsstand PruefeBerechnungsstand(session::Session& s, qint64 nr) {
    if (nr == 0 || s.laufzeit.NurLesezugriff || IstUnveraenderlich(s, nr)) return Berechnungsstand::Unbekannt;
    const auto vorher = ergebnisse(s, nr);
    if (!vorher) return Berechnungsstand::Unbekannt;
    // Never calculated: the payslip shows the positions without any figure of
    // its own, as it always has.
    if (vorher->isEmpty()) return Berechnungsstand::Unbekannt;
    const qint64 mandant = s.mandantenNr(), personal = s.personalNr();
    std::optional<QStringList> nachher;
    bool berechnet = false;
    {
        db::Savepoint probe(s.lohn(), QStringLiteral("berechnungsstand"));
        if (!probe.ok()) return Berechnungsstand::Unbekannt;
        core::MemoryActionLog still;
        OhneRueckfrage ohneFragen(still, QString());
        core::ActionLog* log = s.umgeleitetesLog();
        s.leiteLogUm(&still);
        {
            DialogUmleitung umleitung(s, ohneFragen);
            Berechnungsoptionen o;
            o.Mindestlohnwarnung = false;
            berechnet = BerechneAbrechnung(s, nr, o).ok();
        }
        s.leiteLogUm(log);
        if (berechnet) nachher = ergebnisse(s, nr);
        probe.rollback();
    }
    // The trial changed rows the Session holds (the leave balance); read afresh.
    s.setzeMandant(0);
    s.setzeMandant(mandant);
    s.setzePersonal(personal);
    if (!nachher) return Berechnungsstand::Unbekannt;
    return *nachher == *vorher ? Berechnungsstand::Aktuell : Berechnungsstand::Veraltet;
}

QString VeralteteAbrechnungFrage(qint64 nr) {
    return QStringLiteral("Die Abrechnung %1 wurde nach ihrer letzten Berechnung geändert: Die Verdienstabrechnung würde "
                          "nicht zu ihren Positionen passen.\n\rSoll die Abrechnung jetzt berechnet und danach gedruckt "
                          "werden?")
        .arg(nr);
}

QString VeralteteAbrechnungNichtGedrucktText(qint64 nr) {
    return QStringLiteral("Die Verdienstabrechnung zur Abrechnung %1 wurde nicht gedruckt, weil die Abrechnung nicht "
                          "zu ihren Positionen passt.")
        .arg(nr);
}

}  // namespace payroll
