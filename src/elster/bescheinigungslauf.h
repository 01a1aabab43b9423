#pragma once
// The figures of the annual wage-tax certificate of the current employee: the
// certificate period from entry and exit, the pension payments, the last
// month with child benefit, the number of interruptions (letter U) and the
// wage-type sums of the period distributed over the lines, stored as the one
// row of datei_lohnsteuerbescheinigung.

#include <QDate>
#include <QString>
#include <optional>

#include "db/generated/rows.h"

namespace session {
class Session;
}

namespace elster {

// The certificate period of a year and the lines for "Letzte Aktionen".
struct Bescheinigungszeitraum {
    QDate von, bis;
    QString meldungVon, meldungBis;
    // The employee was not employed in the year (entered after it or left before it).
    bool nichtBeschaeftigt = false;
};
// From 1 January, or from the entry date when it lies in the year; to
// 31 December, or to the exit date when it lies in the year.
Bescheinigungszeitraum BescheinigungsZeitraum(int jahr, const std::optional<QDate>& eintritt,
                                              const std::optional<QDate>& austritt);

// What the documents of the year read besides the stored row.
struct Bescheinigungsrahmen {
    int jahr = 0;
    QDate von, bis;
    int anzahlU = 0;
    QString versBez;          // the pension payments as the query gave them, empty without
    QString kindergeldMonat;  // the last month with child benefit, empty without
    db::row::datei_lohnsteuerbescheinigung zeile;
};

// The figures for the year of `von` (the main window's from-date), the rows in
// force taken at `bis` (its to-date): the company and employee the Session has.
// Empty when the run stopped: a query failed, the employee was not employed in
// the year, a short-term mini-job without tax card, or a year that this version
// does not certify (neither of the last two stops the printed certificate of a
// mini-job employee without an own tax card); the message has then been shown.
// A stop after the figures leaves the stored row in place.
std::optional<Bescheinigungsrahmen> ErstelleBescheinigungsrahmen(session::Session& s, const QDate& von,
                                                                 const QDate& bis);

// The road of the run after the figures: a mini-job employee without an own
// tax card gets the printed mini-job certificate, everyone else the ELSTER
// documents.
bool IstMinijobDruck(const db::row::datei_personal_datum& personal);

// The capital letters of the certificate and the code of a cross-border
// commuter to France.
struct Grossbuchstaben {
    QString S, E, F, M, B, FR;
    // "S M" style: the letters that are set, for the documents.
    QString gesetzte() const;
};
// "FR1" Baden-Württemberg, "FR2" Rheinland-Pfalz, "FR3" Saarland for a
// commuter to France; empty otherwise.
QString FranzGrenzCode(bool franzGrenz, const QString& bundesland);

// The road's query (the mini-job certificate's rows, or the check that the
// stored row has figures; "Keine Daten für das angegebene Jahr gefunden." when
// it has none), then, on the ELSTER road, the letters of the employee's
// payrolls of the year written into the stored row. Empty after a failure,
// whose message has been shown.
struct Bescheinigungsweg {
    bool minijobDruck = false;
    bool hatDaten = false;
    Grossbuchstaben buchstaben;
};
std::optional<Bescheinigungsweg> WaehleBescheinigungsweg(session::Session& s, const Bescheinigungsrahmen& r);

}  // namespace elster
