#include "elster/bescheinigungsdokument.h"

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/text.h"
#include "elster/anmeldungsdokument.h"

namespace elster {

using core::Decimal;
using core::XmlMaskieren;

namespace {

QString t(const std::optional<QString>& s) { return s.value_or(QString()); }
QString element(const QString& name, const QString& wert) {
    return QLatin1Char('<') + name + QLatin1Char('>') + wert + QStringLiteral("</") + name + QLatin1Char('>');
}
QString ddmm(const QDate& d) { return d.toString(QStringLiteral("ddMM")); }

const QString kKeineElstamZeile = QStringLiteral(
    "Es ist im Personalstamm unter Lohnsteuer / ELStAM noch kein gültiger Datensatz eingetragen worden.");

// The features by which two ELStAM rows are the same for the certificate.
struct Merkmale {
    QString klasse, kinder, konfession, ehegkonfession, freibetrag, hinzu, faktor;
    bool operator==(const Merkmale&) const = default;
};

QString betragOderLeer(const std::optional<Decimal>& d) { return d ? BetragText(d) : QString(); }

Merkmale merkmaleVon(const db::row::datei_elstam& e) {
    Merkmale m;
    m.klasse = t(e.Steuerklasse).trimmed();
    m.kinder = t(e.Kinderfreibetrag).trimmed();
    m.konfession = t(e.konfession).trimmed();
    m.ehegkonfession = t(e.ehegkonfession).trimmed();
    m.freibetrag = betragOderLeer(e.Steuerfreibetrag_Jahr);
    m.hinzu = betragOderLeer(e.Hinzubetrag_Jahr);
    // The factor counts only below 1 and not 0.
    if (e.Faktor && e.Faktor->signum() > 0 && *e.Faktor < Decimal(1))
        m.faktor = QString::fromStdString(e.Faktor->stripTrailingZeros().toString('.'));
    return m;
}

bool istKonfession(const QString& k) { return !k.isEmpty() && k != QLatin1String("--"); }

// One ELStAM element of the tax features valid from `ab`.
void schreibeElstam(QStringList& z, const db::row::datei_elstam& e, const QDate& ab, BescheinigungsDokumente& r) {
    const Merkmale m = merkmaleVon(e);
    z << QStringLiteral("<ELStAM gueltig_ab=\"%1\">").arg(ab.toString(Qt::ISODate));
    if (!m.faktor.isEmpty() && m.klasse == QLatin1String("4"))
        z << QStringLiteral("<Steuerklasse faktor=\"%1\">%2</Steuerklasse>").arg(m.faktor, XmlMaskieren(m.klasse));
    else if (!m.klasse.isEmpty())
        z << element(QStringLiteral("Steuerklasse"), XmlMaskieren(m.klasse));
    if (!m.kinder.isEmpty()) z << element(QStringLiteral("Kinder"), XmlMaskieren(core::KommaZuPunktDezimal(m.kinder)));
    // Church tax on the employee's pay only when the employee belongs to a
    // church; the spouse's confession then adds to it.
    if (istKonfession(m.konfession)) {
        r.kirchensteuerAN = true;
        if (istKonfession(m.ehegkonfession)) {
            z << QStringLiteral("<Kirchensteuerabzug ehegkonfession=\"%1\" konfession=\"%2\" />")
                     .arg(XmlMaskieren(m.ehegkonfession), XmlMaskieren(m.konfession));
            r.kirchensteuerEhegatte = true;
        } else {
            z << QStringLiteral("<Kirchensteuerabzug konfession=\"%1\" />").arg(XmlMaskieren(m.konfession));
        }
    }
    if (e.Steuerfreibetrag_Jahr && e.Steuerfreibetrag_Jahr->signum() > 0)
        z << QStringLiteral("<Steuerfreibetrag jahr=\"%1\" />").arg(m.freibetrag);
    if (e.Hinzubetrag_Jahr && e.Hinzubetrag_Jahr->signum() > 0)
        z << QStringLiteral("<Hinzurechnungsbetrag jahr=\"%1\" />").arg(m.hinzu);
    z << QStringLiteral("</ELStAM>");
}

// The features in force at the period start and every change within the
// period; false when no row is valid at the start.
bool schreibeBesteuerungsmerkmale(QStringList& z, const BescheinigungsDokumentDaten& d, BescheinigungsDokumente& r,
                                  core::ActionLog& log) {
    const QDate von = d.rahmen.von, bis = d.rahmen.bis;
    std::optional<Merkmale> gemerkt;
    bool amAnfang = false;
    const db::row::datei_elstam* davor = nullptr;
    for (const auto& e : d.elstam) {
        if (!e.gueltig_ab) continue;
        if (*e.gueltig_ab == von) amAnfang = true;
        if (*e.gueltig_ab < von) davor = &e;
    }
    if (!amAnfang) {
        if (!davor) return false;
        schreibeElstam(z, *davor, von, r);
        gemerkt = merkmaleVon(*davor);
    }
    for (const auto& e : d.elstam) {
        if (!e.gueltig_ab || *e.gueltig_ab < von || *e.gueltig_ab > bis) continue;
        const Merkmale m = merkmaleVon(e);
        if (m == gemerkt.value_or(Merkmale{})) {
            log.add(QStringLiteral("Doppelter ELStAM Eintrag mit gleichen Besteuerungsmerkmalen gefunden. Überspringe "
                                   "diesen mit der Gültigkeit : ") +
                    e.gueltig_ab->toString(QStringLiteral("dd.MM.yyyy")));
        } else {
            schreibeElstam(z, e, *e.gueltig_ab, r);
        }
        gemerkt = m;
    }
    return true;
}

// The transfer header up to and with the data part's header (lines 1 to 29).
QStringList kopf(const BescheinigungsDokumentDaten& d, const QString& land, core::Dialogs& dialogs) {
    const auto& m = d.mandant;
    const auto& l = d.lieferant;
    QStringList z;
    z << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
      << QStringLiteral("<Elster xmlns=\"%1\">").arg(QLatin1String(kElsterNamensraum))
      << QStringLiteral("<TransferHeader version=\"11\">") << element(QStringLiteral("Verfahren"), XmlMaskieren(d.verfahren))
      << element(QStringLiteral("DatenArt"), XmlMaskieren(d.datenArt)) << QStringLiteral("<Vorgang>send-Auth</Vorgang>");
    if (d.testfall) z << QStringLiteral("<Testmerker>220000000</Testmerker>");
    z << QStringLiteral("<SigUser>") << QStringLiteral("<SigPruefung />") << QStringLiteral("<UserInfo>")
      << QStringLiteral("<User id=\"1\">") << QStringLiteral("<Name />") << QStringLiteral("</User>")
      << QStringLiteral("</UserInfo>") << QStringLiteral("<Sig />") << QStringLiteral("</SigUser>")
      << QStringLiteral("<Empfaenger id=\"L\"><Ziel>%1</Ziel></Empfaenger>").arg(land)
      << element(QStringLiteral("HerstellerID"), XmlMaskieren(d.herstellerId))
      << QStringLiteral("<!-- der Datenlieferant der Datenlieferung -->")
      << QStringLiteral("<!-- Version %1 -->").arg(d.rahmen.jahr);
    if (!t(l.DL_Email).contains(QLatin1Char('@')))
        dialogs.information(QStringLiteral("Unter der Rubrik Global ist keine E-Mail Adresse eingetragen. Somit wird die "
                                           "Bescheinigung nicht vom Finanzamt verarbeitet."));
    z << element(QStringLiteral("DatenLieferant"),
                 XmlMaskieren(t(l.DL_Name) + QLatin1Char(';') + t(l.DL_Strasse) + QLatin1Char(';') + t(l.DL_PLZ) +
                              QLatin1Char(';') + t(l.DL_Ort)) +
                     QStringLiteral(";Deutschland;") + XmlMaskieren(t(l.DL_Telefon)) + QLatin1Char(';') +
                     XmlMaskieren(t(l.DL_Email)))
      << QStringLiteral("<Datei>") << QStringLiteral("<Verschluesselung>CMSEncryptedData</Verschluesselung>")
      << QStringLiteral("<Kompression>GZIP</Kompression>");
    if (!d.nurDrucken) z << element(QStringLiteral("TransportSchluessel"), d.transportSchluessel);
    z << QStringLiteral("</Datei>");
    if (t(m.Firmen_Telefon).trimmed().isEmpty())
        dialogs.information(QStringLiteral("Im Firmenstamm ist keine Ansprechpartner Telefonnummer hinterlegt.\n\r"
                                           "Das eintragen und die Bescheinigung neu erstellen"));
    z << element(QStringLiteral("VersionClient"), QStringLiteral("DE Zoda ") + XmlMaskieren(d.programmVersion))
      << QStringLiteral("<Zusatz>")
      << element(QStringLiteral("Info"), QStringLiteral("Datenlieferung am ") +
                                             d.jetzt.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" erzeugt"))
      << element(QStringLiteral("Info"), QStringLiteral("Ansprechpartner ") + XmlMaskieren(t(m.Ansprechpartner)) +
                                             QStringLiteral(" Tel. ") + XmlMaskieren(t(m.Firmen_Telefon)))
      << QStringLiteral("</Zusatz>") << QStringLiteral("</TransferHeader>");
    z << QStringLiteral("<DatenTeil>") << QStringLiteral("<Nutzdatenblock>") << QStringLiteral("<NutzdatenHeader version=\"11\">")
      << QStringLiteral("<NutzdatenTicket>1</NutzdatenTicket>")
      << QStringLiteral("<Empfaenger id=\"L\">%1</Empfaenger>").arg(land) << QStringLiteral("<Hersteller>")
      << QStringLiteral("<ProduktName>QZZido</ProduktName>")
      << element(QStringLiteral("ProduktVersion"), XmlMaskieren(d.programmVersion)) << QStringLiteral("</Hersteller>")
      << element(QStringLiteral("DatenLieferant"),
                 XmlMaskieren(t(m.Firmen_Bezeichnung) + QLatin1Char(' ') + t(m.Firmen_Name1) + QLatin1Char(' ') +
                              t(m.Firmen_Name2) + QLatin1Char(';') + t(m.Firmen_Str) + QLatin1Char(';') + t(m.strnummer) +
                              QLatin1Char(';') + t(m.Firmen_PLZ) + QLatin1Char(';') + t(m.Firmen_Ort) +
                              QStringLiteral(";Deutschland;") + t(m.Firmen_Telefon)) +
                     QLatin1Char(';') + XmlMaskieren(t(m.eMail)))
      << QStringLiteral("</NutzdatenHeader>");
    return z;
}

}  // namespace

