#pragma once
// Company-wide evaluations of the pages "Auswertungen" and "Abrechnungen":
// the annual gross cost per workplace, the minimum-wage list, the employees
// without a payroll in a month and the earnings survey as a report and as an
// export report with the company's details.

#include <QDate>
#include <QStringList>
#include <functional>

#include "documents/berichtsrahmen.h"

namespace documents {

// "Liste Bruttobelastung (Jahreskosten) pro Arbeitsplatz" (Label535Click) of
// the overview year (an empty text: 2025); as a PDF "Jahreskosten.pdf".
void Label535Click(Berichtsumgebung& u, const QString& AbJahrUebersicht);

// "Mindestlohnliste" (Label147Click) of the month of `von` with the minimum
// wage of the computation values in force on its first day; as a PDF
// "Mindeslohn.pdf". Each employee's hourly pay is the month's gross pay over
// the hours worked, rounded half-up to cents; below the minimum wage the row
// says so.
void Label147Click(Berichtsumgebung& u, const QDate& von);

// "Liste der ArbeitnehmerInnen ..., von denen keine Abrechnung erstellt worden
// ist" (Label384Click) for the month of `von`.
void Label384Click(Berichtsumgebung& u, const QDate& von);

// The six code digits of "Angaben zum Betrieb" (the first character of each
// chosen entry), in the order Tarifbindung, Fusion, konjunkturKUG, saisonKUG,
// Streik, SonstigeGruende.
const QStringList& BetriebsangabenVariablen();
QStringList Betriebsangaben(const QStringList& gewaehlteEintraege);

// "Verdiensterhebung drucken" (Label559Click) and "Verdiensterhebung CSV
// Export" (Label565Click) for the months from `von` to `bis` of one year; the
// export asks for the company's details through `angaben` (the chosen entry
// of each of the six lists).
void Label559Click(Berichtsumgebung& u, const QDate& von, const QDate& bis);
void Label565Click(Berichtsumgebung& u, const QDate& von, const QDate& bis,
                   const std::function<QStringList()>& angaben);

}  // namespace documents
