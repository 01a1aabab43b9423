#include "payroll/pruefungen.h"

namespace payroll::texte {

QString KeinElstamA() {
    return QStringLiteral("Im Personalstamm, unter Lohnsteuer, ist noch kein ELStAM Eintrag vorhanden.\r\nBitte "
                          "tragen Sie dort zuerst die Lohnsteuerklasse usw. ein.");
}
QString KeinElstamB() {
    return QStringLiteral("Im Personalstamm, unter Lohnsteuer, ist noch kein ELStAM Eintrag vorhanden.\r\n Bitte "
                          "tragen Sie dort zuerst die Lohnsteuerklasse usw. ein.");
}
QString UebergangsregelAktiv() {
    return QStringLiteral("Handlungsbedarf: Im Personalstamm ist die Übergangsregel bei Minijob in der Gleitzone "
                          "aktiviert. Dieses gibt es seit 2015 nicht mehr ! Bitte ändern.");
}
QString KinderlosMitFreibetrag(const QString& freibetrag) {
    return QStringLiteral("Warnung: Eventuell liegt im Personalstamm ein Eingabefehler vor. Das Feld - "
                          "Kinderlos/Beitragszuschlag in der PV - ist markiert und ein Kinderfreibetrag von ") +
           freibetrag +
           QStringLiteral(" ist unter Lohnsteuer/ELStAM eingetragen. Bitte prüfen und ggf. Angaben ändern.");
}
QString NichtKinderlosOhneFreibetrag(const QString& freibetrag) {
    return QStringLiteral("Hinweis: Eventuell liegt im Personalstamm ein Eingabefehler vor. Das Feld - "
                          "Kinderlos/Beitragszuschlag in der PV -  ist nicht markiert und ein Kinderfreibetrag von ") +
           freibetrag +
           QStringLiteral(" ist unter Lohnsteuer/ELStAM eingetragen. Bitte prüfen und ggf. Angaben ändern.");
}
QString KeineUmlagesaetze() {
    return QStringLiteral("Handlungsbedarf: Der Krankenkasse des Arbeitnehmers sind für diese Firma noch keine "
                          "Umlagesätze (U1, U2) zugeordnet. Ohne diese Zuordnung kann keine Abrechnung erstellt "
                          "werden, auch nicht für Geschäftsführer mit einer Dummy-Krankenkasse.\n\nDie Zuordnung "
                          "steht im Firmenstamm auf der Seite \"Umlagesätze zuordnen\": dort die Krankenkasse "
                          "hinzufügen, dann die Abrechnung nochmals erstellen.");
}
QString EintrittNachZeitraum() {
    return QStringLiteral("Information: Das Feld Eintrittdatum liegt nach dem Datum für den Abrechnungszeitraum.");
}
QString NachAustritt() {
    return QStringLiteral("Das Abrechnungsdatum liegt nach dem Austrittsdatum ! Es kann so keine Abrechnung "
                          "erstellt werden.");
}
QString TaetigkeitsschluesselFehlt() {
    return QStringLiteral("Achtung. Es ist im Personalstamm unter Tätigkeitsschlüssel der Neue noch nicht "
                          "eingetragen, somit erscheinen ???? auf der Abrechnung.");
}
QString AelterAls64() {
    return QStringLiteral("Arbeitnehmer hat vor Beginn des Kalenderjahres das 64. Lebensjahr vollendet: der "
                          "Altersentlastungsbetrag wird bei der Lohnsteuer berücksichtigt.");
}
QString Krv2025Pruefen() {
    return QStringLiteral("Warnung. Es könnte im Personalstamm ab 2025 eine falsche Einstellung gesetzt sein.\n\rVor "
                          "2025 war unter Personal/Lohnsteuer/Lohnsteuerdaten der Kenner zur Vorsorgepauschale auf 2 "
                          "gesetzt.\n\rAlso keine gesetzliche RV.\n\rAb 2025 ändert sich der Kenner. Das prüfen und "
                          "ggf. ändern. Falls das falsch gesetzt war, die Abrechnung löschen und neu erstellen.");
}
QString AufenthaltLaeuftAb(const QDate& bis) {
    return QStringLiteral("Alarm: Das Aufenthaltsgenehmigungsdatum läuft am ") +
           bis.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ab!");
}
QString Jubilaeum() {
    return QStringLiteral("Jubiläum : Nicht vergessen, der Mitarbeiter hat Firmenjubiläum.");
}
QString JubilaeumNaechsterMonat() {
    return QStringLiteral("Jubiläum : Nicht vergessen, der Mitarbeiter hat nächsten Monat Firmenjubiläum.");
}
QString KVErhoeht() {
    return QStringLiteral("Fehler: Der Arbeitnehmer hat die Beitragsgruppe KV = 2 (erhöht). Diese gibt es seit 2009 "
                          "nicht mehr. Bitte im Personalstamm ändern.");
}
namespace {
QString monatswechselHinweis() {
    return QStringLiteral("Ist das so richtig ? Falls nicht, dann brechen Sie hier ab und machen Sie zuerst den "
                          "Monatswechsel.");
}
}  // namespace
QString JahrVorZeitraum(int jahr) {
    return QStringLiteral("Das gesetzte Jahr (%1) liegt vor dem Abrechnungszeitraum.").arg(jahr) +
           monatswechselHinweis();
}
QString MonatNichtImZeitraum(int monat) {
    return QStringLiteral("Der gesetzte Monat (%1) liegt nicht im Abrechnungszeitraum.").arg(monat) +
           monatswechselHinweis();
}
QString BeitragsgruppeFehlt() {
    return QStringLiteral("Fehler: Im Personalstamm scheint die Beitragsgruppe nicht angegeben zu sein. Bitte prüfen "
                          "Sie das.");
}
QString KVZifferNurMinijob(QChar ziffer) {
    return QStringLiteral("Fehler: Die Beitragsgruppe KV = %1 gilt nur für einen Mini-Job. Der Arbeitnehmer ist im "
                          "Personalstamm nicht als Mini-Job markiert. Bitte im Personalstamm ändern.")
        .arg(ziffer);
}
QString InzwischenAbgerechnet() {
    return QStringLiteral("Für diesen Zeitraum wurde inzwischen von einem anderen Programm eine Abrechnung angelegt. Es "
                          "wurde keine weitere Abrechnung angelegt.");
}

QString DoppelteAbrechnung() {
    return QStringLiteral("Es existiert schon eine Abrechnung in diesem Monat.\r\n  1) Falls noch kein Monatswechsel "
                          "erfolgte, dann erst die alte Abrechnung löschen und neu erstellen.\r\n  2) Falls schon ein "
                          "Monatswechsel erfolgte, dann muss eine Korrekturabrechnung erstellt werden.\r\n  3) Ein "
                          "anderer Fall liegt vor.\r\n\r\nSoll die Abrechnung doch erstellt werden ?");
}
QString Unter23Kinderlos() {
    return QStringLiteral("Warnung: Der Arbeitnehmer hat noch nicht das 23.Lebensjahr vollendet. Bitte prüfen Sie im "
                          "Personalstamm ob die Angabe -Kinderlos/Beitragszuschlag in der PV- unter der Rubrik SV "
                          "stimmt.");
}
QString Wird23DiesenMonat() {
    return QStringLiteral("Warnung: Der Arbeitnehmer hat diesen Monat das 23.Lebensjahr vollendet.\n\rBitte prüfen Sie "
                          "im Personalstamm ob die Angabe -Kinderlos/Beitragszuschlag in der PV- unter der Rubrik SV "
                          "noch stimmt.\n\rFalls nicht, dort ändern; die nächste Berechnung der Abrechnung übernimmt es.");
}
QString DirektversicherungOhneZuschuss() {
    return QStringLiteral("Info: Es wurde bei der Direktversicherung noch kein 15% AG Zuschuss hinterlegt. "
                          "Personal/Lohnarten/bAV Experte.");
}
QString KeineNummer() { return QStringLiteral("Es konnte keine neue Abrechnungs Nr. erzeugt werden."); }
QString KeineNummerLog() { return QStringLiteral("Fehler: Es konnte keine neue Abrechnungs Nr. erzeugt werden."); }
QString NichtGespeichert() {
    return QStringLiteral("Die Abrechnung konnte nicht gespeichert werden. Versuchen Sie es nochmals.");
}
QString NichtGespeichertLog() { return QStringLiteral("Fehler: Die Abrechnung konnte nicht gespeichert werden."); }
QString GehaltKuerzen(int tage, const QString& bezeichnung) {
    return QStringLiteral("Nicht voller Abrechnungszeitraum! Soll das Gehalt anhand den %1 SV Tagen bei der Lohnart "
                          "%2 gekürzt werden ?")
        .arg(tage)
        .arg(bezeichnung);
}
QString DatumVonFalsch() {
    return QStringLiteral("Das Datum für den Abrechnungszeitraum \"Von\" wurde nicht in der richtigen Form "
                          "eingegeben. Bitte wiederholen Sie das");
}
QString DatumBisFalsch() {
    return QStringLiteral("Das Datum für den Abrechnungszeitraum \"Bis\" wurde nicht in der richtigen Form "
                          "eingegeben. Bitte wiederholen Sie das");
}

}  // namespace payroll::texte

namespace payroll {

std::optional<Stammseite> StammseiteFuerVerweigerung(const QString& fehler) {
    if (fehler.isEmpty()) return std::nullopt;
    if (fehler == texte::KeinElstamA() || fehler == texte::KeinElstamB()) return Stammseite::Lohnsteuer;
    if (fehler == texte::UebergangsregelAktiv()) return Stammseite::MiniJob;
    if (fehler == texte::KeineUmlagesaetze()) return Stammseite::Umlagesaetze;
    return std::nullopt;
}

}  // namespace payroll
