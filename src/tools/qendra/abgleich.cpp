/*
 * Brings the stored health insurers in line with the contribution rate file and the address
 * directory. PruefeNachfolger looks for successor company numbers and adds a dated row for those
 * not yet known; AktualisiereKassenstamm carries numbers, addresses and bank details into existing
 * rows. Each works inside one transaction. The helpers throw Fehler on a failed query or a missing
 * column, and the two functions turn it into an error result, so no half-finished run is
 * committed.
 */
#include "tools/qendra/abgleich.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "db/rowvalue.h"
#include "db/sqlstep.h"
#include "masterdata/iban.h"

namespace tools::qendra {

namespace {

using social::Ergebnis;
using social::Status;

// Names of query files run through Abfragedateien. The code depends on their contents: the
// parameter names bound in the calls and the column names given to text() must match the SQL in
// them.
constexpr char kKassen[] = "SQL_BS_Suche_Betriebsnummern.TXT";
constexpr char kTeste[] = "SQL_BS_Teste_Auf_Betriebsnummern.txt";
constexpr char kArbeitnehmer[] = "SQL_BS_Suche_Kasse_Arbeitnehmer.TXT";
constexpr char kAdresse[] = "SQL_BS_Suche_Adresse.txt";
constexpr char kZusatz2[] = "SQL_BS_Suche_Alle_Zusatzbeitrag2.TXT";

// Thrown and caught only inside this unit. A new public function that uses the helpers below needs
// its own catch, or the exception reaches its caller.
struct Fehler {
    QString text;
};

// With all fields empty it also stands for "no row found", so hatName() is false both for an
// unknown number and for an entry without a name.
struct Anschrift {
    QString name1, name2, strasse, plz, ort, iban, bic;
    bool hatName() const { return !name1.isEmpty() || !name2.isEmpty(); }
};

// Finds the column by name without regard to case. A missing column throws instead of giving an
// empty string, since an empty string would pass for an empty field; a NULL value does come back
// as empty.
QString text(const QSqlRecord& r, const char* spalte) {
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(QLatin1String(spalte), Qt::CaseInsensitive) == 0) return r.value(i).toString().trimmed();
    throw Fehler{QStringLiteral("Spalte ") + QLatin1String(spalte) + QStringLiteral(" fehlt")};
}

// The returned query stands before its first row, so callers must call next() before they read.
QSqlQuery frage(const db::Abfragedateien& abfragen, const char* datei, const db::AbfrageParameterListe& p) {
    db::AbfrageFehler fehler;
    auto q = abfragen.fuehreAus(QLatin1String(datei), p, &fehler);
    if (!q) throw Fehler{fehler.text() + QStringLiteral(": ") + fehler.datenbankMeldung};
    return std::move(*q);
}

// Only the first row counts when the query gives several.
Anschrift anschrift(const db::Abfragedateien& abfragen, const QString& bn) {
    QSqlQuery q = frage(abfragen, kAdresse, {{QStringLiteral("ParameterBetriebsnummer"), bn}});
    Anschrift a;
    if (!q.next()) return a;
    const QSqlRecord r = q.record();
    a = {text(r, "FA_Name_1"), text(r, "FA_Name_2"), text(r, "ADR_ANS"), text(r, "ADR_PLZ"),
         text(r, "ADR_ORT"),   text(r, "iban"),      text(r, "bic")};
    return a;
}

struct Kasse {
    QString bn;
    qint64 nr = 0;
};

// The rows are copied into a list, so the query is finished before the callers start writing, and
// the size is known for the progress display.
std::vector<Kasse> kassen(const db::Abfragedateien& abfragen) {
    QSqlQuery q = frage(abfragen, kKassen, {});
    std::vector<Kasse> liste;
    while (q.next()) {
        const QSqlRecord r = q.record();
        liste.push_back({text(r, "Betriebsnummer"), text(r, "Krankenkassen_Nr").toLongLong()});
    }
    return liste;
}

// Turns the error of a writing statement into Fehler, so that a failed update cannot be passed
// over and ends in the caller's rollback.
void fuehreAus(QSqlDatabase db, const QString& sql, const QVariantList& werte) {
    QString fehler;
    if (!db::execBound(db, sql, werte, &fehler)) throw Fehler{fehler};
}

}  // namespace

