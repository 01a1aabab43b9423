#pragma once
// The electronic wage-tax certificate of one employee as an ELSTER document
// (data kind LStB, the certificate schema of the year) and its cancellation
// document (LStBStorno), built from the stored certificate row, the master
// data in force and the employee's ELStAM rows. One element per line; values
// from master data are XML-escaped, amounts have a decimal point.
//
// A certificate is written in the format of its own year, also when it is made
// or corrected years later: 2019 to 2026 each have their layout.
// 2019 to 2024 still have the lines 11 to 14 and 19 and one line 15; 2019 to
// 2023 also line 33 (child benefit paid out); 2019 to 2021 have the older
// namespaces, supplier lines and mailbox templates.
//
// From 2026 on the certificate is a notice of the tax administration's notice
// procedure: procedure ElsterKMV, data kind LSTMitteilung, a Kontrollmitteilung
// of version 7 with the detail LST of version 2. Its content is that of 2025
// moved into the notice: the employer becomes the author (Verfasser), period
// and employee the case concerned (BetroffenerFall with Zeitraum von/bis as
// YYYYMMDD, the order mark as Ordnungsbegriff art="AgOb", the tax id as
// attribute of the person), the figures come first (LST/Besteuerungsgrundlage)
// and the tax features after them, and in an address the street stands between
// place and postcode. Line 28 is no longer certified (BMF of 29.08.2025,
// IV C 5 - S 2533/00123/007/007; Haufe of 01.09.2025): the contributions of a
// private health and care insurance come through ELStAM and are certified with
// the tax features. The detail names the wages as the published certificate
// schema does (BruttoArbLohn, StFreiArbLohnDBA, StFreiArbLohnATE), and so do
// the certificates of 2019 to 2025 (with StPflichtArbLohnMKalJahr up to 2024;
// that name follows the schema's pattern, no published copy of it was at
// hand to compare); a correction
// of 2025 on names its reason (KorrekturGrund, mandatory for corrections from
// 01.03.2026); the protocols of notices are provided as KMVProtokoll and
// fetched as ElsterKMVDaten.
// Sources, two for each of the points above: the migration description
// gt.docs.rechtlogisch.de/allgemein/migration-von-lstb-zu-lstmitteilung, the
// public implementation "Kontor" of the notice (after esteuer.de KM7_LST_000002
// and SST_KMV_KM7_LST_Version_2), public summaries of the package
// ElsterLohn_Lohnsteuerbescheinigung_1.36 and of the ERiC list of data kinds
// (Verzeichnis_der_Datenarten), and esteuer.de, "KONSENS-Mitteilungsverfahren".
// Found in one of them only, and therefore to be checked against the schema
// files of esteuer.de: the namespaces (".../kmv/km/v7", ".../kmv/storno/v7",
// ".../kmv/base/v7", ".../kmv/lst/v2"), the names inside NatPers, Geburtsdaten,
// StrAdresse and Verfasser, the cancellation's kmArt, Verfasser and Zeitraum,
// the feature BeitrPkvBasis, the test marker of the notice (that source names
// 240000000, this build keeps 220000000 of the certificate) and the place of a
// foreign postcode, which no source shows.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/settings.h"
#include "db/generated/rows.h"
#include "elster/bescheinigungslauf.h"
#include "platform/elster.h"

namespace core {
class ActionLog;
class Dialogs;
}  // namespace core