QString LStBVersion(int jahr) {
    if (jahr == 2025) return QStringLiteral("202501");
    if (jahr == 2026) return QStringLiteral("202601");
    return {};
}

QString BundeslandKuerzel(const QString& land) {
    static const std::pair<const char*, const char*> kLaender[] = {
        {"Baden-Württemberg", "BW"}, {"Bayern", "BY"},     {"Berlin", "BE"},          {"Berlin West", "BE"},
        {"Berlin Ost", "BE"},        {"Brandenburg", "BB"}, {"Bremen", "HB"},          {"Hamburg", "HH"},
        {"Hessen", "HE"},            {"Mecklenburg-Vorpommern", "MV"}, {"Niedersachsen", "NI"},
        {"Nordrhein-Westfalen", "NW"}, {"Rheinland-Pfalz", "RP"}, {"Saarland", "SL"}, {"Sachsen", "SN"},
        {"Sachsen-Anhalt", "ST"},    {"Schleswig-Holstein", "SH"}, {"Thüringen", "TH"}};
    const QString l = land.trimmed();
    for (const auto& [name, kuerzel] : kLaender)
        if (l == QString::fromUtf8(name)) return QString::fromLatin1(kuerzel);
    return {};
}

namespace {
// The number of leading digits of a house number.
qsizetype ziffernAmAnfang(const QString& t) {
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isDigit()) ++i;
    return i;
}
}  // namespace