QStringList Nachfolgeschluss() {
    const QString linie(71, QLatin1Char('-'));
    return {linie,
            QStringLiteral("Was wurde gemacht:"),
            QStringLiteral("1. Im Krankenkassenstamm unter der entsprechenden Krankenkasse wurde eine neue Gültigkeit"),
            QStringLiteral("   mit neuer nachfolge Betriebsnummer eintragen."),
            QStringLiteral("2. Prüfen Sie dennoch im Kassenstamm, ob die neue Gültigkeit mit neuer Betriebsnummer und "
                           "Daten stimmt."),
            QStringLiteral("3. Führen Sie den Umlagesatzdatei Updater nochmals durch."),
            QStringLiteral("   Danach machen Sie nochmals hier den Umlagesatzdatei Update, damit auch für diese neue "
                           "Gültigkeit"),
            QStringLiteral("   die richtigen Umlagesätze eingelesen werden!"),
            linie};
}

// Walks through the insurers and reports each new successor, with the employees assigned to the
// old insurer, before trying to add its row. A successful result with empty zeilen means that
// nothing new was found. bericht is returned only after the commit; on an error it is dropped
// along with the rows.
Ergebnis<Nachfolgebericht> PruefeNachfolger(AbgleichUmgebung& u, const Beitragssatzdatei& datei) {
    using R = Ergebnis<Nachfolgebericht>;
    Nachfolgebericht bericht;
    db::Transaction t(u.db);
    QString fehler;
    try {
        if (!t.beginImmediate(&fehler)) throw Fehler{fehler};
        std::vector<Kasse> liste;
        try {
            liste = kassen(u.abfragen);
        } catch (const Fehler&) {
            return R::fehler(QStringLiteral(
                "Fehler beim Umlagesatz Update : Konnte SQL_BS_Suche_Betriebsnummern.TXT nicht ausführen."));
        }
        QDateTime letzter;
        int schritt = 0;
        for (const Kasse& k : liste) {
            // Counted before the first continue, so skipped insurers move the display too: with
            // three insurers it shows 1, 2 and 3 of 3.
            if (u.fortschritt) u.fortschritt(++schritt, int(liste.size()));
            const Nachfolger n = SucheNachfolgeBetriebsnummer(datei, k.bn);
            if (n.nachfolge_bn.isEmpty()) continue;
            QSqlQuery bekannt = frage(u.abfragen, kTeste, {{QStringLiteral("ParameterBetriebsnummer"), n.nachfolge_bn}});
            // A successor for which the test query gives a row is left out of the report as well
            // as the insert.
            if (bekannt.next()) continue;
            QStringList arbeitnehmer;
            QSqlQuery an = frage(u.abfragen, kArbeitnehmer, {{QStringLiteral("ParameterKrankenkassenNr"), k.nr}});
            while (an.next()) {
                const QSqlRecord r = an.record();
                arbeitnehmer << QStringList{text(r, "Mandanten_Nr"), text(r, "Personal_Nr"), text(r, "Nachname"),
                                            text(r, "Sozialversicherungs_Nr")}
                                    .join(QLatin1Char('/'));
            }
            bericht.zeilen << QString()
                           << QStringLiteral("Es wurde für die Krankenkasse (") + QString::number(k.nr) +
                                  QStringLiteral(") eine Nachfolge Betriebsnummer gefunden:")
                           << QStringLiteral("Alte Betriebsnummer : ") + k.bn + QStringLiteral(" -> Gültig bis: ") +
                                  n.gueltigBis + QStringLiteral(" / Nachfolge Betriebsnummer: ") + n.nachfolge_bn
                           << QStringLiteral("Zugeordnete Arbeitnehmer (Mandant,Personal,Nachname,SV-Nummer):");
            bericht.zeilen << arbeitnehmer;
            // An empty or differently written date gives an invalid QDate. The successor then
            // stays in the report with a note, but no row is added and neueZeilen does not rise.
            const QDate bis = QDate::fromString(n.gueltigBis, QStringLiteral("dd.MM.yyyy"));
            if (!bis.isValid()) {
                bericht.zeilen << QStringLiteral("Kein gültiges Datum \"Gültig bis\" in der Beitragssatzdatei: "
                                                 "keine neue Gültigkeit eingetragen, bitte von Hand anlegen.");
                continue;
            }
            // The new validity starts the day after the old one ends: "31.12.2024" gives
            // 01.01.2025, and the additional contribution is looked up for that day, not for
            // today.
            const QDate ab = bis.addDays(1);
            const Anschrift a = anschrift(u.abfragen, n.nachfolge_bn);
            std::optional<core::Decimal> F;
            // When several rows come back the last one wins, so the order in the query file
            // matters. With no row F stays empty; the new row is still added, and the report asks
            // for the rate to be entered by hand.
            QSqlQuery z = frage(u.abfragen, kZusatz2,
                                {{QStringLiteral("ParameterBetriebsnummer"), n.nachfolge_bn},
                                 {QStringLiteral("ParameterDatum"), db::row::toVariant(std::optional<QDate>(ab))}});
            while (z.next()) F = db::row::readDecimal(z.record().value(QStringLiteral("Beitragssatz")), -1);
            if (!F)
                bericht.zeilen << QStringLiteral("Für die Nachfolge Betriebsnummer ") + n.nachfolge_bn +
                                      QStringLiteral(" wurde kein Zusatzbeitrag gefunden: bitte im Kassenstamm "
                                                     "eintragen.");
            auto vorhanden = [&u](const QString& s) -> std::optional<bool> {
                bool gefunden = false;
                // A failed lookup gives nullopt rather than false, so the key generator can tell
                // "could not check" from "key is free".
                if (!db::hasRow(u.db, QStringLiteral("SELECT 1 FROM datei_krankenkasse_datum WHERE KrankenkassenKey = ?"),
                                {s}, &gefunden, nullptr))
                    return std::nullopt;
                return gefunden;
            };
            const auto schluessel = u.schluessel.ErzeugeSchluessel(u.dialogs, vorhanden);
            // Without a key the whole run is given up, including rows already added for earlier
            // insurers.
            if (!schluessel) throw Fehler{core::kSchluesselWarnung.toString()};
            QDateTime stempel = u.jetzt();
            // Keeps the time stamps of one run strictly rising, even when the clock stands still
            // or goes back: after 10:00:00.000, a second row at the same time gets 10:00:00.001.
            // AktualisiereKassenstamm sorts by DatumZeit to find an insurer's latest row.
            if (letzter.isValid() && stempel <= letzter) stempel = letzter.addMSecs(1);
            letzter = stempel;
            QString einfuegen;
            // The thirteen values are bound by position and must keep the order of the column
            // list. 14.6 and 14.0 are fixed here and do not come from the rate file; the
            // directory's IBAN and BIC are not stored in this row.
            if (!db::execBound(
                    u.db,
                    QStringLiteral("INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit, DATUM, "
                                   "Betriebsnummer, KrankenkassenKey, KV_allgemeiner_Beitrag, KV_ermaessigter_Beitrag, "
                                   "Zusatzbeitrag, Krankenkassen_Name1, Krankenkassen_Name2, Krankenkassen_Str, "
                                   "Krankenkassen_PLZ, Krankenkassen_Ort) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {k.nr, db::row::toVariant(std::optional<QDateTime>(stempel)),
                     db::row::toVariant(std::optional<QDate>(ab)), n.nachfolge_bn, *schluessel,
                     db::row::toVariant(std::optional<core::Decimal>(core::Decimal::of("14.6"))),
                     db::row::toVariant(std::optional<core::Decimal>(core::Decimal::of("14.0"))),
                     db::row::toVariant(F), a.name1, a.name2, a.strasse, a.plz, a.ort},
                    &einfuegen))
                throw Fehler{QStringLiteral("Einfügen Fehler: ") + einfuegen};
            ++bericht.neueZeilen;
        }
        if (!t.commit(&fehler)) throw Fehler{fehler};
    } catch (const Fehler& f) {
        t.rollback();
        return R::fehler(QStringLiteral("Fehler beim Betriebsnummer Update (nichts geändert): ") + f.text);
    }
    // The closing text comes only when something was reported, which includes a successor whose
    // date could not be read.
    if (!bericht.zeilen.isEmpty()) bericht.zeilen << Nachfolgeschluss();
    return R::wert(std::move(bericht));
}

