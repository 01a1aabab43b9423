#pragma once
// The contribution statement (Beitragsnachweis) of one company to one fund for
// one statement month: its amounts by contribution group and the three tables
// that keep it — the statement under construction (beitragsnachweis_temp, one
// row), the running statements per summed month (Datei_Beitragsnachweis) and
// the history (Datei_BNW) with its row kinds "BNW", "geschaetzt", "Differenz"
// and "1/6 Regelung".
//
// Amounts are euros as core::Decimal, held to the cent as the payroll stored
// them; the statement rounds nothing except where the estimate says so. The
// group keys are the contribution-group keys of the statutory insurers'
// rules for the contribution statement (GKV-Spitzenverband, DRV Bund, BA:
// Datensatzbeschreibung für die Datenübermittlung des Beitragsnachweises):
// health 1000 general, 2000 increased, 3000 reduced, 4000/5000 agricultural,
// 6000 flat rate of a mini-job; pension 0100 full, 0300 half (0200 and 0400
// the keys of the former split of workers and employees), 0500 flat rate of
// a mini-job (0600 the former employees' flat rate); unemployment 0010 full,
// 0020 half; care 0001; the levies U1, U2 and the insolvency levy 0050.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/decimal.h"
#include "db/generated/rows.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace reporting {

using social::Ergebnis;
using social::Status;
using social::erledigt;

// The summable amounts of a statement, in the column order of the history.
enum class Feld {
    KV_100, KV_200, KV_300, KV_400, KV_500, KV_600,
    RV_010, RV_020, RV_030, RV_040, RV_050, RV_060,
    AV_001, AV_002, PV_006, ZBP, U1_000, U2_009, UI_0050,
    Fw_KV, ZBF, Fw_PV, Fw_RV, Fw_AV, plst,
};
inline constexpr std::size_t kAnzahlFelder = 25;
inline constexpr std::size_t idx(Feld f) { return static_cast<std::size_t>(f); }
// The column of a field.
QString Spalte(Feld f);

// The amounts of one statement row.
struct Betraege {
    std::array<core::Decimal, kAnzahlFelder> feld{};
    core::Decimal Lohnfortzahlung;  // refund under the AAG
    core::Decimal Gesamtsumme;
    core::Decimal Betrag;           // amount to pay

    core::Decimal& operator[](Feld f) { return feld[idx(f)]; }
    const core::Decimal& operator[](Feld f) const { return feld[idx(f)]; }
};

// The descriptive part of the statement row.
struct Kopf {
    qint64 Mandanten_Nr = 0;
    qint64 Krankenkassen_Nr = 0;
    QString KrankenkassenKey;
    QString Datum;  // the summed month: "1.2026"
    QDate vonDatum, bisDatum;
    QString Betriebsnummer;  // of the fund
    QString OstWest, Steuernummer;
    std::optional<core::Decimal> BS_all, BS_erm, BS_erh, ZBSatz;
};

struct Nachweiszeile {
    Kopf kopf;
    Betraege b;
};

// "M.YYYY" without a leading zero.
QString DatumText(int monat, int jahr);
// The month before (January goes to December of the year before).
void Vormonat(int& monat, int& jahr);
// An amount for the protocol and the helper: decimal comma, no trailing zeros
// ("123,5", "120", "0").
QString Zahl(const core::Decimal& x);

// The refund under the AAG as typed: empty is 0; one decimal separator, a comma
// or a point, with at most two places; no sign, no blank, no grouping. Checked
// and read once, before a run writes anything.
Ergebnis<core::Decimal> LiesErstattung(const QString& text);

// --- The tables ---------------------------------------------------------------

// beitragsnachweis_temp: emptied and written with exactly this row.
Status SchreibeNachweis(QSqlDatabase db, const Nachweiszeile& z);
// The one row of beitragsnachweis_temp; none when the table is empty.
std::optional<Nachweiszeile> LiesNachweis(QSqlDatabase db);

// Datei_Beitragsnachweis, row of the summed month (found by company, fund,
// year, month; else appended). Lohnfortzahlung, plst and the descriptive
// columns but the key stay untouched unless `mitPlst`.
Status SchreibeLaufend(QSqlDatabase db, const Nachweiszeile& z, int jahr, int monat, bool mitPlst);
// The amounts of a Datei_Beitragsnachweis row.
std::optional<Betraege> LiesLaufend(QSqlDatabase db, qint64 mandant, qint64 kasse, int jahr, int monat);

// History row kinds.
inline const QString kTypBNW = QStringLiteral("BNW");
inline const QString kTypGeschaetzt = QStringLiteral("geschaetzt");
inline const QString kTypDifferenz = QStringLiteral("Differenz");
inline const QString kTypSechstel = QStringLiteral("1/6 Regelung");

struct Verlaufszeile {
    QString Typ;
    int Jahr = 0, Monat = 0;  // the statement month
    Nachweiszeile z;
    bool mitBetrag = true;          // Betrag written (empty in "Differenz" rows)
    bool mitLohnfortzahlung = true;
};
// Writes the history row of its kind; "BNW", "geschaetzt" and "1/6 Regelung"
// replace the first row of the same company, fund, month, year and kind,
// "Differenz" replaces every row of its month (a re-run leaves one).
Status SchreibeVerlauf(QSqlDatabase db, const Verlaufszeile& v);
// The first history row of the kind; with `nichtNull` only one whose
// Gesamtsumme is not 0.
std::optional<Betraege> LiesVerlauf(QSqlDatabase db, qint64 mandant, qint64 kasse, int jahr, int monat,
                                   const QString& typ, bool nichtNull = false);

// A pending transfer of a statement's payment to the fund (Datei_Bank).
struct Ueberweisung {
    qint64 mandant = 0, kasse = 0;
    int jahr = 0, monat = 0;  // statement month
    core::Decimal betrag;
    QString Bankverbindung, Empfaenger, Kontonummer, BLZ, Verwendung1, Verwendung2;
    QString Firmen_Name1, Firmen_Name2, Firmen_Str, Firmen_PLZ, Firmen_Ort, Firmen_Konto_Nr, Firmen_BLZ, Firmen_Bank;
    // Texts of Verwendung1 by which a pending transfer of this kind is known.
    QStringList merkmale{QStringLiteral("BNW")};
};
// The fund's version in force at the date: the last row of
// SQL_Suche_Krankenkasse.txt, none when the fund has no version then. A failing
// query gives "Abfrage <path> fehlerhaft".
Ergebnis<std::optional<QSqlRecord>> KasseAm(const session::Session& s, qint64 kasse, const QDate& datum);

// The payer's name, address and bank of the company row in force.
void UebernimmFirma(Ueberweisung& u, const db::row::mandant_datum& m);
// Replaces the pending transfer of the same company, fund and statement month
// (Verwendung1 with one of the markers), else appends one; a transfer of
// another month is never touched.
Status SchreibeUeberweisung(QSqlDatabase db, const Ueberweisung& u);

}  // namespace reporting
