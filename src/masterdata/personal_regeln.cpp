#include "masterdata/personal_regeln.h"

#include "social/stammdatenpruefung.h"
#include "masterdata/kinder.h"

namespace masterdata {

namespace {
using S = QString;
inline QString L(const char* s) { return QString::fromUtf8(s); }

const QString kLF = QStringLiteral("\n\r");
}  // namespace

const QStringList& BGKVEintraege() {
    static const QStringList l = {L("0 kein Beitrag"),
                                  L("1 allgemeiner Beitrag"),
                                  L("2 erhöhter Beitrag"),
                                  L("3 ermäßigter Beitrag"),
                                  L("4 Beitrag landw. KV"),
                                  L("5 Arbeitgeberbeitrag landw. KV"),
                                  L("6 geringfügige Beschäftigung"),
                                  L("9 Firmenzahler")};
    return l;
}
const QStringList& BGRVEintraege() {
    static const QStringList l = {L("0 kein Beitrag"), L("1 voller Beitrag"), L("3 halber Beitrag"),
                                  L("5 geringf.Beschäftigter")};
    return l;
}
const QStringList& BGAVEintraege() {
    static const QStringList l = {L("0 kein Beitrag"), L("1 voller Beitrag"), L("2 halber Beitrag")};
    return l;
}
const QStringList& SchulabschlussEintraege() {
    static const QStringList l = {L("1 Ohne Schulabschluss"), L("2 Haupt-/Volksschulabschluss"),
                                  L("3 Mittlere Reife oder gleichwertiger Abschluss"), L("4 Abitur/Fachabitur"),
                                  L("9 Abschluss unbekannt")};
    return l;
}
const QStringList& AusbildungEintraege() {
    static const QStringList l = {L("1 Ohne beruflichen Ausbildungsabschluss"),
                                  L("2 Abschluss einer anerkannten Berufsausbildung"),
                                  L("3 Meister-/Techniker- oder gleichwertiger Fachschulabschluss"),
                                  L("4 Bachelor"),
                                  L("5 Diplom/Magister/Master/Staatsexamen"),
                                  L("6 Promotion"),
                                  L("9 Abschluss unbekannt")};
    return l;
}
const QStringList& UeberlassungEintraege() {
    static const QStringList l = {L("1 nein"), L("2 ja")};
    return l;
}
const QStringList& VertragsformEintraege() {
    static const QStringList l = {L("1 Vollzeit unbefristet"), L("2 Teilzeit unbefristet"),
                                  L("3 Vollzeit befristet"), L("4 Teilzeit befristet")};
    return l;
}

QString SvGruppeAus(const QString& kv, const QString& rv, const QString& av, const QString& pv) {
    return kv.left(1) + rv.left(1) + av.left(1) + pv.left(1);
}

void SetzeSvGruppe(PersonalZeile& z) {
    z.setze(S("SV_Gruppe"), SvGruppeAus(z.text(S("BGKV")), z.text(S("BGRV")), z.text(S("BGAV")), z.text(S("BGPV"))));
}

void AendereBeitragsgruppe(PersonalZeile& z, Zweig zweig, const QString& eintrag, bool mitUmlageberechnung) {
    static const char* spalten[] = {"BGKV", "BGRV", "BGAV", "BGPV"};
    z.setze(QString::fromLatin1(spalten[static_cast<int>(zweig)]), eintrag);
    SetzeSvGruppe(z);
    if (zweig != Zweig::RV || !mitUmlageberechnung) return;
    const QChar c = eintrag.isEmpty() ? QChar() : eintrag.front();
    if (c == u'1' || c == u'3' || c == u'5') {
        z.setze(S("Umlage_Eins"), true);
        z.setze(S("Umlage_Zwei"), true);
    } else if (c == u'2' || c == u'4' || c == u'6') {
        z.setze(S("Umlage_Eins"), false);
        z.setze(S("Umlage_Zwei"), true);
    }
}

void UmlageEinsGeaendert(PersonalZeile& z) {
    if (z.flag(S("Umlage_Eins"))) z.setze(S("Umlage_Zwei"), true);
}

void SetzeStandardeinstellungen(PersonalZeile& z, Beschaeftigungsart art, bool mitUmlage) {
    const bool midi = art == Beschaeftigungsart::MidiJob;
    const bool mini = art == Beschaeftigungsart::MiniJob;
    const bool kurz = art == Beschaeftigungsart::Kurzfristig;
    z.setze(S("PGNr"), midi ? 101 : mini ? 109 : 110);
    z.setze(S("ArbeiterAngestellter"), midi ? S("Arbeiter") : S("Aushilfe"));
    z.setze(S("BGKV"), midi ? kAllgemeinerBeitrag : mini ? kGeringfuegig : kKeinBeitrag);
    z.setze(S("BGRV"), kurz ? kKeinBeitrag : kVollerBeitrag);
    z.setze(S("BGAV"), midi ? kVollerBeitrag : kKeinBeitrag);
    z.setze(S("BGPV"), midi ? kVollerBeitrag : kKeinBeitrag);
    z.setze(S("SV_Gruppe"), midi ? S("1111") : mini ? S("6100") : S("0000"));
    z.setze(S("Umlage_Zwei"), true);
    z.setze(S("Umlage_Eins"), mitUmlage);
    z.setze(S("MiniJobKurz"), kurz);
    z.setze(S("job620"), mini);
    z.setze(S("MiniJobPLST"), mini);
    if (!midi) z.setze(S("MiniJobPLSTan"), false);
    for (const char* s : {"job620Pauschal", "MiniLSTKarte", "MiniJobNrZwei"}) z.setze(QString::fromLatin1(s), false);
    z.setze(S("job620Zuzahl"), mini);
    for (const char* s : {"MiniJobGZ", "GleitzoneKV", "GleitzoneRV", "GleitzoneAV"})
        z.setze(QString::fromLatin1(s), midi);
}

void UebergangsbereichGeaendert(PersonalZeile& z, bool an) {
    for (const char* s : {"GleitzoneKV", "GleitzoneRV", "GleitzoneAV"}) z.setze(QString::fromLatin1(s), an);
}

QString Taetigkeitsschluessel(const PersonalZeile& z) {
    QString t = z.text(S("T2010_Taetigkeit"));
    if (t.isEmpty()) t = S("     ");
    for (const char* s : {"T2010_Schulabschluss", "T2010_Ausbildung", "T2010_ANueberlassung", "T2010_Vertragsform"}) {
        const QString teil = z.text(QString::fromLatin1(s));
        t += teil.size() < 2 ? QChar(u' ') : teil.front();
    }
    return t;
}

core::Decimal Betriebsrentnerfreibetrag(const core::Decimal& bezugsgroesse) {
    // A twentieth has at most two more places than the reference value: exact at scale + 2.
    return bezugsgroesse.divide(core::Decimal(20), bezugsgroesse.scale() + 2, core::RoundingMode::Unnecessary);
}

core::Decimal BmgFreibetrag(const core::Decimal& vbezm, const core::Decimal& vbezs) {
    return vbezm * core::Decimal(12) + vbezs;
}

void SetzeAlleKassen(PersonalZeile& z, qint64 kasse) {
    for (const char* s : {"Krankenkassen_Nr_KV", "Krankenkassen_Nr_RV", "Krankenkassen_Nr_AV", "Krankenkassen_Nr_PV",
                          "Krankenkassen_Nr_UEins", "Krankenkassen_Nr_IU"})
        z.setze(QString::fromLatin1(s), kasse);
}

QString Gesamturlaub(const PersonalZeile& z) {
    const core::Decimal summe = z.dezimal(S("Urlaubsanspruch_Jahr")) + z.dezimal(S("Urlaubsanspruch_RestVJ"));
    return QString::fromStdString(summe.stripTrailingZeros().toString()).replace(u'.', u',');
}

void SetzeStandardwerte(PersonalZeile& z, bool mitUmlage, qint64 kasse) {
    z.setze(S("NichtInsgeldpflichtig"), false);
    z.setze(S("Umlage_Zwei"), true);
    z.setze(S("Winterumlage"), false);
    z.setze(S("Umlage_Eins"), mitUmlage);
    for (const char* s : {"Krankenkassen_Nr_KV", "Krankenkassen_Nr_PV", "Krankenkassen_Nr_RV", "Krankenkassen_Nr_AV",
                          "Krankenkassen_Nr_UEins", "Krankenkassen_Nr_IU"})
        z.setze(QString::fromLatin1(s), kasse);
    for (const char* s : {"Geringverdiener", "Mehrfachbesch", "ausgetreten", "SozialesJahr", "bfddavor"})
        z.setze(QString::fromLatin1(s), false);
    z.setze(S("BGKV"), kAllgemeinerBeitrag);
    z.setze(S("BGPV"), kVollerBeitrag);
    z.setze(S("BGAV"), kVollerBeitrag);
    z.setze(S("BGRV"), kVollerBeitrag);
    z.setze(S("SV_Gruppe"), S("1111"));
    for (const char* s : {"job620", "job620Zuzahl", "MiniJobNrZwei", "MiniJobPLST", "MiniJobPLSTan", "MiniJobGZ",
                          "job620Pauschal", "MiniLSTKarte", "MiniJobKurz", "ohneKinder", "GleitzoneKV", "GleitzoneRV",
                          "GleitzoneAV", "besLSTB"})
        z.setze(QString::fromLatin1(s), false);
}

SpeicherErgebnis PruefeVorSpeichern(PersonalZeile& z, const SpeicherKontext& k) {
    SpeicherErgebnis e;
    for (const char* s : {"sterbe", "vkapa", "pkpv", "VersorgungsbezuegeEur"})
        if (z.wert(QString::fromLatin1(s)).isNull()) z.setze(QString::fromLatin1(s), 0);
    if (z.wert(S("kstelle")).isNull()) z.setze(S("kstelle"), S(""));
    z.setze(S("T2010"), Taetigkeitsschluessel(z));

    const std::optional<QDate> geburt = z.datum(S("Geburtsdatum"));
    const QString name = z.text(S("Nachname"));
    if (z.flag(S("ohneKinder")) && geburt && *geburt < QDate(1940, 1, 1)) {
        z.setze(S("ohneKinder"), false);
        e.fehlergrund = S("62");
    }
    if (z.flag(S("ohneKinder")) && geburt && geburt->addYears(23) > k.heute)
        e.warnungen << S("Warnung: Eventuell liegt für ") + name + kLF +
                           L("ein Eingabefehler vor. Das Feld Kinderlos ist markiert und der Arbeitnehmer ist jünger "
                             "als 23 Jahre. Bitte prüfen und ggf. Angaben ändern.");
    if (k.kinder)
        if (const QString w = KinderlosWiderspruch(z.flag(S("ohneKinder")), geburt, *k.kinder, k.heute); !w.isEmpty())
            e.warnungen << w;
    const QString kfb = k.elstamKinderfreibetrag;
    if (k.hatElstam && z.flag(S("ohneKinder")) && !kfb.isEmpty() && kfb != S("0") && kfb != S("0.0"))
        e.warnungen << S("Warnung: Eventuell liegt für ") + name + kLF +
                           L("ein Eingabefehler vor. Das Feld Kinderlos ist markiert und ein Kinderfreibetrag von ") +
                           kfb +
                           L(" ist unter Lohnsteuer/ELStAM eingetragen. Bitte prüfen und ggf. Angaben ändern.");
    if (z.flag(S("job620"))) {
        const QString gruppe = z.text(S("SV_Gruppe"));
        const QChar soll = z.flag(S("job620Zuzahl")) ? u'1' : u'5';
        if (gruppe.size() < 2 || gruppe.at(1) != soll) e.letzteAktionen << L("Prüfen Sie die Beitragsgruppe unter SV");
    }
    auto verweigere = [&e](const QString& text) {
        e.speichern = false;
        e.fehler = text;
        return e;
    };
    if (z.flag(S("Geringverdiener")) && z.flag(S("job620"))) {
        z.setze(S("Geringverdiener"), false);
        return verweigere(L("Es kann nicht sein, dass das Feld Geringverdiener UND Mini-Job markiert ist") + kLF +
                          L("Der Datensatz wude nicht gespeichert. Name :") + kLF + name + S(" ") +
                          z.text(S("Vorname")));
    }
    if (z.zahl(S("Personal_Nr")) == 0)
        return verweigere(L("Eintrag kann nicht gespeichert werden, da keine Personalnummer vergeben wurde."));
    if (!z.datum(S("Eintritt")))
        return verweigere(L("Eintrag kann nicht gespeichert werden, da kein Eintrittsdatum vergeben wurde."));
    for (const char* s : {"Krankenkassen_Nr_KV", "Krankenkassen_Nr_PV", "Krankenkassen_Nr_AV", "Krankenkassen_Nr_RV",
                          "Krankenkassen_Nr_UEins"})
        if (z.zahl(QString::fromLatin1(s)) == 0)
            return verweigere(
                L("Eintrag kann nicht gespeichert werden, da auf der Seite Sozialversicherungsdaten bei den "
                  "Krankenkassen nicht alles ausgefüllt worden ist (die Zuordnung fehlt)."));
    if (z.leer(S("ArbeiterAngestellter"))) z.setze(S("ArbeiterAngestellter"), S("Arbeiter"));
    if (z.leer(S("Kirchen_Ehegatte"))) z.setze(S("Kirchen_Ehegatte"), 0);
    if (z.text(S("SV_Gruppe")).size() < 4) z.setze(S("SV_Gruppe"), S("0000"));
    for (const char* s : {"BGKV", "BGRV", "BGAV", "BGPV"})
        if (z.leer(QString::fromLatin1(s))) z.setze(QString::fromLatin1(s), kKeinBeitrag);
    // Values no payroll can be calculated with: the field and the reason.
    for (const QString& grund : {social::PruefeBeitragsgruppe(z.text(S("SV_Gruppe"))),
                                 social::PruefePersonengruppe(z.text(S("PGNr")), k.personengruppen),
                                 social::PruefeGeburtsdatum(z.wert(S("Geburtsdatum")).toString(), geburt, k.heute),
                                 social::PruefeEintrittsdatum(z.datum(S("Eintritt")), geburt,
                                                              std::max(k.heute, k.arbeitsmonat))})
        if (!grund.isEmpty())
            return verweigere(grund + kLF + L("Der Datensatz wurde nicht gespeichert. Name :") + kLF + name + S(" ") +
                              z.text(S("Vorname")));
    return e;
}

const QStringList& UebernahmeSpalten() {
    static const QStringList spalten = {"Nachname", "Vorname", "plz", "ort", "Strasse", "strnummer", "kstelle",
                                        "Sozialversicherungs_Nr", "geburtsdatum"};
    return spalten;
}

void UebernimmInPersonal(const PersonalZeile& g, PersonalZeile& p) {
    for (const QString& spalte : UebernahmeSpalten())
        if (p.wert(spalte) != g.wert(spalte)) p.setze(spalte, g.wert(spalte));
}

QString VorsorgepauschaleKennerInfo() {
    return QStringList{
        QStringLiteral("Kenner für die Vorsorgepauschale setzen:"),
        QString(),
        QStringLiteral("0 : der Arbeitnehmer ist in der gesetzlichen Rentenversicherung,"),
        QStringLiteral("    oder einer berufsständischen Versorgungseinrichgung pflicht-"),
        QStringLiteral("    versichert oder, bei Befreiung von der Versicherungspflicht"),
        QStringLiteral("    freiwillig versichert; es gilt die allg. Beitragsbemessungsgrenze"),
        QString(),
        QStringLiteral("1 : wenn nicht 0, also alle anderen Sonderfälle"),
        QString(),
        QStringLiteral("Info:"),
        QStringLiteral("Anzugeben ist, ob der Arbeitnehmer in der gesetzlichen Rentenversicherung pflichtversichert ist. "
                       "Kenner 0."),
        QStringLiteral("Von einer Pflichtversicherung ist auch auszugehen, wenn eine Befreiung von der gesetzlichen "
                       "Rentenversicherung und die"),
        QStringLiteral("Versicherung in einer berufsständischen Versorgungseinrichtung vorliegt (§ 6 Absatz 1 Nummer 1 "
                       "SGB VI)."),
        QStringLiteral("Ist kein Arbeitnehmeranteil zur gesetzlichen Rentenversicherung zu entrichten,"),
        QStringLiteral("ist die Angabe \"keine gesetzliche Rentenversicherung\" - Kenner 1 - auszuwählen. Dies ist z.B. "
                       "auch der Fall bei:"),
        QStringLiteral("Beamten und Beamtenpensionären,"),
        QStringLiteral("Werkspensionären,"),
        QStringLiteral("geringfügig Beschäftigten, die nicht rentenversicherungspflichtig sind (Übergangsregelung und "
                       "Befreiung von der Rentenversicherungspflicht) und"),
        QStringLiteral("weiterbeschäftigten Rentnern, die nicht auf die Versicherungsfreiheit in der gesetzlichen "
                       "Rentenversicherung verzichtet haben."),
    }
        .join(u'\n');
}

}  // namespace masterdata