QString HausnummerAusStrNummer(const QString& strnummer) {
    const QString t = strnummer.trimmed();
    return t.left(ziffernAmAnfang(t));
}

QString HNrZusatzAusStrNummer(const QString& strnummer) {
    const QString t = strnummer.trimmed();
    return core::OhneLeerzeichen(t.mid(ziffernAmAnfang(t))).remove(QLatin1Char('/'));
}

QString BetragText(const std::optional<Decimal>& betrag) {
    return QString::fromStdString(betrag.value_or(Decimal()).setScale(2, core::RoundingMode::HalfUp).toString('.'));
}

QString ArbeitgeberName(const db::row::mandant_datum& m) {
    QString name = t(m.Firmen_Bezeichnung).isEmpty() ? t(m.Firmen_Name1)
                                                     : t(m.Firmen_Bezeichnung) + QLatin1Char(' ') + t(m.Firmen_Name1);
    if (!t(m.Firmen_Name2).isEmpty()) name = name.isEmpty() ? t(m.Firmen_Name2) : name + QLatin1Char(' ') + t(m.Firmen_Name2);
    return XmlMaskieren(name.left(30));
}

QString Ordnungsmerkmal(const db::row::mandant_datum& m, qint64 personalNr) {
    return core::SonderzeichenZuUnterstrich(t(m.ordnungsmerkmal)) + QString::number(personalNr);
}

