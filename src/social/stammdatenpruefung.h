#pragma once
// The checks of master-data values that no calculation can use: each returns
// the clerk's message, in German, naming the field and the reason, or an empty
// text when the value may be used. The saves of the master data refuse with
// them, and the payroll calculation refuses a payroll whose master data got
// past them (older files, imports, direct edits).

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/decimal.h"

namespace social {

// The contribution-group key (Beitragsgruppe, four digits for health, pension,
// unemployment and care insurance, Gemeinsame Grundsätze nach § 28b SGB IV,
// Anlage 1): KV 0-6 or 9, RV 0-6, AV 0-2, PV 0-2.
QString PruefeBeitragsgruppe(const QString& svGruppe);

// The tax class of the ELStAM: 1 to 6 (§ 38b EStG), 0 for an employee without
// wage-tax deduction; empty is no class.
QString PruefeSteuerklasse(const QString& steuerklasse);

// The factor of tax class IV (§ 39f EStG): above 0 and below 1; empty or 0 is
// no factor. Only tax class 4 takes one.
QString PruefeFaktor(const QString& steuerklasse, const std::optional<core::Decimal>& faktor);

// The church-tax code of the ELStAM ("--" none, "ev", "rk", …); empty is none.
QString PruefeKonfession(const QString& code, const QString& feld);

// The date of birth: stored as a date (`roh` is the stored text, `datum` what
// it reads as), not before 01.01.1900 (the program's empty date; 01.01.0001 is
// no birth date) and not after `heute`. Empty is left to the other checks.
QString PruefeGeburtsdatum(const QString& roh, const std::optional<QDate>& datum, const QDate& heute);

// The entry date of an employment: from 01.01.1900 to the end of the year after
// `heute` (an employee is entered ahead, not decades ahead), and not before the
// birth date where one is known (after 01.01.1900).
QString PruefeEintrittsdatum(const std::optional<QDate>& eintritt, const std::optional<QDate>& geburt,
                             const QDate& heute);

// The child allowances of the ELStAM (Zahl der Kinderfreibeträge, § 39 Abs. 4
// Nr. 2 EStG): a number of 0 or more in steps of one half ("0", "0,5", "1", …),
// with a decimal comma or point; empty is none.
QString PruefeKinderfreibetrag(const QString& kinderfreibetrag);

// The tax identification number (§ 139b AO): eleven digits with the check
// digit of its first ten, spaces between groups allowed; empty is none.
QString PruefeSteuerId(const QString& idNr);

// The person-group key (Personengruppe): one of the published keys or one the
// installation added to its catalogue Datei_Personengruppe (`katalog`).
QString PruefePersonengruppe(const QString& pgNr, const QStringList& katalog);
// The keys of Datei_Personengruppe; empty when the table cannot be read.
QStringList Personengruppen(QSqlDatabase db);

}  // namespace social
