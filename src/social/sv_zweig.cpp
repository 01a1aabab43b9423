#include "social/sv_zweig.h"

#include "core/text.h"
#include "social/beitragssaetze.h"
#include "social/maerzklausel.h"
#include "social/uebergangsbereich_grenzen.h"

namespace social {

namespace {

using core::Decimal;
using core::RoundingMode;

// Intermediate results keep ten places; only results are rounded (§ 1 Abs. 2 BVV).
constexpr int kStellen = 10;

Decimal null() { return Decimal(0); }
Decimal teile(const Decimal& a, const Decimal& b) { return a.divide(b, kStellen, RoundingMode::HalfUp); }
Decimal tage(const std::optional<Decimal>& spalte) { return spalte.value_or(null()); }

// The month's or the year's ceiling for d days: annual ceiling × d / 360.
Decimal grenze(int tageAnzahl, const Decimal& jahresBBG) { return teile(jahresBBG * Decimal(tageAnzahl), Decimal(360)); }

// What differs between the branches in the ceiling and March-clause steps.
struct Zweigdaten {
    int tageMonat = 0;
    int tageJahr = 0;
    int tageVorjahr = 0;
    Decimal vorjahrAN, vorjahrAG;
    QString praefix;  // "KV ", "RV ", …
};

class Zweig {
public:
    Zweig(SVLauf& l, const ZweigAufruf& a, ZweigWerte& w) : lauf(l), auf(a), werte(w) {}

    void rechne();

private:
    // The rate routines with the call's own code, side and childless flag.
    Decimal b(const Decimal& betrag, int modus = 0) { return lauf.B(auf.Zweig, 1, seite, modus, ohneKinder, betrag); }
    Decimal z(const Decimal& betrag, int modus = 0) { return lauf.Z(auf.Zweig, 1, seite, modus, ohneKinder, betrag); }
    Decimal jahrSeite() const { return seite == Seite::AN ? auf.JahrBeitragspflichtigAN : auf.JahrBeitragspflichtigAG; }
    bool vorJuli2019() const { return !ZeitraumVorOderGleich(2019, 7, lauf.jahr(), lauf.monat()); }
    bool job620Zuzahl() const { return lauf.ein.personal.job620Zuzahl.value_or(false); }
    bool bestandsschutz() const { return lauf.ein.MiniJobGZBestandschutzregelung; }

    Decimal gzb(const Decimal& ae) {
        return SVWert(GleitzoneBemessungsgrundlage(lauf.jahr(), lauf.monat(), F(), ae,
                                                   lauf.abr.GZUebergangsRegel.value_or(false), zonenwerte(),
                                                   &lauf.dialogs));
    }
    // The protected status of October 2022 to December 2023 kept the zone of
    // 450.01 to 1,300 euros as it stood on 30 September 2022 (AOK on the
    // transitional rules of the new zone: "das bisherige im Übergangsbereich
    // geltende Verfahren zur Beitragsbemessung und Beitragstragung" goes on);
    // the computation values of those months hold the new limits.
    const db::row::datei_rechen& zonenwerte() {
        if (!bestandsschutz()) return lauf.ein.rechen;
        if (!alteZone) {
            alteZone = lauf.ein.rechen;
            alteZone->GleitzoneUnten = Decimal(450);
            alteZone->GleitzoneOben = Decimal(1300);
        }
        return *alteZone;
    }
    Decimal untergrenze() { return bestandsschutz() ? Decimal(450) : lauf.untergrenze(regel()); }
    Decimal obergrenze() { return bestandsschutz() ? Decimal(1300) : lauf.obergrenze(regel()); }
    std::optional<db::row::datei_rechen> alteZone;
    const Decimal& F() {
        if (!faktor) faktor = lauf.faktorF();
        return *faktor;
    }
    bool regel() const { return lauf.abr.GZUebergangsRegel.value_or(false); }

    // The reduced base of the old zone rules for the pay b of the branch.
    Decimal zonenbasis(const Decimal& b, int zweig);
    void gesundheit();
    void rente(bool berufsstaendisch);
    void arbeitslosen();
    void pflege();
    void insolvenzbasis();
    void umlagebasis(bool rente);
    void betriebsrentner();

