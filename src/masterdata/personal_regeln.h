#pragma once
// The rules of an employee validity that need no window: the defaults of a
// first validity, the checks before every save, the contribution-group lists
// and the handlers that derive one field from others. All work on a
// PersonalZeile; the pages call them and show what they return.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/dates.h"
#include "core/decimal.h"
#include "masterdata/personalzeile.h"

namespace masterdata {

// The items of the four contribution-group lists; the first character is the
// digit of SV_Gruppe (Gemeinsame Grundsätze, Anlage 1, Beitragsgruppenschlüssel).
const QStringList& BGKVEintraege();
const QStringList& BGRVEintraege();
const QStringList& BGAVEintraege();  // also BGPV
inline const QString kKeinBeitrag = QStringLiteral("0 kein Beitrag");
inline const QString kAllgemeinerBeitrag = QStringLiteral("1 allgemeiner Beitrag");
inline const QString kVollerBeitrag = QStringLiteral("1 voller Beitrag");
inline const QString kGeringfuegig = QStringLiteral("6 geringfügige Beschäftigung");

// The activity-key lists.
const QStringList& SchulabschlussEintraege();
const QStringList& AusbildungEintraege();
const QStringList& UeberlassungEintraege();
const QStringList& VertragsformEintraege();

// The four first characters of BGKV, BGRV, BGAV, BGPV in this order; an empty
// text gives no character.
QString SvGruppeAus(const QString& kv, const QString& rv, const QString& av, const QString& pv);
// Sets SV_Gruppe from the row's four BG columns.
void SetzeSvGruppe(PersonalZeile& zeile);

enum class Zweig { KV, RV, AV, PV };
// A list of the SV page was changed: the column takes the item, SV_Gruppe
// follows; for RV with levy computation on, a first digit 1, 3, 5 sets U1 and
// U2, 2, 4, 6 clears U1 and sets U2, 0 changes nothing.
void AendereBeitragsgruppe(PersonalZeile& zeile, Zweig zweig, const QString& eintrag, bool mitUmlageberechnung);
// "Umlage U1" checked: U2 is set too.
void UmlageEinsGeaendert(PersonalZeile& zeile);

// "Standardeinstellungen setzen" of the three employment kinds; the columns not
// named in the table of presets stay. U1 follows the company's levy computation.
enum class Beschaeftigungsart { MidiJob, MiniJob, Kurzfristig };
void SetzeStandardeinstellungen(PersonalZeile& zeile, Beschaeftigungsart art, bool mitUmlageberechnung);
// "Midi-Job im Übergangsbereich" (MiniJobGZ) clicked: the three transition-zone
// columns follow it.
void UebergangsbereichGeaendert(PersonalZeile& zeile, bool an);

// The nine-character activity key: T2010_Taetigkeit as it stands (five blanks
// when empty), then the first characters of school, training, agency and
// contract form (a blank for a text shorter than two characters).
QString Taetigkeitsschluessel(const PersonalZeile& zeile);

// "Wichtige Info" beside the pension-insurance key of the flat-rate provision
// (krv2025): what the keys 0 and 1 mean, one line per line of the window.
QString VorsorgepauschaleKennerInfo();

// The allowance of a company pensioner: a twentieth of the reference value
// (§ 226 Abs. 2 SGB V), exact.
core::Decimal Betriebsrentnerfreibetrag(const core::Decimal& bezugsgroesse);
// The assessment base of the pension allowance: monthly pension × 12 + special payments.
core::Decimal BmgFreibetrag(const core::Decimal& vbezm, const core::Decimal& vbezs);

// "Alle gleich...": the fund goes into the six fund columns of KV, RV, AV, PV, U1 and insolvency levy.
void SetzeAlleKassen(PersonalZeile& zeile, qint64 kasse);

// The leave of the year plus the rest of the previous year, as text with decimal comma ("32,5").
QString Gesamturlaub(const PersonalZeile& zeile);

// The first validity of a new employee (not a copy): the flags, funds and
// contribution groups the program starts with.
void SetzeStandardwerte(PersonalZeile& zeile, bool mitUmlageberechnung, qint64 kasse);

// What the save of a validity may see besides the row.
struct SpeicherKontext {
    QDate heute = {};
    // The payroll month being worked on, when it lies after today: an entry up to the end
    // of the year after it is plausible.
    QDate arbeitsmonat = {};
    bool hatElstam = false;
    QString elstamKinderfreibetrag = {};  // of the ELStAM row in force
    QStringList personengruppen = {};     // the keys of the catalogue Datei_Personengruppe
    // The children recorded (table kinder); unknown: no check of "Kinderlos"
    // against them.
    std::optional<int> kinder = std::nullopt;
};

struct SpeicherErgebnis {
    bool speichern = true;
    QString fehler;             // the error box of a refusal
    QString fehlergrund;        // an error text by number to show (ZeigeFehlergrund)
    QStringList warnungen;      // warning boxes; the save goes on
    QStringList letzteAktionen; // lines for "Letzte Aktionen"
};

// The checks and fill-ins before every save of a validity, in their order.
// Changes the row (NULL numbers become 0, the activity key, fill-ins, a flag
// cleared). The childless warning follows § 55 Abs. 3 SGB XI: the surcharge
// applies from the month after the 23rd birthday, so a childless flag before
// the 23rd birthday (at `heute`) is warned about; with the children known, a
// flag that contradicts them is warned about too (KinderlosWiderspruch).
SpeicherErgebnis PruefeVorSpeichern(PersonalZeile& zeile, const SpeicherKontext& kontext);

// The undated row takes the summary columns of the saved validity.
void UebernimmInPersonal(const PersonalZeile& gueltigkeit, PersonalZeile& personal);
// Those columns.
const QStringList& UebernahmeSpalten();

// The standard retirement age of § 35 and § 235 Abs. 2 SGB VI (core/dates.h),
// one rule for the master-data check and the new-payroll check.
using core::HatRegelaltersgrenzeErreicht;
using core::Regelalter;
using core::Regelaltersgrenze;

}  // namespace masterdata
