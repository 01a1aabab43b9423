#include "documents/stammlisten.h"

#include <QSqlQuery>

#include "documents/listenlauf.h"
#include "session/session.h"

namespace documents {
namespace {

qint64 firma(const session::Session& s) { return s.mandant() ? s.mandant()->Mandanten_Nr.value_or(0) : s.mandantenNr(); }

QString heute(const session::Session& s) { return s.heute().toString(Qt::ISODate); }

// The usual list: its file tested for, "Temp Datei konnte nicht erstellt werden" when the query fails.
Listenauftrag liste(const QString& datei, const QString& vorlage, db::AbfrageParameterListe parameter) {
    Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = datei;
    a.abfrage.parameter = std::move(parameter);
    a.vorlage = vorlage;
    a.abfrageFehler = QStringLiteral("Temp Datei konnte nicht erstellt werden");
    return a;
}

bool hatZeile(const session::Session& s, const QString& sql, const QVariantList& werte) {
    QSqlQuery q(s.lohn());
    q.prepare(sql);
    for (const QVariant& w : werte) q.addBindValue(w);
    return q.exec() && q.next();
}

}  // namespace

void Personalblatt1Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    if (!s.personal()) return;
    const bool mitElstam = hatZeile(s, QStringLiteral("SELECT 1 FROM datei_elstam WHERE Mandanten_Nr = ? AND Personal_Nr = ?"),
                                    {s.personal()->Mandanten_Nr.value_or(0), s.personal()->Personal_Nr.value_or(0)});
    auto a = liste(mitElstam ? QStringLiteral("personalblatt.sql") : QStringLiteral("personalblatt_ohneElstam.sql"),
                   mitElstam ? QStringLiteral("personalblatt") : QStringLiteral("personalblattohneelstam"),
                   {{QStringLiteral("ParameterMandantenNummer"), firma(s)},
                    {QStringLiteral("ParameterAbrechnungsKey"), s.personal()->AbrechnungsKey.value_or(QString())}});
    a.designer = false;
    a.stillBeiAusgabeFehler = false;
    DruckeListe(u, a);
}

void Firmenblatt1Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    auto a = liste(QStringLiteral("firmenblatt.sql"), QStringLiteral("firmenblatt"),
                   {{QStringLiteral("ParameterMandantenNummer"), firma(s)},
                    {QStringLiteral("ParameterKey"), s.mandant() ? s.mandant()->MandantenKey.value_or(QString()) : QString()}});
    a.reportName = QStringLiteral("firmenblatt.fr3");
    DruckeListe(u, a);
}

void Krankenkassenblatt1Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    auto a = liste(QStringLiteral("krankenkassenblatt.sql"), QStringLiteral("krankenkassenblatt"),
                   {{QStringLiteral("ParameterKrankenkassenNummer"), s.krankenkassenNr()}});
    a.datensaetze = {QStringLiteral("frxDBDataset_Temp")};
    a.abfrageFehler = QStringLiteral("SQLite Temp Datei konnte nicht erstellt werden");
    a.reportName = QStringLiteral("krankenkassenblatt.fr3");
    DruckeListe(u, a);
}

void Geburtstagsliste1Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    auto a = liste(QStringLiteral("geburtstagsliste2020.sql"), QStringLiteral("geburtstagsliste"),
                   {{QStringLiteral("ParameterMandant"), firma(s)}, {QStringLiteral("ParameterDatumVon"), heute(s)}});
    a.reportName = QStringLiteral("geburtstagsliste.fr3");
    DruckeListe(u, a);
}

void Krankenkassenliste1Click(Berichtsumgebung& u) {
    auto a = liste(QStringLiteral("krankenkassenliste2006.sql"), QStringLiteral("krankenkassenliste"), {});
    a.datensaetze = {QStringLiteral("frxDBDataset_Temp")};
    a.abfrageFehler = QStringLiteral("Fehler in der Abfrage: krankenkassenliste");
    a.ausgabeFehler = QStringLiteral("fastreports\\krankenkassenliste.fr3 konnte nicht geladen werden ");
    DruckeListe(u, a);
}

