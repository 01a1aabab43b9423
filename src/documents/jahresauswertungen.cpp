#include "documents/jahresauswertungen.h"

#include "core/decimal.h"
#include "db/queryfile.h"
#include "db/rowvalue.h"
#include "documents/listenlauf.h"
#include "platform/report/datasource.h"
#include "session/session.h"

namespace documents {
namespace {

qint64 firma(const session::Session& s) { return s.mandant() ? s.mandant()->Mandanten_Nr.value_or(0) : s.mandantenNr(); }

QString firmenKey(const session::Session& s) {
    return s.mandant() ? s.mandant()->MandantenKey.value_or(QString()) : QString();
}

void positioniere(session::Session& s, const QDate& datum) {
    const qint64 personal = s.personalNr();
    s.GeheZuMandantPersonal(QDateTime(datum, QTime(0, 0)));
    s.setzePersonal(personal);
}

QString datumText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The rows of the minimum-wage list with the hourly pay and the note.
std::shared_ptr<platform::report::TableData> mitStundenlohn(const std::shared_ptr<platform::report::TableData>& q,
                                                            const std::optional<core::Decimal>& mindestlohn) {
    QStringList spalten = q->columns();
    spalten << QStringLiteral("Stundenlohn") << QStringLiteral("Hinweis");
    auto t = std::make_shared<platform::report::TableData>(spalten);
    const int brutto = q->columnIndex(QStringLiteral("Brutto")), stunden = q->columnIndex(QStringLiteral("Arbeitsstunden"));
    for (int r = 0; r < q->rowCount(); ++r) {
        QVariantList werte;
        for (int c = 0; c < q->columns().size(); ++c) werte << q->value(r, c);
        const auto b = brutto >= 0 ? db::row::readDecimal(q->value(r, brutto), 2) : std::nullopt;
        const auto h = stunden >= 0 ? db::row::readDecimal(q->value(r, stunden), 2) : std::nullopt;
        QVariant lohn, hinweis;
        if (b && h && *h > core::Decimal(0)) {
            const core::Decimal l = b->divide(*h, 2, core::RoundingMode::HalfUp);
            lohn = QVariant::fromValue(l);
            if (mindestlohn && l < *mindestlohn) hinweis = QStringLiteral("unter Mindestlohn");
        } else {
            hinweis = QStringLiteral("keine Stunden");
        }
        werte << lohn << hinweis;
        t->addRow(werte);
    }
    return t;
}

Listenauftrag verdiensterhebung(Berichtsumgebung& u, const QDate& von, const QDate& bis) {
    session::Session& s = u.session;
    s.log().add(QStringLiteral("Verdiensterhebung drucken, Zeitraum :") + datumText(von) + QLatin1Char('-') + datumText(bis));
    positioniere(s, von);
    Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = QStringLiteral("verdiensterhebung.sql");
    a.abfrage.parameter = {{QStringLiteral("ParameterMandantenKey"), firmenKey(s)},
                           {QStringLiteral("ParameterMandantenNummer"), firma(s)},
                           {QStringLiteral("ParameterJahr1"), von.year()},
                           {QStringLiteral("ParameterMonat1"), von.month()},
                           {QStringLiteral("ParameterJahr2"), bis.year()},
                           {QStringLiteral("ParameterMonat2"), bis.month()}};
    a.abfrageFehler = QStringLiteral("Fehler in der SQL Abfrage: ");
    a.abfrageFehlerMitMeldung = true;
    a.variablen = {{QStringLiteral("vonbis1"), QStringLiteral("%1/%2 bis %3/%4")
                                                   .arg(von.month())
                                                   .arg(von.year())
                                                   .arg(bis.month())
                                                   .arg(bis.year())}};
    return a;
}

bool gleichesJahr(const session::Session& s, const QDate& von, const QDate& bis) {
    if (von.year() == bis.year()) return true;
    s.dialogs().information(QStringLiteral("Die Abfrage ist nicht möglich. Das Jahr vom Zeitraum von / bis muss gleich sein."));
    return false;
}

}  // namespace

void Label535Click(Berichtsumgebung& u, const QString& AbJahrUebersicht) {
    const session::Session& s = u.session;
    bool ok = false;
    int jahr = AbJahrUebersicht.trimmed().toInt(&ok);
    if (!ok) jahr = 2025;
    Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = QStringLiteral("jahreskosten.sql");
    a.fehlendZusatz = QStringLiteral(" nicht gefunden !");
    a.abfrage.parameter = {{QStringLiteral("ParameterMandantenNummer"), firma(s)},
                           {QStringLiteral("ParameterAbrechnungsJahr"), jahr}};
    a.datensaetze = {QStringLiteral("TempTable")};
    // The template still shows, without rows.
    a.abfrageFehler = QStringLiteral("Jahreskosten Auswertung TempTable Fehler");
    a.abfrageFehlerEndet = false;
    a.vorlage = QStringLiteral("jahreskosten");
    a.variablen = {{QStringLiteral("Jahr"), jahr}};
    a.pdfDatei = QStringLiteral("Jahreskosten.pdf");
    a.reportName = QStringLiteral("Jahreskosten");
    DruckeListe(u, a);
}

void Label147Click(Berichtsumgebung& u, const QDate& von) {
    session::Session& s = u.session;
    s.log().add(QStringLiteral("Mindestlohnliste drucken, Monat :") + datumText(von));
    positioniere(s, von);
    const QDate erster(von.year(), von.month(), 1);
    s.GeheZuRechen(QDateTime(erster, QTime(0, 0)));
    const std::optional<core::Decimal> mindestlohn = s.rechen() ? s.rechen()->Mindestlohn : std::nullopt;
    Listenauftrag a;
    a.pruefdatei = a.abfrage.datei = QStringLiteral("mindestlohn_eur.sql");
    a.abfrage.parameter = {{QStringLiteral("ParameterMandantenKey"), firmenKey(s)},
                           {QStringLiteral("ParameterMandantenNummer"), firma(s)},
                           {QStringLiteral("ParameterJahr1"), von.year()},
                           {QStringLiteral("ParameterMonat1"), von.month()}};
    a.abfrageFehler = QStringLiteral("Fehler in der SQL Abfrage: ");
    a.abfrageFehlerMitMeldung = true;
    a.daten = [mindestlohn](std::shared_ptr<platform::report::TableData> d) { return mitStundenlohn(d, mindestlohn); };
    a.vorlage = QStringLiteral("mindestlohn");
    a.variablen = {{QStringLiteral("Mindestlohn"), mindestlohn ? QVariant::fromValue(*mindestlohn) : QVariant()},
                   {QStringLiteral("vonbis1"), QStringLiteral("%1/%2").arg(von.month()).arg(von.year())}};
    a.pdfDatei = QStringLiteral("Mindeslohn.pdf");
    a.ausgabeFehler = QStringLiteral("Bericht konnte nicht geladen werden.");
    DruckeListe(u, a);
}

void Label384Click(Berichtsumgebung& u, const QDate& von) {
    session::Session& s = u.session;
    const int m = von.month(), y = von.year();
    s.log().add(QStringLiteral("Arbeitnehmer ohne Abrechnung im Monat :%1/%2").arg(m).arg(y));
    positioniere(s, von);
    Listenauftrag a;
    a.abfrage = {QStringLiteral("ohneabrechnung.sql"),
                 {},
                 {{QStringLiteral("ParameterMandant"), firma(s)},
                  {QStringLiteral("ParameterJahr"), y},
                  {QStringLiteral("ParameterMonat"), m}}};
    a.datensaetze = {QStringLiteral("frxDBDatasetTemp")};
    a.abfrageFehler = QStringLiteral("ohneabrechnung.sql fehlerhaft");
    a.abfrageFehlerAlsInformation = true;
    a.keineZeilen = QStringLiteral("Alle Abrechnungen sind erstellt.");
    a.vorlage = QStringLiteral("ohneabrechnung");
    a.hervorhebung = {QStringLiteral("Memo28")};
    a.objekttexte = {{QStringLiteral("Memo5"), QStringLiteral("Monat %1 / %2").arg(m).arg(y)}};
    a.ausgabeFehler = QStringLiteral("ohneabrechnung.fr3 konnte nicht geladen werden !");
    DruckeListe(u, a);
}

const QStringList& BetriebsangabenVariablen() {
    static const QStringList namen{QStringLiteral("Tarifbindung"), QStringLiteral("Fusion"),
                                   QStringLiteral("konjunkturKUG"), QStringLiteral("saisonKUG"),
                                   QStringLiteral("Streik"),        QStringLiteral("SonstigeGruende")};
    return namen;
}

QStringList Betriebsangaben(const QStringList& gewaehlt) {
    QStringList codes;
    for (const QString& e : gewaehlt) codes << e.trimmed().left(1);
    return codes;
}

void Label559Click(Berichtsumgebung& u, const QDate& von, const QDate& bis) {
    Listenauftrag a = verdiensterhebung(u, von, bis);
    if (!gleichesJahr(u.session, von, bis)) return;
    a.vorlage = QStringLiteral("verdiensterhebung");
    a.pdfDatei = QStringLiteral("verdiensterhebung.pdf");
    a.ausgabeFehler = QStringLiteral("Bericht konnte nicht geladen werden.");
    DruckeListe(u, a);
}

void Label565Click(Berichtsumgebung& u, const QDate& von, const QDate& bis, const std::function<QStringList()>& angaben) {
    Listenauftrag a = verdiensterhebung(u, von, bis);
    if (!gleichesJahr(u.session, von, bis)) return;
    a.vorlage = QStringLiteral("verdiensterhebung_export");
    a.pdfDatei = QStringLiteral("verdiensterhebung_export.pdf");
    // The company's details after the query, before the output.
    a.daten = [&a, &angaben](std::shared_ptr<platform::report::TableData> d) {
        const QStringList codes = Betriebsangaben(angaben ? angaben() : QStringList{});
        for (int i = 0; i < BetriebsangabenVariablen().size(); ++i)
            a.variablen.insert(BetriebsangabenVariablen()[i], i < codes.size() ? codes[i] : QString());
        return d;
    };
    DruckeListe(u, a);
}

}  // namespace documents
