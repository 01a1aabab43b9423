#pragma once
// The client company: one undated row in `mandant` and dated validities in
// `mandant_datum`, each valid from its `Datum`. The save rules of a validity,
// a new validity, the guarded delete of one, and the creation of a company with
// its first validity. Everything here is callable without a window; what the
// user must read comes back as a German text or goes through the Session's
// dialogs and action log.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/decimal.h"
#include "db/generated/rows.h"
#include "session/session.h"
#include "social/ergebnis.h"

namespace masterdata {

using social::Ergebnis;
using social::Status;

// Church tax by the company's state: the rate KiSt (8 in Bayern and
// Baden-Württemberg, else 9, § 51a EStG with the states' church-tax laws) and
// the flat rate of the simplified procedure (gleich lautende Erlasse der
// obersten Finanzbehörden der Länder); without the simplified procedure the
// flat rate is the full rate. For a text that is no state the flat rate stays
// as it was (nullopt).
struct Kirchensteuer {
    core::Decimal KiSt;
    std::optional<core::Decimal> PauschalerKiStSatz;
};
Kirchensteuer KirchensteuerNachLand(const QString& bundesland, const QDate& gueltigAb, bool vereinfacht);

// The company number is checked by PruefeBetriebsnummer (personal_pruefungen.h).

// The save rules of a validity (in this order): church-tax rate and flat
// rate by state, Geaendert_am today, a company number that fails its check
// leaves "Die Betriebsnummer ist falsch - bitte die vom Arbeitsamt vergebene
// Betriebsnummer eintragen!" in the action log (the save goes on). Refused
// without Mandanten_Nr: "Eintrag nicht gespeichert, da keine Mandantennummer
// vergeben wurde.".
Status MandantVorSpeichern(session::Session& session, db::row::mandant_datum& zeile);

// Saves a validity: the save rules, then the validity and the summary columns
// of the undated row in one transaction. A database failure is refused with
// "Konnte den Datensatz nicht eintragen. Grund:" + the database's text and
// leaves both rows as they were. The row receives what the rules set. The
// program's chamber rate, left unchanged while the date or the state changes,
// becomes the table's rate at the new date and stays the program's.
Status SpeichereMandantGueltigkeit(session::Session& session, db::row::mandant_datum& zeile);

// The hint beside a validity's chamber rate where payrolls of `datum` apply another one:
// "Satz nach Gesetz für 2025: 0,12 %" for the program's default of an earlier year (see
// tax::ArbeitskammerSatzAm); empty for a rate of the company's own, a state without a
// chamber, the same rate, or a date before the validity.
QString ArbeitskammerSatzHinweis(const db::row::mandant_datum& zeile, const QDate& datum);

// The validities of a company, newest Datum first.
std::vector<db::row::mandant_datum> MandantGueltigkeiten(session::Session& session, qint64 mandant);

// A new validity from `datum`: a copy of every column of the validity in force
// at that date (the earliest one when the date lies before all), with a new
// creation stamp, key, Datum and Geaendert_am, made by one INSERT…SELECT in a
// transaction. Refused with "Fehler: Es existiert schon ein Eintrag mit diesem
// Datum" when a validity of that date exists, and without any validity.
Ergebnis<db::row::mandant_datum> NeueMandantGueltigkeit(session::Session& session, qint64 mandant,
                                                        const QDate& datum);

// Deletes the validity with the creation stamp `datumZeit` after the guard: the
// only validity is kept ("Es ist nur eine Gültigkeit vorhanden. Diese kann nicht
// gelöscht werden."), a validity with payrolls in its period is kept ("Es liegt
// schon eine Abrechnung mit diesem Gültigkeitszeitraum vor. Somit kann nicht
// gelöscht werden.", also when SQL_Datums_Check_Mandant.TXT fails, after its
// message), then the question "Achtung: Wollen Sie wirklich den Eintrag
// löschen?"; No keeps it. Read-only mode changes nothing.
Status LoescheMandantGueltigkeit(session::Session& session, qint64 mandant, const QDateTime& datumZeit);

// The facts of a new company. U2 is always computed; mitUmlageberechnung is U1.
struct NeuerMandant {
    std::optional<qint64> Mandanten_Nr;  // empty: none entered
    QString Firmen_Name1 = QStringLiteral("Neuer Name");
    QDate gueltigAb;
    QString Betriebsnummer;
    QString Bundesland;
    QString OstWest = QStringLiteral("West");
    bool mitUmlageberechnung = true;
    bool Insolvenzgeldpflichtig = true;
    // The order key of the ELSTER transmissions; no built-in value, the user
    // enters the one the tax office assigned.
    QString ordnungsmerkmal;
};

// The proposed number: the highest company number + 1, 1 without companies.
qint64 VorschlagMandantenNr(session::Session& session);
// "Gültig ab" of a new company: the first of the payroll month in force (of the
// current month before any is read), so that the company's first validity
// covers that month from its first day.
QDate VorschlagMandantGueltigAb(const session::Session& session);

struct AngelegterMandant {
    qint64 Mandanten_Nr = 0;
    QStringList warnungen;  // shown, never blocking
};
// Creates the undated row and the first validity with the program's defaults,
// through the save rules, in one transaction. Refused: "Diese Mandanten Nr.
// existiert schon. Bitte eine andere eintragen.", "Es muss eine Mandanten
// Nummer eingetragen werden!", a state that is no state name, or a database
// failure. A company number that fails its check is the warning "Die
// Betriebsnummer ist falsch eingegeben, bitte prüfen !\nDie Betriebsnummer für
// Ihre Firma erhalten Sie vom Arbeitsamt.".
Ergebnis<AngelegterMandant> LegeMandantAn(session::Session& session, const NeuerMandant& neu);

// The company list: number, short name and whether deactivated, by number;
// with nurAktive the deactivated ones are left out and the list is by name.
struct FirmaInListe {
    qint64 Mandanten_Nr = 0;
    QString Firmen_Name1;
    bool unterdrueckt = false;
};
std::vector<FirmaInListe> Firmenliste(session::Session& session, bool nurAktive = false);

// "Unterdrückt Status ändern": negates the company's flag; refused with "Status
// konnte nicht geändert werden".
Status SchalteUnterdrueckt(session::Session& session, qint64 mandant);
// "Alle auf nicht unterdrückt ändern".
Status AlleFirmenAktiv(session::Session& session);

// "MandantIn löschen" for a company without employees: the question "Jetzt
// wirklich MandantIn mit Nummer <n> löschen ?"; with employee rows (deactivated
// ones too) "Es existieren noch Personaldatensätze. Die Mitarbeiter müssen
// zuerst im Personalstamm gelöscht werden."; then the validities and the
// undated row in one transaction. Levy assignments, events and documents stay.
// Read-only mode: nothing after the question.
Status LoescheMandantOhnePersonal(session::Session& session, qint64 mandant);

// "MandantIn löschen" with everything: the question "Jetzt wirklich den
// Mandanten <n> und alle Abrechnungen löschen ?", then every employee of the
// company (deactivated ones too) with all payrolls, without the employee
// delete's questions, then the validities and the undated row - all in one
// transaction. When one step fails, its message is shown and nothing is
// deleted ("Die MandantIn <n> wurde nicht gelöscht, es wurde nichts
// verändert."). Levy assignments, events and documents stay. Read-only mode:
// nothing after the question.
Status LoescheMandantMitPersonal(session::Session& session, qint64 mandant);

// The usage-time counter of a company. Before another company is chosen the
// whole minutes since `beginn` are added to TimeSumme of the company left
// (counted on full time stamps, so never negative and right across midnight);
// TimeStart of a company is set to today the first time it is worked on.
// Read-only mode changes nothing.
social::Status ZaehleArbeitszeit(session::Session& session, qint64 mandant, const QDateTime& beginn,
                                 const QDateTime& jetzt);
social::Status MerkeArbeitsbeginn(session::Session& session, qint64 mandant);

// The label of the company display: Firmen_Name1 + " " + Firmen_Name2 + " (" + number + ")".
QString MandantNameAnzeige(const db::row::mandant_datum& zeile);

// The payslip texts of the undated company row, which every new payroll copies
// (Abrechnungstext, Abrechnungstext2, Abrechnungstext3; an empty text is
// stored as none). Read-only mode writes nothing; a database failure is
// refused with "Konnte die Abrechnungstexte nicht eintragen: " + its text.
struct Abrechnungstexte {
    QString text1, text2, text3;
};
Abrechnungstexte LeseAbrechnungstexte(session::Session& session, qint64 mandant);
Status SpeichereAbrechnungstexte(session::Session& session, qint64 mandant, const Abrechnungstexte& texte);

// A new creation stamp for a table whose key is (number column, DatumZeit):
// now, one millisecond later while that stamp is taken.
QDateTime FreierZeitstempel(QSqlDatabase db, const QString& tabelle, const QString& nummernSpalte, qint64 nummer);
// A new record key that no row of `tabelle` carries in `spalte`; nullopt after
// the generator's warning.
std::optional<QString> NeuerSchluessel(session::Session& session, const QString& tabelle, const QString& spalte);

}  // namespace masterdata
