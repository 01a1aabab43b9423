#include "elster/bescheinigungslauf.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "db/rowvalue.h"
#include "elster/bescheinigungsdokument.h"
#include "elster/bescheinigungszeilen.h"
#include "elster/einzigezeile.h"
#include "session/session.h"

namespace elster {

using core::Decimal;

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy");

// Runs a query file of the run; nullopt after its failure message.
std::optional<QSqlQuery> abfrage(session::Session& s, const QString& datei, const db::AbfrageParameterListe& p,
                                 const QString& fehlertext) {
    auto q = s.abfragen().fuehreAus(datei, p);
    if (!q) s.dialogs().information(fehlertext);
    return q;
}

// The text of a column of the query's last row; empty without rows.
QString letzterWert(QSqlQuery& q, const char* spalte) {
    QString w;
    while (q.next()) w = q.value(QLatin1String(spalte)).toString();
    return w;
}

bool istKurzfristigOhneKarte(session::Session& s, qint64 mandant, qint64 personal) {
    QSqlQuery q(s.lohn());
    q.prepare(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN TRIM(COALESCE(Steuerklasse, '')) = '' THEN 1 ELSE 0 END) "
                             "FROM datei_elstam WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
    q.addBindValue(mandant);
    q.addBindValue(personal);
    if (!q.exec() || !q.next()) return false;
    return q.value(0).toInt() == 0 || q.value(1).toInt() > 0;
}

}  // namespace

Bescheinigungszeitraum BescheinigungsZeitraum(int jahr, const std::optional<QDate>& eintritt,
                                              const std::optional<QDate>& austritt) {
    Bescheinigungszeitraum z;
    const QDate anfang(jahr, 1, 1), ende(jahr, 12, 31);
    if (eintritt && eintritt->isValid() && *eintritt >= anfang) {
        z.von = *eintritt;
        z.meldungVon = QStringLiteral("Erstelle Lohnsteuerbescheinigung für den Zeitraum (Eintrittsdatum) von : ");
    } else {
        z.von = anfang;
        z.meldungVon = QStringLiteral("Erstelle Lohnsteuerbescheinigung für den Zeitraum von : ");
    }
    z.meldungVon += z.von.toString(kFormat);
    const bool austrittGilt = austritt && austritt->isValid() && !(eintritt && eintritt->isValid() && *austritt < *eintritt);
    if (!austrittGilt) {
        z.bis = ende;
        z.meldungBis = QStringLiteral("Erstelle Lohnsteuerbescheinigung für den Zeitraum bis : ");
    } else if (austritt->year() == jahr) {
        z.bis = *austritt;
        z.meldungBis = QStringLiteral("Erstelle Lohnsteuerbescheinigung für den Zeitraum bis (Austrittsdatum): ");
    } else {
        z.bis = ende;
        z.meldungBis = QStringLiteral("Erstelle Lohnsteuerbescheinigung für den Zeitraum bis: ");
    }
    z.meldungBis += z.bis.toString(kFormat);
    z.nichtBeschaeftigt = z.von > ende || (austrittGilt && *austritt < anfang);
    return z;
}

