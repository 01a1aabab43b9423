#include "tax/pauschsteuer.h"

#include "session/session.h"
#include "tax/arbeitskammer.h"
#include "tax/kirchensteuer.h"
#include "tax/lohnsteuerlaufend.h"

namespace tax {

using core::Decimal;
using core::RoundingMode;

namespace {

Decimal prozent(const Decimal& basis, int satz) { return basis.multiply(Decimal(satz)).divide(Decimal(100)); }

}  // namespace

Ergebnis<std::vector<Pauschposition>> PauschsteuerPositionen(const Abrechnungssummen& S,
                                                             const db::row::datei_abrechnung& a,
                                                             const db::row::mandant_datum& m,
                                                             const Decimal& pauschbruttoAGJahr) {
    using E = Ergebnis<std::vector<Pauschposition>>;
    const QString art = a.ArbeiterAngestellter.value_or(QString()).trimmed();
    Decimal rest(0);
    if (IstBeitragsgruppe6500(a) && art == QLatin1String("Aushilfe"))
        rest = (a.Freibetrag_JahrEur.value_or(Decimal(0)) - pauschbruttoAGJahr).max(Decimal(0));

    const Decimal minijobAG = prozent(S.PauschbruttoAG2, 2);
    const Decimal minijobAN = prozent(S.PauschbruttoAN2, 2);
    const Decimal lan = prozent(S.PauschbruttoAN5, 5) + prozent(S.PauschbruttoAN15, 15) +
                        prozent(S.PauschbruttoAN20, 20) + prozent(S.PauschbruttoAN25, 25);
    const Decimal ag20 = S.PauschbruttoAG20 - rest;
    const Decimal lag = prozent(S.PauschbruttoAG5, 5) + prozent(S.PauschbruttoAG15, 15) +
                        (ag20.signum() > 0 ? prozent(ag20, 20) : Decimal(0)) + prozent(S.PauschbruttoAG25, 25);
    const Decimal l30 = prozent(S.PauschbruttoAG30, 30);
    const Decimal solz = Decimal::of("5.5");

    std::vector<Pauschposition> p;
    auto zeile = [&p](int lohnart, const char* text, const Decimal& betrag, bool arbeitgeber) {
        if (betrag.signum() > 0) p.push_back({{lohnart, QString::fromUtf8(text), betrag}, arbeitgeber});
    };
    zeile(90200, "Pauschale Lohnsteuer Arbeitnehmer", lan, false);
    zeile(90300, "Pauschale Lohnsteuer Arbeitgeber", lag, true);
    zeile(90330, "Pauschale Lohnsteuer Arbeitgeber", l30, true);
    zeile(90301, "Pauschsteuer AG Minijob", minijobAG, true);
    zeile(90308, "Pauschsteuer AN Minijob", minijobAN, false);
    zeile(90202, "Pauschale SolZ Arbeitnehmer", lan.multiply(solz).divide(Decimal(100)), false);
    zeile(90302, "Pauschale SolZ Arbeitgeber", (lag + l30).multiply(solz).divide(Decimal(100)), true);

    const bool immer = a.Pauschale_KiSt_immer.value_or(false);
    const int konfession = Konfessionscode(a.Kirche_Arbeitnehmer);
    const Decimal satz = a.PauschalerKiStSatz.value_or(Decimal(0));
    const Decimal basisAG = lag + l30;
    if (immer || konfession != 0) {
        auto kirche = [&](const Decimal& basis) { return basis.multiply(satz).divide(Decimal(100)); };
        if (immer) {
            zeile(90207, "Pauschale KiSt Arbeitnehmer", kirche(lan), false);
            zeile(90307, "Pauschale KiSt Arbeitgeber", kirche(basisAG), true);
        } else if (konfession == 1) {
            zeile(90204, "Pauschale KiSt ev AN", kirche(lan), false);
            zeile(90304, "Pauschale KiSt ev AG", kirche(basisAG), true);
        } else if (konfession == 2) {
            zeile(90206, "Pauschale KiSt rk AN", kirche(lan), false);
            zeile(90306, "Pauschale KiSt rk AG", kirche(basisAG), true);
        } else if (lan.signum() > 0 || basisAG.signum() > 0) {
            return E::fehler(QStringLiteral("Für die Konfession „%1“ gibt es keine Lohnart der pauschalen "
                                            "Kirchensteuer. Die pauschale Kirchensteuer wird nicht berechnet.")
                                 .arg(IstKonfession(konfession) ? Konfessionskuerzel(konfession)
                                                                : QString::number(konfession)));
        }
    }

    if (m.Bundesland.value_or(QString()) == QLatin1String("Bremen")) {
        const Decimal basis = S.PauschbruttoAN5 + S.PauschbruttoAN15 + S.PauschbruttoAN20 + S.PauschbruttoAN25;
        if (basis.signum() > 0) {
            const Decimal abgabe = Arbeitskammerbeitrag(basis, ArbeitskammerSatzDerAbrechnung(a, m));
            switch (BeschaeftigungAus(art)) {
                case Beschaeftigung::Angestellter: zeile(90400, "Pauschale Arbeitskammer AN", abgabe, true); break;
                case Beschaeftigung::Arbeiter: zeile(90401, "Pauschale Arbeitskammer AN", abgabe, true); break;
                case Beschaeftigung::Andere: break;
            }
        }
    }
    return E::wert(std::move(p));
}

Status BerechnePauschsteuer(session::Session& session, const Abrechnungssummen& Summen,
                            const db::row::datei_abrechnung& Abrechnung, core::Decimal& ArbeitgeberSteuern,
                            const db::row::mandant_datum& Mandant, const core::Decimal& pauschbruttoAGJahr) {
    const Ergebnis<std::vector<Pauschposition>> r =
        PauschsteuerPositionen(Summen, Abrechnung, Mandant, pauschbruttoAGJahr);
    auto scheitern = [&](const QString& grund) {
        session.dialogs().information(QString::fromUtf8(kPauschsteuerFehlerText) + QStringLiteral(": ") + grund);
        return Status::fehler(grund);
    };
    if (!r) return scheitern(r.fehler());
    std::vector<Ergebnisposition> positionen;
    Decimal arbeitgeber(0);
    for (const Pauschposition& p : *r) {
        positionen.push_back(p.position);
        if (p.arbeitgeber) arbeitgeber += GespeicherterBetrag(p.position.betrag);
    }
    if (positionen.empty()) return erledigt();
    const Status s = SchreibeErgebnispositionen(session, Abrechnung.Abrechnungs_Nr.value_or(0), positionen);
    if (!s) return scheitern(s.fehler());
    ArbeitgeberSteuern = (ArbeitgeberSteuern + arbeitgeber).setScale(4, RoundingMode::HalfEven);
    return erledigt();
}

}  // namespace tax
