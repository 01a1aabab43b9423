#pragma once
// The starts of the certificate run in the payroll program: one run for the
// current employee, and the run over the marked employees of the list or over
// all of them. The certificate, its store row and its documents are
// ErstelleElsterLohnsteuerbescheinigung's work.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

#include "elster/bescheinigungsablage.h"

namespace core {
class ActionLog;
class Dialogs;
class ZidoIni;
}  // namespace core
namespace platform {
class ElsterClient;
}
namespace session {
class Session;
}

namespace elster {

struct Bescheinigungsstart {
    platform::ElsterClient* eric = nullptr;  // null: the ELSTER module is missing, only the print copy
    QByteArray pin;                          // of the installation's key file
    QDate von, bis;                          // the working period
    bool testfall = false;
    AblageFragen fragen;
    // After a run: the print copy's page, to show it; false when it could not be opened.
    std::function<bool(const QString& seite)> zeige = {};
    // Prints the page of a print-only run; an error text, empty when printed.
    // Without it nothing is printed ("Es ist kein Drucker eingerichtet.").
    std::function<QString(const QString& seite)> drucke = {};
    // Prints the mini-job certificate of the current employee (minijobdruck.h);
    // false after a failure.
    std::function<bool()> minijobDruck = {};
    // Starts the key-file program when the installation's key file is missing;
    // false when the program is not there (it has said so), and the run then
    // goes on without a key.
    std::function<bool()> starteSchluesselprogramm = {};
    // After a run for the transmission program: starts it unless it is open.
    std::function<void()> starteTelvar = {};
    // A run of many: the library and the key file were looked at once before
    // the first employee (PruefeVorStapel); the run does not ask again.
    bool stapelGeprueft = false;
};

// Before a run over many employees: without the ELSTER library the warning
// that only the print copy is made, once; without the installation's key
// file its message, the start of the key-file program, and false: the run
// stops before the first employee (the clerk starts it again with the key).
bool PruefeVorStapel(session::Session& s, core::ZidoIni& ini, const Bescheinigungsstart& start);

// The warning of the certificate year when the ELSTER library could not be
// loaded: "Warnung: Elster Systemdatei <bibliothek> wurde nicht gefunden. Ist
// das Elster Modul installiert ?" from 2023, without "Elster Systemdatei " before.
QString ElsterBibliothekFehltText(int jahr, const QString& bibliothek);

// The failure guard of a certificate run: runs `lauf`; a failure raised inside
// is shown (its kind and message, or else the step label `schritt` had reached:
// "Beim Erstellen der Lohnsteuerbescheinigung ist ein Fehler aufgetreten. " +
// label) and gives false, never success.
bool MitBescheinigungsschutz(core::Dialogs& dialogs, const QString& schritt, const std::function<bool()>& lauf);

// The page of a print-only run: shown through `zeige` when it is set ("Konte
// die Datei … nicht öffnen" when it does not open; step label "LB 1"), then
// printed through `drucke` ("LB 2"). "Letzte Aktionen" gets "… wurde
// gedruckt." only once the printer took the page; otherwise the reason, and
// the clerk reads "Konte die Datei … nicht drucken. Drucken Sie diese im
// Browser mit Strg + P aus". True when printed.
bool DruckeBescheinigungsseite(session::Session& s, const QString& seite, const QString& name,
                               const std::function<bool(const QString&)>& zeige,
                               const std::function<QString(const QString&)>& drucke, QString& schritt);

// "Lohnsteuerbescheinigung für ausgewählte ArbeitnehmerIn erstellen": the
// data-supplier keys into zido.ini, the run (print-only without the ELSTER
// library: one box with the year's warning, then the page opened and printed
// as by "Lohnsteuerbescheinigung nur drucken"), and the logbook entry after a
// run that stored or printed a certificate. A print copy that does not open is
// said ("Konte die Datei … nicht öffnen"); a failure inside the run gives
// false. True when the run stored a certificate (or, print-only, printed its
// page, or, for a mini-job employee without an own tax card, printed the
// mini-job certificate).
// A certificate lacking mandatory data is not stored; `fehlend` then gets
// "<Name>: <Angaben>".
// `grund` gets, when no certificate was made, why: the missing data, else
// the last message the run showed, else "nicht erstellt".
bool ErstelleBescheinigungFuerArbeitnehmer(session::Session& s, core::ZidoIni& ini, const Bescheinigungsstart& start,
                                           QString* fehlend = nullptr, QString* grund = nullptr);

// "-> von allen ArbeitnehmerInnen": with two or more marked employees a run
// for each of them; otherwise, after the question, a run for every employee
// of the list. waehle makes an employee current (false: not found, no run);
// an empty list opens it (zeigeListe) and says so in "Letzte Aktionen".
struct Stapel {
    QList<qint64> liste, markiert;
    std::function<bool(qint64 personalNr)> waehle;
    std::function<void()> lauf;
    std::function<void()> zeigeListe = {};
    // After each run: what it found missing, "<Name>: <Angaben>", empty when
    // nothing; the batch lists these at its end.
    std::function<QString()> fehlend = {};
    // Once before the first employee; false stops the run there (PruefeVorStapel).
    std::function<bool()> vorbereitung = {};
    // After each run: empty when the certificate was made, else "<Name>:
    // <Grund>". Given, the batch ends with one summary of what was made and
    // what not (instead of the list of missing data), each line also in
    // "Letzte Aktionen".
    std::function<QString()> nichtErstellt = {};
};
// The summary of a batch: "<n> von <gesamt> Lohnsteuerbescheinigungen
// erstellt.", then the ones not made with their reasons.
QString StapelZusammenfassungText(int gesamt, const QStringList& nichtErstellt);
// The number of runs made.
int ErstelleAlleBescheinigungen(core::Dialogs& dialogs, core::ActionLog& log, const Stapel& stapel);

}  // namespace elster
