#pragma once
// The master-data sheets and lists of the print menu "Listen und Blätter":
// employee, company and fund sheets, personnel lists, the fund list, the chart
// of accounts, the birthday list, the children list of an employee and the
// questionnaire for marginal employment. None of them writes a PDF; the
// employee sheet and the children list have no designer branch.

#include <QDate>

#include "documents/berichtsrahmen.h"

namespace documents {

// "Blätter" > "Personalstamm" (Personalblatt1Click): with or without the
// ELStAM part, by whether the employee has an ELStAM row.
void Personalblatt1Click(Berichtsumgebung& u);
// "Blätter" > "Firmenstamm" (Firmenblatt1Click): the company row in force.
void Firmenblatt1Click(Berichtsumgebung& u);
// "Blätter" > "Krankenkassenblatt" (Krankenkassenblatt1Click): the fund of the fund page.
void Krankenkassenblatt1Click(Berichtsumgebung& u);
// "Listen" > "Geburtstagsliste": the company's employees by birthday from today.
void Geburtstagsliste1Click(Berichtsumgebung& u);
// "Listen" > "Krankenkassen": every fund.
void Krankenkassenliste1Click(Berichtsumgebung& u);
// "Listen" > "Kontenrahmen": the chart of accounts.
void Kontenrahmen1Click(Berichtsumgebung& u);
// "Listen" > "Einfache Personalliste".
void EinfachePersonalliste1Click(Berichtsumgebung& u);
// "Listen" > "Personalliste nach Personalnummer" / "nach Nachname".
void DruckePersonalliste(Berichtsumgebung& u, bool PersonallisteNachNachname);
// "Kinderliste drucken" of the employee's care-insurance page; nothing for an employee without children.
void SpeedButton284Click(Berichtsumgebung& u);
// "Personalfragebogen für Geringfügig Beschäftigte drucken" (BitBtn6Click,
// Label226Click) with the company row in force for the employee at the date
// of the questionnaire: the employee row's date when it is after the period
// start, else the period start.
void BitBtn6Click(Berichtsumgebung& u);
QDate FragebogenDatum(const QDate& zeileGueltigAb, const QDate& zeitraumVon);
// The query of the questionnaire (fragebogen1.sql), which the employer and
// energy-allowance certificates read too: the current employee's row for the
// FragebogenDatum of the period start. `positionieren`: the company row in
// force for the employee at that date first. None without a current employee.
std::optional<Berichtsabfrage> Fragebogenabfrage(session::Session& s, bool positionieren);

}  // namespace documents
