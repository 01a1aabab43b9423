#include "masterdata/lohnartexperte.h"

#include "core/text.h"
#include "social/beitragssaetze.h"
#include "social/zeitraeume.h"

namespace masterdata {

using core::Decimal;

namespace {

struct Fest {
    int nr;
    const char* text;
    const char* satz = nullptr;   // rate; nullptr: left for the user
    const char* menge = "1";
    const char* einheit = "";
};
struct Fall {
    int item;
    std::vector<Fest> zeilen;
};

const std::vector<Fall>& festeFaelle() {
    static const std::vector<Fall> faelle = {
        {0, {{19000, "Einmalzahlung"}}},
        {1, {{17900, "VWL Arbeitgeber"}, {99400, "VWL Gesamt"}}},
        {5, {{10000, "Gehalt"}}},
        {6, {{15000, "Stundenlohn"}}},
        {7, {{50020, "Pauschal und SV Pfl. Zido"}}},
        {8, {{10000, "Umwandlung Zido in Reisek.", "-1"}, {30001, "Reisekosten"}}},
        {9, {{99405, "Riester-Rente"}}},
        {10, {{10000, "Istentgelt"}, {39902, "vom Unterschiedsbetrag 80% f. AG SV"}, {95030, "Kurzarbeitergeld"}}},
        {11, {{25010, "Kiga Zuschuss"}}},
        {12, {{25010, "Kiga Zuschuss"}, {99001, "Zahlung an Kiga"}}},
        {13, {{25011, "Sachbezung/Gutschein"}, {99000, "Sachbezung/Gutschein"}}},
        {14, {{18000, "Dienstwagen 1% Regelung", "0"}}},
        {18, {{41225, "Betriebsveranstaltung", "0"}}},
        {20, {{41425, "Verpflegungskostenersatz bei Auswärtstätigkeit", "0"}}},
        {21, {{41525, "Sachbezug Nutzung von Datenverarbeitungsgeräten", "0"}}},
        {22, {{41625, "Sachbezug Überlassung/Nutzung von Ladevorrichtung E-Fahrzeug", "0"}}},
        {23, {{18000, "Sachbezug/geltwerter Vorteil"}}},
        {24, {{93100, "St.frei AG Leistung,wg. Entfernungspausc"}}},
        {25, {{40015, "St.frei AG Leistung,wg. Entfernungspausc"}}},
        {26, {{10000, "Jobticket, als Gehaltsumwandlung", nullptr, "-1"}, {40025, "Jobticket, als Gehaltsumwandlung"}}},
        {27, {{25011, "Sachbezug/Gutschein unter Freigrenze"}, {99000, "Gutschein ausgehändigt am:"}}},
        {28, {{93100, "steuerf. Fahrtkosten.Fahrt mit PKW", "0.30", "1", "Kilometer"},
              {93101, "steuerf. Verpflegungszuschüsse"},
              {95000, "steuerf. Übernachtungskosten"}}},
    };
    return faelle;
}

Decimal monatlich(const Decimal& bbg, const Decimal& satz) {
    return core::RundeCent(bbg.multiply(satz).divide(Decimal(1200), 10, core::RoundingMode::HalfEven));
}

QString zahl(const Decimal& d) { return QString::fromStdString(d.stripTrailingZeros().toString(',')); }

StehendeLohnart zeile(int nr, const QString& text, const Decimal& satz, const QString& bemerkung = {}) {
    StehendeLohnart z;
    z.lohnartNr = nr;
    z.bezeichnung = text;
    z.lohnsatz = satz;
    z.bemerkung = bemerkung;
    return z;
}

Decimal lese0(const QString& text) {
    return LeseAssistentBetrag(text).value_or(Decimal(0));
}

}  // namespace

const QStringList& LohnartExperteAuswahl() {
    static const QStringList auswahl = {
        QStringLiteral("Urlaubs-/Weihnachtsgeld (Einmalzahlungen)"),
        QStringLiteral("Vermögenswirksame Leistung"),
        QStringLiteral("Private Kranken-/Pflegeversicherung AG Zuschuss - der Arbeitnehmer führt die Beiträge selbst ab "),
        QStringLiteral("Freiwillige Kranken-/Pflegeversicherung - der Arbeitgeber führt die Beiträge ab, Firmenzahler"),
        QStringLiteral("Freiwillige Kranken-/Pflegeversicherung AG Zuschuss - der Arbeitnehmer führt die selbst Beiträge ab, Selbstzahler"),
        QStringLiteral("Gehalt"),
        QStringLiteral("Stundenlohn"),
        QStringLiteral("Pauschalversteuerter- und SV-Pflichtiger Zido"),
        QStringLiteral("Umwandlung von Arbeitslohn in Reisekosten (SV pflichtig, LSt-frei)"),
        QStringLiteral("Riester - Rente"),
        QStringLiteral("Kurzarbeitergeld"),
        QStringLiteral("Kindergartenzuschuss - der Betrag wird dem Arbeitnehmer ausbezahlt"),
        QStringLiteral("Kindergartenzuschuss - der Arbeitgeber überweist den Betrag an den Kindergarten"),
        QStringLiteral("Sachbezug, Gutschein, unterhalb der Freigrenze, SV u. LSt frei"),
        QStringLiteral("Dienstwagen 1% Regelung"),
        QStringLiteral("Dienstrad"),
        QStringLiteral("Sachbezug, Abgabe von Mahlzeiten im Betrieb"),
        QStringLiteral("Sachbezug, Abgabe von Mahlzeiten ausserhalb des Betriebes"),
        QStringLiteral("Sachbezug, Betriebsveranstaltung über der Freigrenze von 110 EUR"),
        QStringLiteral("Sachbezug, Erholungsbeihilfen"),
        QStringLiteral("Auswärtstätigkeit Steuerpflichtiger Verpflegungskostenersatz"),
        QStringLiteral("Sachbezug, unentgeltlichen oder verbilligten Übereignung von Datenverarbeitungsgeräten max. 50 EUR"),
        QStringLiteral("Sachbezug, Überlassung bzw. Zuschuss für Ladevorrichtungen für E-Fahrzeuge"),
        QStringLiteral("Sachbezug / geltwerter Vorteil"),
        QStringLiteral("Auf die Entfernungspauschale anzurechnenden st.freien Zuschüsse, LB Zeile 17"),
        QStringLiteral("Auf die Entfernungspauschale anzurechnenden pausch. versteuerten AG Leistungen, LB Zeile 18"),
        QStringLiteral("Jobticket, das als Gehaltsumwandlung gewährt wird. 25% pauschale LSt AG"),
        QStringLiteral("Sachbezug/Geschenkgutschein unter der Freigrenze von 50EUR"),
        QStringLiteral("Dienstreise"),
    };
    return auswahl;
}

social::Ergebnis<AssistentErgebnis> LohnartExperteZeilen(int item) {
    for (const Fall& f : festeFaelle()) {
        if (f.item != item) continue;
        AssistentErgebnis e;
        for (const Fest& z : f.zeilen) {
            StehendeLohnart s;
            s.lohnartNr = z.nr;
            s.bezeichnung = QString::fromUtf8(z.text);
            s.menge = Decimal::of(z.menge);
            if (z.satz) s.lohnsatz = Decimal::of(z.satz);
            s.masseinheit = QString::fromUtf8(z.einheit);
            e.zeilen.push_back(s);
        }
        return social::Ergebnis<AssistentErgebnis>::wert(e);
    }
    return social::Ergebnis<AssistentErgebnis>::fehler(
        QStringLiteral("Für die Auswahl %1 gibt es keine festen Lohnarten.").arg(item));
}

social::Ergebnis<Decimal> PVSatzMitKindern(const std::vector<QDate>& kinderGeburtsdaten, const QDate& arbeitsdatum,
                                           bool sachsen) {
    const social::Monat monat = social::Monat::von(arbeitsdatum);
    social::PflegeMerkmale m;
    m.sachsen = sachsen;
    m.abschlaege = social::PflegeAbschlaege(kinderGeburtsdaten, monat);
    const auto saetze = social::Pflegesaetze(monat, m);
    if (!saetze) return saetze.weiter<Decimal>();
    return social::Ergebnis<Decimal>::wert(saetze->arbeitnehmer);
}

social::Ergebnis<ZuschussBetraege> BerechneZuschussBetraege(const ZuschussEingabe& ein, const LohnartWerte& werte) {
    using R = social::Ergebnis<ZuschussBetraege>;
    if (ein.kvJahresBBG.signum() <= 0)
        return R::fehler(QStringLiteral("Für den Zeitraum ist keine Beitragsbemessungsgrenze der Krankenversicherung hinterlegt."));
    const Decimal bbg = ein.kvJahresBBG;
    const social::Monat monat = social::Monat::von(ein.arbeitsdatum);
    // Half the general rate with sick pay, half the reduced rate without (§§ 241, 243, 257 SGB V).
    const auto kv = social::Beitragssatz(ein.krankengeld ? social::Satzart::KVAllgemein : social::Satzart::KVErmaessigt, monat);
    if (!kv) return kv.weiter<ZuschussBetraege>();
    ZuschussBetraege b;
    b.h = monatlich(bbg, kv->divide(Decimal(2)));
    b.z = monatlich(bbg, ein.durchZusatzbeitrag.divide(Decimal(2)));
    b.f = monatlich(bbg, ein.kassenZusatzbeitrag.divide(Decimal(2)));
    b.p = monatlich(bbg, ein.pvBeitrag.divide(Decimal(2)));
    b.k = monatlich(bbg, ein.pvBeitrag.divide(Decimal(2)) + ein.pvZusatzBeitrag);
    if (ein.sachsen) {
        social::PflegeMerkmale m;
        m.sachsen = true;
        const auto saetze = social::Pflegesaetze(monat, m);
        if (!saetze) return saetze.weiter<ZuschussBetraege>();
        b.s = monatlich(bbg, saetze->arbeitgeber);
    }
    return R::wert(b);
}

social::Ergebnis<AssistentErgebnis> ZuschussZeilen(int item, const ZuschussEingabe& ein, const LohnartWerte& werte) {
    using R = social::Ergebnis<AssistentErgebnis>;
    if (!IstZuschussAuswahl(item)) return R::fehler(QStringLiteral("Die Auswahl %1 ist kein Zuschuss.").arg(item));
    const auto b = BerechneZuschussBetraege(ein, werte);
    if (!b) return b.weiter<AssistentErgebnis>();
    const Decimal agPflege = ein.sachsen ? b->s : b->p;
    const QString bbgStand = QStringLiteral("Jahres BBG Stand :%1 : %2").arg(ein.rechenGueltigAb, zahl(ein.kvJahresBBG));
    const QString mitZB = bbgStand + QStringLiteral(",ZB:%1%").arg(zahl(ein.durchZusatzbeitrag));
    const QString kuerzen = QStringLiteral("Sollte der Arbeitnehmer weniger Beiträge zahlen müssen, sind diese hier entsprechend zu kürzen.");
    const QString zeitraum = QStringLiteral("Die Berechnung erfolgte für den links oben gesetzten Zeitraum.\n\n");

    AssistentErgebnis e;
    if (item == 2) {
        e.ersetzt = {93052, 93056};
        e.zeilen.push_back(zeile(93052, QStringLiteral("Private KV AG Zuschuss"), b->h + b->z, mitZB));
        e.zeilen.push_back(zeile(93056, QStringLiteral("Private PV AG Zuschuss"), agPflege));
        e.meldung = zeitraum + kuerzen;
    } else if (item == 3) {
        e.ersetzt = {93050, 93053, 93051, 93057, 93054, 93055};
        const QString zbf = QStringLiteral("Zusatzbeitrag Stand :%1 : %2%").arg(ein.kassenDatum, zahl(ein.kassenZusatzbeitrag));
        e.zeilen.push_back(zeile(93050, QStringLiteral("Freiwillige KV AN Anteil"), b->h, bbgStand));
        e.zeilen.push_back(zeile(93053, QStringLiteral("Freiwillige KV AN ZBF Anteil"), b->f, zbf));
        e.zeilen.push_back(zeile(93051, QStringLiteral("Freiwillige KV AG Anteil"), b->h));
        e.zeilen.push_back(zeile(93057, QStringLiteral("Freiwillige KV AG ZBF Anteil"), b->f));
        const social::Monat monat = social::Monat::von(ein.arbeitsdatum);
        if (ein.ohneKinder) {
            e.zeilen.push_back(zeile(93054, QStringLiteral("Freiwillige PV AN Anteil (Kinderlos)"), b->k));
        } else if (social::IstAbJuli2023(monat.jahr, monat.monat)) {
            if (!ein.pvSatzArbeitnehmer)
                return R::fehler(QStringLiteral("Der Pflegeversicherungssatz des Arbeitnehmers ist nicht bekannt."));
            e.zeilen.push_back(zeile(93054, QStringLiteral("Freiwillige PV AN Anteil ab %1/%2").arg(monat.monat).arg(monat.jahr),
                                     monatlich(ein.kvJahresBBG, *ein.pvSatzArbeitnehmer)));
        } else {
            e.zeilen.push_back(zeile(93054, QStringLiteral("Freiwillige PV AN Anteil"), b->p));
        }
        e.zeilen.push_back(zeile(93055, QStringLiteral("Freiwillige PV AG Anteil"), agPflege));
        e.meldung = zeitraum + kuerzen;
    } else {
        e.ersetzt = {93061, 93063};
        e.zeilen.push_back(zeile(93061, QStringLiteral("Fw KV AG Zuschuss Selbstzahler"), b->h + b->z, mitZB));
        e.zeilen.push_back(zeile(93063, QStringLiteral("Fw PV AG Zuschuss Selbstzahler"), agPflege));
        e.meldung = zeitraum + QStringLiteral("Die Beträge wurden bis zum Höchstzuschuss berechnet.\n") + kuerzen;
    }
    return R::wert(e);
}

AssistentErgebnis DienstradZeilen(const DienstradEingabe& ein) {
    AssistentErgebnis e;
    if (ein.steuerpflichtig) {
        e.zeilen.push_back(zeile(10001, QStringLiteral("Leasingrate als Barlohnumwandlung"), -lese0(ein.anAnteil)));
        if (ein.anZahltVersicherung)
            e.zeilen.push_back(zeile(10001, QStringLiteral("Fahrrad Versicherungsrate als Barlohnumwandlung"),
                                     -lese0(ein.versicherung)));
        e.zeilen.push_back(zeile(10002, QStringLiteral("Arbeitgeberanteil an der Leasingrate"), lese0(ein.agAnteil)));
        e.zeilen.push_back(zeile(18000, QStringLiteral("Jobrad,Geldwerter Vorteil,BMG:%1 €").arg(ein.preis),
                                 lese0(ein.preis).divide(Decimal(100))));
    } else {
        const Decimal frei = lese0(ein.steuerfreierBetrag);
        e.zeilen.push_back(zeile(25200, QStringLiteral("Jobrad zusätz.zum Arbeitslohn"), frei));
        e.zeilen.push_back(zeile(99000, QStringLiteral("Jobrad Überlassung"), frei));
    }
    return e;
}

}  // namespace masterdata
