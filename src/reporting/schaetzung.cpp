#include "reporting/schaetzung.h"

#include "db/rowvalue.h"
#include "session/session.h"

namespace reporting {

using core::Decimal;
using core::RoundingMode;

namespace {

Decimal d(const char* t) { return Decimal::of(t); }

std::optional<Decimal> zahl(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(t.toStdString());
}

QString text(const std::optional<Decimal>& x) { return x ? Zahl(*x) : QString(); }

// The amounts whose totals the statement adds, in the order the percentage scales them.
constexpr Feld kSkaliert[] = {Feld::KV_100, Feld::KV_200, Feld::KV_300, Feld::KV_400, Feld::KV_500, Feld::KV_600,
                              Feld::ZBP,    Feld::PV_006, Feld::RV_010, Feld::RV_020, Feld::RV_030, Feld::RV_040,
                              Feld::RV_050, Feld::RV_060, Feld::AV_001, Feld::AV_002, Feld::U1_000, Feld::U2_009,
                              Feld::UI_0050, Feld::Fw_KV, Feld::ZBF,    Feld::Fw_PV,  Feld::Fw_AV,  Feld::Fw_RV,
                              Feld::plst};

}  // namespace

Decimal ZieheProzent(const Decimal& betrag, const Decimal& faktor) {
    return (betrag * faktor).divide(Decimal(100), 2, RoundingMode::HalfUp);
}

void BerechneSummen(Betraege& b) {
    Decimal g;
    for (Feld f : {Feld::KV_100, Feld::KV_200, Feld::KV_300, Feld::KV_400, Feld::KV_500, Feld::KV_600, Feld::ZBP,
                   Feld::PV_006, Feld::RV_010, Feld::RV_020, Feld::RV_030, Feld::RV_040, Feld::RV_050, Feld::RV_060,
                   Feld::AV_001, Feld::AV_002, Feld::U1_000, Feld::U2_009, Feld::UI_0050, Feld::plst})
        g += b[f];
    b.Gesamtsumme = g.setScale(2, RoundingMode::HalfEven);
    b.Betrag = (b.Gesamtsumme + b[Feld::Fw_KV] + b[Feld::ZBF] + b[Feld::Fw_PV] + b[Feld::Fw_AV] + b[Feld::Fw_RV] -
                b.Lohnfortzahlung)
                   .setScale(2, RoundingMode::HalfEven);
}

void WendeProzentAn(Betraege& b, const Decimal& faktor) {
    for (Feld f : kSkaliert) b[f] = ZieheProzent(b[f], faktor);
    BerechneSummen(b);
}

Beitragssaetze LadeBeitragssaetze(const session::Session& session, qint64 kasse, const QDate& datum) {
    Beitragssaetze s;
    const QDateTime zeit(datum, QTime(0, 0));
    const bool ab2015 = datum >= QDate(2015, 1, 1);
    if (const auto r = session.SucheRechen(zeit)) {
        s.PV = text(r->PV_Beitrag);
        s.AV = text(r->AV_Beitrag);
        s.RV = text(r->RV_Beitrag);
        s.RVgering = text(r->RV620);
        s.UI = text(r->InsolvenzUmlage);
    }
    if (const auto k = session.SucheKrankenkasse(zeit, kasse)) {
        s.KVallgemein = ab2015 ? QStringLiteral("14,6") : text(k->KV_allgemeiner_Beitrag);
        s.KVermaessigt = ab2015 ? QStringLiteral("14") : text(k->KV_ermaessigter_Beitrag);
        s.KVerhoeht = text(k->KV_erhoehter_Beitrag);
        s.Zusatzbeitrag = text(k->Zusatzbeitrag);
        s.U2 = text(k->U2_allgemeiner_Beitrag);
    }
    return s;
}

bool SatzUnterschiedlich(const QString& aktuell, const QString& vorher) {
    const auto a = zahl(aktuell), v = zahl(vorher);
    if (a && v) return *a != *v;
    return aktuell.trimmed() != vorher.trimmed();
}

Status AendereNachSaetzen(Betraege& b, const Beitragssaetze& aktuell, const Beitragssaetze& vorher, bool januar2009,
                          const Beitragssaetze& jahr) {
    for (const QString* t : {&aktuell.KVerhoeht, &vorher.KVerhoeht, &aktuell.Zusatzbeitrag, &vorher.Zusatzbeitrag,
                             &aktuell.PV, &vorher.PV, &aktuell.RV, &vorher.RV, &aktuell.RVgering, &vorher.RVgering,
                             &aktuell.AV, &vorher.AV, &aktuell.UI, &vorher.UI, &aktuell.U2, &vorher.U2})
        if (!t->trimmed().isEmpty() && !zahl(*t))
            return Status::fehler(QStringLiteral("Der Beitragssatz „%1“ ist keine Zahl; die Beträge bleiben unverändert.")
                                      .arg(*t));
    Betraege neu = b;
    // A pair applies when both rates are numbers other than 0.
    auto paar = [](const QString& a, const QString& v, const Decimal& zusatz = Decimal()) -> std::optional<std::pair<Decimal, Decimal>> {
        const auto x = zahl(a), y = zahl(v);
        if (!x || !y || x->isZero() || y->isZero()) return std::nullopt;
        return std::pair{*x, *y + zusatz};
    };
    auto skaliere = [&](Feld f, const std::optional<std::pair<Decimal, Decimal>>& p) {
        if (!p) return;
        neu[f] = (b[f] * p->first).divide(p->second, 10, RoundingMode::HalfUp).setScale(2, RoundingMode::HalfUp);
    };
    skaliere(Feld::KV_200, paar(aktuell.KVerhoeht, vorher.KVerhoeht));
    skaliere(Feld::ZBP, paar(aktuell.Zusatzbeitrag, vorher.Zusatzbeitrag, januar2009 ? d("0.9") : Decimal()));
    skaliere(Feld::PV_006, paar(aktuell.PV, vorher.PV));
    skaliere(Feld::RV_010, paar(aktuell.RV, vorher.RV));
    skaliere(Feld::RV_030, paar(aktuell.RV, vorher.RV));
    skaliere(Feld::RV_050, paar(aktuell.RVgering, vorher.RVgering));
    skaliere(Feld::AV_001, paar(aktuell.AV, vorher.AV));
    skaliere(Feld::AV_002, paar(aktuell.AV, vorher.AV));
    skaliere(Feld::U2_009, paar(aktuell.U2, vorher.U2));
    if (const auto ui = paar(aktuell.UI, vorher.UI)) {
        skaliere(Feld::UI_0050, ui);
    } else {
        // The levy on the pay behind the full pension contribution, by the year's rates.
        const auto rv = zahl(jahr.RV), levy = zahl(jahr.UI);
        if (levy && levy->isZero()) {
            neu[Feld::UI_0050] = Decimal::ofUnscaled(0, 2);
        } else if (rv && levy && !rv->isZero()) {
            neu[Feld::UI_0050] =
                (b[Feld::RV_010] * *levy).divide(*rv, 4, RoundingMode::HalfEven).setScale(2, RoundingMode::HalfUp);
        }
    }
    BerechneSummen(neu);
    b = neu;
    return erledigt();
}

void BeimOeffnen(Betraege& b, const Schaetzvorgabe& v) {
    const QDate datum = QDate::fromString(v.Datum, QStringLiteral("dd.M.yyyy"));
    if (v.Bundesknappschaft) {
        // The insolvency levy of the mini-job office: none in 2011, then on the
        // pay behind the 13 % flat health contribution.
        if (v.Datum.contains(QLatin1String("2011"))) b[Feld::UI_0050] = Decimal::ofUnscaled(0, 2);
        if (b[Feld::UI_0050].isZero() && v.Datum.contains(QLatin1String("2012")))
            b[Feld::UI_0050] = (b[Feld::KV_600] * d("0.04")).divide(d("13"), 4, RoundingMode::HalfEven);
        if (v.Datum.contains(QLatin1String("2013")))
            b[Feld::UI_0050] = (b[Feld::KV_600] * d("0.15")).divide(d("13"), 4, RoundingMode::HalfEven);
    } else if (datum.year() == 2015 && datum.month() == 1) {
        // The 0.9 points of the old general and reduced rates become the additional contribution.
        const Decimal kv100 = b[Feld::KV_100], kv300 = b[Feld::KV_300];
        const Decimal teil100 = (kv100 * d("0.9")).divide(d("15.5"), 4, RoundingMode::HalfEven);
        const Decimal teil300 = (kv300 * d("0.9")).divide(d("14.9"), 4, RoundingMode::HalfEven);
        b[Feld::ZBP] = teil100 + teil300;
        b[Feld::KV_100] = kv100 - teil100;
        b[Feld::KV_300] = kv300 - teil300;
    }
    WendeProzentAn(b, v.Regelung ? Decimal() : Decimal(100));
}

}  // namespace reporting
