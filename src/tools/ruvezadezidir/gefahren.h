#pragma once
// The accident-insurance tool's data: the carrier file UVSD.txt and the
// hazard-tariff file UVGT.txt (fixed-width text, one record per line), their
// import into uvkassen and uvgefahren, and the hand-over files gts1.txt and
// gts2.txt that the payroll program's company and employee pages read.
//
// Both files are read and checked completely before the database is touched;
// the import then replaces both tables in one transaction, so a bad record or
// a failing statement leaves the old contents as they were.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/decimal.h"
#include "platform/http.h"
#include "platform/result.h"

namespace tools::ruvezadezidir {

inline constexpr char kTitel[] = "Unfallkasse und Ruvezadezidir ermitteln";
inline constexpr char kTitelLohnprogramm[] = "Ravolta";
inline constexpr char kKassenDatei[] = "UVSD.txt";
inline constexpr char kGefahrenDatei[] = "UVGT.txt";
inline constexpr char kDownloadPfad[] = "/download/gefahren/";
inline constexpr char kUebergabeFirma[] = "gts1.txt";
inline constexpr char kUebergabePersonal[] = "gts2.txt";

// One carrier line. Texts are the exact slices of the line, blanks included.
struct Unfallkasse {
    QString BBNRHV, BBNRUV, GueltigAb, NummerTraeger, Name1, Name2, Name3, PLZ, Ort, Strasse;
    std::optional<core::Decimal> JAV;               // four places, half-up
    std::optional<qint64> Vollarbeiterrichtwert;
};

// One hazard-tariff line.
struct Gefahrtarifstelle {
    QString BBNRUV, GTSNR, GTSNAMEKURZ, GTSNAME, GueltigAb, GueltigBis;  // GueltigBis empty when open-ended
};

template <typename T>
struct Gelesen {
    std::vector<T> zeilen;
    QString fehler;  // the first bad record, with its line number; empty when all were good
    bool ok() const { return fehler.isEmpty(); }
};

// A date field "yyyymmdd" as "dd.mm.yyyy", the same text on every machine;
// nullopt when it is no valid date.
std::optional<QString> DatumText(const QString& jjjjmmtt);

// The lines of a file as text (Windows-1252, the files' code page; a file that
// is valid UTF-8 as UTF-8), without their line ends; a final line break adds
// no empty line.
std::optional<QStringList> LeseZeilen(const QString& pfad, QString* fehler);

// Records of the two files from their lines. A line that is too short for its
// fields (a carrier line must reach its last column, 291), holds a date that is no date or a carrier field out of its form
// (company numbers of eight digits, postcode, amounts) makes the whole file bad.
Gelesen<Unfallkasse> LeseUnfallkassen(const QStringList& zeilen);
Gelesen<Gefahrtarifstelle> LeseGefahrtarifstellen(const QStringList& zeilen);

// Makes uvgefahren and uvkassen when they are missing.
platform::Result ErzeugeTabellen(const QSqlDatabase& db);

// Replaces both tables' contents in one transaction; any failure rolls back
// and is returned with the engine's text. Files without records, or with far
// fewer than a table holds, are refused and change nothing.
platform::Result Importiere(const QSqlDatabase& db, const std::vector<Unfallkasse>& kassen,
                            const std::vector<Gefahrtarifstelle>& gefahren);

// "Fertig. Es wurden 3 Unfallkassen und 7 Ruvezadezidirstellen eingelesen."
QString FertigMeldung(qsizetype kassen, qsizetype gefahren);

// The number as the hand-over file shows it: no thousands separator, a
// decimal comma, no trailing zeros ("84000", "1234,5"); empty for none.
QString JavText(const std::optional<core::Decimal>& jav);

// Writes a hand-over file: four lines "label1", wert1, "label2", wert2, each
// ending in CR LF, values without trailing blanks. The file is replaced whole
// or not at all.
platform::Result SchreibeUebergabe(const QString& pfad, const QString& label1, const QString& wert1,
                                   const QString& label2, const QString& wert2);

// The copy message after both files were written.
QString KopiertMeldung(const QString& bbnrhv, const QString& bbnruv, const QString& gtsnr);

// The texts of the tool.
inline const QString kDownloadFehler = QStringLiteral(
    "Fehler beim Download ! Ist eine Internetverbindung hergestellt ? Blockiert eine Firewall, oder Antiviren "
    "Programm ?");
inline const QString kErsteDatenFrage = QStringLiteral(
    "Es sind noch keine Daten / Ruvezadezidirstellen eingelesen worden.\r\nMöchten Sie jetzt die Daten vom "
    "Internet laden und einlesen ?\r\n\r\n(Das kann ein paar Minuten dauern. Das Programm startet danach "
    "automatisch.)");
inline const QString kLohnprogrammBeendenFrage = QStringLiteral(
    "Zido muss im Hintergrund beendet werden, sonst können die Daten nicht eingelesen werden. Lohnprogramm jetzt "
    "im Hintergrund beenden ?");
inline const QString kLohnprogrammLaeuftNoch = QStringLiteral(
    "Das Lohnprogramm konnte nicht beendet werden. Bitte schließen Sie es und starten Sie das Einlesen dann "
    "nochmals.");
inline const QString kImportFehler = QStringLiteral("Die Daten wurden nicht eingelesen: ");

struct EinleseUmgebung {
    platform::HttpClient& http;
    QString server;         // the download server ("https://host")
    QString arbeitsOrdner;  // where UVGT.txt and UVSD.txt are saved
    std::function<void(int prozent)> fortschritt = [](int) {};
};

struct EinleseErgebnis {
    bool ok = false;
    QString meldung;  // the count message, or why nothing was imported
    qsizetype kassen = 0, gefahren = 0;
};

// Downloads UVGT.txt, then UVSD.txt, reads both completely and imports them
// in one transaction. On any failure the tables stay as they were.
EinleseErgebnis LadeUndImportiere(EinleseUmgebung& u, const QSqlDatabase& db);

}  // namespace tools::ruvezadezidir
