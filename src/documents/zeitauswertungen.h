#pragma once
// The reports on working time, absences and interruptions: the time account
// of an employee for a month, a year or a range, the absence, leave and
// sick-day overviews of the company, and the year lists and the day counts
// per employee. None writes a PDF; all have the designer branch.

#include <QDate>

#include "documents/berichtsrahmen.h"

namespace documents {

// The time account (SpeedButton9Click). `von` and `bis` are the main
// window's period read before the caller applied the period dialog's period;
// the company and employee are positioned at the main window's From date
// after it. The file, first match wins: "Jahr" ticked the year of `von`;
// `ZeitkontoZeitraum` the range from `von` to `bis`; else the month of the
// current payroll. `ZeitkontoZeitraum` is cleared once the query has run.
void SpeedButton9Click(Berichtsumgebung& u, const QDate& von, const QDate& bis, bool jahr, bool& ZeitkontoZeitraum);

// The lower bound of the range time account: the day before the From date
// (the query counts the days after it).
QDate ZeitkontoZeitraumVon(const QDate& von);

// "Fehlzeitenübersicht im angegebenen Zeitraum" (Label190Click): the
// company's absences in the period dialog's period (already applied).
void Label190Click(Berichtsumgebung& u, const QDate& von, const QDate& bis);

// "Urlaubsübersicht" (Label191Click) and "Kranktageübersicht"
// (Label153Click): the month of `von` (the period dialog's From date before it
// was applied), or its year when "Jahr" is ticked.
enum class Fehlzeitenliste { Urlaub, Kranktage };
void DruckeFehlzeitenliste(Berichtsumgebung& u, Fehlzeitenliste liste, const QDate& von, bool jahr);

// "ArbeitnehmerInnen -> Fehl-,SV-,LSt- Tage -> Jahr" (SpeedButton16Click) and
// "ArbeitnehmerInnen -> Unterbrechnungszeiten -> Jahr" (SpeedButton48Click) of
// the overview year.
enum class Jahresliste { Fehltage, Unterbrechungen };
void DruckeJahresliste(Berichtsumgebung& u, Jahresliste liste, int jahr);

// "ArbeitnehmerInnen -> Monate -> Tage" (Label204Click): the day wage types
// 8900 to 8949 of the overview year, or of its month without "Jahresauswertung",
// of all employees or, without "Alle ArbeitnehmerInnen", of the current one.
void Label204Click(Berichtsumgebung& u, int jahr, int monat, bool jahresauswertung, bool alleArbeitnehmer);

}  // namespace documents
