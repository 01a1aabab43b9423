#include "reporting/nachweislisten.h"

#include <QColor>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "core/dialogs.h"
#include "db/queryfile.h"
#include "documents/listenlauf.h"
#include "masterdata/krankenkasse.h"
#include "masterdata/umlagezuordnung.h"
#include "platform/report/report.h"
#include "session/session.h"

namespace reporting {

using documents::Berichtsumgebung;
using documents::Listenauftrag;

namespace {

const QString kTempFehler = QStringLiteral("Temp Datei erzeugen Fehler");

QString vorlagenFehler(const session::Session& s, const QString& vorlage, const QString& schluss) {
    return platform::report::Report::templateFile(s.installation().templateFolder(), vorlage) +
           QStringLiteral(" konnte nicht geladen werden") + schluss;
}

QString firma(const session::Session& s) {
    return s.mandant() ? s.mandant()->Firmen_Name1.value_or(QString()) : QString();
}

QString monatText(const QDate& d) { return QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year()); }

// A list of this page: the file is tested first and the run goes on without it
// (the query then fails); the rows go to "TempTable".
Listenauftrag auftrag(const session::Session& s, const QString& datei, const QString& fehlend, const QString& vorlage,
                      const QStringList& hervorhebung, const QString& zeitraum) {
    Listenauftrag a;
    a.abfrage.datei = datei;
    a.pruefdatei = datei;
    a.fehlendZusatz = fehlend;
    a.fehlendEndet = false;
    a.datensaetze = {QStringLiteral("TempTable")};
    a.vorlage = vorlage;
    a.hervorhebung = hervorhebung;
    a.variablen = {{QStringLiteral("Firma"), firma(s)}, {QStringLiteral("Zeitraum"), zeitraum}};
    return a;
}

}  // namespace

void DruckeBerechnungsgrundlage(Berichtsumgebung& u, const QDate& von, const QDate& bis, const QDate& datum,
                                const QList<qint64>& kassen) {
    session::Session& s = u.session;
    s.log().add(QStringLiteral("Beitragsliste drucken, Zeitraum :") + von.toString(QStringLiteral("dd.MM.yyyy")) +
                QLatin1Char('-') + bis.toString(QStringLiteral("dd.MM.yyyy")));
    for (qint64 kasse : kassen) {
        s.GeheZuMandantPersonal(QDateTime(datum, QTime(0, 0)));
        Listenauftrag a = auftrag(s, QStringLiteral("beitragsnachweisgrundlage2007.sql"), QStringLiteral(" nicht gefunden"),
                                  QStringLiteral("bnw_berechnungsliste"),
                                  {QStringLiteral("Memo46"), QStringLiteral("Memo47"), QStringLiteral("Memo48"),
                                   QStringLiteral("Memo50"), QStringLiteral("Memo51"), QStringLiteral("Memo52"),
                                   QStringLiteral("Memo161"), QStringLiteral("Memo162"), QStringLiteral("Memo163")},
                                  monatText(von) + QStringLiteral(" bis ") + monatText(bis) +
                                      QStringLiteral(", Krankenkasse ") + QString::number(kasse));
        s.log().add(QStringLiteral("Erstelle Beitragsliste von Mandant : ") + QString::number(s.mandantenNr()));
        s.log().add(QStringLiteral("Krankenkasse : ") + QString::number(kasse));
        a.abfrage.parameter = {{QStringLiteral("ParameterMandantenNummer"), s.mandantenNr()},
                               {QStringLiteral("ParameterJahr1"), von.year()},
                               {QStringLiteral("ParameterJahr2"), bis.year()},
                               {QStringLiteral("ParameterMonat1"), von.month()},
                               {QStringLiteral("ParameterMonat2"), bis.month()},
                               {QStringLiteral("ParameterKKNummer"), kasse}};
        a.abfrageFehler = kTempFehler;
        a.abfrageFehlerEndet = false;  // the report is still attempted
        a.ausgabeFehler = vorlagenFehler(s, a.vorlage, QStringLiteral("."));
        documents::DruckeListe(u, a);
    }
    s.log().add(QStringLiteral("Fertig."));
}

