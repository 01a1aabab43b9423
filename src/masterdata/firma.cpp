#include "masterdata/firma.h"
#include "masterdata/personal_pruefungen.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/keys.h"
#include "db/rowvalue.h"
#include "masterdata/personal_loeschen.h"
#include "masterdata/steuernummer.h"
#include "session/abrechnungsmonat.h"
#include "session/session.h"
#include "masterdata/zeilen.h"
#include "tax/arbeitskammer.h"

namespace masterdata {
namespace {

using core::Decimal;

constexpr char kDatumsCheck[] = "SQL_Datums_Check_Mandant.TXT";

struct KiStZeile {
    const char* land;
    int kist;
    const char* vereinfacht;
};

// Flat church-tax rates of the simplified procedure by state.
constexpr KiStZeile kKirchensteuer[] = {
    {"Baden-Württemberg", 8, nullptr},  // 5.5, from 2021 5 (below)
    {"Bayern", 8, "7"},
    {"Berlin", 9, "5"},
    {"Brandenburg", 9, "5"},
    {"Bremen", 9, "7"},
    {"Hamburg", 9, "4"},
    {"Hessen", 9, "7"},
    {"Mecklenburg-Vorpommern", 9, "5"},
    {"Niedersachsen", 9, "6"},
    {"Nordrhein-Westfalen", 9, "7"},
    {"Rheinland-Pfalz", 9, "7"},
    {"Saarland", 9, "7"},
    {"Sachsen", 9, "5"},
    {"Sachsen-Anhalt", 9, "5"},
    {"Schleswig-Holstein", 9, "6"},
    {"Thüringen", 9, "5"},
};

template <class Zeile>
std::vector<Zeile> leseAlle(QSqlDatabase db, const QString& sql, const QVariantList& werte) {
    std::vector<Zeile> zeilen;
    QSqlQuery q(db);
    if (!q.prepare(sql)) return zeilen;
    for (const QVariant& w : werte) q.addBindValue(w);
    if (!q.exec()) return zeilen;
    while (q.next()) zeilen.push_back(Zeile::fromRecord(q.record()));
    return zeilen;
}

QVariant datumWert(const QDate& d) { return db::row::toVariant(std::optional<QDate>(d)); }
QVariant zeitWert(const QDateTime& d) { return db::row::toVariant(std::optional<QDateTime>(d)); }

const QString kBetriebsnummerFalsch =
    QStringLiteral("Die Betriebsnummer ist falsch - bitte die vom Arbeitsamt vergebene Betriebsnummer eintragen!");

}  // namespace

Kirchensteuer KirchensteuerNachLand(const QString& bundesland, const QDate& gueltigAb, bool vereinfacht) {
    for (const KiStZeile& z : kKirchensteuer) {
        if (bundesland != QString::fromUtf8(z.land)) continue;
        const Decimal kist(z.kist);
        if (!vereinfacht) return {kist, kist};
        if (!z.vereinfacht)
            return {kist, gueltigAb >= QDate(2021, 1, 1) ? Decimal(5) : Decimal::of("5.5")};
        return {kist, Decimal::of(z.vereinfacht)};
    }
    return {Decimal(9), std::nullopt};
}

Status MandantVorSpeichern(session::Session& session, db::row::mandant_datum& zeile) {
    const QString land = zeile.Bundesland.value_or(QString());
    const Kirchensteuer k = KirchensteuerNachLand(land, zeile.Datum.value_or(session.heute()),
                                                  zeile.Pauschale_KiSt_immer.value_or(false));
    zeile.KiSt = k.KiSt;
    if (k.PauschalerKiStSatz) zeile.PauschalerKiStSatz = k.PauschalerKiStSatz;
    // A company in the Saarland or in Bremen without a chamber rate gets its state's.
    if (zeile.Arbeitskammer.value_or(Decimal(0)).isZero())
        if (const auto satz = tax::ArbeitskammerSatz(land, zeile.Datum.value_or(session.heute())))
            zeile.Arbeitskammer = *satz;
    zeile.Geaendert_am = session.heute();
    if (!PruefeBetriebsnummer(session, zeile.Betriebsnummer.value_or(QString()), QStringLiteral("Mandant")))
        session.log().add(kBetriebsnummerFalsch);
    if (!zeile.Mandanten_Nr)
        return Status::fehler(QStringLiteral("Eintrag nicht gespeichert, da keine Mandantennummer vergeben wurde."));
    return social::erledigt();
}

namespace {

// The undated row follows the summary columns of the validity saved last.
bool kopiereZusammenfassung(QSqlDatabase db, const db::row::mandant_datum& z, QString* fehler) {
    return FuehreAus(db,
                     QStringLiteral("UPDATE mandant SET Firmen_Bezeichnung = ?, Firmen_Name1 = ?, Firmen_Name2 = ?, "
                                    "Firmen_Str = ?, strnummer = ?, Firmen_PLZ = ?, Firmen_Ort = ?, Bundesland = ?, "
                                    "Finanzamtsnummer = ?, Bezirksnummer = ?, Unterscheidungsnummer = ?, "
                                    "Pruefziffer = ?, Steuernummer = ? WHERE Mandanten_Nr = ?"),
                     {db::row::toVariant(z.Firmen_Bezeichnung), db::row::toVariant(z.Firmen_Name1),
                      db::row::toVariant(z.Firmen_Name2), db::row::toVariant(z.Firmen_Str),
                      db::row::toVariant(z.strnummer), db::row::toVariant(z.Firmen_PLZ),
                      db::row::toVariant(z.Firmen_Ort), db::row::toVariant(z.Bundesland),
                      db::row::toVariant(z.Finanzamtsnummer), db::row::toVariant(z.Bezirksnummer),
                      db::row::toVariant(z.Unterscheidungsnummer), db::row::toVariant(z.Pruefziffer),
                      db::row::toVariant(z.Steuernummer), db::row::toVariant(z.Mandanten_Nr)},
                     fehler);
}

Status postFehler(const QString& text) {
    return Status::fehler(QStringLiteral("Konnte den Datensatz nicht eintragen. Grund:") + text);
}

}  // namespace

Status SpeichereMandantGueltigkeit(session::Session& session, db::row::mandant_datum& zeile) {
    // The program's chamber rate, left as it was, stays the program's when the validity's
    // date or state changes: it becomes the table's rate there, not a rate of the company's own.
    if (zeile.Mandanten_Nr && zeile.DatumZeit)
        if (const auto alt = LeseZeile(session.lohn(),
                                       QStringLiteral("SELECT Datum, Bundesland, Arbeitskammer FROM mandant_datum "
                                                      "WHERE Mandanten_Nr = ? AND DatumZeit = ?"),
                                       {*zeile.Mandanten_Nr, zeitWert(*zeile.DatumZeit)})) {
            const std::optional<QDate> ab = db::row::readDate(alt->value(0));
            const QString land = db::row::readText(alt->value(1)).value_or(QString());
            const std::optional<Decimal> satz = db::row::readDecimal(alt->value(2), 4);
            if (ab && satz && zeile.Arbeitskammer == satz && tax::IstArbeitskammerVorgabe(satz, land, *ab) &&
                zeile.Datum && (*zeile.Datum != *ab || zeile.Bundesland.value_or(QString()) != land))
                if (const auto neu = tax::ArbeitskammerSatz(zeile.Bundesland.value_or(QString()), *zeile.Datum))
                    zeile.Arbeitskammer = *neu;
        }
    if (const Status s = MandantVorSpeichern(session, zeile); !s) return s;
    if (!zeile.DatumZeit)
        zeile.DatumZeit = FreierZeitstempel(session.lohn(), QStringLiteral("mandant_datum"),
                                            QStringLiteral("Mandanten_Nr"), *zeile.Mandanten_Nr);
    QSqlDatabase db = session.lohn();
    Transaktion t(db);
    QString fehler;
    if (!t.ok()) return postFehler(db.lastError().text());
    if (!SchreibeZeile(db, QStringLiteral("mandant_datum"), alsRecord(db, zeile),
                       {QStringLiteral("Mandanten_Nr"), QStringLiteral("DatumZeit")}, &fehler) ||
        !kopiereZusammenfassung(db, zeile, &fehler) || !t.commit(&fehler))
        return postFehler(fehler);
    session.log().add(QStringLiteral("Wurde gespeichert : Mandant"));
    return social::erledigt();
}

std::vector<db::row::mandant_datum> MandantGueltigkeiten(session::Session& session, qint64 mandant) {
    return leseAlle<db::row::mandant_datum>(
        session.lohn(),
        QStringLiteral("SELECT * FROM mandant_datum WHERE Mandanten_Nr = ? ORDER BY date(Datum) DESC, DatumZeit DESC"),
        {mandant});
}

QDateTime FreierZeitstempel(QSqlDatabase db, const QString& tabelle, const QString& nummernSpalte, qint64 nummer) {
    QDateTime stempel = QDateTime::currentDateTime();
    const QString sql = QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" = ? AND DatumZeit = ?")
                            .arg(tabelle, nummernSpalte);
    while (LeseWert(db, sql, {nummer, zeitWert(stempel)}).toInt() > 0) stempel = stempel.addMSecs(1);
    return stempel;
}