std::optional<Bescheinigungsrahmen> ErstelleBescheinigungsrahmen(session::Session& s, const QDate& von, const QDate& bis) {
    Bescheinigungsrahmen r;
    r.jahr = von.year();
    const qint64 mandant = s.mandantenNr(), personal = s.personalNr();
    const db::AbfrageParameterListe kopf{{QStringLiteral("ParameterMandantenNummer"), mandant},
                                         {QStringLiteral("ParameterPersonalNummer"), personal},
                                         {QStringLiteral("ParameterJahr"), r.jahr}};
    auto vers = abfrage(s, QStringLiteral("SQL_Datei_VersBez.TXT"), kopf, QStringLiteral("Fehler bei SQL_Datei_VersBez.TXT"));
    if (!vers) return std::nullopt;
    r.versBez = letzterWert(*vers, "SummeVersBez");
    auto kindergeld = abfrage(s, QStringLiteral("SQL_Datei_KindergeldMonat.TXT"), kopf,
                              QStringLiteral("Fehler bei SQL_Datei_KindergeldMonat.TXT"));
    if (!kindergeld) return std::nullopt;
    r.kindergeldMonat = letzterWert(*kindergeld, "Abrechnungs_Monat");

    s.GeheZuMandantPersonal(QDateTime(bis, QTime(0, 0)));
    if (!s.personal()) {
        s.dialogs().information(session::KeinStandText(session::Bestand::Personal, bis));
        return std::nullopt;
    }
    const auto& p = *s.personal();
    const Bescheinigungszeitraum z = BescheinigungsZeitraum(r.jahr, p.Eintritt, p.Austritt);
    r.von = z.von;
    r.bis = z.bis;
    s.log().add(z.meldungVon);
    s.log().add(z.meldungBis);
    // A former or a future employee gets no certificate for the year.
    if (z.nichtBeschaeftigt) {
        s.dialogs().information(QStringLiteral("Der Arbeitnehmer war im Jahr ") + QString::number(r.jahr) +
                                QStringLiteral(" nicht beschäftigt. Es wird keine Lohnsteuerbescheinigung erstellt."));
        return std::nullopt;
    }

    auto sumq = abfrage(s, QStringLiteral("SQL_Datei_LohnsteuerBescheinigungEURO.TXT"),
                        {{QStringLiteral("ParameterMandantenNummer"), mandant},
                         {QStringLiteral("ParameterPersonalNummer"), personal},
                         {QStringLiteral("ParameterAbrechnungsJahr"), r.jahr},
                         {QStringLiteral("ParameterVonDatum"), z.von},
                         {QStringLiteral("ParameterVonMonat"), z.von.month()},
                         {QStringLiteral("ParameterBisMonat"), z.bis.month()}},
                        QStringLiteral("Fehler bei SQL_Datei_LohnsteuerbescheinigungEURO.TXT für den Zeitraum: ") +
                            z.von.toString(kFormat) + QLatin1Char(' ') + z.bis.toString(kFormat) +
                            QStringLiteral(" Monat ") + QString::number(z.bis.month()));
    if (!sumq) return std::nullopt;
    QList<Lohnartsumme> summen;
    qint64 ersterPersonal = 0, ersterMandant = 0;
    while (sumq->next()) {
        if (summen.isEmpty()) {
            ersterPersonal = sumq->value(QStringLiteral("Personal_Nr")).toLongLong();
            ersterMandant = sumq->value(QStringLiteral("Mandanten_Nr")).toLongLong();
        }
        summen.push_back({sumq->value(QStringLiteral("Lohnart_Nr")).toInt(),
                          db::row::readDecimal(sumq->value(QStringLiteral("Betrag")), -1).value_or(Decimal()),
                          db::row::readDecimal(sumq->value(QStringLiteral("Stunden_Tage_Stueck")), -1).value_or(Decimal())});
    }

    auto u = abfrage(s, QStringLiteral("SQL_Datei_Anzahlu.TXT"), kopf, QStringLiteral("Fehler bei SQL_Datei_Anzahlu.TXT"));
    if (!u) return std::nullopt;
    r.anzahlU = u->next() ? u->value(QStringLiteral("AnzahlU")).toInt() : 0;

    auto& zeile = r.zeile;
    zeile.Personal_Nr = ersterPersonal;
    zeile.Mandanten_Nr = ersterMandant;
    zeile.Jahr = QString::number(r.jahr);
    zeile.Zeile1 = z.von.toString(kFormat) + QStringLiteral(" bis ") + z.bis.toString(kFormat);
    if (!r.versBez.isEmpty()) zeile.Zeile8 = db::row::readDecimal(r.versBez, -1);
    zeile.Zeile25 = r.kindergeldMonat;
    VerteileLohnarten(r.jahr, summen, zeile);
    zeile.Zeile2 = Decimal(r.anzahlU);
    zeile.AnzahlU = QString::number(r.anzahlU);
    QString fehler;
    if (!ErsetzeEinzigeZeile(s.lohn(), zeile, &fehler)) {
        s.dialogs().information(QStringLiteral("Die Lohnsteuerbescheinigung konnte nicht gespeichert werden: ") + fehler);
        return std::nullopt;
    }

    // The printed mini-job certificate knows neither the short-term refusal nor the year limits.
    if (IstMinijobDruck(p)) return r;
    if (p.MiniJobKurz.value_or(false) && istKurzfristigOhneKarte(s, mandant, personal)) {
        s.dialogs().information(QStringLiteral(
            "Von Kurzfristig Beschäftigten, ohne Lohnsteuerkarte, wird keine Lohnsteuerbescheinigung erstellt."));
        return std::nullopt;
    }
    if (r.jahr <= 2018) {
        s.dialogs().information(
            QStringLiteral("Lohnsteuerbescheinigungen 2018 und älter können nicht mehr mit dieser Version erstellt werden"));
        return std::nullopt;
    }
    if (r.jahr > kLetztesBescheinigungsjahr) {
        s.dialogs().information(QStringLiteral("Lohnsteuerbescheinigungen für ") + QString::number(r.jahr) +
                                QStringLiteral(" können mit dieser Version noch nicht erstellt werden."));
        return std::nullopt;
    }
    return r;
}

