#include "documents/zeitauswertungen.h"

#include <QSqlQuery>

#include "documents/listenlauf.h"
#include "session/session.h"

namespace documents {
namespace {

qint64 firma(const session::Session& s) { return s.mandant() ? s.mandant()->Mandanten_Nr.value_or(0) : s.mandantenNr(); }

QString firmenKey(const session::Session& s) {
    return s.mandant() ? s.mandant()->MandantenKey.value_or(QString()) : QString();
}

// Company and employee at the main window's From date; the current employee stays.
void positioniere(session::Session& s) {
    const qint64 personal = s.personalNr();
    s.GeheZuMandantPersonal(s.zeitraum.von);
    s.setzePersonal(personal);
}

// A list whose missing file is told before the load fails ("go on").
Listenauftrag liste(const QString& datei, const QString& fehlendZusatz, const QString& vorlage) {
    Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = datei;
    a.fehlendZusatz = fehlendZusatz;
    a.fehlendEndet = false;
    a.vorlage = vorlage;
    a.abfrageFehler = QStringLiteral("Temp Datei konnte nicht erstellt werden");
    return a;
}

}  // namespace

QDate ZeitkontoZeitraumVon(const QDate& von) { return von.addDays(-1); }

void SpeedButton9Click(Berichtsumgebung& u, const QDate& von, const QDate& bis, bool jahr, bool& ZeitkontoZeitraum) {
    session::Session& s = u.session;
    positioniere(s);
    // The test is for the month file whichever file is chosen.
    Listenauftrag a = liste(QStringLiteral("zeitkonto.sql"), QStringLiteral(" wurde nicht gefunden"),
                            QStringLiteral("zeitkonto"));
    db::AbfrageParameterListe& p = a.abfrage.parameter;
    if (jahr) {
        a.abfrage.datei = QStringLiteral("zeitkonto_jahr.sql");
        p.push_back({QStringLiteral("ParameterJahr"), von.year()});
    } else if (ZeitkontoZeitraum) {
        a.abfrage.datei = QStringLiteral("zeitkonto_zeitraum.sql");
        p.push_back({QStringLiteral("ParameterMonatVon"), QDateTime(ZeitkontoZeitraumVon(von), QTime(0, 0))});
        p.push_back({QStringLiteral("ParameterMonatBis"), QDateTime(bis, QTime(0, 0))});
    } else {
        // The month of the current payroll, not the period's.
        QSqlQuery q(s.lohn());
        q.prepare(QStringLiteral("SELECT Abrechnungs_Monat, Abrechnungs_Jahr FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"));
        q.addBindValue(s.abrechnungsNr());
        const bool da = q.exec() && q.next();
        p.push_back({QStringLiteral("ParameterMonat"), da ? q.value(0).toInt() : 0});
        p.push_back({QStringLiteral("ParameterJahr"), da ? q.value(1).toInt() : 0});
    }
    const auto& personal = s.personal();
    p.push_back({QStringLiteral("ParameterPersonal"), s.personalNr()});
    p.push_back({QStringLiteral("ParameterMandantenKey"), firmenKey(s)});
    p.push_back({QStringLiteral("ParameterPersonalAbrechnungsKey"),
                 personal ? personal->AbrechnungsKey.value_or(QString()) : QString()});
    // Meant for one run: cleared once the query has run; a failing one leaves it.
    a.daten = [&ZeitkontoZeitraum](std::shared_ptr<platform::report::TableData> d) {
        ZeitkontoZeitraum = false;
        return d;
    };
    a.hervorhebung = {QStringLiteral("Memo3"), QStringLiteral("Memo28")};
    a.ausgabeFehler = QStringLiteral("fastreports\\zeitkonto.fr3 konnte nicht geladen werden.");
    DruckeListe(u, a);
}

void Label190Click(Berichtsumgebung& u, const QDate& von, const QDate& bis) {
    session::Session& s = u.session;
    positioniere(s);
    Listenauftrag a = liste(QStringLiteral("fehlzeiten.sql"), QStringLiteral(" wurde nicht gefunden"),
                            QStringLiteral("fehlzeitenuebersicht"));
    a.fehlendEndet = true;
    a.abfrage.parameter = {{QStringLiteral("ParameterMandant"), firma(s)},
                           {QStringLiteral("ParameterVon"), von},
                           {QStringLiteral("ParameterBis"), bis}};
    a.variablen = {{QStringLiteral("vonbis1"),
                    von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + bis.toString(QStringLiteral("dd.MM.yyyy"))}};
    a.abfrageFehler = QStringLiteral("Temp Datei Fehler");
    a.hervorhebung = {QStringLiteral("Memo3")};
    a.ausgabeFehler = QStringLiteral("Fehlzeitenuebersicht konnte nicht geladen werden.");
    DruckeListe(u, a);
}

void DruckeFehlzeitenliste(Berichtsumgebung& u, Fehlzeitenliste liste_, const QDate& von, bool jahr) {
    session::Session& s = u.session;
    positioniere(s);
    const QString name = liste_ == Fehlzeitenliste::Urlaub ? QStringLiteral("urlaubszeiten") : QStringLiteral("kranktagezeiten");
    const QString vorlage =
        liste_ == Fehlzeitenliste::Urlaub ? QStringLiteral("urlaubsuebersicht") : QStringLiteral("kranktageuebersicht");
    const QString datei = name + (jahr ? QStringLiteral("_jahr.sql") : QStringLiteral(".sql"));
    Listenauftrag a = liste(datei, QStringLiteral(" wurde nicht gefunden !"), vorlage);
    if (!jahr) a.abfrage.parameter.push_back({QStringLiteral("ParameterMonat"), von.month()});
    a.abfrage.parameter.push_back({QStringLiteral("ParameterJahr"), von.year()});
    a.abfrage.parameter.push_back({QStringLiteral("ParameterMandantenKey"), firmenKey(s)});
    a.variablen = {{QStringLiteral("vonbis1"), jahr ? QString::number(von.year())
                                                    : QStringLiteral("%1/%2").arg(von.month()).arg(von.year())}};
    a.hervorhebung = {QStringLiteral("Memo48"), QStringLiteral("Memo12")};
    a.ausgabeFehler = QStringLiteral("fastreports\\") + vorlage + QStringLiteral(".fr3 konnte nicht geladen werden ");
    DruckeListe(u, a);
}

void DruckeJahresliste(Berichtsumgebung& u, Jahresliste liste_, int jahr) {
    const session::Session& s = u.session;
    const bool fehltage = liste_ == Jahresliste::Fehltage;
    const QString name = fehltage ? QStringLiteral("lohnjournal_nach_fehltage") : QStringLiteral("lohnjournal_nach_unterbrechnung");
    Listenauftrag a = liste(name + QStringLiteral(".sql"), QStringLiteral(" nicht gefunden !"), name);
    a.abfrage.parameter = {{QStringLiteral("ParameterMandantenNummer"), firma(s)},
                           {QStringLiteral("ParameterAbrechnungsJahr"), jahr}};
    a.abfrage.zusaetze = {fehltage ? QStringLiteral(" order by datei_personal.Personal_Nr, datei_position.Lohnart_Nr ")
                                   : QStringLiteral(" order by datei_personal.Personal_Nr ")};
    // A failing query still shows the template, without rows.
    a.abfrageFehler = QStringLiteral("temp erzeugen Fehler");
    a.abfrageFehlerEndet = false;
    a.variablen = {{QStringLiteral("Jahr"), jahr}};
    if (fehltage) a.hervorhebung = {QStringLiteral("Memo3")};
    DruckeListe(u, a);
}

void Label204Click(Berichtsumgebung& u, int jahr, int monat, bool jahresauswertung, bool alleArbeitnehmer) {
    const session::Session& s = u.session;
    Listenauftrag a = liste(QStringLiteral("lohnjournal_arbeitnehmer_monat.sql"), QStringLiteral(" nicht gefunden !"),
                            QStringLiteral("lohnjournal_arbeitnehmer_monat_tage"));
    Berichtsabfrage& q = a.abfrage;
    q.parameter = {{QStringLiteral("ParameterMandantenNummer"), firma(s)},
                   {QStringLiteral("ParameterAbrechnungsJahr"), jahr}};
    if (!jahresauswertung) {
        q.zusaetze << QStringLiteral(" AND (datei_abrechnung.Abrechnungs_Monat = :ParameterMonat)");
        q.parameter.push_back({QStringLiteral("ParameterMonat"), monat});
    }
    if (!alleArbeitnehmer) {
        q.zusaetze << QStringLiteral(" AND (datei_personal.personal_nr = :ParameterPersonalNummer)");
        q.parameter.push_back({QStringLiteral("ParameterPersonalNummer"), s.personalNr()});
    }
    // The day wage types 8900 to 8949.
    q.zusaetze << QStringLiteral(" AND (datei_position.Lohnart_Nr >= 8900) and (datei_position.Lohnart_Nr < 8950) ")
               << QStringLiteral(" order by datei_personal.Personal_Nr, datei_position.Lohnart_Nr");
    a.abfrageFehler = QStringLiteral("Temp erzeugen Fehler");
    a.abfrageFehlerEndet = false;
    a.variablen = {{QStringLiteral("Jahr"), jahresauswertung ? QString::number(jahr)
                                                             : QStringLiteral("%1/%2").arg(monat).arg(jahr)}};
    a.ausgabeFehler = QStringLiteral("lohnjournal_arbeitnehmer_monat_tage.fr3 konnte nicht geladen werden!");
    DruckeListe(u, a);
}

}  // namespace documents