std::optional<QString> NeuerSchluessel(session::Session& session, const QString& tabelle, const QString& spalte) {
    QSqlDatabase db = session.lohn();
    const QString sql = QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" = ?").arg(tabelle, spalte);
    return core::ErzeugeSchluessel(session.dialogs(), [db, sql](const QString& schluessel) -> std::optional<bool> {
        QString fehler;
        const QVariant n = LeseWert(db, sql, {schluessel}, &fehler);
        if (!n.isValid()) return std::nullopt;
        return n.toInt() > 0;
    });
}

Ergebnis<db::row::mandant_datum> NeueMandantGueltigkeit(session::Session& session, qint64 mandant,
                                                        const QDate& datum) {
    using R = Ergebnis<db::row::mandant_datum>;
    QSqlDatabase db = session.lohn();
    if (LeseWert(db, QStringLiteral("SELECT count(*) FROM mandant_datum WHERE Mandanten_Nr = ? AND date(Datum) = date(?)"),
                 {mandant, datumWert(datum)})
            .toInt() > 0)
        return R::fehler(QStringLiteral("Fehler: Es existiert schon ein Eintrag mit diesem Datum"));
    // The template: the validity in force at the date, else the earliest.
    auto vorlage = LeseZeile(db,
                             QStringLiteral("SELECT DatumZeit, Bundesland, Datum, Arbeitskammer FROM mandant_datum "
                                            "WHERE Mandanten_Nr = ? "
                                            "ORDER BY date(Datum) <= date(?) DESC, "
                                            "CASE WHEN date(Datum) <= date(?) THEN date(Datum) END DESC, "
                                            "date(Datum) ASC, DatumZeit DESC LIMIT 1"),
                             {mandant, datumWert(datum), datumWert(datum)});
    if (!vorlage) return R::fehler(QStringLiteral("Aktuallisieren klappte nicht"));
    const auto schluessel = NeuerSchluessel(session, QStringLiteral("mandant_datum"), QStringLiteral("MandantenKey"));
    if (!schluessel) return R::fehler(core::kSchluesselWarnung.toString());
    const QDateTime stempel =
        FreierZeitstempel(db, QStringLiteral("mandant_datum"), QStringLiteral("Mandanten_Nr"), mandant);

    const QStringList spalten = Spalten(db, QStringLiteral("mandant_datum"));
    QStringList auswahl;
    QVariantList werte;
    for (const QString& s : spalten) {
        const QString name = s.mid(1, s.size() - 2);
        if (name.compare(QLatin1String("DatumZeit"), Qt::CaseInsensitive) == 0) {
            auswahl << QStringLiteral("?");
            werte << zeitWert(stempel);
        } else if (name.compare(QLatin1String("Datum"), Qt::CaseInsensitive) == 0 ||
                   name.compare(QLatin1String("Geaendert_am"), Qt::CaseInsensitive) == 0) {
            auswahl << QStringLiteral("?");
            werte << datumWert(name == QLatin1String("Datum") ? datum : session.heute());
        } else if (name.compare(QLatin1String("MandantenKey"), Qt::CaseInsensitive) == 0) {
            auswahl << QStringLiteral("?");
            werte << *schluessel;
        } else if (name.compare(QLatin1String("Arbeitskammer"), Qt::CaseInsensitive) == 0) {
            // The program's default becomes the table's rate at the new date (Bremen's changes
            // by year); a rate of the company's own is kept.
            const QString land = db::row::readText(vorlage->value(1)).value_or(QString());
            const std::optional<Decimal> satz = db::row::readDecimal(vorlage->value(3), 4);
            const std::optional<QDate> ab = db::row::readDate(vorlage->value(2));
            auswahl << QStringLiteral("?");
            if (ab && tax::IstArbeitskammerVorgabe(satz, land, *ab))
                if (const auto neu = tax::ArbeitskammerSatz(land, datum)) {
                    werte << db::row::toVariant(neu);
                    continue;
                }
            werte << vorlage->value(3);
        } else {
            auswahl << s;
        }
    }
    werte << mandant << vorlage->value(0);
    Transaktion t(db);
    QString fehler;
    if (!t.ok() ||
        !FuehreAus(db,
                   QStringLiteral("INSERT INTO mandant_datum (") + spalten.join(QStringLiteral(", ")) +
                       QStringLiteral(") SELECT ") + auswahl.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM mandant_datum WHERE Mandanten_Nr = ? AND DatumZeit = ?"),
                   werte, &fehler) ||
        !t.commit(&fehler))
        return R::fehler(QStringLiteral("Aktuallisieren klappte nicht"));
    auto neu = LeseZeile(db, QStringLiteral("SELECT * FROM mandant_datum WHERE Mandanten_Nr = ? AND DatumZeit = ?"),
                         {mandant, zeitWert(stempel)});
    if (!neu) return R::fehler(QStringLiteral("Aktuallisieren klappte nicht"));
    return R::wert(db::row::mandant_datum::fromRecord(*neu));
}

