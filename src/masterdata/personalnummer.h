#pragma once
// Changing an employee's number. Payrolls name the employee by number, so the
// number stays once a payroll of the employee exists; before that a change
// renumbers every row that names the employee, so that no validity, tax row or
// standing wage type is left behind under the old number.

#include <QSqlDatabase>
#include <QString>

namespace masterdata {

// "Personalnummer kann nicht geändert werden, da schon Abrechnungen von diesem Arbeitnehmer erstellt worden sind !
// Nehmen Sie die Änderung zurück, oder klicken Sie im Navigator auf X"
QString PersonalnummerGesperrtText();

// The guard: empty when the number of the employee may change, else the text
// to show (the guard text when payrolls exist; a failing look-up refuses too,
// with the driver's text).
QString PruefePersonalnummerAenderung(QSqlDatabase db, qint64 mandant, qint64 personal);

// Renumbers the employee `alt` of the company to `neu` in one transaction:
// nothing changes when the guard refuses, when `neu` is not above 0 or already
// taken in the company ("Fehler: Es existiert schon eine ArbeitnehmerIn mit
// dieser Personalnummer."), or when a statement fails (its driver's text).
// The same number is no change and succeeds.
bool AenderePersonalnummer(QSqlDatabase db, qint64 mandant, qint64 alt, qint64 neu, QString* fehler);

}  // namespace masterdata
