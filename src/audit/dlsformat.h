#pragma once
// Small pieces of the DLS files: the codes the auditor's software reads, the
// payment date, and how a value becomes a field. Every date is formatted here
// explicitly as "dd.mm.yyyy"; nothing depends on a program-wide date format.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/decimal.h"

namespace audit {

// "ja" / "nein".
QString BoolToJaNein(bool wert);

// The church-tax code of the confession index of the master data ("--", "ev",
// "rk", …); an index outside 0 to 19 gives an empty text.
QString ChurchCodeByIndex(int index);

// The text with every occurrence of zeichen removed.
QString ReplaceAllText(QString text, QChar zeichen);

// The return-period code of a payroll month: the month "01".."12" for monthly
// returns (also for an empty setting), "41".."44" for the quarter, "19" for a
// yearly return.
QString AnmeldezeitraumCode(int monat, const QString& anmeldungszeitraum);

// The payment date of a payroll as "dd.mm.yyyy": in the payroll month, or in
// the month after it when lohnzahlungmonat is "Folgemonat"; the day is the
// stored day text ("1." to "30."), the last day for "letzter", and 31 (the last
// day of a shorter month) when it is empty. February by the Gregorian rule.
QString ZahltagText(int jahr, int monat, const QString& lohnzahlungmonat, const QString& lohnzahlungtag);

// "dd.mm.yyyy"; an invalid date gives the empty text.
QString DlsDatum(const QDate& datum);
// The placeholder of a missing date.
inline const QString kKeinDatum = QStringLiteral("00.00.0000");

// A number with decimal comma, no thousands separator and no trailing zeros
// ("0,5", "1", "-12,25"); empty for no value.
QString DlsZahl(const std::optional<core::Decimal>& wert);

// A text field: ";" and line breaks would shift the auditor's columns, so a
// ";" is dropped and CR, LF and TAB become a blank.
QString DlsText(const QString& text);

// A database value as its field: numbers as DlsZahl, DATE columns (text
// "yyyy-mm-dd…") as DlsDatum, booleans as "1"/"0" like the stored value,
// NULL as empty, texts through DlsText.
QString DlsWert(const QVariant& wert);

}  // namespace audit