Status LoescheMandantGueltigkeit(session::Session& session, qint64 mandant, const QDateTime& datumZeit) {
    const QString abgelehnt = QStringLiteral(
        "Es liegt schon eine Abrechnung mit diesem Gültigkeitszeitraum vor. Somit kann nicht gelöscht werden.");
    if (session.laufzeit.NurLesezugriff) return Status::fehler(QString());
    QSqlDatabase db = session.lohn();
    if (LeseWert(db, QStringLiteral("SELECT count(*) FROM mandant_datum WHERE Mandanten_Nr = ?"), {mandant}).toInt() <= 1)
        return Status::fehler(
            QStringLiteral("Es ist nur eine Gültigkeit vorhanden. Diese kann nicht gelöscht werden."));
    const QVariant datum = LeseWert(
        db, QStringLiteral("SELECT Datum FROM mandant_datum WHERE Mandanten_Nr = ? AND DatumZeit = ?"),
        {mandant, zeitWert(datumZeit)});
    if (!datum.isValid()) return Status::fehler(QStringLiteral("Der Eintrag wurde nicht gefunden."));
    db::AbfrageFehler fehler;
    auto pruefung = session.abfragen().fuehreAus(
        QString::fromLatin1(kDatumsCheck),
        {{QStringLiteral("ParameterMandant"), mandant}, {QStringLiteral("ParameterDatum"), datum},
         {QStringLiteral("ParameterDatumZeit"), zeitWert(datumZeit)}},
        &fehler);
    if (!pruefung) {
        session.dialogs().information(fehler.text());
        return Status::fehler(abgelehnt);
    }
    if (pruefung->next()) return Status::fehler(abgelehnt);
    pruefung->finish();
    if (!session.dialogs().confirm(QStringLiteral("Achtung: Wollen Sie wirklich den Eintrag löschen?")))
        return Status::fehler(QString());
    QString text;
    if (!FuehreAus(db, QStringLiteral("DELETE FROM mandant_datum WHERE Mandanten_Nr = ? AND DatumZeit = ?"),
                   {mandant, zeitWert(datumZeit)}, &text))
        return Status::fehler(text);
    return social::erledigt();
}