    // The remaining annual ceiling after this month, the March-clause question
    // and the allocation; returns the one-off part A taken into this year (0
    // with the clause).
    struct Einmal {
        Decimal anteil;      // A: part of the one-off payment charged in this year
        Decimal beitrag;     // KE
        Decimal zusatz;      // ZE
        bool maerz = false;  // the clause applies
    };
    Decimal rest(const Zweigdaten& d, const Decimal& jahresbasis) const {
        return grenze(d.tageJahr + d.tageMonat, auf.JahresBBG) - jahresbasis;
    }
    // Asked while the run has not decided for the clause; once it has, every
    // later branch applies it without a question.
    void frageMaerzklausel(const Zweigdaten& d, const Decimal& r) {
        if (lauf.Maerzklausel) return;
        bool fragen = true;
        lauf.Maerzklausel = SVWert(PruefeMaerzklausel(lauf, fragen, d.praefix + SeitenText(seite), r));
    }
    // RP of the previous year and the allocated part; 0 when there is no room.
    Decimal maerzAnteil(const Zweigdaten& d, const Decimal& bbgVorjahr) const {
        const Decimal rp = grenze(d.tageVorjahr, bbgVorjahr) - (seite == Seite::AN ? d.vorjahrAN : d.vorjahrAG);
        if (rp.signum() <= 0) return null();
        return auf.Einmalzahlung.min(rp);
    }
    QString zeitraumText() const { return lauf.zeitraum().text(); }

