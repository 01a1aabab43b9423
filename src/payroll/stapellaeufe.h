#pragma once
// Runs of one payroll operation over many stored payrolls of the Session's
// company: the payslips of a month, a year or a range of months printed,
// written as PDF or mailed, and the recalculation of every payroll of a year.
//
// A run selects the payrolls of its months (month, year and company as
// stored; correction payrolls, korrektur "K", never), walks them month by
// month and employee by employee, and calls the payslip print or the
// calculation for each. Each payroll is handled on its own: the calculation
// commits or rolls back its payroll, so a refused or failed one never touches
// the others. Before each payroll the caller's progress function is asked
// whether to go on; a cancel ends the run between two payrolls, leaving the
// finished ones as they are. At the end "Fertig" goes to "Letzte Aktionen" and
// the run's summary lists what was done and what was refused.
//
// The output switches of the program (e-mail mode, print preview, the mail
// confirmation) are restored by a guard whatever way the run leaves. So is the
// Session's place: every run ends on the company, employee and payroll it
// started from, with the rows in force at the working date (a payroll the run
// corrected is replaced by its new payroll).

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "payroll/lohnzettel.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// One selected payroll, with the employee as the run shows it.
struct Stapelposten {
    qint64 Abrechnungs_Nr = 0;
    qint64 Personal_Nr = 0;
    int Abrechnungs_Monat = 0;
    int Abrechnungs_Jahr = 0;
    QString ELStAMStatus;  // of the undated employee row
};

// The payrolls of company `mandant` in `jahr`, months `vonMonat` to `bisMonat`
// (none when the first is after the last), in run order: month, employee
// number, payroll number. Correction payrolls ("K" or "k" in korrektur) are
// left out. A failing query gives its text.
social::Ergebnis<std::vector<Stapelposten>> WaehleStapel(const session::Session& session, qint64 mandant, int jahr,
                                                        int vonMonat, int bisMonat);

// How the caller follows a run.
struct Stapelsteuerung {
    // Before each payroll: how many are done, how many there are, and who is
    // next ("Nachname, Vorname m/yyyy"); false cancels the run there. Called
    // once more at the end with done == total. Empty: the run goes through.
    std::function<bool(int erledigt, int gesamt, const QString& naechster)> fortschritt;
    // The pause of the month runs before every 21st payslip, in milliseconds
    // (the mail server and the printer get their breath). Empty: no pause.
    std::function<void(int millisekunden)> warte;
};

// What a run did.
struct Stapelergebnis {
    bool gelaufen = false;      // false: a question was cancelled, nothing ran
    bool abgebrochen = false;   // cancelled between two payrolls
    int gesamt = 0;             // payrolls selected
    QStringList erledigt;       // one line per payroll done
    QStringList uebersprungen;  // payrolls left alone on purpose (employees "Abgemeldet")
    QStringList abgelehnt;      // payrolls refused or failed, with the reason
    int pausen = 0;             // pauses of a month run
};

// The summary the run shows at its end: counts, then the refused payrolls
// with their reasons, and a line when the run was cancelled.
QString StapelZusammenfassung(const Stapelergebnis& ergebnis, const QString& getan);

// --- Payslip runs ------------------------------------------------------------

enum class Drucklauf {
    Monat,     // AlleAbrechnungenDrucken: the working month
    Jahr,      // AlleAbrechnungenDesJahresDrucken: months 1 to 12 of the working year
    Zeitraum,  // AbrechnungenZeitraumDrucken: vonMonat to bisMonat of the working year
    Mail,      // AlleAbrechnungenMailen: the working month, mailed or as PDF
};

struct DrucklaufAuftrag {
    Drucklauf art = Drucklauf::Monat;
    int jahr = 0, monat = 0;        // decoded from the working date
    int vonMonat = 1, bisMonat = 12;  // Zeitraum only
    // The year-end run is in progress: no question, the default answer applies.
    bool OhneRueckfragen = false;
    // Folder of the PDF files; the two month runs empty it first, the other
    // runs take it as the year-end export set it.
    QString PdfZielordner;
    int Filter = 2;  // positions filter of the payslip
    LohnzettelDienste dienste;
};

// The question of a payslip run, with its line break (a carriage return).
QString DrucklaufFrage(const DrucklaufAuftrag& auftrag);

// Asks (unless OhneRueckfragen; the mail run only while the mail confirmation
// is on) "Drucken" / "PDF erstellen" / "Abbrechen" (mail: "Senden" / "PDF
// erstellen" / "Abbrechen"), then prints, writes or mails the payslip of every
// selected payroll without preview. The month runs pause before every 21st
// payslip. "Die Firma ist nicht ausgewählt. …" without a company.
Stapelergebnis DruckeAbrechnungen(session::Session& session, const DrucklaufAuftrag& auftrag,
                                  const Stapelsteuerung& steuerung = {});

// "Alle Abrechnungen vom gewählten Monat per E-Mail senden. Mit Bestätigung ?"
QString MailMitBestaetigungFrage();

// The month's payslips by e-mail (the payroll tab's "Alle Abrechnungen vom
// gewählten Monat senden"): after the question above, Ja mails with a
// confirmation before each mail, Nein without, Abbrechen runs nothing; then
// the mail run of DruckeAbrechnungen, which asks "Senden" / "PDF erstellen"
// only while the confirmation is on and turns it on again at its end. A
// payslip whose mail fails is listed with the reason and the run goes on.
// Mailing without an account or mail program in the settings: "Es wurden
// unter Einstellungen noch keine E-Mail Zugangsdaten hinterlegt." and nothing runs.
Stapelergebnis AlleAbrechnungenMailen(session::Session& session, DrucklaufAuftrag auftrag,
                                      const Stapelsteuerung& steuerung = {});