QDate VorschlagMandantGueltigAb(const session::Session& session) {
    if (session.ArbeitsJahr > 0 && session.ArbeitsMonat >= 1 && session.ArbeitsMonat <= 12)
        return QDate(session.ArbeitsJahr, session.ArbeitsMonat, 1);
    const session::Vorgabemonat heute = session::VorgabeArbeitsmonat(session);
    return QDate(heute.jahr, heute.monat, 1);
}

qint64 VorschlagMandantenNr(session::Session& session) {
    return LeseWert(session.lohn(),
                    QStringLiteral("SELECT max(n) FROM (SELECT max(Mandanten_Nr) AS n FROM mandant "
                                   "UNION ALL SELECT max(Mandanten_Nr) FROM mandant_datum)"),
                    {})
               .toLongLong() +
           1;
}

Ergebnis<AngelegterMandant> LegeMandantAn(session::Session& session, const NeuerMandant& neu) {
    using R = Ergebnis<AngelegterMandant>;
    QSqlDatabase db = session.lohn();
    AngelegterMandant ergebnis;
    if (neu.Mandanten_Nr &&
        LeseWert(db,
                 QStringLiteral("SELECT (SELECT count(*) FROM mandant_datum WHERE Mandanten_Nr = ?) + "
                                "(SELECT count(*) FROM mandant WHERE Mandanten_Nr = ?)"),
                 {*neu.Mandanten_Nr, *neu.Mandanten_Nr})
                .toInt() > 0)
        return R::fehler(QStringLiteral("Diese Mandanten Nr. existiert schon. Bitte eine andere eintragen."));
    if (!PruefeBetriebsnummer(session, neu.Betriebsnummer, QStringLiteral("Mandant")))
        ergebnis.warnungen << QStringLiteral(
            "Die Betriebsnummer ist falsch eingegeben, bitte prüfen !\nDie Betriebsnummer für Ihre Firma erhalten "
            "Sie vom Arbeitsamt.");
    if (!neu.Mandanten_Nr) return R::fehler(QStringLiteral("Es muss eine Mandanten Nummer eingetragen werden!"));
    if (!Bundeslaender().contains(neu.Bundesland))
        return R::fehler(QStringLiteral("Bitte ein Bundesland wählen."));
    const auto schluessel = NeuerSchluessel(session, QStringLiteral("mandant_datum"), QStringLiteral("MandantenKey"));
    if (!schluessel) return R::fehler(core::kSchluesselWarnung.toString());

    db::row::mandant_datum z;
    z.Mandanten_Nr = *neu.Mandanten_Nr;
    z.Firmen_Name1 = neu.Firmen_Name1;
    z.Datum = neu.gueltigAb;
    z.DatumZeit = FreierZeitstempel(db, QStringLiteral("mandant_datum"), QStringLiteral("Mandanten_Nr"), *z.Mandanten_Nr);
    z.MandantenKey = *schluessel;
    z.Betriebsnummer = neu.Betriebsnummer;
    z.Bundesland = neu.Bundesland;
    z.OstWest = neu.OstWest;
    z.ordnungsmerkmal = neu.ordnungsmerkmal;
    z.DieseBNWNummer = false;
    z.mitUmlageberechnung = neu.mitUmlageberechnung;
    z.Insolvenzgeldpflichtig = neu.Insolvenzgeldpflichtig;
    z.Regelung16 = false;
    z.PV_voll_vom_Arbeitnehmer = neu.Bundesland == QLatin1String("Sachsen");
    z.Pauschale_KiSt_immer = false;
    z.Aufteilung_KiSt_EVanteil = Decimal(50);
    z.Aufteilung_KiSt_RKanteil = Decimal(50);
    // The company number was judged above; the rules must not ask again.
    const QString betriebsnummer = neu.Betriebsnummer;
    const Kirchensteuer k = KirchensteuerNachLand(neu.Bundesland, neu.gueltigAb, false);
    z.KiSt = k.KiSt;
    z.PauschalerKiStSatz = k.PauschalerKiStSatz;
    z.Arbeitskammer = tax::ArbeitskammerSatz(neu.Bundesland, neu.gueltigAb);
    z.Geaendert_am = session.heute();

    db::row::mandant m;
    m.Mandanten_Nr = z.Mandanten_Nr;
    m.Firmen_Name1 = neu.Firmen_Name1;
    m.Betriebsnummer = betriebsnummer;
    m.Bundesland = neu.Bundesland;
    m.unterdrueckt = false;
    m.schaetzung = true;
    m.kostenproabrechnung = Decimal(16);
    m.kostenlohnprogramm = Decimal(140);
    m.ordnungsmerkmal = neu.ordnungsmerkmal;

    Transaktion t(db);
    QString fehler;
    if (!t.ok() ||
        !SchreibeZeile(db, QStringLiteral("mandant"), alsRecord(db, m), {QStringLiteral("Mandanten_Nr")}, &fehler) ||
        !SchreibeZeile(db, QStringLiteral("mandant_datum"), alsRecord(db, z),
                       {QStringLiteral("Mandanten_Nr"), QStringLiteral("DatumZeit")}, &fehler) ||
        !kopiereZusammenfassung(db, z, &fehler) || !t.commit(&fehler))
        return R::fehler(QStringLiteral("Konnte den Datensatz nicht eintragen. Grund:") + fehler);
    session.log().add(QStringLiteral("Einfügen : Mandant"));
    ergebnis.Mandanten_Nr = *z.Mandanten_Nr;
    return R::wert(ergebnis);
}

