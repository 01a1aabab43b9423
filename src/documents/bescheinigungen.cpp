#include "documents/bescheinigungen.h"

#include "db/rowvalue.h"
#include "documents/listenlauf.h"
#include "documents/stammlisten.h"
#include "platform/report/values.h"
#include "session/session.h"

namespace documents {
namespace {

QString betragText(const QVariant& wert) {
    const auto d = db::row::readDecimal(wert, 2);
    return d ? platform::report::formatDecimal(*d, 2, true) : QString();
}

// The questionnaire's query as the certificate's data; any failure shows `fehler`.
void druckeMitFragebogen(Berichtsumgebung& u, const QString& vorlage, bool positionieren,
                         const QHash<QString, QString>& texte) {
    session::Session& s = u.session;
    const QString fehler = QStringLiteral("fastreports\\") + vorlage + QStringLiteral(".fr3 konnte nicht geladen werden.");
    const auto abfrage = Fragebogenabfrage(s, positionieren);
    if (!abfrage) {
        s.dialogs().warning(fehler);
        return;
    }
    Listenauftrag a;
    a.abfrage = *abfrage;
    a.vorlage = vorlage;
    a.objekttexte = texte;
    a.abfrageFehler = a.ausgabeFehler = fehler;
    DruckeListe(u, a);
}

// The remaining-leave notice over either query file; the list ends on a
// failing query and, when `ohneZeilenEnde`, when the year has no payroll.
void druckeResturlaub(Berichtsumgebung& u, const QString& datei, db::AbfrageParameterListe parameter,
                      bool ohneZeilenEnde) {
    Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = datei;
    a.fehlendZusatz = QStringLiteral(" wurde nicht gefunden !");
    // The load of a missing file then fails and says so.
    a.fehlendEndet = false;
    a.abfrage.parameter = std::move(parameter);
    a.vorlage = QStringLiteral("resturlaubhinweis");
    a.abfrageFehler = QStringLiteral("Temp Datei konnte nicht erstellt werden");
    if (ohneZeilenEnde) a.keineZeilen = QStringLiteral("Es wurde in ausgewählten Jahr noch keine Abrechnung erstellt.");
    a.keineZeilenWarnung = true;
    a.ausgabeFehler = QStringLiteral("fastreports\\resturlaubhinweis.fr3 konnte nicht geladen werden ");
    DruckeListe(u, a);
}

}  // namespace

Arbeitgeberbetraege LeseArbeitgeberbetraege(const session::Session& s, qint64 mandantenNr, qint64 personalNr,
                                            const QDate& monat) {
    Arbeitgeberbetraege b;
    // Year and month go in as texts ("2025", "03"), as the query file expects.
    const Berichtsabfrage abfrage{QStringLiteral("arbeitgeberbescheinigungEUR.sql"),
                                  {},
                                  {{QStringLiteral("ParameterMandantenNummer"), mandantenNr},
                                   {QStringLiteral("ParameterPersonalNummer"), personalNr},
                                   {QStringLiteral("ParameterJahr"), QString::number(monat.year())},
                                   {QStringLiteral("ParameterMonat"), monat.toString(QStringLiteral("MM"))}}};
    auto q = OeffneBerichtsabfrage(s, abfrage, nullptr);
    if (!q || !q->next()) return b;
    const QString erste = q->value(QStringLiteral("Lohnart_Nr")).toString();
    const QVariant bruttoWert = q->value(QStringLiteral("BetragEUR"));
    if (!q->next()) return b;
    if (erste == QLatin1String("90000")) b.brutto = betragText(bruttoWert);
    if (q->value(QStringLiteral("Lohnart_Nr")).toString() == QLatin1String("92600"))
        b.netto = betragText(q->value(QStringLiteral("BetragEUR")));
    return b;
}

void Label613Click(Berichtsumgebung& u, const QDate& bis) {
    session::Session& s = u.session;
    Arbeitgeberbetraege b;
    if (s.personal())
        b = LeseArbeitgeberbetraege(s, s.personal()->Mandanten_Nr.value_or(s.mandantenNr()),
                                    s.personal()->Personal_Nr.value_or(0), bis);
    druckeMitFragebogen(u, QStringLiteral("arbeitgeberbescheinigung"), true,
                        {{QStringLiteral("Brutto"), b.brutto}, {QStringLiteral("Netto"), b.netto}});
}

void Label602Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    const qint64 personal = s.personalNr();
    s.GeheZuMandantPersonal(QDateTime(s.heute(), QTime(0, 0)));
    s.setzePersonal(personal);
    druckeMitFragebogen(u, QStringLiteral("energiepauschalebescheinigung"), false, {});
}

void Label552Click(Berichtsumgebung& u, int jahr) {
    const session::Session& s = u.session;
    const auto& p = s.personal();
    // The company goes in by its number, under the parameter name of the key.
    druckeResturlaub(u, QStringLiteral("resturlaubhinweis_jahr_person.sql"),
                     {{QStringLiteral("ParameterJahr"), jahr},
                      {QStringLiteral("ParameterMandantenKey"), p ? p->Mandanten_Nr.value_or(0) : s.mandantenNr()},
                      {QStringLiteral("ParameterPersonalNummer"), p ? p->Personal_Nr.value_or(0) : 0}},
                     true);
}

void Label46Click(Berichtsumgebung& u, int jahr) {
    session::Session& s = u.session;
    const qint64 personal = s.personalNr();
    s.GeheZuMandantPersonal(s.zeitraum.von);
    s.setzePersonal(personal);
    druckeResturlaub(u, QStringLiteral("resturlaubhinweis_jahr.sql"),
                     {{QStringLiteral("ParameterJahr"), jahr},
                      {QStringLiteral("ParameterMandantenKey"),
                       s.mandant() ? s.mandant()->MandantenKey.value_or(QString()) : QString()}},
                     false);
}

}  // namespace documents