namespace {

Listenauftrag umlageauftrag(session::Session& s, const QDate& von, qint64 kasse, bool jahr, const QString& vorlage) {
    Listenauftrag a = auftrag(s, QStringLiteral("umlagejournal.sql"), QStringLiteral(" nicht gefunden!"), vorlage,
                              {QStringLiteral("Memo6")},
                              (jahr ? QStringLiteral("Jahr ") + QString::number(von.year()) : monatText(von)) +
                                  QStringLiteral(", Krankenkasse ") + QString::number(kasse));
    a.abfrage.datei = jahr ? QStringLiteral("umlagejournal_jahr.sql") : QStringLiteral("umlagejournal.sql");
    a.abfrage.parameter = {{QStringLiteral("ParameterMandantenNummer"), s.mandantenNr()},
                           {QStringLiteral("ParameterKrankenkassenNummer"), kasse},
                           {QStringLiteral("ParameterJahr"), von.year()}};
    if (!jahr) a.abfrage.parameter.push_back({QStringLiteral("ParameterMonat"), von.month()});
    a.abfrageFehler = QStringLiteral("Konnte die Abfrage umlagejournal.sql nicht ausführen");
    a.ausgabeFehler = vorlagenFehler(s, vorlage, QStringLiteral(" "));
    return a;
}

}  // namespace

void DruckeUmlagejournal(Berichtsumgebung& u, const QDate& von, qint64 kasse, bool jahr) {
    documents::DruckeListe(
        u, umlageauftrag(u.session, von, kasse, jahr,
                         jahr ? QStringLiteral("umlagejournal_jahr") : QStringLiteral("umlagejournal")));
}

std::optional<core::Decimal> U1Erstattungssatz(session::Session& s, qint64 mandant, qint64 kasse, const QDate& datum) {
    using masterdata::Umlage;
    int alternative = 1;
    if (s.GeheZuMandantKasse(kasse, mandant, QDateTime(datum, QTime(0, 0))) && s.mandantKasse())
        alternative = masterdata::UmlageAlternative(Umlage::U1, s.mandantKasse()->UmlageSatzEins.value_or(QString())).value_or(1);
    std::optional<db::row::datei_krankenkasse_datum> inKraft;
    for (const auto& z : masterdata::KassenGueltigkeiten(s, kasse)) {
        if (!z.DATUM || *z.DATUM > datum) continue;
        // The latest date wins; of one date the row created last.
        if (!inKraft || *z.DATUM >= *inKraft->DATUM) inKraft = z;
    }
    if (!inKraft) return std::nullopt;
    return masterdata::UmlageSatz(*inKraft, Umlage::U1, alternative).erstattung;
}

void DruckeUmlagejournalErstattung(Berichtsumgebung& u, const QDate& von, qint64 kasse) {
    session::Session& s = u.session;
    Listenauftrag a = umlageauftrag(s, von, kasse, false, QStringLiteral("umlagejournalerstattung"));
    const auto satz = U1Erstattungssatz(s, s.mandantenNr(), kasse, QDate(von.year(), von.month(), 1));
    a.variablen.insert(QStringLiteral("U1Erstattungssatz"),
                       satz ? QString::fromStdString(satz->toString(','))
                            : QStringLiteral("–"));
    documents::DruckeListe(u, a);
}

