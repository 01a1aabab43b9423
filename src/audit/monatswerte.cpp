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

using Zeile = db::row::datei_lohnsteuerbescheinigung;

// The wage types of the payroll years 2000 to 2004, by the lines of the
// certificate of those years; `setze` takes the amount of the last row
// instead of adding.
struct AltRegel {
    int von, bis;
    std::optional<Decimal> Zeile::*feld;
    bool setze = false;
};
constexpr AltRegel kBis2004[] = {
    {90002, 90002, &Zeile::Zeile3, true},
    {90100, 90100, &Zeile::Zeile4, true},
    {90102, 90102, &Zeile::Zeile5, true},
    {90111, 90129, &Zeile::Zeile6},
    {90131, 90149, &Zeile::Zeile7},
    {21000, 21000, &Zeile::Zeile10},
    {93000, 93002, &Zeile::Zeile16},
    {93106, 93106, &Zeile::Zeile16},
    {95030, 95030, &Zeile::Zeile16},
    {33103, 33103, &Zeile::Zeile16o},
    {93103, 93103, &Zeile::Zeile16o},
    {33104, 33104, &Zeile::Zeile16u},
    {93104, 93104, &Zeile::Zeile16u},
    {93100, 93100, &Zeile::Zeile18},
    {90032, 90032, &Zeile::Zeile19},
    {17800, 17800, &Zeile::Zeile19m},
    {93105, 93105, &Zeile::Zeile19p},
    {93101, 93101, &Zeile::Zeile20},
    {93102, 93102, &Zeile::Zeile21},
    {93051, 93052, &Zeile::Zeile22},
    {93055, 93057, &Zeile::Zeile22},
    {92000, 92000, &Zeile::Zeile23},
    {92004, 92004, &Zeile::Zeile23},
    {92008, 92008, &Zeile::Zeile23},
    {92012, 92012, &Zeile::Zeile23},
    {92016, 92016, &Zeile::Zeile23},
    {93050, 93050, &Zeile::Zeile23},
    {93053, 93054, &Zeile::Zeile23},
    {94000, 94000, &Zeile::Zeile24},
    {92014, 92014, &Zeile::Zeile32},
    {92018, 92018, &Zeile::Zeile32},
    {22000, 22000, &Zeile::Zeile88},
    {90000, 90000, &Zeile::BMG_Knapp, true},
    {90030, 90030, &Zeile::BMG_P_St},
    {90034, 90034, &Zeile::BMG_P_St},
    {90036, 90036, &Zeile::BMG_P_St},
    {90038, 90038, &Zeile::BMG_P_St},
    {90040, 90040, &Zeile::BMG_P_St},
    {90042, 90042, &Zeile::BMG_P_St},
    {90044, 90044, &Zeile::BMG_P_St},
    {90046, 90046, &Zeile::BMG_P_St},
    {90200, 90200, &Zeile::P_LSt},
    {90300, 90300, &Zeile::P_LSt},
    {90202, 90202, &Zeile::P_SolZ},
    {90302, 90302, &Zeile::P_SolZ},
    {90204, 90204, &Zeile::P_KiSt},
    {90206, 90207, &Zeile::P_KiSt},
    {90304, 90304, &Zeile::P_KiSt},
    {90306, 90307, &Zeile::P_KiSt},
    {90037, 90037, &Zeile::BMG_p_St37b},
    {90330, 90330, &Zeile::P_LSt_37b},
};

// 2000 to 2004: the table above, then the tax allowance 90001 added to line 3
// (0 rather than empty). No subsidy sums and no line-10 subtraction: the
// certificates of those years had neither.
void VerteileBis2004(const QList<elster::Lohnartsumme>& summen, Zeile& z) {
    Decimal freibetrag;
    for (const elster::Lohnartsumme& s : summen) {
        if (s.Lohnart_Nr == 90001) freibetrag = freibetrag + s.Betrag;
        for (const AltRegel& r : kBis2004) {
            if (s.Lohnart_Nr < r.von || s.Lohnart_Nr > r.bis) continue;
            std::optional<Decimal>& f = z.*r.feld;
            f = r.setze ? s.Betrag : wert(f) + s.Betrag;
        }
    }
    z.Zeile3 = wert(z.Zeile3) + freibetrag;
}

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
    if (r.jahr >= 2000 && r.jahr <= 2004) {
        VerteileBis2004(summen, z);
    } else {
        elster::VerteileLohnarten(r.jahr, summen, z);
        elster::VerteilePruefungsLohnarten(r.jahr, summen, z);
    }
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
