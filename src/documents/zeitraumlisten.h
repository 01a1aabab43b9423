#pragma once
// The period lists: the company-pension list of a month range, the
// short-time-work (Kug) billing lists and the infection-protection list of a
// month for the employment agency, and the data-transmission list of one
// employee for a year. Each is one query file and one template, put out by the
// report frame (designer, print at once, preview; no PDF).
//
// The Kug and infection lists record in the logbook, per employee on the list,
// that the list was produced; the entry is written only after the list was
// printed or shown, with what happened ("gedruckt" or "zum Versand
// bereitgestellt"), never when the designer opened or the output failed.

#include <QList>
#include <QString>

#include "documents/berichtsrahmen.h"

namespace documents {

// "Liste bAV" (Label519Click): months of the period dialog's from- and to-date
// in the year of its from-date.
void DruckeListeBAV(Berichtsumgebung& u);

// The Kug list in the layout up to 2021 (Label526Click).
void DruckeKugAbrechnungsliste(Berichtsumgebung& u);
// The Kug list from 2022 on; variant 1 "(308)", 2 "ab 2022", 4 "seit 1/2023 (108)",
// anything else "ab 4/2022".
void DruckeKugAbrechnungslisteAb2022(Berichtsumgebung& u, int variante);
QString KugVorlage(int variante);
// The amounts paid under the infection-protection act (Label528Click).
void DruckeInfektionsschutzliste(Berichtsumgebung& u);

// The employees of a list's rows that get one logbook entry each: a new entry
// whenever Personal_Nr or Mandanten_Nr differs from the row before.
struct ListenPerson {
    qint64 Personal_Nr = 0, Mandanten_Nr = 0;
    int zeile = 0;  // the first row of the group
};
QList<ListenPerson> ListenGruppen(const platform::report::DataSource& zeilen);

// The data-transmission list of the current employee for the year of the
// period start (SpeedButton176Click). Without the preview (a run over several
// employees) it is printed without the print dialog.
void DruckeDatenuebertragungsliste(Berichtsumgebung& u);

}  // namespace documents
