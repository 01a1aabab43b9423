#pragma once
// The result export of the SQL console ("Daten Export") and of the other list
// exports that borrow it: the rows of a grid written in one of the offered
// formats. No window here; the dialog only picks the format and the file.
//
// Value settings for every format: dates "dd.MM.yyyy", times with ":",
// numbers with "." for thousands and "," for decimals (whole numbers are
// written plain: they are mostly keys), "€" after an amount only where the
// column is declared currency (SQLite has no money type; any other number
// stays a number), booleans "Wahr"/"Falsch", output in UTF-8. Formats that
// carry typed cells (Excel 2007, OpenOffice, SYLK, DIF, dBase) keep numbers
// and dates as numbers and dates; SQL writes valid SQL literals.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <vector>

#include "platform/result.h"

namespace shell {

// What a column holds, from its declared type; decides how its values are written.
enum class SpaltenArt { Allgemein, Datum, DatumZeit, Wahrheitswert, Geld };

// "date" → Datum, "datetime"/"timestamp" → DatumZeit, "boolean" → Wahrheitswert,
// "currency"/"money" → Geld (without case, parameters ignored); anything else,
// an empty type too, Allgemein.
SpaltenArt spaltenArtAusTyp(const QString& deklarierterTyp);

struct ExportSpalte {
    QString name;
    SpaltenArt art = SpaltenArt::Allgemein;
};

struct ExportDaten {
    QString ueberschrift = QStringLiteral("Daten Export");  // the header line
    std::vector<ExportSpalte> spalten;
    std::vector<QVariantList> zeilen;  // one value per column; a missing one counts as NULL
};

enum class ExportFormat { Text, Html, Xml, Sql, Rtf, Sylk, Dif, Ldif, Zwischenablage, Excel2007, OpenOffice, Pdf, DBase };

struct ExportFormatInfo {
    ExportFormat format;
    const char* name;    // as the dialog offers it
    const char* endung;  // file extension without the dot; empty for the clipboard
};

// The formats offered, text first (preselected).
std::span<const ExportFormatInfo> exportFormate();
const ExportFormatInfo& formatInfo(ExportFormat format);

// The proposal with the format's extension; a proposal that already ends in
// it is kept.
QString dateiMitEndung(const QString& datei, ExportFormat format);

// One value as the text formats write it ("" for NULL).
QString anzeigeText(const QVariant& wert, SpaltenArt art);

// The content of the byte formats (all but Excel 2007, OpenOffice, PDF, dBase
// and the clipboard), as written to the file.
QByteArray exportInhalt(ExportFormat format, const ExportDaten& daten, const QString& datei = {});
// The text put on the clipboard: the text format without byte order mark.
QString zwischenablageText(const ExportDaten& daten);

// Writes the file in the format (not the clipboard). The file is replaced only
// when it was written whole; a failure names the file.
platform::Result schreibeExport(ExportFormat format, const ExportDaten& daten, const QString& datei);

}  // namespace shell
