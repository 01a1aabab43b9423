#include "payroll/rechner/kugexperte.h"

#include "core/text.h"

namespace payroll::rechner {

using core::Decimal;
using core::RoundingMode;

namespace {

Decimal cent(const Decimal& x) { return x.setScale(2, RoundingMode::HalfEven); }
// Quotients are taken exactly enough that the rounding to the cent afterwards
// decides, not the division.
Decimal geteilt(const Decimal& a, const Decimal& b) { return a.divide(b, 12, RoundingMode::HalfEven); }

Decimal grenzeDesJahres(const KugExperteFelder& f, const KugKontext& k) {
    const auto j = KugJahreswerte(f.jahr);
    return j ? KugGrenze(*j, k.person.ostWest) : Decimal(0);
}

social::Ergebnis<Decimal> leistung(const KugExperteFelder& f, const KugKontext& k, const Decimal& brutto,
                                   core::Dialogs& dialogs) {
    KugEingabe e;
    e.leistungssatzIndex = f.leistungssatzIndex;
    e.stufe = KugStufe(f.dauerIndex);
    e.jahr = f.jahr;
    e.kinderUnter25 = k.kinderUnter25;
    e.bruttoEuro = brutto;
    return GetKugPauschalNetto(e, k.person, dialogs);
}

// The common preparation of both calculations: subsidy fields cleared, the label of
// the level, the target capped at the year's ceiling.
Decimal vorbereiten(KugExperteFelder& f, const KugKontext& k) {
    f.Steuerpflichtig = f.SteuerpflichtigUndSV = f.Zuschuss = QStringLiteral("0");
    f.LabelLeistungssatz = QStringLiteral("Leistungssatz %1").arg(f.leistungssatzIndex + 1);
    for (QString* feld : {&f.Sollentgelt, &f.Istentgelt, &f.RechnerischerLeistungssatzSollentgelt,
                          &f.RechnerischerLeistungssatzIstentgelt, &f.Ausfallstunden})
        if (feld->trimmed().isEmpty()) *feld = QStringLiteral("0");
    const Decimal soll = KugZahl(f.Sollentgelt).min(grenzeDesJahres(f, k));
    f.Sollentgelt = KugText(soll);
    return soll;
}

// Both benefit amounts and the allowance.
social::Status leistungen(KugExperteFelder& f, const KugKontext& k, const Decimal& soll, core::Dialogs& dialogs) {
    const auto ls = leistung(f, k, soll, dialogs);
    if (!ls) return ls.weiter<std::monostate>();
    if (f.FiktivesIstentgeltFeiertagslohn.trimmed().isEmpty()) f.FiktivesIstentgeltFeiertagslohn = QStringLiteral("0");
    const Decimal ist = KugZahl(f.Istentgelt).add(KugZahl(f.FiktivesIstentgeltFeiertagslohn));
    const auto li = leistung(f, k, ist, dialogs);
    if (!li) return li.weiter<std::monostate>();
    f.RechnerischerLeistungssatzSollentgelt = KugText(*ls);
    f.RechnerischerLeistungssatzIstentgelt = KugText(*li);
    f.Kug = KugText(ls->subtract(*li));
    return social::erledigt();
}

}  // namespace

int KugStufe(int dauerIndex) { return dauerIndex == 2 ? 7 : (dauerIndex == 1 ? 4 : 1); }

Decimal KugZahl(QString& feld) {
    const QString text = core::PunktZuKomma(feld).trimmed();
    if (const auto d = Decimal::parse(text.toStdString())) return *d;
    feld = QStringLiteral("0");
    return Decimal(0);
}

QString KugText(const Decimal& betrag) { return QString::fromStdString(cent(betrag).toString(',')); }

void KugZuruecksetzen(KugExperteFelder& f) {
    KugExperteFelder neu;
    neu.leistungssatzIndex = f.leistungssatzIndex;
    neu.dauerIndex = f.dauerIndex;
    neu.LabelLeistungssatz = f.LabelLeistungssatz;
    neu.Personalveraenderung = f.Personalveraenderung;
    neu.Bezugsmonate = f.Bezugsmonate;
    neu.jahr = 2026;
    f = neu;
}

void KugLeistungssatzAusKinderfreibetrag(KugExperteFelder& f, const QString& kinderfreibetrag) {
    // "0,0" is no allowance either: the level goes by the value, not the text.
    QString text = kinderfreibetrag;
    const bool mitKind = !kinderfreibetrag.trimmed().isEmpty() && KugZahl(text).signum() > 0;
    const int stufe = f.dauerIndex < 0 || f.dauerIndex > 2 ? 0 : f.dauerIndex;
    f.leistungssatzIndex = 2 * stufe + (mitKind ? 0 : 1);
    f.LabelLeistungssatz = QStringLiteral("Leistungssatz %1").arg(f.leistungssatzIndex + 1);
}

namespace {

// Monthly hours of the holiday window from its weekly hours (13 weeks in 3 months).
Decimal monatsstunden(KugExperteFelder& f) {
    const Decimal monat =
        geteilt(KugZahl(f.WochenArbeitszeit).multiply(Decimal(13)), Decimal(3)).setScale(2, RoundingMode::HalfEven);
    f.ArbeitszeitMonat = KugText(monat);
    return monat;
}

Decimal istentgelt(const Decimal& soll, const Decimal& ausfall, const Decimal& monat) {
    return cent(geteilt(soll.multiply(monat.subtract(ausfall)), monat));
}

}  // namespace

void KugInsFeiertagsfenster(KugExperteFelder& f, const KugKontext& k) {
    f.WochenArbeitszeit = core::ZahlOderNull(k.vertraglicheArbeitszeit.trimmed());
    f.FensterSollentgelt = f.Sollentgelt;
    f.FensterAusfallstunden = f.Ausfallstunden;
}

void FeiertagKugBerechnen(KugExperteFelder& f) {
    const Decimal monat = monatsstunden(f);
    if (monat.signum() <= 0) return;
    f.Istentgelt1 = KugText(istentgelt(KugZahl(f.FensterSollentgelt), KugZahl(f.FensterAusfallstunden), monat));
}

void KugIstentgeltAusDurchschnitt(KugExperteFelder& f, const KugKontext& k) {
    if (f.EigeneIstEntgeltBerechnung) return;
    KugInsFeiertagsfenster(f, k);
    const Decimal monat = monatsstunden(f);
    if (monat.signum() <= 0) return;  // no weekly hours: the label of the wage-type set warns
    const Decimal ist = istentgelt(KugZahl(f.Sollentgelt), KugZahl(f.Ausfallstunden), monat).max(Decimal(0));
    f.Istentgelt1 = f.Istentgelt = KugText(ist);
}

social::Status KugBerechnen(KugExperteFelder& f, const KugKontext& k, core::Dialogs& dialogs) {
    const Decimal feiertag = KugZahl(f.Feiertagsstunden);
    const Decimal ausfall = KugZahl(f.Ausfallstunden);
    if (f.leistungssatzIndex > 1) {
        QString ist = f.Istentgelt, soll = f.Sollentgelt;
        if (KugZahl(ist).compareTo(geteilt(KugZahl(soll), Decimal(2))) > 0) dialogs.information(kHinweisLeistungssatzText);
    }
    if (feiertag.isZero()) f.Feiertagslohn = QStringLiteral("0");
    const Decimal grenze = grenzeDesJahres(f, k);

    if (feiertag.signum() > 0 && ausfall.signum() > 0) {
        if (!f.EigeneIstEntgeltBerechnung) KugIstentgeltAusDurchschnitt(f, k);
        const Decimal soll = vorbereiten(f, k);
        const Decimal ist = KugZahl(f.Istentgelt).min(grenze).min(soll);
        f.Istentgeltnachfeiertag = KugText(ist);
        f.Ausfallentgelt = KugText(soll.subtract(ist));
        if (!f.EigeneIstEntgeltBerechnung) f.FiktivesIstentgeltFeiertagslohn = QStringLiteral("0");
        if (const auto s = leistungen(f, k, soll, dialogs); !s) return s;
        const Decimal monat = KugZahl(f.ArbeitszeitMonat);
        Decimal fiktiv(0);
        if (monat.signum() > 0) {
            fiktiv = geteilt(soll, monat).multiply(feiertag);
            f.FiktivesEntgeltFeiertag = KugText(fiktiv);
        }
        f.Feiertagslohn = f.FeiertagslohnFenster = KugText(geteilt(KugZahl(f.Kug), ausfall).multiply(feiertag));
        f.Istentgeltnachfeiertag = KugText(ist.add(fiktiv));
        if (!f.EigeneIstEntgeltBerechnung) f.FiktivesIstentgeltFeiertagslohn = KugText(fiktiv);
    }

    const Decimal soll = vorbereiten(f, k);
    Decimal ist = KugZahl(f.Istentgeltnachfeiertag).signum() > 0
                      ? cent(KugZahl(f.Istentgelt)).add(KugZahl(f.FiktivesIstentgeltFeiertagslohn))
                      : KugZahl(f.Istentgelt);
    // Capped at the ceiling and at the target; the field shows the capped amount.
    if (const Decimal gedeckelt = ist.min(grenze).min(soll); gedeckelt.compareTo(ist) < 0) {
        ist = gedeckelt;
        f.Istentgelt = KugText(ist);
    }
    f.Ausfallentgelt = KugText(soll.subtract(ist));
    const auto s = leistungen(f, k, soll, dialogs);
    f.Istentgeltnachfeiertag = QStringLiteral("0");
    return s;
}

void KugZuschussBerechnen(KugExperteFelder& f) {
    if (f.Steuerpflichtig.trimmed().isEmpty()) f.Steuerpflichtig = QStringLiteral("0");
    if (f.SteuerpflichtigUndSV.trimmed().isEmpty()) f.SteuerpflichtigUndSV = QStringLiteral("0");
    const Decimal zuschuss = KugZahl(f.Zuschuss);
    const Decimal kug = KugZahl(f.Kug);
    const Decimal grenze = KugZahl(f.Sollentgelt).subtract(KugZahl(f.Istentgelt)).multiply(Decimal::of("0.8"));
    if (zuschuss.add(kug).compareTo(grenze) <= 0) {
        f.Steuerpflichtig = KugText(zuschuss);
        f.SteuerpflichtigUndSV = QStringLiteral("0");
        return;
    }
    const Decimal gerundet = grenze.setScale(0, RoundingMode::HalfEven);
    f.Steuerpflichtig = KugText(gerundet.subtract(kug));
    f.SteuerpflichtigUndSV = KugText(zuschuss.add(kug).subtract(gerundet));
}

void KugIstentgeltLoeschen(KugExperteFelder& f) {
    for (QString* feld : {&f.Istentgelt, &f.FiktivesIstentgeltFeiertagslohn, &f.RechnerischerLeistungssatzIstentgelt,
                          &f.Ausfallentgelt, &f.Kug})
        *feld = QStringLiteral("0,00");
}

}  // namespace payroll::rechner