bool IstMinijobDruck(const db::row::datei_personal_datum& p) {
    return p.job620.value_or(false) && !p.MiniLSTKarte.value_or(false);
}

QString Grossbuchstaben::gesetzte() const {
    QStringList l;
    for (const QString* b : {&S, &E, &F, &M, &B, &FR})
        if (!b->isEmpty()) l << *b;
    return l.join(QLatin1Char(' '));
}

QString FranzGrenzCode(bool franzGrenz, const QString& bundesland) {
    if (!franzGrenz) return {};
    if (bundesland == QStringLiteral("Baden-Württemberg")) return QStringLiteral("FR1");
    if (bundesland == QStringLiteral("Rheinland-Pfalz")) return QStringLiteral("FR2");
    if (bundesland == QStringLiteral("Saarland")) return QStringLiteral("FR3");
    return {};
}

std::optional<Bescheinigungsweg> WaehleBescheinigungsweg(session::Session& s, const Bescheinigungsrahmen& r) {
    Bescheinigungsweg w;
    const auto& p = *s.personal();
    const auto& m = *s.mandant();
    w.minijobDruck = IstMinijobDruck(p);
    const QString datei = w.minijobDruck ? QStringLiteral("lohnsteuerbescheinigung2.sql") : QStringLiteral("lohnsteuerbescheinigung3.sql");
    db::AbfrageFehler fehler;
    auto q = s.abfragen().fuehreAus(datei,
                                    {{QStringLiteral("ParameterAbrechnungsKey"), p.AbrechnungsKey.value_or(QString())},
                                     {QStringLiteral("ParameterMandantenKey"), m.MandantenKey.value_or(QString())}},
                                    &fehler);
    if (!q) {
        s.dialogs().information(fehler.text());
        return std::nullopt;
    }
    w.hatDaten = q->next();
    if (!w.hatDaten) s.dialogs().information(QStringLiteral("Keine Daten für das angegebene Jahr gefunden."));
    if (w.minijobDruck) return w;

    QSqlQuery stamm(s.lohn());
    stamm.prepare(QStringLiteral("SELECT franzGrenz FROM datei_personal WHERE Mandanten_Nr = ? AND Personal_Nr = ?"));
    stamm.addBindValue(s.mandantenNr());
    stamm.addBindValue(s.personalNr());
    const bool franzGrenz = stamm.exec() && stamm.next() && stamm.value(0).toBool();
    Grossbuchstaben& b = w.buchstaben;
    b.FR = FranzGrenzCode(franzGrenz, m.Bundesland.value_or(QString()));
    const std::pair<QChar, QString*> buchstaben[] = {{u'S', &b.S}, {u'E', &b.E}, {u'F', &b.F}, {u'M', &b.M}, {u'B', &b.B}};
    for (const auto& [buchstabe, ziel] : buchstaben) {
        const QString name = QStringLiteral("grossbuchstaben") + buchstabe + QStringLiteral(".sql");
        auto g = s.abfragen().fuehreAus(name,
                                        {{QStringLiteral("ParameterJahr"), r.jahr},
                                         {QStringLiteral("ParameterPersonalNummer"), p.Personal_Nr.value_or(0)},
                                         {QStringLiteral("ParameterMandantenNummer"), p.Mandanten_Nr.value_or(0)}},
                                        &fehler);
        if (!g) {
            s.dialogs().information(fehler.text());
            return std::nullopt;
        }
        if (g->next()) *ziel = QString(buchstabe);
    }
    QSqlQuery u(s.lohn());
    u.prepare(QStringLiteral("UPDATE datei_lohnsteuerbescheinigung SET GrossbuchstabenS = ?, GrossbuchstabenE = ?, "
                             "GrossbuchstabenF = ?, GrossbuchstabenB = ?, GrossbuchstabenM = ?, GrossbuchstabenFR = ?"));
    for (const QString* t : {&b.S, &b.E, &b.F, &b.B, &b.M, &b.FR}) u.addBindValue(*t);
    if (!u.exec()) {
        s.dialogs().information(QStringLiteral("Die Lohnsteuerbescheinigung konnte nicht gespeichert werden: ") +
                                u.lastError().text());
        return std::nullopt;
    }
    return w;
}

}  // namespace elster
