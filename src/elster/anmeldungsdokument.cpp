#include "elster/anmeldungsdokument.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "core/text.h"

namespace elster {

namespace {

using core::XmlMaskieren;

QString t(const std::optional<QString>& s) { return s.value_or(QString()); }

qint64 cent(const std::optional<core::Decimal>& d) { return decimalZuCent(d); }

QString element(const QString& name, const QString& wert) {
    return QLatin1Char('<') + name + QLatin1Char('>') + wert + QStringLiteral("</") + name + QLatin1Char('>');
}

// A church-tax line: the amount of the current year and the line itself.
void paar(QStringList& z, int kz, qint64 betrag) {
    const QString name = QStringLiteral("Kz%1").arg(kz);
    z << element(name + QStringLiteral("_lfdJahr"), BetragPunkt(betrag)) << element(name, BetragPunkt(betrag));
}

// A line of a federal state: church tax of one or two confession codes (a
// pair, only when not 0) or the chamber-of-labour contribution (one line).
struct Landeszeile {
    int kz;
    int code1;       // 0: the chamber of labour
    int code2 = 0;   // added to code1 (Brandenburg's line 64)
};
struct Land {
    const char* name;
    std::initializer_list<Landeszeile> zeilen;
};

const Land kLaender[] = {
    {"Baden-Württemberg", {{63, 6}, {67, 4}, {73, 5}, {78, 3}}},
    {"Bayern", {{63, 6}, {64, 9}}},
    {"Berlin", {{63, 6}}},
    {"Niedersachsen", {{63, 6}}},
    {"Hamburg", {{63, 6}, {64, 18}}},
    {"Brandenburg", {{63, 6}, {64, 10, 9}, {65, 12}, {74, 17}}},
    {"Bremen", {{68, 0}}},
    {"Hessen", {{63, 6}, {64, 9}, {65, 12}, {66, 8}, {74, 17}}},
    {"Nordrhein-Westfalen", {{63, 6}, {64, 10}}},
    {"Rheinland-Pfalz", {{63, 6}, {64, 9}, {65, 12}, {68, 11}, {72, 16}}},
    {"Saarland", {{63, 6}, {64, 9}, {70, 0}}},
    {"Schleswig-Holstein", {{63, 6}, {64, 19}}},
};

// Up to 2020: the same lines in the order of that layout, plain lines only.
const Land kLaenderBis2020[] = {
    {"Baden-Württemberg", {{78, 3}, {67, 4}, {73, 5}, {63, 6}}},
    {"Bayern", {{64, 9}, {63, 6}}},
    {"Berlin", {{63, 6}}},
    {"Niedersachsen", {{63, 6}}},
    {"Hamburg", {{63, 6}, {64, 18}}},
    {"Brandenburg", {{63, 6}, {64, 10, 9}, {74, 17}, {65, 12}}},
    {"Bremen", {{68, 0}}},
    {"Hessen", {{66, 8}, {65, 12}, {64, 9}, {63, 6}, {74, 17}}},
    {"Nordrhein-Westfalen", {{64, 10}, {63, 6}}},
    {"Rheinland-Pfalz", {{64, 9}, {68, 11}, {65, 12}, {63, 6}, {72, 16}}},
    {"Saarland", {{64, 9}, {63, 6}, {70, 0}}},
    {"Schleswig-Holstein", {{64, 19}, {63, 6}}},
};

qint64 kirchensteuer(const db::row::sql_antwort_lohnsteuer_anmeldung& a, int code) {
    const std::optional<core::Decimal>* spalten[] = {
        nullptr,            &a.Kirchensteuer_1,  &a.Kirchensteuer_2,  &a.Kirchensteuer_3,  &a.Kirchensteuer_4,
        &a.Kirchensteuer_5,  &a.Kirchensteuer_6,  &a.Kirchensteuer_7,  &a.Kirchensteuer_8,  &a.Kirchensteuer_9,
        &a.Kirchensteuer_10, &a.Kirchensteuer_11, &a.Kirchensteuer_12, &a.Kirchensteuer_13, &a.Kirchensteuer_14,
        &a.Kirchensteuer_15, &a.Kirchensteuer_16, &a.Kirchensteuer_17, &a.Kirchensteuer_18, &a.Kirchensteuer_19};
    return code >= 1 && code <= 19 ? cent(*spalten[code]) : 0;
}

const char* const kKonfessionen[] = {"",   "ev", "rk", "ib", "fb", "iw", "ak", "is", "fs", "is", "jd",
                                     "fg", "fm", "lt", "rf", "fr", "fa", "il", "jh", "ih"};

template <std::size_t N>
std::vector<Anmeldungszeile> landesBetraege(const QString& land, const db::row::sql_antwort_lohnsteuer_anmeldung& a,
                                             const Land (&laender)[N]) {
    std::vector<Anmeldungszeile> ergebnis;
    for (const Land& l : laender) {
        if (land != QString::fromUtf8(l.name)) continue;
        for (const Landeszeile& zeile : l.zeilen) {
            if (zeile.code1 == 0) {
                const qint64 ak = cent(a.Arbeitskammer_Arbeiter) + cent(a.Arbeitskammer_Angestellte);
                if (ak != 0) ergebnis.push_back({zeile.kz, QStringLiteral("Beiträge zur Arbeitskammer"), ak, true});
                continue;
            }
            const qint64 betrag = kirchensteuer(a, zeile.code1) + kirchensteuer(a, zeile.code2);
            QString text = QStringLiteral("Kirchensteuer ") + QLatin1String(kKonfessionen[zeile.code1]);
            if (zeile.code2) text += QLatin1Char('/') + QLatin1String(kKonfessionen[zeile.code2]);
            if (betrag != 0) ergebnis.push_back({zeile.kz, text, betrag, true});
        }
    }
    return ergebnis;
}

template <std::size_t N>
void landeszeilen(QStringList& z, const QString& land, const db::row::sql_antwort_lohnsteuer_anmeldung& a,
                  const Land (&laender)[N], bool mitLfdJahr) {
    for (const Anmeldungszeile& zeile : landesBetraege(land, a, laender)) {
        // The chamber of labour has no line of the current year.
        if (mitLfdJahr && zeile.bezeichnung.startsWith(QStringLiteral("Kirchensteuer"))) paar(z, zeile.kz, zeile.wert);
        else z << element(QStringLiteral("Kz%1").arg(zeile.kz), BetragPunkt(zeile.wert));
    }
}

QString lieferantenZeile(const db::row::Datei_QZ_Zund& l) {
    return XmlMaskieren(t(l.DL_Name) + QLatin1Char(';') + core::OhneEndLeerzeichen(t(l.DL_Strasse)) +
                        QLatin1Char(';') + t(l.DL_PLZ) + QLatin1Char(';') + t(l.DL_Ort) + QLatin1Char(';') +
                        t(l.DL_Telefon) + QLatin1Char(';') + t(l.DL_Email));
}

void namenszeilen(QStringList& z, const db::row::mandant_datum& m) {
    // A line that repeats the one before it is not sent twice.
    const QString name1 = XmlMaskieren(t(m.Firmen_Name1));
    const auto eigene = [&](const QString& zeile) {
        return zeile.compare(name1, Qt::CaseInsensitive) == 0 ? QString() : zeile;
    };
    const QString bezeichnung = eigene(XmlMaskieren(t(m.Firmen_Bezeichnung)));
    const QString name2 = eigene(XmlMaskieren(t(m.Firmen_Name2)));
    if (!bezeichnung.isEmpty()) {
        if (!name1.isEmpty()) z << QLatin1Char(' ') + element(QStringLiteral("Bezeichnung"), bezeichnung)
                                << QLatin1Char(' ') + element(QStringLiteral("Name"), name1);
        else z << QLatin1Char(' ') + element(QStringLiteral("Name"), bezeichnung);
    } else if (!name1.isEmpty()) {
        z << QLatin1Char(' ') + element(QStringLiteral("Name"), name1);
    }
    if (!name2.isEmpty()) z << QLatin1Char(' ') + element(QStringLiteral("Vorname"), name2);
}

void betragszeilen(QStringList& z, const AnmeldungsDokumentDaten& d) {
    const auto& a = d.anmeldung;
    const int jahr = d.zeitraum.jahr;
    if (a.berichtigteAnm.value_or(false)) z << element(QStringLiteral("Kz10"), QStringLiteral("1"));
    const QString sachverhalt = XmlMaskieren(t(a.weitereSachvText));
    if (a.weitereSachv.value_or(false) && !sachverhalt.isEmpty())
        z << element(QStringLiteral("Kz23"), QStringLiteral("1")) << element(QStringLiteral("Kz23_Begruendung"), sachverhalt);
    if (a.widerrufenAnm.value_or(false)) z << element(QStringLiteral("Kz26"), QStringLiteral("1"));
    if (a.verrechnungAnm.value_or(false)) z << element(QStringLiteral("Kz29"), QStringLiteral("1"));
    if (cent(a.Energiepauschale) != 0) z << element(QStringLiteral("Kz35"), BetragPunkt(cent(a.Energiepauschale)));
    z << element(QStringLiteral("Kz41"), BetragPunkt(cent(a.pLStSumme)));
    z << element(QStringLiteral("Kz42_lfdJahr"), BetragPunkt(cent(a.Lohnsteuer)))
      << element(QStringLiteral("Kz42"), BetragPunkt(cent(a.Lohnsteuer)));
    // Child benefit paid out is subtracted in line 48; without its own line the
    // return would not add up.
    if (cent(a.Kindergeld_Betrag) != 0) z << element(QStringLiteral("Kz43"), BetragPunkt(cent(a.Kindergeld_Betrag)));
    z << element(QStringLiteral("Kz44"), BetragPunkt(cent(a.pLSt30Summe)));
    if (jahr > 2017 && cent(a.BAV_Betrag) != 0) z << element(QStringLiteral("Kz45"), BetragPunkt(cent(a.BAV_Betrag)));
    if (cent(a.pKiStSumme) != 0) z << element(QStringLiteral("Kz47"), BetragPunkt(cent(a.pKiStSumme)));
    z << element(QStringLiteral("Kz48"), BetragPunkt(cent(a.Verbleiben)));
    z << element(QStringLiteral("Kz49_lfdJahr"), BetragPunkt(cent(a.Solidaritaetszuschlag)))
      << element(QStringLiteral("Kz49"), BetragPunkt(cent(a.Solidaritaetszuschlag)));
    paar(z, 61, cent(a.Kirchensteuer_1));
    paar(z, 62, cent(a.Kirchensteuer_2));
    landeszeilen(z, t(d.mandant.Bundesland), a, kLaender, true);
    z << element(QStringLiteral("Kz83"), BetragPunkt(cent(a.Steuer)));
    if (a.Anzahl_Arbeitnehmer.value_or(0) >= 0)
        z << element(QStringLiteral("Kz86"), QString::number(a.Anzahl_Arbeitnehmer.value_or(0)));
    if (jahr > 2017 && a.Anzahl_ArbeitnehmerBAV.value_or(0) > 0)
        z << element(QStringLiteral("Kz90"), QString::number(*a.Anzahl_ArbeitnehmerBAV));
}

// The lines of the layout up to 2020: plain lines only, in that layout's order.
void betragszeilenBis2020(QStringList& z, const AnmeldungsDokumentDaten& d) {
    const auto& a = d.anmeldung;
    const int jahr = d.zeitraum.jahr;
    z << element(QStringLiteral("Kz42"), BetragPunkt(cent(a.Lohnsteuer)));
    if (cent(a.Kindergeld_Betrag) != 0) z << element(QStringLiteral("Kz43"), BetragPunkt(cent(a.Kindergeld_Betrag)));
    z << element(QStringLiteral("Kz41"), BetragPunkt(cent(a.pLStSumme)))
      << element(QStringLiteral("Kz44"), BetragPunkt(cent(a.pLSt30Summe)));
    if (jahr > 2017 && cent(a.BAV_Betrag) != 0) z << element(QStringLiteral("Kz45"), BetragPunkt(cent(a.BAV_Betrag)));
    z << element(QStringLiteral("Kz48"), BetragPunkt(cent(a.Verbleiben)));
    if (cent(a.pKiStSumme) != 0) z << element(QStringLiteral("Kz47"), BetragPunkt(cent(a.pKiStSumme)));
    z << element(QStringLiteral("Kz49"), BetragPunkt(cent(a.Solidaritaetszuschlag)))
      << element(QStringLiteral("Kz61"), BetragPunkt(cent(a.Kirchensteuer_1)))
      << element(QStringLiteral("Kz62"), BetragPunkt(cent(a.Kirchensteuer_2)));
    landeszeilen(z, t(d.mandant.Bundesland), a, kLaenderBis2020, false);
    if (a.verrechnungAnm.value_or(false)) z << element(QStringLiteral("Kz29"), QStringLiteral("1"));
    if (a.widerrufenAnm.value_or(false)) z << element(QStringLiteral("Kz26"), QStringLiteral("1"));
    const QString sachverhalt = XmlMaskieren(t(a.weitereSachvText));
    if (a.weitereSachv.value_or(false) && !sachverhalt.isEmpty())
        z << element(QStringLiteral("Kz23"), QStringLiteral("1")) << element(QStringLiteral("Kz23_Begruendung"), sachverhalt);
    if (a.berichtigteAnm.value_or(false)) z << element(QStringLiteral("Kz10"), QStringLiteral("1"));
    if (a.Anzahl_Arbeitnehmer.value_or(0) >= 0)
        z << element(QStringLiteral("Kz86"), QString::number(a.Anzahl_Arbeitnehmer.value_or(0)));
    if (jahr > 2017 && a.Anzahl_ArbeitnehmerBAV.value_or(0) > 0)
        z << element(QStringLiteral("Kz90"), QString::number(*a.Anzahl_ArbeitnehmerBAV));
    z << element(QStringLiteral("Kz83"), BetragPunkt(cent(a.Steuer)));
}

}  // namespace

bool IstBundesland(const QString& land) {
    static const char* const laender[] = {"Baden-Württemberg", "Bayern", "Berlin", "Brandenburg", "Bremen", "Hamburg",
                                          "Hessen", "Niedersachsen", "Nordrhein-Westfalen", "Rheinland-Pfalz",
                                          "Saarland", "Schleswig-Holstein", "Sachsen", "Thüringen",
                                          "Mecklenburg-Vorpommern", "Sachsen-Anhalt"};
    for (const char* l : laender)
        if (land == QString::fromUtf8(l)) return true;
    return false;
}

std::vector<Anmeldungszeile> AnmeldungsDruckzeilen(const db::row::sql_antwort_lohnsteuer_anmeldung& a,
                                                   const QString& bundesland, int jahr) {
    std::vector<Anmeldungszeile> z;
    auto betrag = [&z](int kz, const char* text, qint64 wert, bool immer = true) {
        if (immer || wert != 0) z.push_back({kz, QString::fromUtf8(text), wert, true});
    };
    z.push_back({86, QStringLiteral("Zahl der Arbeitnehmer (einschl. Aushilfs- und Teilzeitkräfte)"),
                 a.Anzahl_Arbeitnehmer.value_or(0), false});
    if (jahr > 2017 && a.Anzahl_ArbeitnehmerBAV.value_or(0) > 0)
        z.push_back({90, QStringLiteral("Zahl der Arbeitnehmer mit BAV-Förderbetrag"), *a.Anzahl_ArbeitnehmerBAV, false});
    betrag(42, "Summe der einzubehaltenden Lohnsteuer", cent(a.Lohnsteuer));
    betrag(41, "Summe der pauschalen Lohnsteuer - ohne § 37b EStG", cent(a.pLStSumme));
    betrag(44, "Summe der pauschalen Lohnsteuer nach § 37b EStG", cent(a.pLSt30Summe));
    betrag(43, "abzüglich an Arbeitnehmer ausgezahltes Kindergeld", cent(a.Kindergeld_Betrag), false);
    if (jahr > 2017) betrag(45, "abzüglich Förderbetrag zur betrieblichen Altersversorgung", cent(a.BAV_Betrag), false);
    betrag(35, "abzüglich ausgezahlte Energiepreispauschale", cent(a.Energiepauschale), false);
    betrag(48, "Verbleiben", cent(a.Verbleiben));
    betrag(49, "Solidaritätszuschlag", cent(a.Solidaritaetszuschlag));
    betrag(47, "Pauschale Kirchensteuer im vereinfachten Verfahren", cent(a.pKiStSumme), false);
    betrag(61, "Evangelische Kirchensteuer", cent(a.Kirchensteuer_1));
    betrag(62, "Römisch-Katholische Kirchensteuer", cent(a.Kirchensteuer_2));
    for (Anmeldungszeile& l : landesBetraege(bundesland, a, kLaender)) z.push_back(std::move(l));
    betrag(83, "Gesamtbetrag", cent(a.Steuer));
    return z;
}

QString Anmeldungszeile::text() const {
    if (!betrag) return QString::number(wert);
    // Shown to the clerk with German grouping; the document keeps BetragPunkt.
    const qint64 b = wert < 0 ? -wert : wert;
    QString euro = QString::number(b / 100);
    for (int i = euro.size() - 3; i > 0; i -= 3) euro.insert(i, QLatin1Char('.'));
    return (wert < 0 ? QStringLiteral("-") : QString()) + euro + QLatin1Char(',') +
           QStringLiteral("%1").arg(b % 100, 2, 10, QLatin1Char('0'));
}

QString BetragPunkt(qint64 c) {
    const qint64 betrag = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1.%2").arg(betrag / 100).arg(betrag % 100, 2, 10, QLatin1Char('0'));
}

QString ElsterSteuernummer(const db::row::mandant_datum& m) {
    return core::TextAufBreite(t(m.Finanzamtsnummer), 4) + QLatin1Char('0') +
           core::TextAufBreite(t(m.Bezirksnummer) + t(m.Unterscheidungsnummer) + t(m.Pruefziffer), 8);
}

std::pair<int, QString> ErklaerterZeitraum(const AnmeldungsZeitraum& z, bool zeitversetzt) {
    if (!zeitversetzt || z.art != ZeitraumArt::Monat) return {z.jahr, z.kennung()};
    if (z.monat == 12) return {z.jahr + 1, QStringLiteral("01")};
    return {z.jahr, QStringLiteral("%1").arg(z.monat + 1, 2, 10, QLatin1Char('0'))};
}

QStringList AnmeldungsWarnungen(const db::row::mandant_datum& m, const db::row::Datei_QZ_Zund& l, int jahr) {
    QStringList w;
    const QString stnr = t(m.Finanzamtsnummer) + t(m.Bezirksnummer) + t(m.Unterscheidungsnummer) + t(m.Pruefziffer);
    if (stnr.size() != 12)
        w << QStringLiteral("Warnung: Elster Steuernummer ist im Firmenstamm nicht richtig eingetragen. Diese muss 12 "
                            "Stellen haben.");
    if (t(l.DL_PLZ).size() < 4) w << QStringLiteral("Warnung: Unter Global muss die PLZ eingegeben werden.");
    if (t(l.DL_Strasse).size() < 2) w << QStringLiteral("Warnung: Unter Global muss die Strasse eingegeben werden.");
    if (t(m.Finanzamtsnummer).size() != 4)
        w << QStringLiteral("Fehler: Die Bundesfinanzamtnummer ist falsch. Diese muss 4 Stellen haben. Bitte im "
                            "Firmenstamm%1 prüfen und neu eingeben.")
                 .arg(jahr <= kLetztesAltesJahr ? QStringLiteral("/Steuer") : QString());
    return w;
}

QStringList AnmeldungsZeilen(const AnmeldungsDokumentDaten& d, QString* fehler) {
    const int jahr = d.zeitraum.jahr;
    if (jahr < kErstesDokumentJahr || jahr > kLetztesDokumentJahr) {
        *fehler = QStringLiteral("Für das Jahr %1 kann keine Elster Lohnsteuer-Anmeldung erstellt werden.").arg(jahr);
        return {};
    }
    const auto& m = d.mandant;
    const auto& l = d.lieferant;
    const QString lieferant = lieferantenZeile(l);
    const QString version = XmlMaskieren(d.programmVersion);
    const QString hersteller = XmlMaskieren(d.herstellerId);
    QStringList z;
    z << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
      << QStringLiteral("<Elster xmlns=\"%1\">").arg(QLatin1String(kElsterNamensraum))
      << QStringLiteral("<TransferHeader version=\"11\">") << element(QStringLiteral("Verfahren"), QStringLiteral("ElsterAnmeldung"))
      << element(QStringLiteral("DatenArt"), QStringLiteral("LStA"))
      << element(QStringLiteral("Vorgang"), QStringLiteral("send-Auth"));
    if (d.testfall) z << element(QStringLiteral("Testmerker"), QStringLiteral("700000004"));
    z << element(QStringLiteral("HerstellerID"), hersteller) << element(QStringLiteral("DatenLieferant"), lieferant)
      << QStringLiteral("<Datei>") << element(QStringLiteral("Verschluesselung"), QStringLiteral("CMSEncryptedData"))
      << element(QStringLiteral("Kompression"), QStringLiteral("GZIP")) << QStringLiteral("</Datei>")
      << element(QStringLiteral("VersionClient"), QStringLiteral("DE Zoda ") + version)
      << QStringLiteral("</TransferHeader>") << QStringLiteral("<DatenTeil>") << QStringLiteral("<Nutzdatenblock>")
      << QStringLiteral("<NutzdatenHeader version=\"11\">") << element(QStringLiteral("NutzdatenTicket"), QStringLiteral("1"))
      << QStringLiteral("<Empfaenger id=\"F\">%1</Empfaenger>")
             .arg(XmlMaskieren(core::TextAufBreite(t(m.Finanzamtsnummer), 4)))
      << QStringLiteral("<Hersteller>") << element(QStringLiteral("ProduktName"), QStringLiteral("QZZido"))
      << element(QStringLiteral("ProduktVersion"), version) << QStringLiteral("</Hersteller>")
      << element(QStringLiteral("DatenLieferant"), lieferant) << QStringLiteral("</NutzdatenHeader>")
      << QStringLiteral("<Nutzdaten>");
    const bool alt = jahr <= kLetztesAltesJahr;
    const QString erstellt = element(QStringLiteral("Erstellungsdatum"), d.erstellt.toString(QStringLiteral("yyyyMMdd")));
    if (alt) {
        z << QStringLiteral("<Anmeldungssteuern art=\"LStA\" version=\"%1\">").arg(QString::number(jahr) + QStringLiteral("01"));
    } else {
        z << QStringLiteral("<Anmeldungssteuern xmlns=\"%1%2\"  version=\"%2\">").arg(QLatin1String(kLStANamensraumPrefix)).arg(jahr)
          << erstellt;
    }
    z << QStringLiteral("<DatenLieferant>") << element(QStringLiteral("Name"), XmlMaskieren(t(l.DL_Name)))
      << element(QStringLiteral("Strasse"), XmlMaskieren(core::OhneEndLeerzeichen(t(l.DL_Strasse))))
      << element(QStringLiteral("PLZ"), XmlMaskieren(t(l.DL_PLZ)))
      << element(QStringLiteral("Ort"), XmlMaskieren(t(l.DL_Ort)));
    if (!t(l.DL_Email).isEmpty()) z << element(QStringLiteral("Email"), XmlMaskieren(t(l.DL_Email)));
    z << QStringLiteral("</DatenLieferant>");
    if (alt) z << erstellt;
    z << QStringLiteral("<Steuerfall>") << QStringLiteral("<Unternehmer>");
    namenszeilen(z, m);
    z << QLatin1Char(' ') + element(QStringLiteral("Str"), XmlMaskieren(t(m.Firmen_Str)));
    QString hausnummer, zusatz;
    core::TrenneZiffern(t(m.strnummer), hausnummer, zusatz);
    if (!hausnummer.isEmpty()) z << QLatin1Char(' ') + element(QStringLiteral("Hausnummer"), hausnummer);
    if (!zusatz.isEmpty()) z << QLatin1Char(' ') + element(QStringLiteral("HNrZusatz"), XmlMaskieren(zusatz));
    z << QLatin1Char(' ') + element(QStringLiteral("Ort"), XmlMaskieren(t(m.Firmen_Ort)))
      << QLatin1Char(' ') + element(QStringLiteral("PLZ"), XmlMaskieren(t(m.Firmen_PLZ)))
      << QLatin1Char(' ') + element(QStringLiteral("Telefon"), XmlMaskieren(t(m.Firmen_Telefon)))
      << QLatin1Char(' ') + element(QStringLiteral("Email"), XmlMaskieren(t(m.eMail)))
      << QStringLiteral(" </Unternehmer>") << QStringLiteral("<Lohnsteueranmeldung>");

    const auto [erklaertesJahr, zeitraum] = ErklaerterZeitraum(d.zeitraum, d.zeitversetzt);
    z << element(QStringLiteral("Jahr"), QString::number(erklaertesJahr)) << element(QStringLiteral("Zeitraum"), zeitraum)
      << element(QStringLiteral("Steuernummer"), XmlMaskieren(ElsterSteuernummer(m)))
      << element(QStringLiteral("Kz09"), hersteller);
    if (alt) betragszeilenBis2020(z, d);
    else betragszeilen(z, d);
    z << QString(6, u'\t') + QStringLiteral("</Lohnsteueranmeldung>") << QString(5, u'\t') + QStringLiteral("</Steuerfall>")
      << QString(4, u'\t') + QStringLiteral("</Anmeldungssteuern>") << QString(3, u'\t') + QStringLiteral("</Nutzdaten>")
      << QString(2, u'\t') + QStringLiteral("</Nutzdatenblock>") << QString(1, u'\t') + QStringLiteral("</DatenTeil>")
      << QStringLiteral("</Elster>");
    return z;
}

QByteArray Utf8MitBom(const QStringList& zeilen) {
    QByteArray inhalt("\xEF\xBB\xBF");
    for (const QString& zeile : zeilen) inhalt += zeile.toUtf8() + "\r\n";
    return inhalt;
}

bool SchreibeAnmeldungsdatei(const QString& ordner, const QStringList& zeilen, QString* fehler) {
    const QString pfad = QDir(ordner).filePath(QLatin1String(kAnmeldungsdatei));
    QSaveFile datei(pfad);
    bool ok = datei.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray inhalt = Utf8MitBom(zeilen);
        ok = datei.write(inhalt) == inhalt.size() && datei.commit();
    }
    if (!ok) {
        *fehler = datei.errorString();
        datei.cancelWriting();
        // An old file left behind would be sent for this return.
        QFile::remove(pfad);
    }
    return ok;
}

}  // namespace elster
