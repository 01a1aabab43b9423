#pragma once
// The monthly contribution statement runs: BeitragsnachweisKasse for a
// regular health fund and BeitragsnachweisMinijob for the mini-job office.
// Each sums the stored result positions of the company's payrolls by
// contribution group through one query file per group, writes the statement
// row and the running row of the summed month, and then either records the
// statement as computed (the payrolls of the month are made) or lets the user
// estimate it and settles the previous month's estimate; at the end it leaves
// a pending transfer when asked and writes the calculation protocol.
//
// From 2006 a statement for month M sums the payrolls of the month before
// and is an estimate (§ 23 Abs. 1 SGB IV, due in the month itself), unless the
// company says the payrolls of M are already made.
//
// Writing is all or nothing in two steps: the statement row with the running
// row before the estimate dialog, and everything the estimate decides after
// it, so that no write lock is held while the user types. A refusal writes
// nothing of its step and comes back as the German text the caller shows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "reporting/nachweis.h"

namespace session {
class Session;
}

namespace reporting {

struct Nachweisauftrag {
    qint64 mandant = 0;
    qint64 kasse = 0;
    QDate von, bis;                    // the statement period; its month is the statement month
    bool schonErstellt = false;        // "Abrechnungen sind schon erstellt - keine Schätzung notwendig"
    bool jahresNachweis = false;       // "Jahres - Beitragsnachweis"
    bool sonderfallKorrektur = false;  // "Korrektur BNW": the statement month's own payrolls
    QString erstattung;                // "abzüglich Erstattung gemäß AAG", as typed
    bool ueberweisung = false;         // "Überweisung auch mit erstellen"
    bool protokollOeffnen = true;      // [OPTIONEN] BNWProtokollDrucken
};

// What the estimate dialog is told.
struct Schaetzvorgabe {
    bool Regelung = false;           // open with 0 % (the 1/6 rule of January 2006)
    bool Bundesknappschaft = false;  // the mini-job office's statement
    QString Datum, vorDatum;         // "01.M.YYYY" of the statement month and of the summed month
};

struct Nachweisumgebung {
    // The estimate dialog over the statement row; true when the user took the
    // amounts over (they then stand in the row).
    std::function<bool(Nachweiszeile&, const Schaetzvorgabe&)> schaetzen;
    // Opens a text file for reading (the protocol, the fallback of the 2009 page).
    std::function<void(const QString& datei)> zeigeTextdatei;
    // The message form with its lines.
    std::function<void(const QStringList& zeilen)> zeigeHinweis;
    // Prints an HTML file; an error text, empty when printed.
    std::function<QString(const QString& datei)> druckeHtml;
    // The online entry page of the insurers' reporting service, linked from the 2009 page.
    QString svnetAdresse;
};

struct Nachweisergebnis {
    int jahr = 0, monat = 0;            // statement month
    int summenJahr = 0, summenMonat = 0;
    Nachweiszeile zeile;                // the statement row as left in beitragsnachweis_temp
    QStringList protokoll;
    QString protokollDatei;             // empty when none was written
    bool ueberwiesen = false;           // a pending transfer was written
};

// The name of a group's query file: base + "_EURO" + ("_jahr") + ".TXT".
QString Gruppendatei(const QString& gruppe, bool jahr);

Ergebnis<Nachweisergebnis> BeitragsnachweisKasse(session::Session& session, const Nachweisauftrag& auftrag,
                                                const Nachweisumgebung& umgebung);
Ergebnis<Nachweisergebnis> BeitragsnachweisMinijob(session::Session& session, const Nachweisauftrag& auftrag,
                                                  const Nachweisumgebung& umgebung);

// The sixth of a January 2006 amount, cut to the cent (the 1/6 rule of 2006).
core::Decimal Sechstel(const core::Decimal& januar);

// The lines of the January 2009 correction page; every text from data is
// escaped. `betraege` in the order KV 6000, RV 0100, 0200, 0500, 0600, U1,
// U2, insolvency levy, flat-rate tax.
QStringList Sonderfall2009Seite(qint64 kasse, const QString& name1, const QString& name2, const QString& ort,
                                qint64 mandant, const std::array<core::Decimal, 9>& betraege, const QString& portal);

}  // namespace reporting