    SVLauf& lauf;
    const ZweigAufruf& auf;
    ZweigWerte& werte;
    Seite seite = Seite::AN;
    bool ohneKinder = false;
    std::optional<Decimal> faktor;
};

Decimal Zweig::zonenbasis(const Decimal& b, int zweig) {
    const Decimal k = lauf.ein.summen.Betrag503bis530;
    if (k.signum() > 0) {
        // Pay of wage types 503 to 530 joins the zone pay for the formula; the
        // base is then scaled back to the branch's share.
        if (b > obergrenze()) return b;
        return teile(gzb(b + k) * b, b + k);
    }
    const auto& a = lauf.abr;
    Decimal d;
    switch (zweig) {
        case 1: d = tage(a.SVTage_KV); break;
        case 3: d = tage(a.SVTage_AV); break;
        case 4:
        case 5:
        case 6: d = tage(a.SVTage_PV); break;
        case 8: d = tage(a.SVTage_KV); break;
        default: d = tage(a.SVTage_RV); break;  // 2, 7, 9, 10
    }
    const bool mitTagen = zweig == 1 || zweig == 8 || zweig == 10;
    if (d < Decimal(30) && (!mitTagen || d.signum() > 0)) {
        // A partial month: the pay projected to a month of 30 days, its base,
        // and that base back to the days. The projection is an intermediate
        // result and stays unrounded (§ 1 Abs. 2 BVV).
        const Decimal v = d.signum() > 0 ? teile(b * Decimal(30), d) : null();
        if (zweig == 1)
            lauf.dialogs.message(core::MessageKind::Information,
                                 MJnichtVollerMonatText(QStringLiteral("Krankenversicherung"), v,
                                                        untergrenze()),
                                 QString::fromLatin1(kMJnichtVollerMonatTitel));
        return RundeBVV(teile(d * gzb(v), Decimal(30)));
    }
    const Decimal u = untergrenze();
    if (zweig == 8) {
        if (b <= u) return bestandsschutz() ? b : F() * b;
        if ((job620Zuzahl() && vorJuli2019()) || bestandsschutz()) return b;
        return gzb(b);
    }
    if (zweig == 10) {
        if (b <= u) return F() * b;
        if (job620Zuzahl() && vorJuli2019()) return b;
        return gzb(b);
    }
    return b <= u ? F() * b : gzb(b);
}

void Zweig::rechne() {
    seite = auf.seite;
    // Codes 8 and 10 are always the employee's levy base.
    if (auf.Zweig == 8 || auf.Zweig == 10) seite = Seite::AN;
    ohneKinder = lauf.ohneKinder();
    werte.ZusatzbeitragGleitzone = null();
    // The payroll keeps the factor of its period. Without one nothing is
    // written; a zone formula that needs it refuses then.
    try {
        lauf.abr.F = F();
    } catch (const SVAbbruch&) {
    }

    switch (auf.Zweig) {
        case 1: gesundheit(); break;
        case 2: rente(false); break;
        case 3: arbeitslosen(); break;
        case 4:
        case 5:
        case 6: pflege(); break;
        case 7: insolvenzbasis(); break;
        case 8: umlagebasis(false); break;
        case 9: rente(true); break;
        case 10: umlagebasis(true); break;
        default: break;
    }

    // Common end: the results to cents (§ 1 Abs. 2 BVV).
    werte.Beitragspflichtig = RundeBVV(werte.Beitragspflichtig);
    if (lauf.InsolvenzBasisAN.signum() > 0) lauf.InsolvenzBasis = RundeBVV(lauf.InsolvenzBasisAN + auf.BruttoAG);
    else lauf.InsolvenzBasis = RundeBVV(lauf.InsolvenzBasis);
    lauf.UmlageBasis = RundeBVV(lauf.UmlageBasis);
}

void Zweig::gesundheit() {
    const Abrechnungssummen& s = lauf.ein.summen;
    const Decimal m = grenze(s.SVTageKV, auf.JahresBBG);
    Decimal k, zb, monatsbasis;
    Decimal& bp = werte.Beitragspflichtig;

    if (auf.Brutto + auf.Brutto39902 + auf.BruttoAG < m) {
        bp = auf.Brutto + auf.Brutto39902 + auf.BruttoAG;
        k = RundeBVV(b(auf.Brutto));
        zb = z(auf.Brutto);
        monatsbasis = auf.Brutto;
        if (auf.Gleitzone && seite == Seite::AN) {
            // Old zone (BVV § 2 Abs. 2 as before October 2022): the whole
            // contribution on the reduced base, less the employer's share on the
            // actual pay.
            const Decimal pay = auf.Brutto + auf.Einmalzahlung;
            const Decimal bem = zonenbasis(pay, 1);
            const Decimal kv = Wert(lauf.abr.Beitragssatz_KV);
            const Decimal zAnteil = IstAbJuli2005(lauf.jahr(), lauf.monat())
                                        ? ZusatzbeitragAnteil(QStringLiteral("AN"), lauf.jahr(),
                                                              Wert(lauf.abr.Beitragssatz_Zusatz))
                                        : null();
            Decimal g = lauf.jahr() < 2019 ? teile((kv + zAnteil) * bem, Decimal(200))
                                           : RundeBVV(teile(kv * bem, Decimal(200))) +
                                                 RundeBVV(teile(bem * zAnteil, Decimal(100)));
            g = RundeBVV(g) * Decimal(2);
            const Decimal agB = lauf.B(1, 1, Seite::AG, 0, ohneKinder, pay);
            const Decimal agZ = lauf.Z(1, 1, Seite::AG, 0, ohneKinder, pay);
            k = RundeBVV(g - agB - agZ);
            const Decimal h = RundeBVV(teile(kv * bem, Decimal(200))) * Decimal(2);
            zb = RundeBVV(k - (h - agB));
            werte.ZusatzbeitragGleitzone = zb;
            k = k - zb;
            if (werte.ZusatzbeitragGleitzone.signum() > 0)
                for (SVPosition& p : lauf.aus.positionen)
                    if (p.Lohnart_Nr == 92061) p.LohnsatzEUR = RundeBVV(werte.ZusatzbeitragGleitzone);
            bp = bem;
            monatsbasis = pay;
        }
        // Parts the employer bears alone (§ 2 Abs. 1 Satz 2 BVV: the doubled half).
        k += RundeBVV(Decimal(2) * b(auf.BruttoAG, 11)) + RundeBVV(Decimal(2) * b(auf.Brutto39902, 11));
        zb += RundeBVV(z(auf.BruttoAG, 11)) + RundeBVV(z(auf.Brutto39902, 11));
    } else {
        bp = m;
        if (auf.Brutto39902.signum() > 0 && auf.Brutto <= m) {
            k = RundeBVV(b(auf.Brutto)) + RundeBVV(Decimal(2) * b(m - auf.Brutto, 10));
            zb = RundeBVV(z(auf.Brutto)) + RundeBVV(z(m - auf.Brutto, 10));
        } else {
            k = RundeBVV(b(m));
            zb = RundeBVV(z(m));
        }
        monatsbasis = m;
    }

    const Zweigdaten d{s.SVTageKV,
                       lauf.ein.svTage.TageKV,
                       lauf.ein.svTageVorjahr.TageKV,
                       lauf.ein.vorjahressummen.KVBeitragspflichtigAN,
                       lauf.ein.vorjahressummen.KVBeitragspflichtigAG,
                       QStringLiteral("KV ")};
    const Decimal r = rest(d, jahrSeite() + monatsbasis);
    frageMaerzklausel(d, r);

    Decimal ke, ze;
    if (lauf.Maerzklausel) {
        const Decimal a = maerzAnteil(d, lauf.vorjahresBBG ? lauf.vorjahresBBG->KV_Jahres_BBGEur : null());
        if (a.signum() > 0) {
            werte.MaerzklauselBetrag = a;
            // The rates of the previous year's December (§ 23a Abs. 4 SGB IV).
            const Decimal km = RundeBVV(lauf.B(1, 2, seite, 0, ohneKinder, a));
            const Decimal zm = RundeBVV(lauf.Z(1, 2, seite, 0, ohneKinder, a));
            const QString satzVJ = ZahlText(Wert(lauf.abr.Beitragssatz_Zusatz_vj.has_value()
                                                     ? lauf.abr.Beitragssatz_Zusatz_vj
                                                     : (lauf.ein.kasseKVVorjahr ? lauf.ein.kasseKVVorjahr->Zusatzbeitrag
                                                                                : std::optional<Decimal>())));
            if (seite == Seite::AN) {
                lauf.schreibe(92001, QStringLiteral("KV AN aus Maerzklausel"), km);
                lauf.schreibe(92062, QStringLiteral("Krankenversicherung ZBP aus Maerzklausel (") + satzVJ +
                                         QStringLiteral("%)"),
                              zm);
                lauf.schreibeVorjahr(92100, QStringLiteral("KV Beitragspf. aus MRZ Klausel AN aus ") + zeitraumText(), a);
            } else {
                lauf.agGesamt += lauf.schreibe(92003, QStringLiteral("KV AG aus Maerzklausel"), km);
                // From 2019 the employer bears half the additional rate
                // (§ 249 Abs. 1 SGB V), also on the allocated payment.
                if (zm.signum() > 0)
                    lauf.agGesamt += lauf.schreibe(92072, QStringLiteral("KV ZBP AG aus Maerzklausel (") + satzVJ +
                                                              QStringLiteral("%)"),
                                                   zm);
                lauf.schreibeVorjahr(92102, QStringLiteral("KV Beitragspf. aus MRZ Klausel AG aus ") + zeitraumText(), a);
            }
        }
    } else if (r.signum() > 0 && auf.Einmalzahlung.signum() > 0 && (!auf.Gleitzone || seite == Seite::AG)) {
        const Decimal a = auf.Einmalzahlung.min(r);
        ke = RundeBVV(b(a));
        ze = RundeBVV(z(a));
        if (seite == Seite::AN) {
            lauf.schreibe(92030, QStringLiteral("Anteil KV aus Einmalzahlung"), ke);
            lauf.schreibe(92063, QStringLiteral("Anteil ZBP aus Einmalzahlung"), ze);
        }
        bp += a;
    }
    werte.Beitrag = k + ke;
    werte.Zusatzbeitrag = zb + ze;

    betriebsrentner();
    if (s.SVTageKV == 0) {
        werte.Beitrag = null();
        werte.Zusatzbeitrag = null();
    }
}

void Zweig::betriebsrentner() {
    if (!lauf.abr.betriebsrentner.value_or(false)) return;
    Decimal freibetrag = Wert(lauf.abr.betriebsrentnerFreibetrag);
    if (freibetrag.signum() <= 0) {
        const bool berechnen = lauf.dialogs.ask(core::MessageKind::Information,
                                                QStringLiteral("Es ist kein Betriebsrentnerfreibetrag im Personalstamm "
                                                               "eingetragen. Das kann richtig sein, oder vergessen worden "
                                                               "sein.\n\nSoll der Freibetrag mit 1/20 der Bezugsgroesse "
                                                               "berechnet werden?"),
                                                {core::Button::Yes, core::Button::No}, core::Button::No) ==
                               core::Button::Yes;
        if (berechnen) {
            if (!lauf.ein.rechen.Bezugsgroesse)
                SVAbbrechen(QStringLiteral("In den Rechengrößen ist keine Bezugsgröße eingetragen. Die Berechnung wird "
                                           "abgebrochen."));
            freibetrag = teile(*lauf.ein.rechen.Bezugsgroesse, Decimal(20));
        } else {
            freibetrag = null();
        }
    }
    Decimal& bp = werte.Beitragspflichtig;
    bp = bp > freibetrag ? bp - freibetrag : null();
    // The pensioner bears the contributions on company pensions alone: the full
    // general and additional rate applied to the base and rounded once
    // (§ 248, § 250 Abs. 1 Nr. 1 SGB V; § 2 Abs. 1 Satz 4 BVV). The employee
    // positions then carry the whole additional contribution.
    const Decimal basis = RundeBVV(bp);
    werte.Beitrag = RundeBVV(teile(basis * Wert(lauf.abr.Beitragssatz_KV), Decimal(100)));
    werte.Zusatzbeitrag = RundeBVV(teile(basis * Wert(lauf.abr.Beitragssatz_Zusatz), Decimal(100)));
}

void Zweig::rente(bool berufsstaendisch) {
    const Abrechnungssummen& s = lauf.ein.summen;
    const int tageMonat = berufsstaendisch ? s.SVTageRVBV : s.SVTageRV;
    const int code = berufsstaendisch ? 2 : auf.Zweig;
    auto bb = [&](const Decimal& x) { return lauf.B(code, 1, seite, 0, ohneKinder, x); };
    const Decimal m = grenze(tageMonat, auf.JahresBBG);
    Decimal k, monatsbasis;
    Decimal& bp = werte.Beitragspflichtig;
    const bool job620alt = job620Zuzahl() && vorJuli2019();

    if (auf.Brutto + auf.Brutto39902 < m) {
        bp = auf.Brutto + auf.Brutto39902 + (berufsstaendisch ? null() : auf.BruttoAG);
        k = RundeBVV(bb(auf.Brutto));
        monatsbasis = auf.Brutto;
        const bool zone = auf.Gleitzone && seite == Seite::AN && (berufsstaendisch || !bestandsschutz());
        if (zone) {
            const Decimal pay = auf.Brutto + auf.Einmalzahlung;
            if (job620alt) {
                // The employee's full pension contribution before July 2019: no
                // reduction, the month counts as ordinary pay.
                monatsbasis = pay;
            } else {
                const Decimal bem = zonenbasis(pay, berufsstaendisch ? 9 : 2);
                const Decimal g =
                    RundeBVV(teile(Wert(lauf.abr.Beitragssatz_RV) * bem, Decimal(200))) * Decimal(2);
                k = RundeBVV(g - bb(pay));
                if (berufsstaendisch) k = k.abs();
                bp = bem;
                monatsbasis = pay;
            }
        }
        // Parts the employer bears alone (§ 2 Abs. 1 Satz 2 BVV).
        const Decimal q1 = RundeBVV(Decimal(2) * bb(auf.Brutto39902));
        const Decimal q2 = RundeBVV(Decimal(2) * bb(auf.Brutto39903));
        const Decimal q3 = berufsstaendisch ? null() : RundeBVV(Decimal(2) * bb(auf.BruttoAG));
        k += q1 + q2 + q3;
        if (!berufsstaendisch && seite == Seite::AG && q1.signum() > 0)
            lauf.schreibe(92038, QStringLiteral("Anteil AG-RV aus KUG"), q1);
    } else {
        bp = m;
        // Pay of wage type 39902 up to the ceiling: the employer bears the whole
        // contribution on it, as below the ceiling.
        if (auf.Brutto39902.signum() > 0 && auf.Brutto <= m)
            k = RundeBVV(bb(auf.Brutto)) + RundeBVV(Decimal(2) * bb(m - auf.Brutto));
        else k = RundeBVV(bb(m));
        monatsbasis = m;
    }

    const Zweigdaten d{tageMonat,
                       berufsstaendisch ? lauf.ein.svTage.TageRVBV : lauf.ein.svTage.TageRV,
                       berufsstaendisch ? lauf.ein.svTageVorjahr.TageRVBV : lauf.ein.svTageVorjahr.TageRV,
                       lauf.ein.vorjahressummen.RVBeitragspflichtigAN,
                       lauf.ein.vorjahressummen.RVBeitragspflichtigAG,
                       QStringLiteral("RV ")};
    const Decimal r = rest(d, jahrSeite() + monatsbasis);
    frageMaerzklausel(d, r);

    Decimal ke;
    if (lauf.Maerzklausel) {
        const Decimal a = maerzAnteil(d, lauf.vorjahresBBG ? lauf.vorjahresBBG->RV_Jahres_BBGEur : null());
        if (a.signum() > 0) {
            const Decimal km = RundeBVV(lauf.B(2, 2, seite, 0, ohneKinder, a));
            if (berufsstaendisch) {
                lauf.schreibe(92013, QStringLiteral("RV AN aus Maerzklausel"), km);
                lauf.agGesamt += lauf.schreibe(92015, QStringLiteral("RV AG aus Maerzklausel"), km);
                lauf.schreibeVorjahr(92112, QStringLiteral("RV Beitragspf. aus MRZ Klausel AN aus ") + zeitraumText(), a);
            } else if (seite == Seite::AN) {
                lauf.schreibe(92013, QStringLiteral("RV AN aus Maerzklausel"), km);
                lauf.schreibeVorjahr(92112, QStringLiteral("RV Beitragspf. aus MRZ Klausel AN aus ") + zeitraumText(), a);
            } else {
                lauf.agGesamt += lauf.schreibe(92015, QStringLiteral("RV AG aus Maerzklausel"), km);
                lauf.schreibeVorjahr(92114, QStringLiteral("RV Beitragspf. aus MRZ Klausel AG aus ") + zeitraumText(), a);
            }
        }
        lauf.UmlageBasis = bp;
        lauf.InsolvenzBasis = bp;
        if (!berufsstaendisch) lauf.InsolvenzBasisAN = bp;
    } else {
        Decimal a;
        const bool zoneAN = auf.Gleitzone && seite == Seite::AN;
        if (r.signum() > 0 && auf.Einmalzahlung.signum() > 0 && (!zoneAN || job620alt)) {
            a = auf.Einmalzahlung.min(r);
            ke = RundeBVV(bb(a));
            if (!berufsstaendisch && seite == Seite::AN)
                lauf.schreibe(92036, QStringLiteral("Anteil RV aus Einmalzahlung"), ke);
        }
        // U1 and U2 leave one-off payments aside (§ 7 Abs. 2 AAG), the
        // insolvency levy takes them (§ 358 Abs. 2 SGB III).
        lauf.UmlageBasis = bp;
        bp += a;
        lauf.InsolvenzBasis = bp;
        if (seite == Seite::AN && !berufsstaendisch) lauf.InsolvenzBasisAN = bp;
    }
    werte.Beitrag = k + ke;

    if (!berufsstaendisch && bestandsschutz()) {
        // The protected status of the old zone pays the mini-job's pension
        // rates: the employer's flat rate and the employee's top-up, each share
        // rounded by itself (§ 2 Abs. 1 Satz 3 BVV).
        const auto& satz = seite == Seite::AG ? lauf.ein.rechen.RV620 : lauf.ein.rechen.RV620AN;
        if (!satz)
            SVAbbrechen(FehlenderBeitragssatzText(lauf.zeitraum(), seite == Seite::AG
                                                                       ? QStringLiteral("der Rentenversicherung (RV620)")
                                                                       : QStringLiteral("der Rentenversicherung (RV620AN)")));
        werte.Beitrag = RundeBVV(teile(bp * *satz, Decimal(100)));
    }
    if (tageMonat == 0) werte.Beitrag = null();
}

void Zweig::arbeitslosen() {
    const Abrechnungssummen& s = lauf.ein.summen;
    const Decimal m = grenze(s.SVTageAV, auf.JahresBBG);
    Decimal k, pa, monatsbasis;
    Decimal& bp = werte.Beitragspflichtig;

    if (auf.Brutto < m) {
        bp = auf.Brutto + auf.BruttoAG;
        k = RundeBVV(b(auf.Brutto));
        monatsbasis = auf.Brutto;
        if (auf.Gleitzone && seite == Seite::AN) {
            const Decimal pay = auf.Brutto + auf.Einmalzahlung;
            const Decimal bem = zonenbasis(pay, 3);
            const Decimal g = RundeBVV(teile(Wert(lauf.abr.Beitragssatz_AV) * bem, Decimal(200))) * Decimal(2);
            k = RundeBVV(g - b(pay));
            bp = bem;
            monatsbasis = pay;
        }
        pa = RundeBVV(Decimal(2) * b(auf.BruttoAG));
    } else {
        bp = m;
        k = RundeBVV(b(m));
        monatsbasis = m;
    }

    const Zweigdaten d{s.SVTageAV,
                       lauf.ein.svTage.TageAV,
                       lauf.ein.svTageVorjahr.TageAV,
                       lauf.ein.vorjahressummen.AVBeitragspflichtigAN,
                       lauf.ein.vorjahressummen.AVBeitragspflichtigAG,
                       QStringLiteral("AV ")};
    const Decimal r = rest(d, jahrSeite() + monatsbasis);
    frageMaerzklausel(d, r);

    Decimal ke;
    if (lauf.Maerzklausel) {
        const Decimal a = maerzAnteil(d, lauf.vorjahresBBG ? lauf.vorjahresBBG->AV_Jahres_BBGEur : null());
        if (a.signum() > 0) {
            const Decimal km = RundeBVV(lauf.B(3, 2, seite, 0, ohneKinder, a));
            if (seite == Seite::AN) {
                lauf.schreibe(92009, QStringLiteral("AV AN aus Maerzklausel"), km);
                lauf.schreibeVorjahr(92108, QStringLiteral("AV Beitragspf. aus MRZ Klausel AN aus ") + zeitraumText(), a);
            } else {
                lauf.agGesamt += lauf.schreibe(92011, QStringLiteral("AV AG aus Maerzklausel"), km);
                lauf.schreibeVorjahr(92110, QStringLiteral("AV Beitragspf. aus MRZ Klausel AG ") + zeitraumText(), a);
            }
        }
    } else {
        Decimal a;
        if (r.signum() > 0 && auf.Einmalzahlung.signum() > 0 && (!auf.Gleitzone || seite == Seite::AG)) {
            a = auf.Einmalzahlung.min(r);
            ke = RundeBVV(b(a));
            if (seite == Seite::AN) lauf.schreibe(92034, QStringLiteral("Anteil AV aus Einmalzahlung"), ke);
        }
        lauf.UmlageBasis = bp;
        bp += a;
        lauf.InsolvenzBasis = bp;
    }
    werte.Beitrag = k + pa + ke;
    if (s.SVTageAV == 0) werte.Beitrag = null();
}

void Zweig::pflege() {
    const Abrechnungssummen& s = lauf.ein.summen;
    const Decimal m = grenze(s.SVTagePV, auf.JahresBBG);
    const bool sachsen = lauf.abr.PV_voll_vom_Arbeitnehmer.value_or(false);
    Decimal k, monatsbasis;
    Decimal& bp = werte.Beitragspflichtig;

    // The care shares of the period for this employee from the dated table:
    // Saxony split, childless surcharge.
    auto anteil = [&](bool arbeitnehmer, bool kinderlos) {
        PflegeMerkmale merkmale;
        merkmale.sachsen = sachsen;
        merkmale.kinderlosenzuschlag = kinderlos;
        const PflegeSaetze p = SVWert(Pflegesaetze(lauf.zeitraum(), merkmale));
        return arbeitnehmer ? p.arbeitnehmer : p.arbeitgeber;
    };
    // What the employer bears alone (§ 2 Abs. 1 Satz 2 BVV). Short-time work pay
    // (39902) carries no childless surcharge; the full rate of the period,
    // whatever the split between the sides (in Saxony too).
    auto kugTeil = [&](const Decimal& x) {
        if (x.signum() == 0) return null();
        if (!sachsen) return RundeBVV(Decimal(2) * lauf.B(4, 1, seite, 0, false, x));
        return RundeBVV(teile(x * (anteil(true, false) + anteil(false, false)), Decimal(100)));
    };

    if (auf.Brutto + auf.Brutto39902 < m) {
        bp = auf.Brutto + auf.Brutto39902 + auf.BruttoAG;
        k = RundeBVV(b(auf.Brutto));
        monatsbasis = auf.Brutto;
        if (auf.Gleitzone && seite == Seite::AN) {
            const Decimal pay = auf.Brutto + auf.Einmalzahlung;
            const Decimal bem = zonenbasis(pay, auf.Zweig);
            const Decimal g = RundeBVV(teile(Wert(lauf.abr.Beitragssatz_PV) * bem, Decimal(200))) * Decimal(2);
            if (!lauf.ein.rechen.PV_Zusatz_Beitrag && ohneKinder)
                SVAbbrechen(FehlenderBeitragssatzText(lauf.zeitraum(),
                                                      QStringLiteral("der Pflegeversicherung (PV_Zusatz_Beitrag)")));
            const Decimal zuschlag = Wert(lauf.ein.rechen.PV_Zusatz_Beitrag);
            if (sachsen) {
                // The employer's share in Saxony on the actual pay, the employee
                // the rest of the whole contribution on the reduced base and
                // the surcharge on the reduced base alone.
                const Decimal f = SVWert(PVSatzSachsen(6, lauf.jahr(), lauf.monat()));
                k = g - RundeBVV(teile(f * pay, Decimal(100)));
                if (ohneKinder) k += RundeBVV(teile(zuschlag * bem, Decimal(100)));
            } else if (ohneKinder) {
                k = RundeBVV(g - lauf.B(auf.Zweig, 1, seite, 0, false, pay) + teile(zuschlag * bem, Decimal(100)));
            } else {
                k = RundeBVV(g - b(pay));
            }
            bp = bem;
            monatsbasis = pay;
        }
        if (auf.Gleitzone && seite == Seite::AG && sachsen) {
            const Decimal f = SVWert(PVSatzSachsen(6, lauf.jahr(), lauf.monat()));
            k = RundeBVV(teile(f * auf.Brutto, Decimal(100)));
        }
        // Employer-borne parts.
        k += kugTeil(auf.Brutto39902);
        if (auf.BruttoAG.signum() != 0) {
            // Pay on which the employer bears the whole contribution: both
            // shares of the period, the employee's with the childless surcharge,
            // each as the table has it for the Saxony split.
            k += RundeBVV(teile(auf.BruttoAG * (anteil(true, ohneKinder) + anteil(false, false)), Decimal(100)));
        }
    } else {
        bp = m;
        if (auf.Brutto39902.signum() > 0 && auf.Brutto <= m) k = RundeBVV(b(auf.Brutto)) + kugTeil(m - auf.Brutto);
        else k = RundeBVV(b(m));
        monatsbasis = m;
    }

    const Zweigdaten d{s.SVTagePV,
                       lauf.ein.svTage.TagePV,
                       lauf.ein.svTageVorjahr.TagePV,
                       lauf.ein.vorjahressummen.PVBeitragspflichtigAN,
                       lauf.ein.vorjahressummen.PVBeitragspflichtigAG,
                       QStringLiteral("PV ")};
    const Decimal r = rest(d, jahrSeite() + monatsbasis);
    frageMaerzklausel(d, r);

    Decimal ke;
    if (lauf.Maerzklausel) {
        const Decimal a = maerzAnteil(d, lauf.vorjahresBBG ? lauf.vorjahresBBG->PV_Jahres_BBGEur : null());
        if (a.signum() > 0 && auf.MaerzPositionen != 0) {
            const Decimal km = RundeBVV(lauf.B(auf.Zweig, 2, seite, 0, ohneKinder, a));
            if (seite == Seite::AN) {
                lauf.schreibe(92005, QStringLiteral("PV AN aus Maerzklausel"), km);
                lauf.schreibeVorjahr(92104, QStringLiteral("PV Beitragspf. aus MRZ Klausel AN aus ") + zeitraumText(), a);
            } else {
                lauf.agGesamt += lauf.schreibe(92007, QStringLiteral("PV AG aus Maerzklausel"), km);
                lauf.schreibeVorjahr(92106, QStringLiteral("PV Beitragspf. aus MRZ Klausel AG aus ") + zeitraumText(), a);
            }
        }
    } else if (r.signum() > 0 && auf.Einmalzahlung.signum() > 0 && (!auf.Gleitzone || seite == Seite::AG)) {
        const Decimal a = auf.Einmalzahlung.min(r);
        ke = RundeBVV(b(a));
        if (seite == Seite::AN) lauf.schreibe(92032, QStringLiteral("Anteil PV aus Einmalzahlung"), ke);
        bp += a;
    }
    werte.Beitrag = k + ke;
    if (s.SVTagePV == 0) werte.Beitrag = null();
}

void Zweig::insolvenzbasis() {
    // Code 7: the pension branch's base without contributions.
    const Abrechnungssummen& s = lauf.ein.summen;
    const Decimal m = grenze(s.SVTageRV, auf.JahresBBG);
    Decimal monatsbasis;
    Decimal& bp = werte.Beitragspflichtig;
    const bool job620alt = job620Zuzahl() && vorJuli2019();
    if (auf.Brutto + auf.Brutto39902 < m) {
        bp = auf.Brutto + auf.Brutto39902;
        monatsbasis = auf.Brutto;
        if (auf.Gleitzone && seite == Seite::AN) {
            const Decimal pay = auf.Brutto + auf.Einmalzahlung;
            monatsbasis = pay;
            if (!job620alt) bp = zonenbasis(pay, 7);
        }
    } else {
        bp = m;
        monatsbasis = m;
    }
    const Zweigdaten d{s.SVTageRV, lauf.ein.svTage.TageRV, 0, {}, {}, {}};
    const Decimal r = rest(d, jahrSeite() + monatsbasis);
    Decimal a;
    const bool zoneAN = auf.Gleitzone && seite == Seite::AN;
    if (r.signum() > 0 && auf.Einmalzahlung.signum() > 0 && (!zoneAN || job620alt)) a = auf.Einmalzahlung.min(r);
    lauf.InsolvenzBasis = lauf.Maerzklausel ? bp : bp + a;
}

void Zweig::umlagebasis(bool rente) {
    // Codes 8 (health gross) and 10 (pension gross) in the old zone.
    const Abrechnungssummen& s = lauf.ein.summen;
    const Decimal m = grenze(rente ? s.SVTageRV : s.SVTageKV, auf.JahresBBG);
    Decimal& bp = werte.Beitragspflichtig;
    bp = auf.Brutto + auf.Brutto39902 < m ? auf.Brutto + auf.Brutto39902 : m;
    if (auf.Gleitzone) {
        const Decimal bem = zonenbasis(auf.Brutto, rente ? 10 : 8);
        if (!rente) {
            const Decimal zSatz = IstAbJuli2005(lauf.jahr(), lauf.monat()) ? Wert(lauf.abr.Beitragssatz_Zusatz) : null();
            werte.ZusatzbeitragGleitzone = RundeBVV(teile(bem * zSatz, Decimal(100)));
        }
        bp = bem;
    }
    if (rente) lauf.InsolvenzBasisAN = bp;
}

}  // namespace

QString MJnichtVollerMonatText(const QString& was, const Decimal& monatsbetrag, const Decimal& unten) {
    // Shown as the program shows money, to the cent.
    const QString betrag = QString::fromStdString(core::RundeCent(monatsbetrag).toString(','));
    const QString grenzeText = QString::fromStdString((unten + Decimal::of("0.01")).setScale(2, RoundingMode::HalfUp).toString(','));
    return was + QLatin1Char('\n') +
           QStringLiteral("Mini-Job in der Gleitzone/Übergangsbereich, bei einem nicht vollem Abrechnungszeitraum. \n"
                          "Auf den Monat hochgerechnet, wäre das ein Gehalt von:\n") +
           betrag + QStringLiteral(" EUR\n") +
           QStringLiteral("Sofern das Gehalt im Übergangsbereich liegt, wird diese Berechnung für den Übergangsbereich "
                          "angewendet. Liegt das hochgerechnete Gehalt über der Grenze, wird die normale SV Berechnung "
                          "angewendet. Beträgt in einem Monat das Entgelt weniger als\n ") +
           grenzeText +
           QStringLiteral(" EUR,   errechnet sich das beitragspflichtige Arbeitsentgelt, indem \ndas tatsächliche "
                          "Entgelt mit dem Faktor \"F\" multipliziert wird.");
}

Ergebnis<bool> BerechneSVZweig(SVLauf& lauf, const ZweigAufruf& aufruf, ZweigWerte& werte) {
    try {
        Zweig(lauf, aufruf, werte).rechne();
    } catch (const SVAbbruch& a) {
        return Ergebnis<bool>::fehler(a.text);
    }
    return Ergebnis<bool>::wert(true);
}

}  // namespace social
