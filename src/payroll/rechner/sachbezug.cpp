#include "payroll/rechner/sachbezug.h"

#include "core/text.h"

namespace payroll::rechner {

using core::Decimal;
using core::RoundingMode;

namespace {

Decimal e(const char* t) { return Decimal::of(t); }

// § 2 Abs. 1 SvEV as amended for each year (monthly board; a day's meal is the
// thirtieth, rounded to the cent).
const Sachbezugswerte kWerte[] = {
    {2024, e("65"), e("124"), e("124"), e("313"), e("2.17"), e("4.13"), e("4.13"), e("10.43")},
    {2025, e("69"), e("132"), e("132"), e("333"), e("2.30"), e("4.40"), e("4.40"), e("11.10")},
    {2026, e("71"), e("137"), e("137"), e("345"), e("2.37"), e("4.57"), e("4.57"), e("11.50")},
};

Decimal tageswert(const Sachbezugswerte& w, Mahlzeit m) {
    return m == Mahlzeit::Fruehstueck ? w.fruehstueckTag : (m == Mahlzeit::Mittagessen ? w.mittagTag : w.abendTag);
}

QString deutsch(const Decimal& d) { return QString::fromStdString(d.setScale(2, RoundingMode::HalfEven).toString(',')); }

masterdata::AssistentErgebnis eine(int nr, const QString& text, const Decimal& betrag, const QString& einheit = {}) {
    masterdata::AssistentErgebnis e;
    masterdata::StehendeLohnart s;
    s.lohnartNr = nr;
    s.bezeichnung = text;
    s.lohnsatz = betrag;
    s.masseinheit = einheit;
    e.zeilen.push_back(s);
    return e;
}

}  // namespace

std::optional<Sachbezugswerte> SachbezugswerteDesJahres(int jahr) {
    for (const auto& w : kWerte)
        if (w.jahr == jahr) return w;
    return std::nullopt;
}

QString KeineSachbezugswerteText(int jahr) {
    return QStringLiteral("Für das Jahr %1 sind keine Sachbezugswerte hinterlegt.").arg(jahr);
}

std::optional<DienstradBasis> BerechneDienstradBasis(const QString& preis) {
    const auto p = Decimal::parse(core::PunktZuKomma(preis).trimmed().toStdString());
    if (!p || p->signum() < 0) return std::nullopt;
    const Decimal viertel = p->setScale(4, RoundingMode::HalfEven).multiply(e("0.25"));
    const Decimal basis = viertel.divide(Decimal(100), 0, RoundingMode::Down).multiply(Decimal(100));
    return DienstradBasis{basis, basis.divide(Decimal(100), 2, RoundingMode::HalfEven)};
}

QString MahlzeitText(Mahlzeit m) {
    switch (m) {
        case Mahlzeit::Fruehstueck: return QStringLiteral("Frühstück");
        case Mahlzeit::Mittagessen: return QStringLiteral("Mittagessen");
        default: return QStringLiteral("Abendessen");
    }
}

Decimal BerechneMahlzeiten(const Sachbezugswerte& w, bool monatlich, bool fruehstueck, bool mittag, bool abend,
                           const Decimal& zahlung) {
    Decimal wert(0);
    if (fruehstueck) wert += monatlich ? w.fruehstueckMonat : w.fruehstueckTag;
    if (mittag) wert += monatlich ? w.mittagMonat : w.mittagTag;
    if (abend) wert += monatlich ? w.abendMonat : w.abendTag;
    wert = wert.min(monatlich ? w.verpflegungMonat : w.verpflegungTag);
    return wert.subtract(zahlung).max(Decimal(0));
}

Essensmarke PruefeEssensmarke(const Sachbezugswerte& w, Mahlzeit m, const Decimal& wert) {
    const Decimal marge = tageswert(w, m).add(kEssensmarkeAufschlag).subtract(wert);
    return {marge, marge.signum() >= 0, wert};
}

QString EssensmarkeZuHochText(const Sachbezugswerte& w) {
    const QString trenner = QStringLiteral("\n\r");
    return QStringList{QStringLiteral("Der Verrechnungswert der Essensmarke ist größer"),
                       QStringLiteral("als EUR %1 für Frühstück bzw. %2 für Mittag oder Abendessen")
                           .arg(deutsch(w.fruehstueckTag), deutsch(w.mittagTag)),
                       QStringLiteral("zzgl. %1 wegen Mahlzeit ausserhalb des Betriebes.").arg(deutsch(kEssensmarkeAufschlag)),
                       QString(),
                       QStringLiteral("Somit ist die Bewertung mit dem Sachbezugswert ausgeschlossen."),
                       QString(),
                       QStringLiteral("Eine Pauschalierung mit 25% durch den Arbeitgeber ist ausgeschlossen."),
                       QStringLiteral("Der Betrag muss als laufender Arbeitslohn versteuert und verbeitragt werden.")}
        .join(trenner);
}

Decimal Erholungsbeihilfe(int item) { return Decimal(item == 1 ? 104 : (item == 2 ? 52 : 156)); }

masterdata::AssistentErgebnis MahlzeitenZeilen(bool pauschal, bool kantine, const Decimal& betrag) {
    return eine(pauschal ? 41025 : 18100, QStringLiteral("Abgabe von Mahlzeiten im Betrieb"), betrag,
                kantine ? QStringLiteral("Mahlzeit") : QString());
}

masterdata::AssistentErgebnis EssensmarkenZeilen(bool pauschal, Mahlzeit m, const Decimal& betrag) {
    return eine(pauschal ? 41125 : 18102, QStringLiteral("Abg. v. Mahlzeiten aus. Betrieb ") + MahlzeitText(m), betrag,
                QStringLiteral("Essensmarke"));
}

masterdata::AssistentErgebnis ErholungsbeihilfeZeilen(int item, const Decimal& betrag) {
    const QString texte[] = {QStringLiteral("Erholungsbeihilfen für Arbeitnehmer"), QStringLiteral("Erholungsbeihilfen für AN Ehegatte"),
                             QStringLiteral("Erholungsbeihilfen für AN Kind")};
    return eine(41325, texte[item >= 0 && item <= 2 ? item : 0], betrag);
}

}  // namespace payroll::rechner
