#include "monatswerte.h"

#include <QSqlQuery>

#include "db/queryfile.h"
#include "db/rowvalue.h"
#include "elster/bescheinigungslauf.h"
#include "elster/bescheinigungszeilen.h"
#include "elster/einzigezeile.h"
#include "session/session.h"

namespace audit {

using core::Decimal;

namespace {

std::optional<QSqlQuery> abfrage(session::Session& s, const QString& datei, const db::AbfrageParameterListe& p) {
    auto q = s.abfragen().fuehreAus(datei, p);
    if (!q) s.dialogs().information(QStringLiteral("Fehler bei ") + datei);
    return q;
}

QString letzterWert(QSqlQuery& q, const char* spalte) {
    QString w;
    while (q.next()) w = q.value(QLatin1String(spalte)).toString();
    return w;
}

Decimal wert(const std::optional<Decimal>& d) { return d.value_or(Decimal()); }

}  // namespace

std::optional<db::row::datei_lohnsteuerbescheinigung> LohnsteuerbescheinigungMonatswerte(session::Session& s,
                                                                                          const Monatsrahmen& r) {
    const db::AbfrageParameterListe monat{{QStringLiteral("ParameterMandantenNummer"), r.mandant},
                                          {QStringLiteral("ParameterPersonalNummer"), r.personal},
                                          {QStringLiteral("ParameterJahr"), r.jahr},
                                          {QStringLiteral("ParameterMonat"), r.monat}};

    auto vers = abfrage(s, QStringLiteral("SQL_Datei_VersBez_Monat.TXT"), monat);
    if (!vers) return std::nullopt;
    const QString versBez = letzterWert(*vers, "SummeVersBez");

    auto kindergeld = abfrage(s, QStringLiteral("SQL_Datei_KindergeldMonat.TXT"), monat);
    if (!kindergeld) return std::nullopt;
    const QString kindergeldMonat = letzterWert(*kindergeld, "Abrechnungs_Monat");

    auto zahlen = abfrage(s, QStringLiteral("SQL_Datei_DLS_LohnsteuerBescheinigungEURO.TXT"),
                          {{QStringLiteral("ParameterMandantenNummer"), r.mandant},
                           {QStringLiteral("ParameterPersonalNummer"), r.personal},
                           {QStringLiteral("ParameterAbrechnungsJahr"), r.jahr},
                           {QStringLiteral("ParameterVonMonat"), r.monat},
                           {QStringLiteral("ParameterBisMonat"), r.monat}});
    if (!zahlen) return std::nullopt;
    QList<elster::Lohnartsumme> summen;
    qint64 ersterPersonal = 0, ersterMandant = 0;
    while (zahlen->next()) {
        if (summen.isEmpty()) {
            ersterPersonal = zahlen->value(QStringLiteral("Personal_Nr")).toLongLong();
            ersterMandant = zahlen->value(QStringLiteral("Mandanten_Nr")).toLongLong();
        }
        summen.push_back(
            {zahlen->value(QStringLiteral("Lohnart_Nr")).toInt(),
             db::row::readDecimal(zahlen->value(QStringLiteral("Betrag")), -1).value_or(Decimal()),
             db::row::readDecimal(zahlen->value(QStringLiteral("Stunden_Tage_Stueck")), -1).value_or(Decimal())});
    }

    auto u = abfrage(s, QStringLiteral("SQL_Datei_Anzahlu_Monat.TXT"), monat);
    if (!u) return std::nullopt;
    const int anzahlU = u->next() ? u->value(QStringLiteral("AnzahlU")).toInt() : 0;

    db::row::datei_lohnsteuerbescheinigung z;
    z.Personal_Nr = ersterPersonal;
    z.Mandanten_Nr = ersterMandant;
    z.Jahr = QString::number(r.jahr);
    z.Zeile1 = QString::number(r.monat) + QStringLiteral(" bis ") + QString::number(r.monat);
    z.AnzahlU = QString::number(anzahlU);
    if (!versBez.isEmpty()) {
        z.Zeile8 = db::row::readDecimal(versBez, -1);
        z.Vers_Bez = z.Zeile8;
    }
    z.Zeile25 = kindergeldMonat;
    elster::VerteileLohnarten(r.jahr, summen, z);
    elster::VerteilePruefungsLohnarten(r.jahr, summen, z);
    z.Zeile2 = Decimal(anzahlU);

    z.GrossbuchstabenFR = elster::FranzGrenzCode(r.franzGrenz, r.bundesland);
    const std::pair<const char*, QString*> buchstaben[] = {{"S", &z.GrossbuchstabenS.emplace()},
                                                           {"E", &z.GrossbuchstabenE.emplace()},
                                                           {"F", &z.GrossbuchstabenF.emplace()},
                                                           {"M", &z.GrossbuchstabenM.emplace()},
                                                           {"B", &z.GrossbuchstabenB.emplace()}};
    for (const auto& [buchstabe, feld] : buchstaben) {
        const QString datei = QStringLiteral("grossbuchstaben%1_Monat.sql").arg(QLatin1String(buchstabe));
        auto q = abfrage(s, datei,
                         {{QStringLiteral("ParameterJahr"), r.jahr},
                          {QStringLiteral("ParameterMonat"), r.monat},
                          {QStringLiteral("ParameterPersonalNummer"), r.personal},
                          {QStringLiteral("ParameterMandantenNummer"), r.mandant}});
        if (!q) return std::nullopt;
        if (q->next()) *feld = QLatin1String(buchstabe);
    }
    z.ArbeitnehmerSV = wert(z.Zeile23) + wert(z.Zeile23b) + wert(z.Zeile25_2010) + wert(z.Zeile26) +
                       wert(z.Zeile27) + wert(z.Zeile28);

    QString fehler;
    if (!elster::ErsetzeEinzigeZeile(s.lohn(), z, &fehler)) {
        s.dialogs().information(QStringLiteral("Fehler bei datei_lohnsteuerbescheinigung: ") + fehler);
        return std::nullopt;
    }
    return z;
}

}  // namespace audit
