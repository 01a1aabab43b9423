#pragma once
// The ELStAM rows of an employee (datei_elstam): entering a new row or changing
// one from the ELStAM record dialog, and the dialog's plausibility check.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "masterdata/personalzeile.h"

namespace session {
class Session;
}

namespace masterdata {

// The valid-from date a new ELStAM row proposes: the validity's date, but not
// before 01.01.2013, when the electronic tax data started.
QDate ElstamVorschlag(const QDate& gueltigkeitAb);

// The rules of a new row: an empty child allowance becomes "0"; the factor is
// kept only for tax class 4 (PruefeElstamWerte has refused one outside 0 … 1).
void BereiteNeueElstamZeile(PersonalZeile& elstam);

// The values of an ELStAM row that no wage-tax calculation can use, whichever
// way they come in (the record dialog, the new-employee logic): the first
// refusal with the field and the reason, or empty. Tax class 0 to 6, the class-IV
// factor above 0 and below 1, the church codes, the tax ID's check digit and
// the child allowances in steps of one half.
QString PruefeElstamWerte(const PersonalZeile& elstam);

// "Prüfen" of the dialog: the lines of its message memo, in order.
// `ohneKinder` is the current validity's childless flag, `hatElstam` whether the
// employee has ELStAM rows.
QStringList PruefeElstam(const PersonalZeile& elstam, bool ohneKinder, bool hatElstam);

struct ElstamErgebnis {
    bool gespeichert = false;
    QString fehler;
    qint64 Laufende_Nr = 0;
};

// "Eintragen": the row with its columns as entered (Steuerklasse, Kinderfreibetrag,
// Faktor, konfession, …) valid from `ab`. Without `laufendeNr` a new row: a row
// of the employee with the same date is refused with "Fehler: Es wurde eine
// doppelte Gültigkeit eingetragen. Bitte ändern."; an empty child allowance
// becomes "0"; the factor is kept only for tax class 4, between 0 and 1. The
// undated row's IdNr takes SteuerIDNr. One transaction.
ElstamErgebnis TrageElstamEin(session::Session& session, qint64 mandant, qint64 personal, PersonalZeile elstam,
                              const QDate& ab, std::optional<qint64> laufendeNr = std::nullopt);

// "Sonderfall : ELStAM refDatumAG ändern": the reference date of the ELStAM
// registration in the undated row. False with the driver's text.
bool AendereRefDatumAG(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& datum, QString* fehler = nullptr);
// The explanation the dialog shows, line by line.
QStringList RefDatumAGErklaerung();

// "Übernehme Daten aus Personalstamm falls leer": an employee without ELStAM rows
// whose validity in force has a tax class (a mini-job only with its own tax card
// MiniLSTKarte, never a short-term one) gets one from the record: tax ID of the
// undated row, valid from the entry but not before 01.01.2013, tax class, child
// allowance and factor as stored, the confessions as their codes, allowances and
// additions only where above 0. True when a row was made.
bool UebernimmElstamAusStamm(QSqlDatabase db, const PersonalZeile& gueltigkeit, const PersonalZeile& personal);

// The same for an employee by number, from the validity in force at `am` (the
// main window takes today): the certificate run and the registration make a
// missing row this way before they read it. True when a row was made.
bool UebernimmElstamAusStamm(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& am);

// The employee's ELStAM rows, newest valid-from date first.
std::vector<PersonalZeile> LadeElstam(QSqlDatabase db, qint64 mandant, qint64 personal);

}  // namespace masterdata
