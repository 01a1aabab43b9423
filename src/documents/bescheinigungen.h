#pragma once
// Documents the employer hands to one employee besides the pay certificate:
// the employer certificate with the gross and net pay of a month, the
// energy-allowance certificate and the notices of remaining leave, for one
// employee or for the whole company. None writes a PDF.

#include <QDate>
#include <QString>

#include "documents/berichtsrahmen.h"

namespace documents {

// The gross (wage type 90000) and net (92600) pay of the month, as the
// employer certificate prints them ("3.000,00"); empty when the month's
// amount query does not give the gross amount in its first row and the net
// amount in its second, or fails.
struct Arbeitgeberbetraege {
    QString brutto, netto;
};
Arbeitgeberbetraege LeseArbeitgeberbetraege(const session::Session& s, qint64 mandantenNr, qint64 personalNr,
                                            const QDate& monat);

// "Arbeitgeberbescheinigung" (Label613Click) of the current employee: the
// amounts of the month of `bis` (the main window's To date) and the data of
// the questionnaire, with the company row in force for the employee then.
void Label613Click(Berichtsumgebung& u, const QDate& bis);

// "Energiepauschale Bescheinigung" (Label602Click): the questionnaire's data
// with the company and employee rows in force today.
void Label602Click(Berichtsumgebung& u);

// "Resturlaub Hinweis für das Jahr drucken" (Label552Click): the current
// employee's remaining leave at the last payroll of `jahr`.
void Label552Click(Berichtsumgebung& u, int jahr);

// "Resturlaub Hinweis" (Label46Click): one notice per employee of the
// company with a payroll in `jahr` (the year of the period dialog's From date,
// read before the caller applies the period).
void Label46Click(Berichtsumgebung& u, int jahr);

}  // namespace documents