void Kontenrahmen1Click(Berichtsumgebung& u) {
    auto a = liste(QStringLiteral("kontenrahmenliste.sql"), QStringLiteral("kontenrahmenliste"), {});
    a.ausgabeFehler = QStringLiteral("fastreports\\kontenrahmenliste.fr3 konnte nicht geladen werden ");
    DruckeListe(u, a);
}

void EinfachePersonalliste1Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    auto a = liste(QStringLiteral("Personalliste2020Nachname.sql"), QStringLiteral("personallisteeinfach"),
                   {{QStringLiteral("ParameterDatumVon"), heute(s)}, {QStringLiteral("ParameterMandant"), firma(s)}});
    a.pruefdatei.clear();
    a.stillBeiAusgabeFehler = true;
    DruckeListe(u, a);
}

void DruckePersonalliste(Berichtsumgebung& u, bool PersonallisteNachNachname) {
    session::Session& s = u.session;
    auto a = liste(PersonallisteNachNachname ? QStringLiteral("Personalliste2020Nachname.sql")
                                             : QStringLiteral("Personalliste2020.sql"),
                   QStringLiteral("personalliste"),
                   {{QStringLiteral("ParameterDatumVon"), heute(s)}, {QStringLiteral("ParameterMandant"), firma(s)}});
    // The test is on the file by number whichever order is chosen.
    a.pruefdatei = QStringLiteral("Personalliste2020.sql");
    a.fehlendZusatz = QStringLiteral(" nicht gefunden");
    a.abfrageFehler.clear();
    DruckeListe(u, a);
}

void SpeedButton284Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    if (!s.personal()) return;
    const qint64 mandant = s.personal()->Mandanten_Nr.value_or(0), personal = s.personal()->Personal_Nr.value_or(0);
    if (!hatZeile(s, QStringLiteral("SELECT 1 FROM kinder WHERE Mandanten_Nr = ? AND Personal_Nr = ?"), {mandant, personal}))
        return;
    auto a = liste(QStringLiteral("kinderblatt.sql"), QStringLiteral("kinderblatt"),
                   {{QStringLiteral("ParameterMandantenNummer"), mandant},
                    {QStringLiteral("ParameterPersonalNummer"), QString::number(personal)}});
    a.designer = false;
    DruckeListe(u, a);
}

QDate FragebogenDatum(const QDate& zeileGueltigAb, const QDate& zeitraumVon) {
    return zeileGueltigAb.isValid() && zeileGueltigAb > zeitraumVon ? zeileGueltigAb : zeitraumVon;
}

std::optional<Berichtsabfrage> Fragebogenabfrage(session::Session& s, bool positionieren) {
    if (!s.personal()) return std::nullopt;
    const qint64 personal = s.personal()->Personal_Nr.value_or(0);
    const QDate datum = FragebogenDatum(s.personal()->Datum.value_or(QDate()), s.zeitraum.von.date());
    if (positionieren) {
        // The company row in force for the employee at that date, not simply the last one.
        const qint64 vorher = s.personalNr();
        s.GeheZuMandantPersonal(QDateTime(datum, QTime(0, 0)));
        s.setzePersonal(vorher);
    }
    return Berichtsabfrage{QStringLiteral("fragebogen1.sql"),
                           {},
                           {{QStringLiteral("ParameterMandantenNummer"), firma(s)},
                            {QStringLiteral("ParameterPersonalNummer"), personal},
                            {QStringLiteral("ParameterMandantenKey"),
                             s.mandant() ? s.mandant()->MandantenKey.value_or(QString()) : QString()},
                            {QStringLiteral("ParameterDatumVon"), datum.toString(Qt::ISODate)}}};
}

void BitBtn6Click(Berichtsumgebung& u) {
    session::Session& s = u.session;
    const QString fehler = QStringLiteral("fastreports\\fragebogen.fr3 konnte nicht geladen werden.");
    const auto abfrage = Fragebogenabfrage(s, true);
    if (!abfrage) {
        s.dialogs().warning(fehler);
        return;
    }
    Listenauftrag a;
    a.abfrage = *abfrage;
    a.vorlage = QStringLiteral("fragebogen");
    a.abfrageFehler = a.ausgabeFehler = fehler;
    DruckeListe(u, a);
}

}  // namespace documents