std::vector<FirmaInListe> Firmenliste(session::Session& session, bool nurAktive) {
    std::vector<FirmaInListe> liste;
    QSqlQuery q(session.lohn());
    q.prepare(nurAktive ? QStringLiteral("SELECT Mandanten_Nr, Firmen_Name1, unterdrueckt FROM mandant "
                                         "WHERE coalesce(unterdrueckt, 0) = 0 ORDER BY Firmen_Name1, Mandanten_Nr")
                        : QStringLiteral("SELECT Mandanten_Nr, Firmen_Name1, unterdrueckt FROM mandant ORDER BY Mandanten_Nr"));
    if (!q.exec()) return liste;
    while (q.next())
        liste.push_back({q.value(0).toLongLong(), q.value(1).toString(), db::row::readBool(q.value(2)).value_or(false)});
    return liste;
}

Status SchalteUnterdrueckt(session::Session& session, qint64 mandant) {
    if (!FuehreAus(session.lohn(),
                   QStringLiteral("UPDATE mandant SET unterdrueckt = CASE WHEN coalesce(unterdrueckt, 0) = 0 THEN 1 ELSE 0 END "
                                  "WHERE Mandanten_Nr = ?"),
                   {mandant}))
        return Status::fehler(QStringLiteral("Status konnte nicht geändert werden"));
    return social::erledigt();
}

