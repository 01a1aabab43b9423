#include "social/sv_lauf.h"

#include <algorithm>

#include "social/abrechnungsdaten.h"
#include "social/beitragssaetze.h"
#include "social/maerzklausel.h"
#include "social/sozialregeln.h"
#include "social/uebergangsbereich_grenzen.h"

namespace social {

using core::Decimal;
using core::RoundingMode;

void SVAbbrechen(const QString& text) { throw SVAbbruch{text}; }

Decimal SVPosition::BetragEUR() const { return PositionsSatz(LohnsatzEUR); }

Decimal RundeBVV(const Decimal& x) { return x.setScale(2, RoundingMode::HalfUp); }

QString ZahlText(const Decimal& x) { return QString::fromStdString(x.stripTrailingZeros().toString(',')); }

QString BetragText(const Decimal& x) {
    const QString roh = QString::fromStdString(x.setScale(2, RoundingMode::HalfUp).toString(','));
    const bool negativ = roh.startsWith(QLatin1Char('-'));
    QString ganz = roh.mid(negativ ? 1 : 0, roh.indexOf(QLatin1Char(',')) - (negativ ? 1 : 0));
    for (qsizetype i = ganz.size() - 3; i > 0; i -= 3) ganz.insert(i, QLatin1Char('.'));
    return (negativ ? QStringLiteral("-") : QString()) + ganz + roh.mid(roh.indexOf(QLatin1Char(',')));
}

Decimal Wert(const std::optional<Decimal>& x) { return x.value_or(Decimal(0)); }

QString SeitenText(Seite seite) { return seite == Seite::AG ? QStringLiteral("AG") : QStringLiteral("AN"); }

SVLauf::SVLauf(const SVEingaben& eingaben, core::Dialogs& d, core::ActionLog& l)
    : ein(eingaben), dialogs(d), log(l), abr(aus.abrechnung) {
    aus.abrechnung = eingaben.abrechnung;
    aus.positionen.reserve(32);  // mostly enough: one block instead of growing six times
    m_gruppen = GruppenschluesselOderNull(BeitragsgruppenSetzen(abr));
}

int SVLauf::jahr() const { return static_cast<int>(abr.Abrechnungs_Jahr.value_or(0)); }
int SVLauf::monat() const { return static_cast<int>(abr.Abrechnungs_Monat.value_or(0)); }

bool SVLauf::ohneKinder() const { return abr.ohneKinder.value_or(false); }

bool SVLauf::arbeitgeberGetragen() const {
    const QString status = abr.status.value_or(QString());
    return abr.Geringverdiener.value_or(false) || status == QLatin1String("20") || status == QLatin1String("22");
}

namespace {

// The care rates of December of the previous year for the rate routines of the
// March clause: the same employee (Saxony, childless, children under 25) a
// month earlier. Only needed from 2024, when the routines take the payroll's
// own care rates.
void pflegeVorjahr(const SVLauf& lauf, BeitragEingaben& e) {
    PflegeMerkmale m;
    m.sachsen = lauf.abr.PV_voll_vom_Arbeitnehmer.value_or(false);
    m.kinderlosenzuschlag = lauf.ohneKinder();
    m.abschlaege = std::clamp(static_cast<int>(lauf.abr.AnzahlKinder25.value_or(0)) - 1, 0, 4);
    const auto saetze = Pflegesaetze(Monat{lauf.jahr() - 1, 12}, m);
    if (!saetze) SVAbbrechen(saetze.fehler());
    e.pvSatzAN = saetze->arbeitnehmer;
    e.pvSatzAG = saetze->arbeitgeber;
}

BeitragEingaben eingaben(SVLauf& lauf, int zweig, int art, Seite seite, int modus, bool ohneKinder,
                                const Decimal& betrag) {
    const auto& abr = lauf.abr;
    BeitragEingaben e;
    e.zweig = zweig;
    e.art = art;
    e.seite = seite;
    e.modus = modus;
    e.ohneKinder = ohneKinder;
    e.betrag = betrag;
    e.jahr = lauf.jahr();
    e.monat = lauf.monat();
    e.gruppen = lauf.gruppen();
    e.geringverdiener = abr.Geringverdiener.value_or(false);
    e.status = abr.status.value_or(QString());
    e.beitragssatzKV = abr.Beitragssatz_KV;
    e.beitragssatzRV = abr.Beitragssatz_RV;
    e.beitragssatzAV = abr.Beitragssatz_AV;
    e.beitragssatzPV = abr.Beitragssatz_PV;
    e.pvSatzAN = abr.PV_Satz_AN;
    e.pvSatzAG = abr.PV_Satz_AG;
    e.beitragssatzZusatz = abr.Beitragssatz_Zusatz;
    e.rvApotheker = lauf.ein.personal.RV_Apotheker.value_or(false);
    e.pvZusatzBeitrag = lauf.ein.rechen.PV_Zusatz_Beitrag;
    e.durchZusatzbeitrag = lauf.ein.rechen.Durch_Zusatzbeitrag;
    if (art == 2) {
        // The March clause: the rates in force on 1 December of the previous year.
        if (const auto& vj = lauf.ein.rechenVorjahr) {
            e.vorjahrRV = vj->RV_Beitrag;
            e.vorjahrAV = vj->AV_Beitrag;
            e.vorjahrPV = vj->PV_Beitrag;
            e.pvZusatzBeitrag = vj->PV_Zusatz_Beitrag;
        } else {
            e.pvZusatzBeitrag.reset();
        }
        if (const auto& k = lauf.ein.kasseKVVorjahr) {
            e.kasse.allgemein = k->KV_allgemeiner_Beitrag;
            e.kasse.erhoeht = k->KV_erhoehter_Beitrag;
            e.kasse.ermaessigt = k->KV_ermaessigter_Beitrag;
            e.kasse.zurLKV = k->KV_zur_LKV;
            e.kasse.zurLKVHalb = k->KV_zur_LKV_halber_Beitrag;
            e.kasse.zusatzbeitrag = k->Zusatzbeitrag;
        }
        if (IstAbJuli2023(e.jahr, e.monat) && zweig >= 4 && zweig <= 6) pflegeVorjahr(lauf, e);
    }
    e.uebergangsbereich = lauf.zoneRate;
    if (lauf.zoneRate) e.gleitzoneObergrenze = lauf.obergrenze(abr.GZUebergangsRegel.value_or(false));
    e.uebergangsbereichRoutine = lauf.zoneRoutine;
    return e;
}

void uebernimm(SVLauf& lauf, const BeitragErgebnis& r) {
    auto& abr = lauf.abr;
    if (r.satzSpalte == QLatin1String("Beitragssatz_KV")) abr.Beitragssatz_KV = r.satz;
    else if (r.satzSpalte == QLatin1String("Beitragssatz_RV")) abr.Beitragssatz_RV = r.satz;
    else if (r.satzSpalte == QLatin1String("Beitragssatz_AV")) abr.Beitragssatz_AV = r.satz;
    else if (r.satzSpalte == QLatin1String("Beitragssatz_PV")) abr.Beitragssatz_PV = r.satz;
    for (const Positionszeile& p : r.positionen) lauf.schreibe(p.lohnartNr, p.text, p.betrag);
    for (const QString& zeile : r.letzteAktionen) lauf.log.add(zeile);
    if (r.neuerBeitragssatzZusatz) abr.Beitragssatz_Zusatz = *r.neuerBeitragssatzZusatz;
}

}  // namespace

Decimal SVLauf::B(int zweig, int art, Seite seite, int modus, bool ohne, const Decimal& betrag) {
    const auto r = BerechneBeitrag(eingaben(*this, zweig, art, seite, modus, ohne, betrag));
    if (!r) SVAbbrechen(r.fehler());
    uebernimm(*this, *r);
    return r->beitrag;
}

Decimal SVLauf::Z(int zweig, int art, Seite seite, int modus, bool ohne, const Decimal& betrag) {
    BeitragEingaben e = eingaben(*this, zweig, art, seite, modus, ohne, betrag);
    if (art == 2) {
        // The additional rate of the previous year's December, with its split
        // between the sides (§ 249 Abs. 1 SGB V applies to the month the payment
        // is allocated to, § 23a Abs. 4 SGB IV).
        e.beitragssatzZusatz = abr.Beitragssatz_Zusatz_vj;
        if (!e.beitragssatzZusatz && ein.kasseKVVorjahr) e.beitragssatzZusatz = ein.kasseKVVorjahr->Zusatzbeitrag;
        e.jahr = jahr() - 1;
        e.monat = 12;
    }
    const auto r = BerechneZusatzbeitrag(e);
    if (!r) SVAbbrechen(r.fehler());
    if (art == 1) uebernimm(*this, *r);
    return r->beitrag;
}

Decimal SVLauf::schreibe(int lohnartNr, const QString& text, const Decimal& betrag) {
    SVPosition p;
    p.Abrechnungs_Nr = abr.Abrechnungs_Nr.value_or(0);
    p.Lohnart_Nr = lohnartNr;
    p.Lohnart_Bezeichnung = text;
    // The position table's post rule: the rate to cents, ties to even.
    p.LohnsatzEUR = PositionsSatz(betrag);
    aus.positionen.push_back(p);
    return p.BetragEUR();
}

void SVLauf::schreibeVorjahr(int lohnartNr, const QString& text, const Decimal& betrag) {
    if (!VorjahrBeschreibbar(ein.vorjahr)) {
        // A locked or reported payroll of the previous year stays as it is: the
        // allocated pay is shown in this payroll and goes into the special
        // notice with reason 54.
        schreibe(lohnartNr, text, betrag);
        if (!vorjahrHinweisGegeben) {
            vorjahrHinweisGegeben = true;
            const QString folge = QStringLiteral(
                " Das der Märzklausel zugeordnete beitragspflichtige Entgelt (Lohnarten 92100 bis 92154) steht in dieser "
                "Abrechnung und ist mit der Sondermeldung (Abgabegrund 54) zu melden.");
            QString grund;
            if (ein.vorjahr.Abrechnungs_Nr == 0) grund = QStringLiteral("Für das Vorjahr gibt es keine Abrechnung.");
            else if (ein.vorjahr.gesperrt)
                grund = QStringLiteral("Die Abrechnung %1 des Vorjahres ist gesperrt und wird nicht geändert.")
                            .arg(ein.vorjahr.Abrechnungs_Nr);
            else
                grund = QStringLiteral("Die Abrechnung %1 des Vorjahres ist bereits im Beitragsnachweis gemeldet und wird "
                                       "nicht geändert.")
                            .arg(ein.vorjahr.Abrechnungs_Nr);
            log.add(grund + folge);
            dialogs.information(grund + folge);
        }
        return;
    }
    SVPosition p;
    p.Abrechnungs_Nr = ein.vorjahr.Abrechnungs_Nr;
    p.Lohnart_Nr = lohnartNr;
    p.Lohnart_Bezeichnung = text;
    p.LohnsatzEUR = PositionsSatz(betrag);
    aus.positionen.push_back(p);
}

Decimal SVLauf::faktorF() const {
    const int j = jahr();
    auto fehlt = [&](const char* spalte, const std::optional<QDate>& stand) -> Decimal {
        SVAbbrechen(QStringLiteral("In den Rechengrößen ab %1 ist der Faktor F (%2) nicht eingetragen. Die "
                                   "Berechnung wird abgebrochen.")
                        .arg(stand ? stand->toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                             QString::fromLatin1(spalte)));
    };
    const bool bestandsschutz = ein.personal.MiniJobGZBestandschutzregelung.value_or(false);
    if (bestandsschutz && j == 2022) {
        // The factor of the old zone, which the protected status kept after
        // 30 September 2022: the one in force on 1 January 2022.
        if (!ein.rechen2022) SVAbbrechen(QStringLiteral("Für den 01.01.2022 sind keine Rechengrößen vorhanden. Die "
                                                        "Berechnung wird abgebrochen."));
        if (!ein.rechen2022->Faktor_F) return fehlt("Faktor_F", ein.rechen2022->Gueltig_Ab);
        return *ein.rechen2022->Faktor_F;
    }
    if (bestandsschutz && j == 2023) {
        // The factor of the protected status for 2023, carried as Faktor_FU by
        // the values of 2023; an older database may hold it on the 2022 row.
        if (ein.rechen.Faktor_FU) return *ein.rechen.Faktor_FU;
        if (ein.rechen2022 && ein.rechen2022->Faktor_FU) return *ein.rechen2022->Faktor_FU;
        return fehlt("Faktor_FU", ein.rechen.Gueltig_Ab);
    }
    if (!ein.rechen.Faktor_F) return fehlt("Faktor_F", ein.rechen.Gueltig_Ab);
    return *ein.rechen.Faktor_F;
}

Decimal SVLauf::obergrenze(bool regel) const { return SVWert(GleitzoneObergrenze(jahr(), regel, ein.rechen)); }
Decimal SVLauf::untergrenze(bool regel) const { return SVWert(GleitzoneUntergrenze(jahr(), regel, ein.rechen)); }

Ergebnis<SVBuchungen> SVRechne(const SVEingaben& eingaben, core::Dialogs& dialogs, core::ActionLog& log,
                              const std::function<void(SVLauf&)>& rechnung) {
    SVLauf lauf(eingaben, dialogs, log);
    try {
        rechnung(lauf);
    } catch (const SVAbbruch& a) {
        return Ergebnis<SVBuchungen>::fehler(a.text);
    } catch (const core::DecimalError& f) {
        return Ergebnis<SVBuchungen>::fehler(
            QStringLiteral("Die Sozialversicherungsbeiträge konnten nicht berechnet werden (Rechenfehler: %1).")
                .arg(QString::fromUtf8(f.what())));
    }
    return Ergebnis<SVBuchungen>::wert(std::move(lauf.aus));
}

}  // namespace social