void DruckeKrankenkassenzugehoerigkeit(Berichtsumgebung& u, const QDate& datum, const std::function<void(int)>& fortschritt) {
    session::Session& s = u.session;
    const auto melde = [&](int wert) {
        if (fortschritt) fortschritt(wert);
    };
    Listenauftrag a = auftrag(s, QStringLiteral("krankenkassenzugehoerigkeit.sql"), QStringLiteral(" nicht gefunden!"),
                              QStringLiteral("krankenkassenzugehoerigkeit"), {QStringLiteral("Memo6")}, monatText(datum));
    melde(20);
    a.abfrage.parameter = {{QStringLiteral("ParameterMonat"), datum.month()},
                           {QStringLiteral("ParameterJahr"), datum.year()},
                           {QStringLiteral("ParameterMandant"), s.mandantenNr()}};
    a.abfrageFehler = kTempFehler;
    a.abfrageFehlerEndet = false;
    a.ausgabeFehler = vorlagenFehler(s, a.vorlage, QStringLiteral("!"));
    s.log().add(QStringLiteral("Bitte warten, führe die Abfrage aus..."));
    a.daten = [&](std::shared_ptr<platform::report::TableData> t) {
        melde(55);
        s.log().add(QStringLiteral("Bitte warten..."));
        return t;
    };
    documents::DruckeListe(u, a);
    melde(0);
    s.log().add(QStringLiteral("Fertig"));
}

std::shared_ptr<platform::report::TableData> BNWVerlauf(session::Session& s, qint64 kasse, int jahr) {
    const QString datei = QStringLiteral("SQL_BNW_Verlauf_Liste.TXT");
    db::AbfrageFehler fehler;
    auto q = s.abfragen().fuehreAus(datei,
                                    {{QStringLiteral("ParameterKrankenkasse"), kasse},
                                     {QStringLiteral("ParameterMandant"), s.mandantenNr()},
                                     {QStringLiteral("ParameterJahr"), jahr}},
                                    &fehler);
    if (!q) {
        db::MeldeAbfrageFehler(s.dialogs(), s.installation().queryFolder(), datei);
        return nullptr;
    }
    auto t = platform::report::tableFromQuery(*q);
    if (q->lastError().isValid()) {
        db::MeldeAbfrageFehler(s.dialogs(), s.installation().queryFolder(), datei);
        return nullptr;
    }
    return t;
}

void DruckeBNWVerlauf(Berichtsumgebung& u, qint64 kasse, int jahr, int vorlagenJahr) {
    session::Session& s = u.session;
    const QString datei = QStringLiteral("SQL_BNW_Verlauf_Liste.TXT");
    if (!QFileInfo::exists(s.abfragen().pfad(datei))) {
        db::MeldeAbfrageFehler(s.dialogs(), s.installation().queryFolder(), datei);
        return;
    }
    const QString vorlage = vorlagenJahr < 2015 ? QStringLiteral("bnw_verlauf") : QStringLiteral("bnw_verlauf2015");
    Listenauftrag a = auftrag(s, datei, {}, vorlage, vorlagenJahr < 2015 ? QStringList{} : QStringList{QStringLiteral("Memo43")},
                              QStringLiteral("Jahr ") + QString::number(jahr) + QStringLiteral(", Krankenkasse ") +
                                  QString::number(kasse));
    a.pruefdatei.clear();
    a.abfrage.parameter = {{QStringLiteral("ParameterKrankenkasse"), kasse},
                           {QStringLiteral("ParameterMandant"), s.mandantenNr()},
                           {QStringLiteral("ParameterJahr"), jahr}};
    // A database error names itself.
    a.abfrageFehler = QStringLiteral("Fehler Beitragsnachweis Verlauf erstellen : ");
    a.abfrageFehlerMitMeldung = true;
    a.ausgabeFehler = QStringLiteral("Report konnte nicht geladen werden.");
    documents::DruckeListe(u, a);
}

QColor BNWVerlaufFarbe(const QString& Typ) {
    if (Typ == QLatin1String("BNW")) return QColor(Qt::darkCyan);
    if (Typ == QLatin1String("1/6 Regelung") || Typ == QLatin1String("Differenz") || Typ == QLatin1String("geschaetzt"))
        return QColor(Qt::blue);
    if (Typ == QLatin1String("aus Korrektur")) return QColor(Qt::red);
    return QColor(Qt::black);
}

}  // namespace reporting
