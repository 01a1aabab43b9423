#include "payroll/rechner/kugnetto.h"

#include <QSqlQuery>

#include "session/session.h"
#include "tax/programmablauf.h"

namespace payroll::rechner {

using core::Decimal;
using core::RoundingMode;

namespace {

Decimal eur(const char* text) { return Decimal::of(text); }

// Monthly pension and unemployment ceilings (SV-Rechengrößenverordnung of each
// year) and the average additional health rate published by the ministry of
// health (BMG notice in the Bundesanzeiger) for the year.
// 2017: 6,350 / 5,700 (SVRechGrV 2017; Deutsche Rentenversicherung, "Rechengrößen
//       der Sozialversicherung für 2017", 09.12.2016; BKK Pfalz, Rechengrößen 2017/2018);
// 2018: 6,500 / 5,800 (SVRechGrV 2018; BMAS Rentenlexikon "Beitragsbemessungsgrenze";
//       BKK Pfalz, Rechengrößen 2017/2018);
// 2019: 6,700 / 6,150 (SVRechGrV 2019 § 3, BGBl. I 2018 S. 2024; IWW, Rechengrößen 2019).
// Additional rate 2017 1.1, 2018 1.0, 2019 0.9: the ministry of finance's test
// tables of the wage-tax flows of those years and TK-Lex "Zusatzbeitrag".
const KugJahr kJahre[] = {
    {2017, eur("6350.00"), eur("5700.00"), eur("1.1")},
    {2018, eur("6500.00"), eur("5800.00"), eur("1.0")},
    {2019, eur("6700.00"), eur("6150.00"), eur("0.9")},
    {2020, eur("6900.00"), eur("6450.00"), eur("1.1")},
    {2021, eur("7100.00"), eur("6700.00"), eur("1.3")},
    {2022, eur("7050.00"), eur("6750.00"), eur("1.3")},
    {2023, eur("7300.00"), eur("7100.00"), eur("1.6")},
    {2024, eur("7550.00"), eur("7450.00"), eur("1.7")},
    {2025, eur("8050.00"), eur("8050.00"), eur("2.5")},
    {2026, eur("8450.00"), eur("8450.00"), eur("2.9")},
};

// The flow of the year. The routine knows no month: 2023 takes the January flow
// for the first steps and the July flow from the seventh month of benefit on;
// 2024 the flow of January to November.
tax::Ablauf ablaufFuer(int jahr, int stufe) {
    switch (jahr) {
        case 2017: return tax::Ablauf::PAP2017;
        case 2018: return tax::Ablauf::PAP2018;
        case 2019: return tax::Ablauf::PAP2019;
        case 2020: return tax::Ablauf::PAP2020;
        case 2021: return tax::Ablauf::PAP2021;
        case 2022: return tax::Ablauf::PAP2022;
        case 2023: return stufe < 7 ? tax::Ablauf::PAP2023Januar : tax::Ablauf::PAP2023Juli;
        case 2024: return tax::Ablauf::PAP2024;
        case 2025: return tax::Ablauf::PAP2025;
        default: return tax::Ablauf::PAP2026;
    }
}

}  // namespace

std::optional<KugJahr> KugJahreswerte(int jahr) {
    for (const KugJahr& j : kJahre)
        if (j.jahr == jahr) return j;
    return std::nullopt;
}

Decimal KugGrenze(const KugJahr& jahr, const QString& ostWest) {
    return ostWest.trimmed() == QLatin1String("Ost") ? jahr.grenzeOst : jahr.grenzeWest;
}

Decimal KugLeistungsprozent(int leistungssatzIndex, int stufe) {
    const bool mitKind = leistungssatzIndex % 2 == 0;
    switch (stufe) {
        case 4: return Decimal(mitKind ? 77 : 70);
        case 7: return Decimal(mitKind ? 87 : 80);
        default: return Decimal(mitKind ? 67 : 60);
    }
}

Decimal KugStufenbrutto(const Decimal& bruttoEuro) {
    const Decimal cent = bruttoEuro.multiply(Decimal(100));
    return cent.add(Decimal(1000)).divide(Decimal(2000), 0, RoundingMode::Down).multiply(Decimal(2000));
}

social::Ergebnis<Decimal> GetKugPauschalNetto(const KugEingabe& e, const KugPerson& p, core::Dialogs& dialogs) {
    using R = social::Ergebnis<Decimal>;
    const auto jahr = KugJahreswerte(e.jahr);
    if (!jahr || e.bruttoEuro.isZero()) return R::wert(Decimal::ofUnscaled(0, 2));

    const Decimal grenzeCent = KugGrenze(*jahr, p.ostWest).multiply(Decimal(100));
    const Decimal stufe = KugStufenbrutto(e.bruttoEuro).min(grenzeCent);

    tax::Ablaufeingaben ein;
    ein.LZZ = 2;
    ein.RE4 = stufe;
    ein.STKL = p.steuerklasse;
    ein.af = p.faktorverfahren ? 1 : 0;
    if (p.faktorverfahren) ein.f = p.faktor;
    ein.PKPV = p.pkpvEuro.multiply(Decimal(100));
    ein.KVZ = jahr->zusatzbeitrag;
    ein.schweiz = p.schweiz;
    if (e.jahr >= 2024) ein.kinder = e.kinderUnter25;
    const auto steuer = tax::RufeProgrammablauf(ablaufFuer(e.jahr, e.stufe), ein, dialogs);
    if (!steuer) return steuer.weiter<Decimal>();

    if (p.geringverdiener && stufe.compareTo(Decimal(32500)) <= 0)
        dialogs.information(e.jahr == 2020 ? kGeringverdienerText2020 : kGeringverdienerText);

    const Decimal abzuege = stufe.multiply(Decimal(20)).divide(Decimal(100)).add(steuer->LSTLZZ).add(steuer->SOLZLZZ);
    const Decimal nettoEuro = stufe.subtract(abzuege).divide(Decimal(100));
    const Decimal betrag = nettoEuro.multiply(KugLeistungsprozent(e.leistungssatzIndex, e.stufe)).divide(Decimal(100));
    return R::wert(betrag.setScale(2, RoundingMode::HalfEven));
}

KugPerson KugPersonAusSession(const session::Session& s) {
    KugPerson p;
    if (const auto& L = s.elstam()) {
        const QString klasse = L->Steuerklasse.value_or(QString()).trimmed();
        p.steuerklasse = klasse.toInt();
        p.faktorverfahren = L->Faktor.has_value() && klasse == QLatin1String("4");
        if (p.faktorverfahren) p.faktor = *L->Faktor;
    }
    if (const auto& P = s.personal()) {
        p.geringverdiener = P->Geringverdiener.value_or(false);
        p.pkpvEuro = P->pkpv.value_or(Decimal(0));
    }
    if (const auto& M = s.mandant()) p.ostWest = M->OstWest.value_or(QString());
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT schweiz FROM datei_personal WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
    q.addBindValue(s.mandantenNr());
    q.addBindValue(s.personalNr());
    p.schweiz = q.exec() && q.next() && q.value(0).toBool();
    return p;
}

}  // namespace payroll::rechner
