#include "elstam/auswertung.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "db/queryfile.h"
#include "session/session.h"

namespace elstam {

namespace {

QString zeile(QChar c, int n) { return QString(n, c); }
const QString kGleich76 = zeile(u'=', 76);
const QString kBlock = QStringLiteral("  ") + zeile(u'=', 73);
const QString kStrich92 = zeile(u'-', 92);

QString ohneNull(QString t) {
    if (t == QLatin1String("0.0") || t == QLatin1String("0,0")) return QStringLiteral("0");
    return t;
}

// The hints of an element: "(code) first line" and the rest.
void hinweis(const XmlKnoten& h, Auswertung& a, const QString& logKopf, bool ersterLauf, bool strichDanach) {
    const GeteilterText t = TeileText(h.attr(QStringLiteral("message")), 80);
    const QString text = QStringLiteral("(") + h.attr(QStringLiteral("code")) + QStringLiteral(") ") + t.erste;
    a.bericht << QStringLiteral("Hinweis : ") + text;
    if (!t.rest.isEmpty()) a.bericht << t.rest;
    if (ersterLauf) {
        a.aktionen << logKopf + text + u' ' + t.rest;
        if (strichDanach) a.aktionen << QStringLiteral("-");
    }
    a.bericht << kGleich76;
}

struct Gefunden {
    bool ok = false;
    qint64 mandant = 0;
    qint64 personal = 0;
    QString firma, name, strasse, ort;
};

Gefunden sucheArbeitnehmer(session::Session& s, const QString& idnr, const QString& stnr) {
    Gefunden g;
    db::AbfrageFehler fehler;
    auto q = s.abfragen().fuehreAus(QLatin1String(kAbfrageArbeitnehmer),
                                    {{QStringLiteral("ParameterIDNR"), idnr},
                                     {QStringLiteral("ParameterSteuernummerMandant"), stnr}},
                                    &fehler);
    if (!q) {
        s.dialogs().information(QStringLiteral("Fehler SQL_EXECUTE_ELSTAM.TXT: ") + fehler.text());
        return g;
    }
    if (!q->next()) return g;
    auto v = [&](const char* n) { return q->value(QLatin1String(n)).toString(); };
    g.ok = true;
    g.mandant = q->value(QStringLiteral("Mandanten_Nr")).toLongLong();
    g.personal = q->value(QStringLiteral("Personal_Nr")).toLongLong();
    g.firma = v("Firmen_Bezeichnung") + u' ' + v("Firmen_Name1") + u' ' + v("Firmen_Name2");
    g.name = v("Vorname") + u' ' + v("Nachname");
    g.strasse = v("Strasse") + u' ' + v("strnummer");
    g.ort = v("PLZ") + u' ' + v("Ort");
    return g;
}

// The four amounts of a Freibetrag or Hinzurechnungsbetrag element.
const char* const kZeitraeume[4] = {"jahr", "monat", "woche", "tag"};
const char* const kZeitraumTitel[4] = {"   Jahr : ", "   Monat : ", "   Woche : ", "   Tag : "};

}  // namespace

GeteilterText TeileText(const QString& text, int breite) {
    if (text.size() <= breite) return {text, {}};
    for (int p = breite; p >= 1; --p)
        if (text.at(p - 1) == u' ') return {text.left(p - 1), text.mid(p - 1)};
    return {text, {}};
}

QString DatumAusElster(const QString& text) {
    if (text.size() != 8) return text;
    return text.mid(6, 2) + u'.' + text.mid(4, 2) + u'.' + text.left(4);
}

QString FaktorAusElster(const QString& wert) {
    bool ok = false;
    const qint64 n = wert.trimmed().toLongLong(&ok);
    if (!ok || n <= 0) return QStringLiteral("0");
    QString bruch = QStringLiteral("%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
    while (bruch.endsWith(u'0')) bruch.chop(1);
    return QString::number(n / 1000) + (bruch.isEmpty() ? QString() : u'.' + bruch);
}

QString KinderfreibetragAusElster(const QString& anzahl) {
    return ohneNull(anzahl.trimmed()).replace(u'.', u',');
}

QString BetragAusElster(const QString& wert) {
    QString t = wert.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    t.toDouble(&ok);  // only the form is checked; the text itself is stored
    return ok ? t : QStringLiteral("0");
}

namespace {

// The document itself and the elements below it of that name.
std::vector<const XmlKnoten*> mitWurzel(const XmlKnoten& wurzel, const QString& n) {
    std::vector<const XmlKnoten*> v;
    if (wurzel.name == n) v.push_back(&wurzel);
    for (const XmlKnoten* k : wurzel.alle(n)) v.push_back(k);
    return v;
}

// The report's head: the fetch ids, then kind, ticket and transmitter of each change list.
void kopf(const XmlKnoten& wurzel, Auswertung& a) {
    a.kurzliste << QStringLiteral("ELStAM");
    a.bericht << kGleich76 << QStringLiteral("ELStAM Verfahren")
              << QStringLiteral("Ergebnis der Datenlieferung und Datenabholung vom Finanzamtserver") << kGleich76
              << QString();

    for (const XmlKnoten* ab : wurzel.alle(QStringLiteral("Abholung")))
        a.bericht << QStringLiteral("Datenabholung ID  : ") + ab->attr(QStringLiteral("id"));
    if (wurzel.name == QLatin1String("Abholung"))
        a.bericht << QStringLiteral("Datenabholung ID  : ") + wurzel.attr(QStringLiteral("id"));

    for (const XmlKnoten* l : mitWurzel(wurzel, QStringLiteral("Aenderungsliste"))) {
        a.art = l->attr(QStringLiteral("art"));
        a.bericht << QString() << kGleich76 << QStringLiteral("Art : ") + a.art;
        a.kurzliste << a.art << zeile(u'-', 56);
        a.bericht << kGleich76 << QString() << QStringLiteral("Transferticket : ") + l->attr(QStringLiteral("transferTicket"))
                  << QStringLiteral("Steuernummer Datenübermittler : ") + l->attr(QStringLiteral("stnrDUe")) << QString();
    }
}

// The employers with their hints; false when the document names none.
bool arbeitgeber(const XmlKnoten& wurzel, Auswertung& a, bool ersterLauf) {
    bool hatArbeitgeber = false;
    for (const XmlKnoten* ag : wurzel.alle(QStringLiteral("Arbeitgeber"))) {
        hatArbeitgeber = true;
        a.stnrAG = ag->attr(QStringLiteral("stnrAG"));
        a.bericht << kGleich76 << QStringLiteral("Steuernummer Arbeitgeber : ") + a.stnrAG;
        a.kurzliste << QStringLiteral("Steuernummer Arbeitgeber :") + a.stnrAG;
        a.bericht << kGleich76;
        const XmlKnoten* erster = ag->kind(QStringLiteral("Arbeitnehmer"));
        const QString idnr = erster ? erster->attr(QStringLiteral("idnr")) : QString();
        if (erster)
            if (const XmlKnoten* h = erster->kind(QStringLiteral("AN-Verfahrenshinweis")))
                hinweis(*h, a, QStringLiteral("Arbeitnehmer Verfahrenshinweis für IDNr: ") + idnr + QStringLiteral(": "),
                        ersterLauf, false);
        const XmlKnoten* h = ag->kind(QStringLiteral("Verfahrenshinweis"));
        if (!h) h = ag->kind(QStringLiteral("AG-Verfahrenshinweis"));
        if (h) hinweis(*h, a, QStringLiteral("Verfahrenshinweis für den Arbeitgeber: "), ersterLauf, true);
    }
    return hatArbeitgeber;
}

// The employee's head in the report, and the company and person found for
// the tax id; without the payroll database nothing is looked up.
Gefunden arbeitnehmerKopf(session::Session& s, Auswertung& a, int nr, const QString& idnr, const QString& stnr,
                          bool mitLohndatenbank) {
    a.bericht << QString::number(nr) + QStringLiteral(".) Arbeitnehmer :") << QString()
              << QStringLiteral("Steuer ID Nr. Arbeitnehmer : ") + idnr;
    a.kurzliste << zeile(u'-', 50) << QStringLiteral("Steuernummer Arbeitnehmer : ") + idnr;

    Gefunden g;
    if (!mitLohndatenbank) {
        a.bericht << kStrich92
                  << QStringLiteral("Im ELStAM unter Einstellungen wurde \"ohne Lohndatenbank\" gesetzt. Damit werden "
                                    "keine Einträge im Personalstamm/ELStAM vorgenommen und müssen von Hand erfolgen.")
                  << kStrich92;
    } else {
        g = sucheArbeitnehmer(s, idnr, stnr);
        if (!g.ok)
            a.offen << QStringLiteral("Steuer-ID %1: Arbeitnehmer (Firma mit der Steuernummer %2) wurde nicht "
                                      "gefunden.")
                           .arg(idnr, stnr);
        if (!g.ok)
            a.bericht << kStrich92
                      << QStringLiteral("Firma mit der Steuernummer ") + stnr +
                             QStringLiteral(", oder ArbeitnehmerIn mit der Steuer ID ") + idnr +
                             QStringLiteral(" wurde nicht gefunden.")
                      << QStringLiteral("Bitte prüfen Sie im Firmenstamm unter Stammdaten, ob die Steuernummer für "
                                        "die Elster Übertragung eingetragen ist.")
                      << QStringLiteral("Bitte prüfen Sie im Personalstamm unter Stammdaten, weitere Daten, dort "
                                        "die Steuer IDNr. eingetragen ist.")
                      << kStrich92;
        const QString mn = g.ok ? QString::number(g.mandant) : QString();
        const QString pn = g.ok ? QString::number(g.personal) : QString();
        a.bericht << QString() << kStrich92 << QStringLiteral("Mandanten Nr. : ") + mn << g.firma << kStrich92
                  << QStringLiteral("Personal Nr. : ") + pn;
        a.kurzliste << QStringLiteral("Mandant / Personal : ") + mn + QStringLiteral(" / ") + pn + u' ' + g.name;
        a.bericht << g.name << g.strasse << g.ort;
    }
    return g;
}

// The values of one validity block as they are entered.
struct Gueltigkeit {
    // Every value of this block alone: what the block lacks is no value.
    QString steuerklasse, kinder = QStringLiteral("0"), konfession, partner = QStringLiteral("--");
    QString faktor = QStringLiteral("0");
    QString frei[4] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    QString hinzu[4] = {frei[0], frei[1], frei[2], frei[3]};
};

// One validity block into the report and, as one line, into the short list.
Gueltigkeit leseGueltigkeit(const XmlKnoten* b, const QString& datum, Auswertung& a) {
    a.bericht << kBlock << QStringLiteral("  ELStAM gültig ab : ") + datum << kBlock;
    QString werte = datum;
    Gueltigkeit w;
    if (const XmlKnoten* k = b->kind(QStringLiteral("Steuerklasse"))) {
        w.steuerklasse = k->attr(QStringLiteral("nummer"));
        a.bericht << QStringLiteral("  Steuerklasse : ") + w.steuerklasse;
        werte += u'|' + w.steuerklasse;
    }
    if (const XmlKnoten* k = b->kind(QStringLiteral("Kinderfreibetrag"))) {
        const QString anzahl = k->attr(QStringLiteral("anzahl"));
        a.bericht << QStringLiteral("  Kinderfreibetrag : ") + anzahl;
        werte += u'|' + ohneNull(anzahl);
        w.kinder = KinderfreibetragAusElster(anzahl);
    }
    if (const XmlKnoten* k = b->kind(QStringLiteral("Kirchensteuer"))) {
        w.konfession = k->attr(QStringLiteral("konfession"));
        a.bericht << QStringLiteral("  Kirchensteuer : ") + w.konfession;
        werte += u'|' + w.konfession;
    }
    if (const XmlKnoten* k = b->kind(QStringLiteral("KirchensteuerPartner"))) {
        w.partner = k->attr(QStringLiteral("konfession"));
        a.bericht << QStringLiteral("  Kirchensteuer Partner : ") + w.partner;
    }
    werte += u'|' + w.partner;
    if (const XmlKnoten* k = b->kind(QStringLiteral("Faktor"))) {
        const QString wert = k->attr(QStringLiteral("wert"));
        bool zahl = false;
        const qint64 n = wert.trimmed().toLongLong(&zahl);
        w.faktor = FaktorAusElster(wert);
        if (wert.trimmed().isEmpty() || wert.trimmed() == QLatin1String("0"))
            a.bericht << QStringLiteral("  Faktor : 0");
        else if (zahl && n > 0)
            a.bericht << QStringLiteral("  Faktor : ") + QString(w.faktor).replace(u'.', u',');
        werte += u'|' + wert;
    }
    auto betraege = [&](const char* element, const char* titel, QString (&ziel)[4]) {
        const XmlKnoten* k = b->kind(QLatin1String(element));
        if (!k) return;
        a.bericht << QLatin1String(titel);
        for (int i = 0; i < 4; ++i) {
            const QString v = k->attr(QLatin1String(kZeitraeume[i]));
            a.bericht << QLatin1String(kZeitraumTitel[i]) + v;
            werte += u'|' + v;
            ziel[i] = BetragAusElster(v);
        }
    };
    betraege("Freibetrag", "  Freibetrag", w.frei);
    betraege("Hinzurechnungsbetrag", "  Hinzurechnungsbetrag", w.hinzu);
    a.kurzliste << QStringLiteral("Gültig ab|Steuerklasse|Kinderfreibetrag|Konfession|Konfession Eheg.|Faktor|"
                                  "Steuerfreibetrag Jahr|Monat|Woche|Tag|Hinzurechnungsbetrag Jahr|Monat|"
                                  "Woche|Tag")
                << werte << zeile(u'-', 59);
    return w;
}

// A validity the employee's ELStAM rows do not hold yet: noted for the
// change-list viewer and entered; what fails goes to `offen`.
void trageGueltigkeitEin(session::Session& s, Auswertung& a, const QString& idnr, const QString& datum,
                         const QDate& gueltig, const Gefunden& g, const Gueltigkeit& w) {
    db::AbfrageFehler fehler;
    auto vorhanden = s.abfragen().fuehreAus(QLatin1String(kAbfrageGueltigkeit),
                                            {{QStringLiteral("ParameterIDNR"), idnr},
                                             {QStringLiteral("ParameterMandant"), g.mandant},
                                             {QStringLiteral("ParameterGueltigAb"), gueltig}},
                                            &fehler);
    if (!vorhanden) {
        s.dialogs().information(QStringLiteral("Fehler SQL_EXECUTE_ELSTAM_Zido.TXT: ") + fehler.text());
        a.offen << QStringLiteral("Steuer-ID %1, gültig ab %2: ").arg(idnr, datum) +
                       QStringLiteral("Fehler SQL_EXECUTE_ELSTAM_Zido.TXT: ") + fehler.text();
    } else if (!vorhanden->next()) {
        vorhanden->finish();
        a.aenderungen << zeile(u'#', 114)
                      << QStringLiteral("Es wurde eine neue Gültigkeit gefunden, die noch nicht im "
                                        "Personalstamm unter ELStAM eingetragen ist.")
                      << QStringLiteral("Diese neue Gültigkeit wird automatisch in den Personalstamm "
                                        "eingetragen. Beachten Sie die Hinweise unten.")
                      << zeile(u'#', 114) << QStringLiteral("Gültigkeit : ") + datum
                      << QStringLiteral("Steuer ID : ") + idnr
                      << QStringLiteral("Personal Nr.  : ") + QString::number(g.personal)
                      << QStringLiteral("Mandanten Nr. : ") + QString::number(g.mandant) << g.name
                      << g.strasse << g.ort << QString();
        a.aenderungen << a.bericht;
        db::AbfrageFehler einfFehler;
        const auto eingefuegt = s.abfragen().fuehreAus(
            QLatin1String(kAbfrageEintragen),
            {{QStringLiteral("pMandanten_Nr"), g.mandant},
             {QStringLiteral("pPersonal_Nr"), g.personal},
             {QStringLiteral("pSteuerIDNr"), idnr},
             {QStringLiteral("pgueltig_ab"), gueltig},
             {QStringLiteral("pSteuerklasse"), w.steuerklasse},
             {QStringLiteral("pKinderfreibetrag"), w.kinder},
             {QStringLiteral("pFaktor"), w.faktor},
             {QStringLiteral("pkonfession"), w.konfession},
             {QStringLiteral("pehegkonfession"), w.partner},
             {QStringLiteral("pSteuerfreibetrag_Jahr"), w.frei[0]},
             {QStringLiteral("pSteuerfreibetrag_Monat"), w.frei[1]},
             {QStringLiteral("pSteuerfreibetrag_Woche"), w.frei[2]},
             {QStringLiteral("pSteuerfreibetrag_Tag"), w.frei[3]},
             {QStringLiteral("pHinzubetrag_Jahr"), w.hinzu[0]},
             {QStringLiteral("pHinzubetrag_Monat"), w.hinzu[1]},
             {QStringLiteral("pHinzubetrag_Woche"), w.hinzu[2]},
             {QStringLiteral("pHinzubetrag_Tag"), w.hinzu[3]}},
            &einfFehler);
        if (eingefuegt) {
            ++a.neueGueltigkeiten;
        } else {
            a.aktionen << QStringLiteral("Problem bei ELStAM_Eintragen_Abfrage.TXT: ") +
                              einfFehler.datenbankMeldung;
            a.offen << QStringLiteral("Steuer-ID %1, gültig ab %2: konnte nicht eingetragen werden: ")
                               .arg(idnr, datum) +
                           einfFehler.text();
        }
    }
}

// One ELStAM block of an employee: reported, and entered when it is new.
void gueltigkeitsBlock(session::Session& s, Auswertung& a, const XmlKnoten* b, const QString& idnr,
                       const Gefunden& g) {
    const QString ab = b->attr(QStringLiteral("gueltigAb"));
    const QString datum = DatumAusElster(ab);
    const Gueltigkeit w = leseGueltigkeit(b, datum, a);

    const QDate gueltig = QDate::fromString(ab, QStringLiteral("yyyyMMdd"));
    if (g.ok && gueltig.isValid()) trageGueltigkeitEin(s, a, idnr, datum, gueltig, g, w);
    a.bericht << QString();
}

// The employee's procedure hints at the end of the employee's part.
void arbeitnehmerHinweise(const XmlKnoten* an, Auswertung& a) {
    for (const XmlKnoten* h : an->alle(QStringLiteral("AN-Verfahrenshinweis"))) {
        const GeteilterText t = TeileText(h->attr(QStringLiteral("message")), 80);
        a.bericht << kStrich92
                  << QStringLiteral("AN-Verfahrenshinweis (Code : ") + h->attr(QStringLiteral("code")) +
                         QStringLiteral(") :")
                  << h->attr(QStringLiteral("type")) << t.erste;
        if (!t.rest.isEmpty()) a.bericht << t.rest;
        a.bericht << kStrich92 << QString();
    }
}

}  // namespace

Auswertung WerteAus(session::Session& s, const XmlKnoten& wurzel, const QString& steuernummerVorgabe,
                    bool ersterLauf, bool mitLohndatenbank) {
    Auswertung a;
    kopf(wurzel, a);
    const bool hatArbeitgeber = arbeitgeber(wurzel, a, ersterLauf);
    const QString stnr = hatArbeitgeber ? a.stnrAG : steuernummerVorgabe;

    int nr = 0;
    for (const XmlKnoten* an : wurzel.alle(QStringLiteral("Arbeitnehmer"))) {
        const QString idnr = an->attr(QStringLiteral("idnr"));
        const Gefunden g = arbeitnehmerKopf(s, a, ++nr, idnr, stnr, mitLohndatenbank);
        for (const XmlKnoten* b : an->alle(QStringLiteral("ELStAM"))) gueltigkeitsBlock(s, a, b, idnr, g);
        arbeitnehmerHinweise(an, a);
    }
    for (const QString& l : a.aktionen) s.log().add(l);
    return a;
}

}  // namespace elstam