Status AlleFirmenAktiv(session::Session& session) {
    if (!FuehreAus(session.lohn(), QStringLiteral("UPDATE mandant SET unterdrueckt = 0"), {}))
        return Status::fehler(QStringLiteral("Status konnte nicht geändert werden"));
    return social::erledigt();
}

namespace {

// The company's validities and its undated row, through their query files, on
// the transaction the caller holds. The failure is the Part's message.
Status loescheMandantenzeilen(session::Session& session, qint64 mandant, bool gueltigkeitenZeile) {
    const db::AbfrageParameterListe p = {{QStringLiteral("ParameterMandantenNummer"), mandant}};
    if (gueltigkeitenZeile) session.log().add(QStringLiteral("Lösche Mandantenstamm Gültigkeiten..."));
    if (!session.abfragen().fuehreAus(QStringLiteral("SQL_DELETE_Mandant_Datum.TXT"), p))
        return Status::fehler(QStringLiteral("SQL_DELETE_Mandant_Datum.TXT fehlerhaft"));
    session.log().add(QStringLiteral("Lösche Mandantenstamm ..."));
    if (!session.abfragen().fuehreAus(QStringLiteral("SQL_DELETE_Mandant_OhneDatum.TXT"), p))
        return Status::fehler(QStringLiteral("SQL_DELETE_Mandant_OhneDatum.TXT fehlerhaft"));
    return social::erledigt();
}

}  // namespace

