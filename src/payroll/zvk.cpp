#include "payroll/zvk.h"

#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "payroll/lohnartexperte_position.h"
#include "payroll/positionen.h"
#include "session/session.h"
#include "social/abrechnungsdaten.h"

namespace payroll {

namespace {

using core::Decimal;

social::Status fehler(session::Session& s, const QString& grund) {
    s.dialogs().error(ZvkFehlerText());
    return social::Status::fehler(grund.isEmpty() ? ZvkFehlerText() : grund);
}

}  // namespace

QString ZvkFrageText() {
    return QStringLiteral("Soll jetzt wirklich die ZVK Berechnung für den öffentlichen Dienst erfolgen und die "
                          "entsprechenden Lohnarten eingefügt werden?");
}
QString ZvkFehlerText() { return QStringLiteral("ZVK konnte nicht berechnet werden"); }
QString ZvkOhneAnteileText() {
    return QStringLiteral("ZVK konnte nicht berechnet werden: Im Firmenstamm sind keine ZVK-Anteile eingetragen "
                          "(ZVK-Anteil Arbeitnehmer, ZVK-Anteil Arbeitgeber und Sanierungsgeld sind leer oder 0). "
                          "Es wurden keine Positionen eingefügt. Die Anteile stehen im Firmenstamm unter MandantIn, SV, "
                          "Zusatzversorgung öffentlicher Dienst (ZVK).");
}

social::Status ZvkBerechnung(session::Session& s, qint64 abrechnungsNr, const Berechnungsoptionen& optionen) {
    const auto nichts = social::Status::fehler(QString());
    if (s.laufzeit.NurLesezugriff) return nichts;
    if (IstGesperrt(s, abrechnungsNr)) {
        s.log().add(ExperteGesperrtText());
        return social::Status::fehler(ExperteGesperrtText());
    }
    auto a = social::LadeAbrechnung(s, abrechnungsNr);
    if (!a) return fehler(s, a.fehler());
    if (s.mandantenNr() != a->Mandanten_Nr.value_or(0)) s.setzeMandant(a->Mandanten_Nr.value_or(0));
    if (s.personalNr() != a->Personal_Nr.value_or(0)) s.setzePersonal(a->Personal_Nr.value_or(0));
    // The company's percentages and the ZVK number as in force at the period end.
    if (!s.GeheZuMandantPersonal(QDateTime(a->Abrechnungs_Zeitraum_Bis.value_or(QDate()), QTime(0, 0))))
        return fehler(s, QString());
    if (s.personal()->zvknr.value_or(QString()).trimmed().isEmpty()) return nichts;
    {
        // Without a share of the company the run would only write zeros.
        const auto& m = *s.mandant();
        bool anteil = false;
        for (const auto& satz : {m.zvkan, m.zvkag, m.sanierungsgeld}) anteil = anteil || (satz && !satz->isZero());
        if (!anteil) {
            s.dialogs().information(ZvkOhneAnteileText());
            return social::Status::fehler(ZvkOhneAnteileText());
        }
    }
    if (!s.dialogs().confirm(ZvkFrageText())) return nichts;

    db::AbfrageFehler af;
    auto q = s.abfragen().fuehreAus(QStringLiteral("SQL_Datei_BruttolohnMonat.TXT"),
                                    {{QStringLiteral("ParameterJahr"), a->Abrechnungs_Jahr.value_or(0)},
                                     {QStringLiteral("ParameterVonMonat"), a->Abrechnungs_Monat.value_or(0)},
                                     {QStringLiteral("ParameterMandantenNummer"), a->Mandanten_Nr.value_or(0)},
                                     {QStringLiteral("ParameterPersonalNummer"), a->Personal_Nr.value_or(0)}},
                                    &af);
    if (!q) return fehler(s, af.text());
    if (!q->next()) return nichts;
    const Decimal brutto = db::row::readDecimal(q->value(QStringLiteral("SummeBetrag")), 4).value_or(Decimal(0));
    q->finish();

    const auto& m = *s.mandant();
    struct Anteil {
        int lohnart;
        const char* text;
        std::optional<Decimal> satz;
    };
    const Anteil anteile[] = {{10001, "ZVK-AN Ant.", m.zvkan}, {40020, "ZVK-AG Ant.", m.zvkag},
                              {40024, "Sanierungsgeld", m.sanierungsgeld}};
    db::Transaction tx(s.lohn());
    QString f;
    if (!tx.begin(&f)) return fehler(s, f);
    Decimal summe(0);
    for (const auto& t : anteile) {
        auto p = Position(t.lohnart, QString::fromUtf8(t.text), Decimal(1), t.satz.value_or(Decimal(0)), brutto);
        WendePostregelAn(p);
        summe = summe + p.BetragEUR.value_or(Decimal(0));
        if (auto ein = FuegePositionEin(s, *a, p); !ein) return fehler(s, ein.fehler());
    }
    if (auto ein = FuegePositionEin(s, *a, Position(99401, QStringLiteral("ZVK Gesamtant."), Decimal(1), {}, summe)); !ein)
        return fehler(s, ein.fehler());
    if (!tx.commit(&f)) return fehler(s, f);
    return BerechneAbrechnung(s, abrechnungsNr, optionen);
}

}  // namespace payroll
