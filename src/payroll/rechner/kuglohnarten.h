#pragma once
// The short-time work wage-type set (SpeedButton169Click without its window): the
// employee's standing wage types written from the expert's fields, and the
// clean-up of an earlier set. Both run in one transaction after the user has
// confirmed the expert, so that a cancelled expert leaves the old set in place.

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

#include "core/decimal.h"
#include "core/dialogs.h"
#include "masterdata/personallohnart.h"
#include "payroll/rechner/kugexperte.h"
#include "social/ergebnis.h"

namespace payroll::rechner {

inline const QString kKugLoeschenFrage = QStringLiteral("Wollen Sie zuvor alle bisher gesetzten Kug-Lohnarten löschen?");

// The wage types of an earlier set, in the order they are removed; 9107 and 15000
// stay.
const std::vector<int>& KugAlteLohnarten();

// One row of the set. `betrag` is the field the amount comes from (empty: the
// rate stays unset); for 9101 the field gives the quantity.
struct KugZeile {
    int nr;
    QString bezeichnung;
    QString menge;
    QString faktor;
    std::optional<QString> betrag;
    enum class Wann { Immer, NurWennBetrag, NeuNurWennBetrag, NeuNurWennText } wann = Wann::Immer;
};

// The rows from the expert's fields, in writing order; `leistungssatz` is the
// selected item ("1" to "6"), `dauerText` the text of ComboBoxDauer.
std::vector<KugZeile> KugLohnartZeilen(const KugExperteFelder& f, const QString& dauerText);

// Writes the set for the employee: with `loeschen` first the rows of
// KugAlteLohnarten; unless the expert's hidden flag asks only for the clean-up,
// each row updates the employee's first row of its number or is appended. An
// amount that does not convert refuses the whole set with "'<text>' ist kein
// gültiger Betrag." and nothing is changed; a database error likewise with its
// text.
social::Status SchreibeKugLohnarten(QSqlDatabase db, const masterdata::LohnartBesitzer& besitzer,
                                    const KugExperteFelder& f, const QString& dauerText, bool loeschen,
                                    core::Dialogs& dialogs);

}  // namespace payroll::rechner
