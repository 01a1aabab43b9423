#include "documents/kianfragen.h"

#include "core/text.h"

namespace documents {

namespace {

QString t(const std::optional<QString>& v) { return v.value_or(QString()); }
// 01.01.1900 is the stored "no date"; the pages show it empty.
QString t(const std::optional<QDate>& v) {
    return v && v->isValid() && *v > QDate(1900, 1, 1) ? v->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}
QString t(const std::optional<core::Decimal>& v) {
    return v ? QString::fromStdString(v->toString(',')) : QString();
}

QString S(const char* text) { return QString::fromUtf8(text); }

QString wohnhaft(const KiPerson& p) {
    return S(", wohnhaft in ") + p.strasse + S(" ") + p.strnummer + S(", ") + p.PLZ + S(" ") + p.ort;
}

}  // namespace

KiPerson KiPersonAus(const db::row::datei_personal_datum& z) {
    KiPerson p;
    p.Anrede = t(z.Anrede);
    p.Vorname = t(z.Vorname);
    p.Nachname = t(z.Nachname);
    p.Geschlecht = t(z.Geschlecht);
    p.geburtsdatum = t(z.Geburtsdatum);
    p.strasse = t(z.Strasse);
    p.strnummer = t(z.strnummer);
    p.PLZ = t(z.PLZ);
    p.ort = t(z.Ort);
    p.Eintritt = t(z.Eintritt);
    p.Austritt = t(z.Austritt);
    p.richtigeTaetig = t(z.richtigeTaetig);
    p.vertraglicheArbeitszeit = t(z.vertraglicheArbeitszeit);
    p.Urlaubsanspruch_Jahr = t(z.Urlaubsanspruch_Jahr);
    p.job620 = z.job620.value_or(false);
    return p;
}

KiFirma KiFirmaAus(const db::row::mandant_datum& m) {
    return {t(m.Firmen_Name1), t(m.Firmen_Name2), t(m.Firmen_Str), t(m.Firmen_PLZ), t(m.Firmen_Ort), t(m.Ansprechpartner)};
}

KiPerson OhnePersonendaten(KiPerson p) {
    p.Vorname = S("[Vorname]");
    p.Nachname = S("[Nachname]");
    p.geburtsdatum = S("[Geburtsdatum]");
    p.strasse = S("[Straße]");
    p.strnummer = S("[Hausnummer]");
    p.PLZ = S("[PLZ]");
    p.ort = S("[Ort]");
    return p;
}

QString KiArbeitszeugnis(const KiPerson& p, const QString& note) {
    return S("schreibe ein ") + note + S(" qualifiziertes Arbeitszeugnis für ") + p.Vorname + S(" ") + p.Nachname +
           S(", Geschlecht ") + p.Geschlecht + S(", ") + S(" geboren am ") + p.geburtsdatum + wohnhaft(p) +
           S(", Eintrittsdatum ") + p.Eintritt + S(", Austrittsdatum ") + p.Austritt;
}

QString KiKuendigung(const KiPerson& p, const QString& KGrund) {
    return S("erstelle ein Kündigungsschreiben für den Arbeitnehmer, mit dem Kündigungsgrund ") + KGrund + S(", ") +
           p.Geschlecht + S(", ") + p.Vorname + S(" ") + p.Nachname + S(" geboren am ") + p.geburtsdatum + wohnhaft(p) +
           S(", Eintrittsdatum ") + p.Eintritt + S(", Austrittsdatum ") + p.Austritt;
}

QString KiAbmahnung(const KiPerson& p, const QString& AGrund, const QString& DGrund) {
    return S("erstelle eine Abmahnung für den Arbeitnehmer, ") + p.Geschlecht + S(", ") + p.Vorname + S(" ") +
           p.Nachname + wohnhaft(p) + S(" mit dem Grund ") + AGrund + S(", am Datum ") + DGrund;
}

QString KiArbeitsvertrag(const KiPerson& p, const KiFirma& f) {
    const QString job = p.job620 ? S("als geringfügige Beschäftigung Job") : S("in Vollzeit Job");
    return S("erstelle einen Arbeitsvertrag zwischen dem Arbeitgeber ") + f.Firmen_Name1 + S(" ") + f.Firmen_Name2 +
           S(" ") + f.Firmen_str + S(" ") + f.Firmen_plz + S(" ") + f.Firmen_Ort + S(" und dem Arbeitnehmer, ") +
           p.Geschlecht + S(", ") + p.Vorname + S(" ") + p.Nachname + wohnhaft(p) + S(", die Tätigkeit ist ") +
           p.richtigeTaetig + S(", ") + job + S(" mit einer Probezeit von 3 Monaten, Arbeitsbeginn ist am ") +
           p.Eintritt + S(", die Arbeitszeit beträgt ") + p.vertraglicheArbeitszeit +
           S(", der Urlaubsanspruch beträgt ") + p.Urlaubsanspruch_Jahr;
}

QString KiJubilaeum(const KiPerson& p, const KiFirma& f) {
    return S("erstelle eine Danksagung zum Firmenjubiläum für den Arbeitnehmer ") + p.Geschlecht + S(", ") +
           p.Vorname + S(" ") + p.Nachname + S(" geboren am ") + p.geburtsdatum + wohnhaft(p) +
           S(", mit dem Eintrittsdatum ") + p.Eintritt + S(", Berechne die Anzahl der Jahre") +
           S(", Name des Ansprechpartners ") + f.Ansprechpartner;
}

QString KiEinladung(const QString& grund, const QString& datum, const QString& uhrzeit, const QString& ort) {
    return S("erstelle eine Einladung für alle Arbeitnehmer,  mit dem Grund ") + grund + S(", am Datum ") + datum +
           S(", Uhrzeit ") + uhrzeit + S(",der Veranstaltungsort ist ") + ort;
}

QString KiSonderzahlung(const QString& grund, const QString& datum) {
    return S("erstelle eine Ankündigung an alle Arbeitnehmer,  mit dem Grund ") + grund +
           S(", die ausbezahlt wird mit der Abrechnung Datum ") + datum;
}

QString KiKurzarbeit(const QString& von, const QString& bis) {
    return S("erstelle eine Ankündigung für alle Arbeitnehmer wegen Kurzarbeit im Betrieb,  von Datum ") + von +
           S(", bis Datum ") + bis;
}

QByteArray ArbeitszeugnisDaten(const KiPerson& p) {
    const QString text = p.Anrede + S(" ") + p.Vorname + S(" ") + p.Nachname + S("\r\n") + S("geboren am ") +
                         p.geburtsdatum + S("\r\n") + S("von ") + p.Eintritt + S(" bis ") + p.Austritt + S("\r\n");
    return core::Windows1252(text);
}

}  // namespace documents
