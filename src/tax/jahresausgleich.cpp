#include "tax/jahresausgleich.h"

#include <QSqlQuery>

#include "db/queryfile.h"
#include "core/text.h"
#include "db/rowvalue.h"
#include "session/session.h"
#include "tax/jahresausgleichausschluss.h"
#include "tax/kirchensteuer.h"

namespace tax {

using core::Decimal;
using core::RoundingMode;

namespace {

Decimal euro(const Decimal& cent) { return cent.divide(Decimal(100), 2, RoundingMode::Unnecessary); }
Decimal ganzeCent(const Decimal& cent) { return cent.setScale(0, RoundingMode::Down); }

}  // namespace

Ergebnis<Jahresausgleich> BerechneJahresausgleich(const Lohnsteuerdaten& d, const Jahresausgleichswerte& w,
                                                  core::Dialogs& dialogs) {
    using E = Ergebnis<Jahresausgleich>;
    const db::row::datei_abrechnung& a = d.abrechnung;
    const int jahr = static_cast<int>(a.Abrechnungs_Jahr.value_or(0));
    const int monat = static_cast<int>(a.Abrechnungs_Monat.value_or(0));
    const Ergebnis<Ablauf> ablauf = WaehleProgrammablauf(jahr, monat);
    if (!ablauf)
        return E::fehler(ablauf.fehler() + QStringLiteral(" Der Lohnsteuerjahresausgleich wird nicht gemacht."));
    const bool schweiz = d.personalOhneDatum.schweiz.value_or(false);
    const Ergebnis<int> stkl = Steuerklasse(a.Lohnsteuerklasse, schweiz);
    if (!stkl) return stkl.weiter<Jahresausgleich>();
    const Ergebnis<Altersentlastung> alter = AltersentlastungDerAbrechnung(a, d.personal);
    if (!alter) return alter.weiter<Jahresausgleich>();

    const int konfession = Konfessionscode(a.Kirche_Arbeitnehmer);
    const int konfessionEhegatte = Konfessionscode(a.Kirchen_Ehegatte);
    const PrivateVersicherung privat = PrivateVersicherungAus(a.pkv.value_or(QString()), w.zuschussPKV);

    Jahresausgleich out;
    out.ablauf = *ablauf;
    Ablaufeingaben& e = out.eingaben;
    SetzeStammeingaben(e, a, d.personal, *alter, privat, schweiz);
    e.R = konfession != 0 ? 1 : 0;
    e.LZZ = 1;
    e.ZKF = Kinderfreibetraege(a.Kinderfreibetrag, dialogs);
    e.RE4 = w.jahresSteuerbrutto.multiply(Decimal(100));
    e.LZZFREIB = Cent(a.Freibetrag_JahrEur);
    e.LZZHINZU = Cent(a.hinzurE_jahr);
    e.STKL = *stkl;
    // The yearly pensions: the December payroll's monthly amount for the months of the
    // year in which they were paid (ZMVB, else all twelve).
    const int zmvb = static_cast<int>(a.zmvb.value_or(0));
    e.VBEZ = Cent(a.VersorgungsbezuegeEur).multiply(Decimal(zmvb >= 1 && zmvb <= 12 ? zmvb : 12));
    e.JRE4ENT = w.entschaedigungBisher.multiply(Decimal(100));

    const Ergebnis<Ablaufergebnisse> r = RufeProgrammablauf(*ablauf, e, dialogs);
    if (!r) return r.weiter<Jahresausgleich>();
    out.jahresLohnsteuer = ganzeCent(r->LSTLZZ);
    out.jahresSoli = ganzeCent(r->SOLZLZZ);
    if (r->VKVLZZ) out.jahresVorsorgepauschale = ganzeCent(*r->VKVLZZ);

    Kirchensteueranteile anteile;
    const QString land = d.mandant.Bundesland.value_or(QString());
    if (konfession != 0) {
        const std::optional<Kirchensteuerregeln> regeln =
            KirchensteuerregelnFuer(d.mandant.Bundesland.value_or(QString()), jahr);
        const Decimal satz = a.KiSt ? *a.KiSt : (regeln ? regeln->satz : Decimal(0));
        const Decimal mindestJahr =
            a.Mindest_KiSt_JahrEur ? *a.Mindest_KiSt_JahrEur : (regeln ? regeln->mindestJahr : Decimal(0));
        Mindestfall fall;
        fall.kirchensteuer = KirchensteuerAusBasis(ganzeCent(r->BK), satz);
        fall.mindest = MindestkirchensteuerImZeitraum(mindestJahr, 1);
        fall.lohnsteuer = out.jahresLohnsteuer;
        fall.steuerklasse = *stkl;
        fall.konfession = konfession;
        out.kirchensteuer = WendeMindestkirchensteuerAn(fall, regeln);
        anteile = TeileKirchensteuer(out.kirchensteuer, konfession, konfessionEhegatte, land);
    } else {
        anteile.geteilt = IstEhegattenteilung(konfession, konfessionEhegatte, land);
    }

    // December's tax: the year's less what was paid, never above the month's own.
    // That is December taxed as a month and then refunded what the year withheld
    // too much (§ 42b Abs. 1 Satz 1 EStG), so the adjustment never charges more.
    const auto hoechstens = [&](Decimal differenz, const Decimal Jahresausgleichswerte::Monat::*monat) {
        if (w.dezember && differenz.compareTo((*w.dezember).*monat) > 0) return (*w.dezember).*monat;
        return differenz;
    };
    using M = Jahresausgleichswerte::Monat;
    std::vector<Ergebnisposition>& p = out.positionen;
    p.push_back({90100, QStringLiteral("LSt nach Jahresaugleich"),
                 hoechstens(euro(out.jahresLohnsteuer) - w.lohnsteuerGezahlt, &M::lohnsteuer)});
    p.push_back({90102, QStringLiteral("SolZ nach Jahresaugleich"),
                 hoechstens(euro(out.jahresSoli) - w.soliGezahlt, &M::soli)});
    if (out.jahresVorsorgepauschale) {
        const Decimal differenz = euro(*out.jahresVorsorgepauschale) - w.vorsorgepauschaleBisher;
        if (differenz.signum() > 0)
            p.push_back({90050, QStringLiteral("Vorsorgep. nach J.ausgleich LB Zeile 28"), differenz});
    }
    // Each church's share on its own: they are the taxes of two creditors.
    const Decimal an = hoechstens(euro(anteile.arbeitnehmer) - w.kirchensteuerANGezahlt, &M::kirchensteuerAN);
    const Decimal ehe =
        hoechstens(euro(anteile.ehegatte) - w.kirchensteuerEhegatteGezahlt, &M::kirchensteuerEhegatte);
    if (anteile.geteilt) {
        if (IstKonfession(konfession))
            p.push_back({LohnartKirchensteuer(konfession),
                         QStringLiteral("KiSt AN ") + Konfessionskuerzel(konfession) +
                             QStringLiteral(" n. Jahresausgleich"),
                         an});
        if (IstKonfession(konfessionEhegatte))
            p.push_back({LohnartKirchensteuerEhegatte(konfessionEhegatte),
                         QStringLiteral("KiSt Ehegatte ") + Konfessionskuerzel(konfessionEhegatte) +
                             QStringLiteral(" n. Jahresausgleich"),
                         ehe});
    } else if (IstKonfession(konfession)) {
        p.push_back({LohnartKirchensteuer(konfession),
                     QStringLiteral("KiSt ") + Konfessionskuerzel(konfession) + QStringLiteral(" n. Jahresausgleich"),
                     an});
    }
    return E::wert(std::move(out));
}

QString JahresausgleichFrage(int jahr) {
    // "Hilfe" opens the page on the adjustment and its exclusions (context 332211).
    return QStringLiteral("Soll jetzt für 12/%1 ein Lohnsteuerjahresausgleich gemacht werden?\n"
                          "Beachten Sie aber die gesetzlichen Ausschlussfälle.\n\n"
                          "Im Zweifel bitte auf Hilfe klicken.")
        .arg(jahr);
}

QString JahresausgleichVerbotenText(int jahr, const QString& gruende) {
    return QStringLiteral("Für 12/%1 darf kein Lohnsteuerjahresausgleich gemacht werden (§ 42b Abs. 1 EStG), weil:\n\n")
               .arg(jahr) +
           gruende + QStringLiteral("\n\nDer Dezember wird ohne Jahresausgleich abgerechnet.");
}

Status LohnsteuerJahresausgleich(session::Session& session, const db::row::datei_abrechnung& Abrechnung,
                                 const db::row::mandant_datum& Mandant, const db::row::datei_personal_datum& Personal,
                                 const Jahresausgleichswerte& werte, core::Decimal& /*ArbeitgeberSteuern*/,
                                 const db::row::datei_personal& PersonalOhneDatum) {
    const Lohnsteuerdaten daten{Abrechnung, Mandant, Personal, PersonalOhneDatum};
    const Ergebnis<Jahresausgleich> r = BerechneJahresausgleich(daten, werte, session.dialogs());
    if (!r) {
        session.dialogs().warning(r.fehler());
        return r.weiter<std::monostate>();
    }
    const Status geschrieben = SchreibeErgebnispositionen(session, Abrechnung.Abrechnungs_Nr.value_or(0), r->positionen);
    if (!geschrieben) {
        const QString text = DatenbankFehlerText(geschrieben.fehler());
        session.dialogs().message(core::MessageKind::Information, text);
        return Status::fehler(text);
    }
    return erledigt();
}

Ergebnis<bool> PruefeJahresausgleich(const session::Session& session, const db::row::datei_abrechnung& a,
                                     QString& gruende, bool* verbotenAus) {
    struct Pruefung {
        const char* datei;
        const char* grund;
        bool zusatzbeitrag;
    };
    // A class other than I is no exclusion on its own (§ 42b Abs. 1 Satz 3 Nr. 2 and 3
    // EStG): class V or VI and a class for part of the year are among the cases of
    // JahresausgleichAusschluesse; II, III or IV for the whole year are allowed.
    static constexpr Pruefung kPruefungen[] = {
        {"SQL_JAG_Zusatzbeitrag.txt", "Zusatzbeitrag hat sich geändert", true},
        {"SQL_JAG_Steuerfreibetrag.txt", "Steuerfreibetrag wurde abgerechnet", false},
        {"SQL_JAG_Hinzurechnungsbetrag.txt", "Hinzurechnungsbetrag wurde abgerechnet", false},
        {"SQL_JAG_Faktor.txt", "Faktor wurde verwendet", false},
    };
    auto nichtGeprueft = [&](const QString& grund) {
        const QString text = grund + QStringLiteral("\nDie Ausschlussfälle des Lohnsteuerjahresausgleichs konnten "
                                                    "nicht geprüft werden; der Jahresausgleich wird nicht gemacht.");
        session.dialogs().information(text);
        return Ergebnis<bool>::fehler(text);
    };
    gruende.clear();
    // The cases of § 42b Abs. 1 Satz 3 EStG (Nr. 3a, 3b and 5), in which the law forbids it.
    QStringList liste;
    for (const Pruefung& p : kPruefungen) {
        db::AbfrageParameterListe parameter = {
            {QStringLiteral("ParameterPersonalnummer"), QVariant::fromValue(a.Personal_Nr.value_or(0))},
            {QStringLiteral("ParameterMandantennummer"), QVariant::fromValue(a.Mandanten_Nr.value_or(0))},
            {QStringLiteral("ParameterJahr"), QVariant::fromValue(a.Abrechnungs_Jahr.value_or(0))},
        };
        if (p.zusatzbeitrag)
            parameter.push_back({QStringLiteral("ParameterZusatzbeitrag"), db::row::toVariant(a.Beitragssatz_Zusatz)});
        db::AbfrageFehler fehler;
        std::optional<QSqlQuery> q = session.abfragen().fuehreAus(QString::fromLatin1(p.datei), parameter, &fehler);
        if (!q) return nichtGeprueft(fehler.text());
        if (q->next()) liste << QString::fromUtf8(p.grund);
    }
    const Ergebnis<QStringList> weitere = JahresausgleichAusschluesse(session, a);
    if (!weitere) return nichtGeprueft(weitere.fehler());
    liste << *weitere;
    gruende = liste.join(QLatin1Char('\n'));
    const bool verboten = !liste.isEmpty();
    if (verbotenAus) *verbotenAus = verboten;
    return Ergebnis<bool>::wert(!verboten);
}

}  // namespace tax