namespace elster {

inline constexpr char kLStBNamensraum[] = "http://finkonsens.de/rms/elo/lstb/v";
inline constexpr char kLStBStornoNamensraum[] = "http://finkonsens.de/rms/elo/lstbstorno/v2";
// The host part of the namespaces of 2019 to 2021 ("/2021-01/XMLSchema",
// "/LStBStornoV1/XMLSchema" follow it). A public summary of the certificate
// package names the path ".../LStBStornoV1/..." but no source at hand names
// the host; documents of those years are checked against it nowhere else.
inline constexpr char kLStBAltNamensraum[] = "http://www.elsterlohn.de";

// The notice of 2026 on: envelope of the notice (version 7), its cancellation,
// the shared elements (author, case, period) and the detail of the wage-tax
// certificate (version 2).
inline constexpr char kKmvNamensraum[] = "http://finkonsens.de/rms/kmv/km/v7";
inline constexpr char kKmvStornoNamensraum[] = "http://finkonsens.de/rms/kmv/storno/v7";
inline constexpr char kKmvBasisNamensraum[] = "http://finkonsens.de/rms/kmv/base/v7";
inline constexpr char kLstNamensraum[] = "http://finkonsens.de/rms/kmv/lst/v2";
inline constexpr char kKmvVersion[] = "7";
inline constexpr char kLstVersion[] = "2";
inline constexpr int kErstesMitteilungsjahr = 2026;
// True for the years whose certificate is a notice (2026 on).
bool IstMitteilungsjahr(int jahr);

// The manufacturer ID of the test-case headers of the certificates of 2019 to 2021.
inline constexpr core::IniKey HerstellerIDBescheinigung{"ELSTER", "HerstellerIDBescheinigung", core::IniForm::Text,
                                                        "74931"};

// The data kind of the certificate's protocol request and of its retrieval.
inline constexpr core::IniKey DatenArtLStBProtokoll{"ELSTER", "DatenArtLStBProtokoll", core::IniForm::Text,
                                                    "ElsterLohnDaten"};
// The data kind of a notice's protocol request (2026 on).
inline constexpr core::IniKey DatenArtLSTMitteilungProtokoll{"ELSTER", "DatenArtLSTMitteilungProtokoll",
                                                             core::IniForm::Text, "ElsterKMVDaten"};

// The first and the last year with a certificate layout.
inline constexpr int kErstesBescheinigungsjahr = 2019;
inline constexpr int kLetztesBescheinigungsjahr = 2026;

// The schema version of a year's certificate ("202101"); empty for a year without a layout here.
QString LStBVersion(int jahr);
// The namespace of the year's certificate and of its cancellation, and the
// cancellation's version ("2"; "1" for 2019).
QString LStBNamensraum(int jahr);
QString LStBStornoNamensraum(int jahr);
QString LStBStornoVersion(int jahr);

// Two-letter code of a German state ("Bayern" → "BY"; "Berlin West" and
// "Berlin Ost" → "BE"); empty for anything else.
QString BundeslandKuerzel(const QString& land);
// "12a" → "12" and "a"; "12 / b" → "12" and "b"; "12" → "12" and "".
QString HausnummerAusStrNummer(const QString& strnummer);
QString HNrZusatzAusStrNummer(const QString& strnummer);
// "1234.50", "-3.00", "0.00".
QString BetragText(const std::optional<core::Decimal>& betrag);
// The employer's name of the certificate: designation, first and second name
// line, cut to 30 characters, then escaped.
QString ArbeitgeberName(const db::row::mandant_datum& m);
// The order mark: the company's Ordnungsmerkmal with separators as "_",
// followed by the employee number.
QString Ordnungsmerkmal(const db::row::mandant_datum& m, qint64 personalNr);

struct BescheinigungsDokumentDaten {
    Bescheinigungsrahmen rahmen;
    Grossbuchstaben buchstaben;
    db::row::mandant_datum mandant;
    db::row::datei_personal_datum personal;
    QString idnr;
    db::row::Datei_QZ_Zund lieferant;
    QList<db::row::datei_elstam> elstam;  // the employee's rows, by gueltig_ab ascending
    QString verfahren;                    // procedure of the transfer header
    QString datenArt;                     // its data kind
    QString datenArtProtokoll;            // data kind of the protocol request and of the retrieval
    QString datenArtMitteilungsProtokoll; // of a notice's protocol request; empty: datenArtProtokoll
    // A privately insured employee's monthly contribution to the basic health
    // and care insurance that the payroll takes (the master's pkpv); certified
    // with the tax features of a notice. Empty for everyone else.
    std::optional<core::Decimal> pkvBasisMonat;
    QString herstellerId;
    QString herstellerIdBescheinigung;  // test-case headers of 2019 to 2021
    QString programmVersion;
    QString transportSchluessel;  // the public key; empty when only printing
    bool testfall = false;
    bool nurDrucken = false;
    QDateTime jetzt;
    QString kennungsSuffix;  // ends KmId and file name; unique per run
};

struct BescheinigungsDokumente {
    QStringList daten;    // the certificate
    QStringList storno;   // its cancellation, kept for later
    QStringList vorlage;  // the request of the processing protocol, with the placeholder TRANSTICKET
    QString kmId, myKmId;
    bool kirchensteuerAN = false, kirchensteuerEhegatte = false;
    QStringList merkmalsZeilen;  // the tax features as the print copy shows them
    QString vbezJahr;            // the pension start year of line 30; "1898" when it is missing
    // Mandatory data the master lacks, as the clerk names it; a certificate
    // with any is printed but never queued for sending.
    QStringList fehlend;
};

// Builds both documents. The checks tell the user what is missing in the
// master data, note it in `fehlend` and go on; an employee without gender or without an ELStAM row
// at the period start ends the run (empty result) after the message.
std::optional<BescheinigungsDokumente> ErstelleBescheinigungsdokumente(const BescheinigungsDokumentDaten& d,
                                                                       core::Dialogs& dialogs, core::ActionLog& log);

// The mailbox request templates that the transmission program fills with the
// id of the item it handles (placeholder "@abholungid@"; the queries of 2019
// to 2023 ask by "@transferticket@"). In the format of the certificate's year;
// the status query exists from 2024 on (empty list before).
enum class Postfachvorlage { Anfrage, Statusabfrage, Anforderung, Bestaetigung };
QStringList PostfachVorlage(Postfachvorlage art, const BescheinigungsDokumentDaten& d);
bool HatStatusabfrage(int jahr);
// True for the years whose templates have the current form (2024 on).
bool HatAktuellePostfachvorlagen(int jahr);
// The shared file of a template below the program folder ("XML/anfrage.xml.vorlage", …),
// which the transmission program fetches with; with a year, the file of that
// year's own form ("XML/anfrage_2021.xml.vorlage").
QString PostfachVorlageDatei(Postfachvorlage art);
QString PostfachVorlageDatei(Postfachvorlage art, int jahr);

// The public key of the installation's key file through ERiC, as the
// certificate and the protocol request carry it; empty after a failure, whose
// message has been shown: a missing function by its name, else the run's
// text ("Fehler bei EricGetHandleToCertificate - LStB", "Fehler bei
// EricGetPublicKey - LStB"; the return: "Lohnsteuer-Anmeldung : Fehler bei
// EricGetHandleToCertificate", "Lohnsteuer-Anmeldung : Fehler bei
// EricGetPublicKey," + the code, and a failed close is not told).
enum class Schluessellauf { Bescheinigung, Anmeldung };
QString HoleOeffentlichenSchluessel(platform::ElsterClient& eric, const QString& schluesseldatei, const QByteArray& pin,
                                    core::Dialogs& dialogs, Schluessellauf lauf = Schluessellauf::Bescheinigung);

// The print copy for the employee ("Ausdruck der elektronischen
// Lohnsteuerbescheinigung"): an HTML page with the employee, the tax features
// and the employer on the left and the numbered certificate lines on the
// right. Every text from master data is HTML-escaped. `programmOrdner` holds
// the page's style sheet style.css.
QStringList BescheinigungsAusdruck(const BescheinigungsDokumentDaten& d, const BescheinigungsDokumente& r,
                                   const QString& programmOrdner);

}  // namespace elster
