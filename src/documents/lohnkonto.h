#pragma once
// The payroll account (Lohnkonto) of an employee for a calendar year: the
// record § 41 EStG and § 4 LStDV require (name, birth date, address, the tax
// features of each payroll, period and payment day, every position of pay,
// tax-free pay, withheld wage tax, church tax and solidarity surcharge) with
// the social-insurance details of the contribution procedure (§ 8 BVV: group,
// fund, days, employee and employer shares). It is read from the stored
// payrolls and their positions; nothing is computed anew.

#include <QDate>
#include <QList>
#include <QString>

#include "documents/berichtsrahmen.h"

namespace documents {

// The controls of the panel "Lohnkonto".
struct Lohnkontoauswahl {
    QDate von, bis;                           // DateTimePickerVon, DateTimePickerBis
    bool CheckBoxLKJahresauswertung = true;   // "Jahr": the whole year, else the months of the period
    bool CheckBoxOhneSeitenkopf = false;      // "ohne Seitenkopf"
};

// The template of an account year: "lohnkonto_2014" before 2015, else
// "lohnkonto_ohne_page_header" without the page header, else "lohnkonto2025"
// from 2025 on and "lohnkonto" before.
QString LohnkontoVorlage(int jahr, bool ohneSeitenkopf);

// "Lohnkonto_" + year + "_" + surname + "_" + employee + "_" + company + ".pdf";
// the surname is made fit for a file name.
QString LohnkontoDateiname(int jahr, const QString& nachname, qint64 personalNr, qint64 mandantenNr);

// The account of the session's current employee (SpeedButton45Click). An
// employee without payrolls in the year gets the line of "Letzte Aktionen"
// and no account. True when the account was put out.
bool SpeedButton45Click(Berichtsumgebung& u, const Lohnkontoauswahl& auswahl);

// The accounts of the employees of the list, or of the marked ones when at
// least two are marked (SpeedButton46Click): asks "Drucken" / "PDF erstellen"
// / "Abbrechen" and runs the account of each without preview.
void SpeedButton46Click(Berichtsumgebung& u, const Lohnkontoauswahl& auswahl, const QList<qint64>& liste,
                        const QList<qint64>& markiert);

}  // namespace documents