Status LoescheMandantOhnePersonal(session::Session& session, qint64 mandant) {
    const QString n = QString::number(mandant);
    if (!session.dialogs().confirm(QStringLiteral("Jetzt wirklich MandantIn mit Nummer ") + n + QStringLiteral(" löschen ?")) ||
        session.laufzeit.NurLesezugriff)
        return Status::fehler(QString());
    QSqlDatabase db = session.lohn();
    QString fehler;
    const QVariant personal = LeseWert(db,
                                       QStringLiteral("SELECT (SELECT count(*) FROM datei_personal WHERE Mandanten_Nr = ?) + "
                                                      "(SELECT count(*) FROM datei_personal_datum WHERE Mandanten_Nr = ?)"),
                                       {mandant, mandant}, &fehler);
    if (!personal.isValid()) return Status::fehler(fehler);
    if (personal.toInt() > 0)
        return Status::fehler(QStringLiteral("Es existieren noch Personaldatensätze. Die Mitarbeiter müssen zuerst im "
                                             "Personalstamm gelöscht werden."));
    Transaktion t(db);
    if (!t.ok()) return Status::fehler(QStringLiteral("SQL_DELETE_Mandant_Datum.TXT fehlerhaft"));
    if (const Status s = loescheMandantenzeilen(session, mandant, true); !s) return s;
    if (!t.commit(&fehler)) return Status::fehler(QStringLiteral("SQL_DELETE_Mandant_OhneDatum.TXT fehlerhaft"));
    return social::erledigt();
}

Status LoescheMandantMitPersonal(session::Session& session, qint64 mandant) {
    const QString n = QString::number(mandant);
    if (!session.dialogs().confirm(QStringLiteral("Jetzt wirklich den Mandanten ") + n +
                                   QStringLiteral(" und alle Abrechnungen löschen ?")) ||
        session.laufzeit.NurLesezugriff)
        return Status::fehler(QString());
    const QString nichtGeloescht =
        QStringLiteral("Die MandantIn ") + n + QStringLiteral(" wurde nicht gelöscht, es wurde nichts verändert.");
    QSqlDatabase db = session.lohn();
    Transaktion t(db);
    if (!t.ok()) return Status::fehler(nichtGeloescht);
    QList<qint64> personal;
    {
        db::AbfrageFehler fehler;
        auto q = session.abfragen().fuehreAus(QStringLiteral("SQL_Personal_Des_Mandanten.TXT"),
                                              {{QStringLiteral("ParameterMandantenNummer"), mandant}}, &fehler);
        if (!q) {
            session.dialogs().information(fehler.text());
            return Status::fehler(nichtGeloescht);
        }
        while (q->next()) personal << q->value(0).toLongLong();
    }
    // Each employee with all payrolls, without the employee delete's questions;
    // the first one that fails undoes everything, so no company is left half deleted.
    for (qint64 p : personal)
        if (!LoescheArbeitnehmer(session, mandant, p, {.mitRueckfrage = false, .eigeneTransaktion = false}))
            return Status::fehler(nichtGeloescht);
    if (const Status s = loescheMandantenzeilen(session, mandant, false); !s) return s;
    QString fehler;
    if (!t.commit(&fehler)) return Status::fehler(nichtGeloescht);
    return social::erledigt();
}