std::optional<BescheinigungsDokumente> ErstelleBescheinigungsdokumente(const BescheinigungsDokumentDaten& d,
                                                                       core::Dialogs& dialogs, core::ActionLog& log) {
    BescheinigungsDokumente r;
    const auto& m = d.mandant;
    const auto& p = d.personal;
    const auto& b = d.rahmen.zeile;
    const int jahr = d.rahmen.jahr;
    const QString version = LStBVersion(jahr);
    const QString land = BundeslandKuerzel(t(m.Bundesland));
    const QString idnr = core::OhneLeerzeichen(d.idnr);
    const QString stnr = ElsterSteuernummer(m);
    const QString om = XmlMaskieren(Ordnungsmerkmal(m, p.Personal_Nr.value_or(0)));
    const QString zeitraum = ddmm(d.rahmen.von) + ddmm(d.rahmen.bis);
    const QString kennungsKopf = QString::number(jahr) + QStringLiteral("-LST-") + idnr + QLatin1Char('-') + zeitraum +
                                 QLatin1Char('-') + stnr + QLatin1Char('-') + om + QLatin1Char('-');
    r.kmId = kennungsKopf + d.jetzt.date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') + d.kennungsSuffix;
    r.myKmId = idnr + QLatin1Char(' ') + d.jetzt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));

    QStringList z = kopf(d, land, dialogs);

    // The cancellation shares the envelope.
    const QString arbgName = ArbeitgeberName(m);
    r.storno = z;
    r.storno << QStringLiteral("<Nutzdaten>")
             << QStringLiteral("<LStBStorno xmlns=\"%1\" version=\"2\">").arg(QLatin1String(kLStBStornoNamensraum))
             << QStringLiteral("<Anweisung art=\"Storno\">")
             << element(QStringLiteral("KmId"), kennungsKopf + QStringLiteral("SETZEDATUM-Storno") + d.kennungsSuffix)
             << element(QStringLiteral("RefKmId"), r.kmId) << QStringLiteral("</Anweisung>")
             << element(QStringLiteral("Zuflussjahr"), QString::number(jahr)) << QStringLiteral("<Allgemein>")
             << element(QStringLiteral("IdNr"), idnr) << element(QStringLiteral("Ordnungsmerkmal"), om)
             << QStringLiteral("</Allgemein>") << QStringLiteral("<Arbeitgeber>") << element(QStringLiteral("ArbGName"), arbgName)
             << element(QStringLiteral("ArbGStNr"), stnr) << QStringLiteral("</Arbeitgeber>") << QStringLiteral("</LStBStorno>")
             << QStringLiteral("</Nutzdaten>") << QStringLiteral("</Nutzdatenblock>") << QStringLiteral("</DatenTeil>")
             << QStringLiteral("</Elster>");

    z << QStringLiteral("<Nutzdaten>")
      << QStringLiteral("<Lohnsteuerbescheinigung xmlns=\"%1%2\" art=\"ELStAM\" version=\"%2\">")
             .arg(QLatin1String(kLStBNamensraum), version)
      << QStringLiteral("<Anweisung art=\"Neu\">") << element(QStringLiteral("KmId"), r.kmId)
      << QStringLiteral("<!-- REFKMIDB --> <!-- REFKMIDE -->") << QStringLiteral("</Anweisung>")
      << QStringLiteral("<Dauer jahr=\"%1\">").arg(jahr) << element(QStringLiteral("Anfang"), ddmm(d.rahmen.von))
      << element(QStringLiteral("Ende"), ddmm(d.rahmen.bis)) << QStringLiteral("</Dauer>") << QStringLiteral("<Allgemein>");
    if (idnr.isEmpty())
        dialogs.information(QStringLiteral("Fehler: Im Personalstamm ist keine Steuer ID.Nr. eingegeben. Die Bescheinigung "
                                           "löschen, im Personalstamm die Steuer ID eintragen und neu erstellen."));
    else
        z << element(QStringLiteral("IdNr"), idnr);
    z << element(QStringLiteral("Ordnungsmerkmal"), om);
    const QString geschlecht = t(p.Geschlecht).trimmed();
    if (geschlecht.isEmpty()) {
        dialogs.error(QStringLiteral("Allgemeiner Fehler : Fehler: Im Personalstamm ist kein Geschlecht eingetragen."));
        return std::nullopt;
    }
    z << QStringLiteral("<Person geschlecht=\"%1\">").arg(XmlMaskieren(geschlecht.left(1).toUpper()))
      << QStringLiteral("<Familienname>") << element(QStringLiteral("Name"), XmlMaskieren(t(p.Nachname)))
      << element(QStringLiteral("Vorname"), XmlMaskieren(t(p.Vorname)));
    const QString anrede = t(p.Anrede).trimmed();
    if (!anrede.isEmpty() && !QStringList{QStringLiteral("Herr"), QStringLiteral("Herrn"), QStringLiteral("Fräulein"),
                                          QStringLiteral("Frau")}
                                  .contains(anrede))
        z << element(QStringLiteral("Namensvorsatz"), XmlMaskieren(anrede));
    if (!t(p.namezusatz).trimmed().isEmpty()) z << element(QStringLiteral("Namenszusatz"), XmlMaskieren(t(p.namezusatz)));
    if (!t(p.titel).trimmed().isEmpty()) z << element(QStringLiteral("Titel"), XmlMaskieren(t(p.titel)));
    z << QStringLiteral("</Familienname>");
    if (!t(p.Geburtsname).trimmed().isEmpty()) {
        z << QStringLiteral("<Geburtsname>") << element(QStringLiteral("Name"), XmlMaskieren(t(p.Geburtsname)));
        if (!t(p.gebnamezusatz).trimmed().isEmpty())
            z << element(QStringLiteral("Namenszusatz"), XmlMaskieren(t(p.gebnamezusatz)));
        z << QStringLiteral("</Geburtsname>");
    }
    QString geburt;
    if (p.Geburtsdatum && p.Geburtsdatum->isValid())
        geburt = p.Geburtsdatum->toString(QStringLiteral("yyyyMMdd"));
    else
        dialogs.information(QStringLiteral("Fehler im Datumsformat : Es muss in der Form TT.MM.JJJJ sein. Bitte das in "
                                           "den Systemsteuerungen prüfen"));
    z << element(QStringLiteral("Geburtsdatum"), geburt) << QStringLiteral("<Adresse>")
      << element(QStringLiteral("Str"), XmlMaskieren(t(p.Strasse)));
    const QString strnr = t(p.strnummer).trimmed();
    if (!strnr.isEmpty()) {
        z << element(QStringLiteral("Hausnummer"), XmlMaskieren(core::BisLeerzeichen(HausnummerAusStrNummer(strnr))));
        const QString zusatz = core::BisLeerzeichen(HNrZusatzAusStrNummer(strnr));
        if (!zusatz.isEmpty()) z << element(QStringLiteral("HNrZusatz"), XmlMaskieren(zusatz));
    }
    if (!t(p.anschriftenzusatz).trimmed().isEmpty())
        z << element(QStringLiteral("Anschriftenzusatz"), XmlMaskieren(t(p.anschriftenzusatz)));
    z << element(QStringLiteral("Ort"), XmlMaskieren(t(p.Ort)));
    if (!t(p.PLZ).trimmed().isEmpty()) {
        z << element(QStringLiteral("PLZ"), XmlMaskieren(t(p.PLZ).trimmed()));
    } else {
        const QString ausland = t(p.AuslandPLZ).trimmed();
        if (ausland.isEmpty())
            dialogs.information(QStringLiteral("Fehler! Das Feld (falls AN im Ausland wohnt) Auslands PLZ oder Land darf "
                                               "nicht leer sein! Bitte das in den Stammdaten eintragen und dann den "
                                               "Vorgang wiederholen."));
        const QString kennzeichen = ausland.section(QLatin1Char('.'), 0, 0);
        const QString plz = ausland.contains(QLatin1Char('.')) ? ausland.section(QLatin1Char('.'), 1) : QString();
        z << QStringLiteral("<AuslandsPLZ laenderkennzeichen=\"%1\">%2</AuslandsPLZ>")
                 .arg(XmlMaskieren(kennzeichen), XmlMaskieren(plz));
    }
    z << QStringLiteral("</Adresse>") << QStringLiteral("</Person>") << QStringLiteral("</Allgemein>")
      << QStringLiteral("<Besteuerungsmerkmale>");
    if (!schreibeBesteuerungsmerkmale(z, d, r, log)) {
        dialogs.error(kKeineElstamZeile + QStringLiteral("\n\rBescheinigt werden soll vom ") +
                      d.rahmen.von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
                      d.rahmen.bis.toString(QStringLiteral("dd.MM.yyyy")) +
                      QStringLiteral(".\n\rIm ELStAM ist aber kein Datum eingetragen das mind. mit ") +
                      d.rahmen.von.toString(QStringLiteral("dd.MM.yyyy")) +
                      QStringLiteral(" beginnt. Das im Personalstamm bei ELStAM richtig eintragen."));
        return std::nullopt;
    }
    z << QStringLiteral("</Besteuerungsmerkmale>") << QStringLiteral("<Besteuerungsgrundlagen>")
      << element(QStringLiteral("AnzahlU"), QString::number(d.rahmen.anzahlU));

    auto immer = [&z](const char* name, const std::optional<Decimal>& w) { z << element(QLatin1String(name), BetragText(w)); };
    auto wennNicht0 = [&z](const char* name, const std::optional<Decimal>& w) {
        if (BetragText(w) != QLatin1String("0.00")) z << element(QLatin1String(name), BetragText(w));
    };
    const Decimal null;
    if (b.Zeile3.value_or(null).signum() >= 0) immer("BruttoArbZido", b.Zeile3);
    immer("LSteuer", b.Zeile4);
    immer("Soli", b.Zeile5);
    if (r.kirchensteuerAN) immer("ArbnKiSteuer", b.Zeile6);
    if (r.kirchensteuerEhegatte) immer("EhegKiSteuer", b.Zeile7);
    // Pension payments with their start (and end) and the allowance base.
    const std::optional<Decimal> vers = d.rahmen.versBez.isEmpty() ? std::nullopt : Decimal::parse(d.rahmen.versBez.toStdString());
    if (vers && !vers->isZero()) {
        if (!p.VersBeginMonatJahr || !p.VersBeginMonatJahr->isValid()) {
            dialogs.information(QStringLiteral("Fehler: Im Personalstamm wurden Versorgungsbezüge hinterlegt, jedoch ohne "
                                               "Datum. Das im Personalstamm ändern."));
        } else {
            const QDate beginn = *p.VersBeginMonatJahr;
            const QString basis = BetragText(p.bmgfreibetrag);
            if (p.VersEndeMonatJahr && p.VersEndeMonatJahr->isValid())
                z << QStringLiteral("<VBez jahr=\"%1\" beginn=\"%2\" ende=\"%3\" bmgfreibetrag=\"%4\">%5</VBez>")
                         .arg(beginn.toString(QStringLiteral("yyyy")), beginn.toString(QStringLiteral("MM")),
                              p.VersEndeMonatJahr->toString(QStringLiteral("MM")), basis, BetragText(vers));
            else
                z << QStringLiteral("<VBez jahr=\"%1\" bmgfreibetrag=\"%2\">%3</VBez>")
                         .arg(beginn.toString(QStringLiteral("yyyy")), basis, BetragText(vers));
        }
    }
    wennNicht0("ErmStBetrMKalJahr", b.Zeile10);
    wennNicht0("LeistungenProgVorbeh", b.Zeile15);
    wennNicht0("KurzArbGeld", b.Zeile15a);
    wennNicht0("StFreiArbZidoDBA", b.Zeile16o);
    wennNicht0("StFreiArbZidoATE", b.Zeile16u);
    wennNicht0("StFreiArbgLeistg", b.Zeile17);
    wennNicht0("PauschArbgLeistg", b.Zeile18);
    wennNicht0("StFreiVerpfleg", b.Zeile20);
    wennNicht0("StFreiDopHaushalt", b.Zeile21);
    const QString gruppe = t(p.SV_Gruppe);
    const bool ohneAGRente = gruppe.size() >= 3 && gruppe.at(1) == u'3' && gruppe.at(2) == u'0' && p.PGNr.value_or(0) == 119;
    immer("ArbgAnteilRenVers", ohneAGRente ? std::optional<Decimal>(null) : b.Zeile22);
    immer("ArbgAnteilBerufsVers", b.Zeile22b);
    immer("ArbnAnteilRenVers", b.Zeile23);
    immer("ArbnAnteilBerufsVers", b.Zeile23b);
    wennNicht0("StFreiGeKrankVers", b.Zeile24_a);
    wennNicht0("StFreiPrKrankVers", b.Zeile24_b);
    wennNicht0("StFreiGePflegeVers", b.Zeile24_c);
    immer("ArbnAnteilKrankVers", b.Zeile25_2010);
    immer("ArbnAnteilPflegVers", b.Zeile26);
    immer("ArbnAnteilArblVers", b.Zeile27);
    if (b.Zeile28.value_or(null) > Decimal(15000))
        dialogs.information(QStringLiteral("Es wurden nachgewiesene Beiträge zur privaten Krankenversicherung und "
                                           "Pflege-Pflichtversicherung > 15.000 EUR bescheinigt, dieser Wert erscheint zu "
                                           "hoch, bitte überprüfen Sie die Angaben."));
    // Line 28 is not certified from 2026 on; the wage types have no line then.
    wennNicht0("BeitrPrKrankVers", b.Zeile28);
    wennNicht0("FreibetragDbaTuerkei", b.Zeile34);
    const Grossbuchstaben& g = d.buchstaben;
    const QString buchstaben = g.F + g.S + g.M + g.FR;
    if (!buchstaben.isEmpty())
        z << QStringLiteral("<!--  hier sind alle zu bescheinigenden Grossbuchstaben - ohne Trennzeichen - aneinandergereiht  einzutragen")
          << QStringLiteral("  -->") << element(QStringLiteral("Grossbuchstaben"), buchstaben);
    if (b.ZeileArbeitskammer.value_or(null).signum() > 0)
        z << QStringLiteral("<Kammerbeitrag bundesland=\"%1\">%2</Kammerbeitrag>").arg(land, BetragText(b.ZeileArbeitskammer));
    if (b.ArbnAnteilWBUmlage.value_or(null).signum() > 0) immer("ArbnAnteilWBUmlage", b.ArbnAnteilWBUmlage);
    if (t(p.AnzArbTage).trimmed().toUpper() == QLatin1String("JA")) {
        const Decimal tage = b.AnzahlArbTag.value_or(null);
        z << element(QStringLiteral("AnzahlArbTag"),
                     tage.signum() < 0 ? QStringLiteral("0")
                                       : QString::fromStdString(tage.setScale(0, core::RoundingMode::Down).toString('.')));
    }
    const QString fa = core::TextAufBreite(XmlMaskieren(t(m.Finanzamtsnummer)), 4);
    z << QStringLiteral("<Arbeitgeber>") << element(QStringLiteral("ArbGName"), arbgName)
      << QStringLiteral("<!--  4 stellige Bundesfinanzamtsnummer an das die Lohnsteuer abgeführt wurde")
      << QStringLiteral("  -->") << element(QStringLiteral("ArbGFANr"), fa)
      << QStringLiteral("<!--  Name des Finanzamtes an das die Lohnsteuer abgeführt wurde") << QStringLiteral("  -->")
      << element(QStringLiteral("ArbGFAName"), XmlMaskieren(t(m.Finanzamt_Name))) << element(QStringLiteral("ArbGStNr"), stnr)
      << QStringLiteral("<Adresse>") << element(QStringLiteral("Str"), XmlMaskieren(t(m.Firmen_Str)));
    if (!t(m.strnummer).trimmed().isEmpty())
        z << element(QStringLiteral("Hausnummer"), XmlMaskieren(HausnummerAusStrNummer(t(m.strnummer))));
    z << element(QStringLiteral("Ort"), XmlMaskieren(t(m.Firmen_Ort))) << element(QStringLiteral("PLZ"), XmlMaskieren(t(m.Firmen_PLZ)))
      << QStringLiteral("</Adresse>") << QStringLiteral("</Arbeitgeber>") << QStringLiteral("</Besteuerungsgrundlagen>")
      << QStringLiteral("</Lohnsteuerbescheinigung>") << QStringLiteral("</Nutzdaten>") << QStringLiteral("</Nutzdatenblock>")
      << QStringLiteral("</DatenTeil>") << QStringLiteral("</Elster>");
    r.daten = z;
    return r;
}

}  // namespace elster