// --- Recalculation -------------------------------------------------------------

struct NeuBerechnenAuftrag {
    int jahr = 0;  // decoded from the working date
    bool OhneRueckfragen = false;
    // The payout list "ArbeitnehmerInnen -> Monate -> EUR" (before and after
    // the run, when the user asks for it). Empty: not offered.
    std::function<void()> auszahlungsliste;
    // Shows the run's lines (the message form); empty: an information box.
    std::function<void(const QString& text)> zeigeProtokoll;
};

// The long question of the recalculation, its paragraphs joined by LF CR.
QString NeuBerechnenFrage(int jahr);

// AlleAbrechnungenNeuBerechnen: after its question ("Berechnen" / "Abbrechen"
// / "Drucken", the last prints the payout list and asks again) every payroll
// of the year is calculated again, months 1 to 12, locked ones too; an
// employee whose ELStAMStatus is "Abgemeldet" keeps his payrolls unchanged.
// The lines go to the message form, then the offer of the new payout list.
Stapelergebnis AlleAbrechnungenNeuBerechnen(session::Session& session, const NeuBerechnenAuftrag& auftrag,
                                            const Stapelsteuerung& steuerung = {});

// --- Correction run over one employee's payrolls ---------------------------------

// One payroll of the correction list, as the list dialog shows it.
struct Aufrollposten {
    qint64 Abrechnungs_Nr = 0;
    int Monat = 0, Jahr = 0;
    QString Art, Von, Bis;  // AbTyp, the period as dd.mm.yyyy
    // The run over a fund's payrolls of all companies: the company and
    // "Nachname, Vorname"; 0 and empty in the run over one employee's payrolls.
    qint64 Mandanten_Nr = 0;
    QString Name;
};

struct AufrollenAuftrag {
    // The start of the marked payroll's period: its payrolls from there on.
    QDate datum;
    // The list dialog TFormAbrechnungsListe with its header "(<nr>) <Vorname>
    // <Nachname>"; true when the user confirmed it.
    std::function<bool(const QString& kopf, const std::vector<Aufrollposten>& liste)> bestaetigeListe;
    // TFormAbrechnungsPositionen: true for "1. aus alter Abrechnung".
    std::function<bool()> waehlePositionenUebernehmen;
};

// KorrekturAbrechnungenAufrollen: the current employee's payrolls listed by
// SQL_GET_STORNO_LISTE.TXT, confirmed by the user, each corrected without a
// question of its own (locked ones too), with the positions taken over or
// built from the master data as chosen once. "Es wurden keine zu
// korrigierenden Abrechnungen gefunden." for an empty list (also after a
// failing query, which is named first).
Stapelergebnis KorrekturAbrechnungenAufrollen(session::Session& session, const AufrollenAuftrag& auftrag,
                                              const Stapelsteuerung& steuerung = {});

// --- Correction run after a change of a health-insurance fund -----------------

struct KassenkorrekturAuftrag {
    // The list dialog TFormAbrechnungsListe with its header naming the fund and
    // the date; true when the user confirmed it.
    std::function<bool(const QString& kopf, const std::vector<Aufrollposten>& liste)> bestaetigeListe;
    // TFormAbrechnungsPositionen: true for "1. aus alter Abrechnung".
    std::function<bool()> waehlePositionenUebernehmen;
};

// "Korrektur Abrechnung KK": the payrolls of all companies that name the
// current fund (Session::krankenkassenNr()) and end on or after the date of
// its rate row in force at the working date, listed by
// SQL_GET_STORNO_LISTE_KK.TXT, confirmed by the user, each corrected as in
// KorrekturAbrechnungenAufrollen. A failing query gives "Fehler SQL Abfrage
// Krankenkassenliste. Konnte nicht ermitteln, welche Abrechnungen verbessert
// werden müssen!", an empty list "Es wurden keine zu korrigierenden
// Abrechnungen gefunden.". The Session's company, employee and payroll are
// those of before the run afterwards. Nothing in read-only mode; without a
// chosen fund the clerk is told to choose one.
Stapelergebnis KorrekturAbrechnungenKrankenkasse(session::Session& session, const KassenkorrekturAuftrag& auftrag,
                                                 const Stapelsteuerung& steuerung = {});

// --- Stored-hours run over one employee's payrolls ----------------------------

// ArbeitszeitenInAbrechnungenUebernehmen: the current employee's payrolls of
// the period von..bis (SQL_GET_ArbeitszeitenSetzen_LISTE.TXT; replaced ones
// and cancellations left out), after the question "<Nachname>: Sollen für alle
// erstellten Abrechnungen, vom <von> bis zum <bis>, die im Personalstamm
// hinterlegten Arbeitszeiten hinzugefügt werden ?", each filled from the weekly
// schedule as "1.) Arbeitszeiten einlesen aus :" does (with its own question
// when a sheet has rows). The payroll list's year follows each payroll's.
// "Es wurden keine Abrechnungen gefunden." for an empty list (also after a
// failing query, which is named first). Nothing in read-only mode.
Stapelergebnis ArbeitszeitenInAbrechnungenUebernehmen(session::Session& session, const QDate& von, const QDate& bis,
                                                      const Stapelsteuerung& steuerung = {});

}  // namespace payroll