Status ZaehleArbeitszeit(session::Session& session, qint64 mandant, const QDateTime& beginn, const QDateTime& jetzt) {
    if (session.laufzeit.NurLesezugriff || mandant == 0 || !beginn.isValid()) return social::erledigt();
    const qint64 minuten = std::max<qint64>(0, beginn.secsTo(jetzt) / 60);
    QString fehler;
    if (!FuehreAus(session.lohn(),
                   QStringLiteral("UPDATE mandant SET TimeSumme = COALESCE(TimeSumme, 0) + ? WHERE Mandanten_Nr = ?"),
                   {minuten, mandant}, &fehler))
        return Status::fehler(QStringLiteral("Fehler : ") + fehler);
    return social::erledigt();
}

Status MerkeArbeitsbeginn(session::Session& session, qint64 mandant) {
    if (session.laufzeit.NurLesezugriff || mandant == 0) return social::erledigt();
    QString fehler;
    if (!FuehreAus(session.lohn(),
                   QStringLiteral("UPDATE mandant SET TimeStart = ? WHERE Mandanten_Nr = ? AND "
                                  "(TimeStart IS NULL OR TimeStart = '')"),
                   {datumWert(session.heute()), mandant}, &fehler))
        return Status::fehler(QStringLiteral("Fehler : ") + fehler);
    return social::erledigt();
}

QString ArbeitskammerSatzHinweis(const db::row::mandant_datum& zeile, const QDate& datum) {
    const QString land = zeile.Bundesland.value_or(QString());
    const QDate ab = zeile.Datum.value_or(QDate());
    if (!datum.isValid() || !ab.isValid() || datum < ab || !tax::IstArbeitskammerVorgabe(zeile.Arbeitskammer, land, ab))
        return {};
    const std::optional<Decimal> gesetz = tax::ArbeitskammerSatz(land, datum);
    if (!gesetz || zeile.Arbeitskammer == gesetz) return {};
    return QStringLiteral("Satz nach Gesetz für %1: %2 %")
        .arg(datum.year())
        .arg(QString::fromStdString(gesetz->stripTrailingZeros().toString(',')));
}

QString MandantNameAnzeige(const db::row::mandant_datum& zeile) {
    return zeile.Firmen_Name1.value_or(QString()) + QLatin1Char(' ') + zeile.Firmen_Name2.value_or(QString()) +
           QStringLiteral(" (") + QString::number(zeile.Mandanten_Nr.value_or(0)) + QLatin1Char(')');
}

Abrechnungstexte LeseAbrechnungstexte(session::Session& session, qint64 mandant) {
    QSqlQuery q(session.lohn());
    q.prepare(QStringLiteral("SELECT Abrechnungstext, Abrechnungstext2, Abrechnungstext3 FROM mandant WHERE Mandanten_Nr = ?"));
    q.addBindValue(mandant);
    if (!q.exec() || !q.next()) return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

Status SpeichereAbrechnungstexte(session::Session& session, qint64 mandant, const Abrechnungstexte& texte) {
    if (session.laufzeit.NurLesezugriff) return social::erledigt();
    auto wert = [](const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); };
    QSqlQuery q(session.lohn());
    q.prepare(QStringLiteral("UPDATE mandant SET Abrechnungstext = ?, Abrechnungstext2 = ?, Abrechnungstext3 = ? "
                             "WHERE Mandanten_Nr = ?"));
    for (const QVariant& v : {wert(texte.text1), wert(texte.text2), wert(texte.text3), QVariant(mandant)}) q.addBindValue(v);
    const QString vorsatz = QStringLiteral("Konnte die Abrechnungstexte nicht eintragen: ");
    if (!q.exec()) return Status::fehler(vorsatz + q.lastError().text());
    // Without the undated row the texts would be lost without a word.
    if (q.numRowsAffected() < 1)
        return Status::fehler(vorsatz + QStringLiteral("zur MandantIn ") + QString::number(mandant) +
                              QStringLiteral(" fehlt der Stammsatz."));
    return social::erledigt();
}

}  // namespace masterdata