// Works in three passes: company numbers into the undated rows, addresses into the dated rows,
// then addresses and bank details into the undated rows. Insurers without a name in the directory
// are skipped in the last two.
Status AktualisiereKassenstamm(AbgleichUmgebung& u, Laufprotokoll& protokoll) {
    db::Transaction t(u.db);
    QString fehler;
    QStringList aenderungen;
    try {
        if (!t.beginImmediate(&fehler)) throw Fehler{fehler};
        // The company number of each undated row: that of its most recently
        // created dated row, or of its first when the latest has no name.
        std::vector<std::pair<qint64, QString>> neu;
        {
            // The query lives only in this block, so it is closed before the updates of the same
            // table begin.
            QSqlQuery q(u.db);
            if (!db::execBound(q,
                               QStringLiteral("SELECT k.Krankenkassen_Nr, d.Betriebsnummer, d.Krankenkassen_Name1 FROM "
                                              "datei_krankenkasse k JOIN datei_krankenkasse_datum d ON "
                                              "d.Krankenkassen_Nr = k.Krankenkassen_Nr ORDER BY k.Krankenkassen_Nr, "
                                              "d.DatumZeit"),
                               {}, &fehler))
                throw Fehler{fehler};
            qint64 kasse = -1;
            QString erste, letzte, letzterName;
            // Closes one insurer's group; -1 means that none has begun. Rows sorted by time with
            // number A and a name, then B without a name, give A; if the later row has a name too,
            // they give B. The call after the loop is needed for the last group, and with no rows
            // at all it adds nothing.
            auto fertig = [&] {
                if (kasse >= 0) neu.emplace_back(kasse, letzterName.trimmed().isEmpty() ? erste : letzte);
            };
            while (q.next()) {
                if (q.value(0).toLongLong() != kasse) {
                    fertig();
                    kasse = q.value(0).toLongLong();
                    erste = q.value(1).toString();
                }
                letzte = q.value(1).toString();
                letzterName = q.value(2).toString();
            }
            fertig();
        }
        // An insurer without a dated row does not appear in the join and keeps its number.
        for (const auto& [kasse, bn] : neu)
            fuehreAus(u.db, QStringLiteral("UPDATE datei_krankenkasse SET Betriebsnummer = ? WHERE Krankenkassen_Nr = ?"),
                      {bn, kasse});

        const std::vector<Kasse> liste = kassen(u.abfragen);
        int schritt = 0;
        // An empty directory value keeps what is stored.
        const QString setze = QStringLiteral(
            "Krankenkassen_Name1 = COALESCE(NULLIF(?, ''), Krankenkassen_Name1), "
            "Krankenkassen_Name2 = COALESCE(NULLIF(?, ''), Krankenkassen_Name2), "
            "Krankenkassen_Str = COALESCE(NULLIF(?, ''), Krankenkassen_Str), "
            "Krankenkassen_PLZ = COALESCE(NULLIF(?, ''), Krankenkassen_PLZ), "
            "Krankenkassen_Ort = COALESCE(NULLIF(?, ''), Krankenkassen_Ort)");
        for (const Kasse& k : liste) {
            if (u.fortschritt) u.fortschritt(++schritt, int(liste.size()));
            const Anschrift a = anschrift(u.abfragen, k.bn);
            if (!a.hatName()) continue;
            // Matches by company number, so all dated rows with that number get the address,
            // whichever insurer they belong to. The five values must follow the order of the
            // placeholders in setze.
            fuehreAus(u.db, QStringLiteral("UPDATE datei_krankenkasse_datum SET ") + setze +
                                QStringLiteral(" WHERE Betriebsnummer = ?"),
                      {a.name1, a.name2, a.strasse, a.plz, a.ort, k.bn});
        }
        for (const Kasse& k : liste) {
            const Anschrift a = anschrift(u.abfragen, k.bn);
            if (!a.hatName()) continue;
            QSqlQuery alt(u.db);
            if (!db::execBound(alt,
                               QStringLiteral("SELECT Krankenkassen_Konto_Nr, Krankenkassen_BLZ FROM datei_krankenkasse "
                                              "WHERE Krankenkassen_Nr = ?"),
                               {k.nr}, &fehler) ||
                !alt.next())
                throw Fehler{fehler};
            // Trimmed before the comparison, so blanks around a stored value alone do not count as
            // a change in the notes.
            const QString alteIban = alt.value(0).toString().trimmed(), alteBic = alt.value(1).toString().trimmed();
            // Ends the open SELECT before the same row is updated below.
            alt.finish();
            QString iban = alteIban, bic = alteBic;
            const QString kasse = QStringLiteral("Kasse ") + QString::number(k.nr) + QStringLiteral(": ");
            if (!a.iban.isEmpty()) {
                // An IBAN that fails the check leaves the stored one in place and adds a note, but
                // the address and BIC are still updated. A filled BIC is taken over without such a
                // check.
                if (masterdata::PruefeIBAN(a.iban)) iban = a.iban;
                else aenderungen << kasse + QStringLiteral("IBAN aus dem Verzeichnis ist ungültig und wurde nicht "
                                                           "übernommen: ") + a.iban;
            }
            if (!a.bic.isEmpty()) bic = a.bic;
            if (iban != alteIban)
                aenderungen << kasse + QStringLiteral("IBAN geändert von \"") + alteIban + QStringLiteral("\" auf \"") +
                                   iban + QStringLiteral("\"");
            if (bic != alteBic)
                aenderungen << kasse + QStringLiteral("BIC geändert von \"") + alteBic + QStringLiteral("\" auf \"") +
                                   bic + QStringLiteral("\"");
            // The values of setze come first, then IBAN, BIC and the insurer's number, matching
            // the order of the question marks in the joined text.
            fuehreAus(u.db, QStringLiteral("UPDATE datei_krankenkasse SET ") + setze +
                                QStringLiteral(", Krankenkassen_Konto_Nr = COALESCE(NULLIF(?, ''), Krankenkassen_Konto_Nr), "
                                               "Krankenkassen_BLZ = COALESCE(NULLIF(?, ''), Krankenkassen_BLZ) WHERE "
                                               "Krankenkassen_Nr = ?"),
                      {a.name1, a.name2, a.strasse, a.plz, a.ort, iban, bic, k.nr});
        }
        if (!t.commit(&fehler)) throw Fehler{fehler};
    } catch (const Fehler& f) {
        // The collected notes are dropped here, and the protocol receives only the failure text.
        t.rollback();
        const QString text = QStringLiteral("Fehler beim Adressabgleich (nichts geändert): ") + f.text;
        protokoll.fehlschlag(text);
        return Status::fehler(text);
    }
    // Written after the commit, so the protocol lists no change that was rolled back.
    for (const QString& z : aenderungen) protokoll.zeile(z);
    return social::erledigt();
}

}  // namespace tools::qendra
