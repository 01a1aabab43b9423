#pragma once
// The wage-tax return as the ELSTER document "lohnsteueranmeldung.xml" that
// the return program Brastel checks and sends: an ELSTER frame of version 11
// (procedure ElsterAnmeldung, data kind LStA) with one Anmeldungssteuern
// payload of the year's LStA schema. One element per line, UTF-8 with BOM,
// CR LF line ends; every value taken from master data is XML-escaped.
//
// The lines (Kennzahlen) follow the published form of the return; the form of
// 2026 was checked against the BMF's announcement of the 2026 form of
// 14.08.2025 (IV C 5 - S 2533/00120/006/009) and two practitioners' summaries
// of it (Haufe: Kz 86, 42, 41, 44, 49, 61, 62, 45, 90; Betriebs-Berater on the
// 2023 announcement: Kz 43 for child benefit paid out in the electronic form).

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/settings.h"
#include "db/generated/rows.h"
#include "elster/lohnsteueranmeldung.h"
#include "platform/elster.h"

namespace elster {

// The manufacturer identity of this installation with the tax administration.
namespace anmeldungini {
using platform::elsterini::HerstellerID;
using platform::elsterini::TestHerstellerID;
// [ZIDO] ZeitversetztesSenden "ja" shows the delayed-sending box.
inline constexpr core::IniKey ZeitversetztesSenden{"ZIDO", "ZeitversetztesSenden", core::IniForm::Text, "nein"};
}  // namespace anmeldungini

inline constexpr char kAnmeldungsdatei[] = "lohnsteueranmeldung.xml";
inline constexpr char kElsterNamensraum[] = "http://www.elster.de/elsterxml/schema/v11";
// The LStA schema of a year: this prefix followed by the four-digit year.
inline constexpr char kLStANamensraumPrefix[] = "http://finkonsens.de/elster/elsteranmeldung/lsta/v";

// Documents are written for these years only: the data kinds the return
// program can send. Up to 2020 the payload has its older layout (no namespace,
// version year + "01", no lines of the current year).
inline constexpr int kErstesDokumentJahr = 2014;
inline constexpr int kLetztesDokumentJahr = 2026;
inline constexpr int kLetztesAltesJahr = 2020;

struct AnmeldungsDokumentDaten {
    db::row::sql_antwort_lohnsteuer_anmeldung anmeldung;
    AnmeldungsZeitraum zeitraum;
    db::row::mandant_datum mandant;
    db::row::Datei_QZ_Zund lieferant;
    QString herstellerId;
    QString programmVersion;
    bool testfall = false;
    bool zeitversetzt = false;  // declare the month after the computed one
    QDate erstellt;
};

// One line of the printed return.
struct Anmeldungszeile {
    int kz;
    QString bezeichnung;
    qint64 wert;   // cents, or a count
    bool betrag;   // false: a count
    // "12.345,67", "813,05" or "4": as the print shows it.
    QString text() const;
};

// One of the 16 federal states.
bool IstBundesland(const QString& land);
// The lines of the printed return, the Kennzahlen of the document with their
// descriptions; the church-tax lines of the state's own confessions only for
// the states that have them.
std::vector<Anmeldungszeile> AnmeldungsDruckzeilen(const db::row::sql_antwort_lohnsteuer_anmeldung& a,
                                                   const QString& bundesland, int jahr);

// "12.50", "-3.07": decimal point, two places.
QString BetragPunkt(qint64 cent);
// Finanzamtsnummer (4) + "0" + Bezirksnummer, Unterscheidungsnummer and
// Prüfziffer (8): the 13-character ELSTER tax number.
QString ElsterSteuernummer(const db::row::mandant_datum& m);
// Year and period code as declared, after the delayed-sending shift.
std::pair<int, QString> ErklaerterZeitraum(const AnmeldungsZeitraum& z, bool zeitversetzt);

// The warnings of the master data that do not stop the document; the wording
// of the tax-office number differs for the years up to 2020.
QStringList AnmeldungsWarnungen(const db::row::mandant_datum& m, const db::row::Datei_QZ_Zund& lieferant,
                                int jahr = kLetztesDokumentJahr);

// The lines of the document; empty with *fehler for a year without a layout.
QStringList AnmeldungsZeilen(const AnmeldungsDokumentDaten& d, QString* fehler);

// The lines as the transmission programs read ELSTER files: UTF-8 with a
// byte-order mark, every line ended by CR LF.
QByteArray Utf8MitBom(const QStringList& zeilen);

// Writes the lines into `ordner`/lohnsteueranmeldung.xml through a temporary
// file that replaces the old one only when completely written; on failure the
// old file is removed too, so that no earlier return can be sent instead.
bool SchreibeAnmeldungsdatei(const QString& ordner, const QStringList& zeilen, QString* fehler);

inline const QString kAnmeldungsdateiFehler = QStringLiteral(
    "Die Datei lohnsteueranmeldung.xml konnte nicht erstellt werden. Ist diese von einem anderen Programm geöffnet ? "
    "Beenden Sie alle Programme und starten Sie Zido neu.");

}  // namespace elster
