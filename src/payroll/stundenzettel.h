#pragma once
// The day-by-day time sheet of a payroll (datei_arbeitszeit_position): the
// surcharge windows of Datei_Zuschlaege, the recalculation of every row, the
// entry rule of a row, the imports from the employee's weekly schedule and
// from the online time recording (table zeiten), the delete of the whole sheet
// and of the rows on public holidays.
//
// Minutes are whole numbers. A pair that crosses midnight counts up to 24:00
// on the row's day and the rest on the next day, also for the Saturday,
// Sunday and holiday windows, which look at the day each part falls on; a
// shift from 30.04. 22:00 to 06:00 has 360 holiday minutes on 1 May. The night
// windows count on the clock; "Nachtarbeit1" leaves out what "Nachtarbeit2"
// counts, so the two never pay the same minute twice (§ 3b EStG gives 25 %
// from 20 to 6 and 40 % from 0 to 4 instead, not on top).

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "payroll/arbeitszeit.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// The kinds of surcharge windows, in the order the recalculation fills them.
enum class Zuschlagsart { Nachtarbeit1, Nachtarbeit2, Samstag, Sonntag, Feiertag };
inline constexpr Zuschlagsart kZuschlagsarten[] = {Zuschlagsart::Nachtarbeit1, Zuschlagsart::Nachtarbeit2,
                                                   Zuschlagsart::Samstag, Zuschlagsart::Sonntag,
                                                   Zuschlagsart::Feiertag};
// "Nachtarbeit1" … "Feiertag", the key `was` of Datei_Zuschlaege.
QString ZuschlagsSchluessel(Zuschlagsart art);

// A row of Datei_Zuschlaege as HoleZuschlagZeiten reads it.
struct Zuschlagszeiten {
    QString von, bis, faktor;
};
// The last row of the kind `was` (the last one read wins); nothing without one.
std::optional<Zuschlagszeiten> HoleZuschlagZeiten(QSqlDatabase db, const QString& was);

// The windows of the five kinds as clock stretches: the configured row or the
// default (Nachtarbeit1 20:00–6:00, Nachtarbeit2 0:00–4:00, Samstag
// 12:00–24:00, Sonntag and Feiertag the whole day).
struct Zuschlagsfenster {
    std::vector<std::pair<int, int>> fenster[5];
    const std::vector<std::pair<int, int>>& von(Zuschlagsart art) const { return fenster[static_cast<int>(art)]; }
};
// Fails with "Der Zuschlag <was> hat keine gültige Uhrzeit von/bis: '<von>' bis '<bis>'."
// when a configured window cannot be read.
social::Ergebnis<Zuschlagsfenster> LadeZuschlagsfenster(QSqlDatabase db);

// What the recalculation writes into one row.
struct Tageswerte {
    int summe = 0;
    int minuten[5] = {0, 0, 0, 0, 0};  // by Zuschlagsart
    QString feiertag;                   // holiday name of the row's own day, empty when none
    int von(Zuschlagsart art) const { return minuten[static_cast<int>(art)]; }
};
// The public holiday of a day, empty when there is none.
using Feiertagsfrage = std::function<QString(const QDate&)>;
Tageswerte BerechneTag(const Zeitpaare& paare, const QDate& datum, const Zuschlagsfenster& fenster,
                       const Feiertagsfrage& feiertag);

// The holiday calendar of the current company's state (Bundesland of its row in
// force; Baden-Württemberg without one).
Feiertagsfrage FeiertageDerFirma(const session::Session& session);
QString BundeslandDerFirma(const session::Session& session);

// Texts of a break and of the absence kinds of the online time recording; such
// rows are no hours worked, and the recalculation leaves their Bezeichnung.
inline const QString kPause = QStringLiteral("Pause");
bool IstFehlzeitEintrag(const QString& bezeichnung);  // "Urlaub", "Krank"

// Button3Click: recalculates every row of the payroll's time sheet (weekday,
// minutes of the day, the five window sums; a zero night, Saturday or Sunday
// sum is stored empty, the holiday sum 0). A row on a public holiday gets the
// holiday's name as Bezeichnung unless it is a break or an absence entry. Does
// nothing in read-only mode. A row with a time that cannot be read stops the
// recalculation before anything is written; the failure names each such row
// by its date. One transaction.
social::Status BerechneStundenzettel(session::Session& session, qint64 abrechnungsNr);

// TableArbeitszeitPositionBeforePost: a row of the sheet as the grid stores it.
// art becomes 100 when empty; for art 201 to 214 SummeTage becomes BisDatum −
// datum + 1 (kept when a date is missing); abrechnungs_nr the payroll's. A new
// row when rowid is 0; returns the rowid.
struct Zettelzeile {
    qint64 rowid = 0;
    std::optional<QDate> datum;
    std::optional<qint64> art;
    Zeitpaare paare;
    std::optional<QDate> BisDatum;
    QString Bezeichnung;
    QString typ;
    // Minutes the user typed directly (option "minutendirekterfassen"); else
    // the sum of the pairs is stored.
    std::optional<int> summetagnr;
};
social::Ergebnis<qint64> SpeichereZettelzeile(session::Session& session, qint64 abrechnungsNr, Zettelzeile zeile);

// The sheet's rows in date order (rowid within a day), as the grid shows them.
struct Zettelanzeige {
    qint64 rowid = 0;
    QDate datum;
    QString tag;
    qint64 art = 0;
    Zeitpaare paare;
    QString summe, nacht1, nacht2, samstag, sonntag, feiertag;  // as stored, without trailing zeros
    QString Bezeichnung, typ;
};
std::vector<Zettelanzeige> LadeStundenzettel(QSqlDatabase db, qint64 abrechnungsNr);

// SpeedButton6Click: after "Sollen alle Zeiten (auch die Fehlzeiten) für diesen
// Monat wirklich gelöscht werden ?" (Yes/No) deletes the sheet with the query
// file deletezeiten.sql; a failure shows "deletezeiten.sql fehlerhaft". True
// when the rows were deleted.
bool LoescheStundenzettel(session::Session& session, qint64 abrechnungsNr);
// SpeedButton119Click: one row after "Soll die Position mit dem Datum <datum> wirklich gelöscht werden ?".
bool LoescheZettelzeile(session::Session& session, qint64 abrechnungsNr, qint64 rowid);

// SpeedButton188Click: deletes the rows dated on a public holiday of the
// company's state; each goes to "Letzte Aktionen" as
// "<dd.mm.yyyy> ist Feiertag im Bundesland <Land>:<Feiertag>". Returns the count.
int LoescheFeiertage(session::Session& session, qint64 abrechnungsNr);

// JLabel26Click: fills the sheet of the payroll from the employee's weekly
// schedule ("Personalstamm") or the online time recording, for every day of the
// payroll period, then recalculates it. When the sheet has rows it asks first
// ("Ja, löschen" / "Nein, zufügen" / "Abbrechen"). A schedule row with an
// unknown weekday or a time that cannot be read, and an entry of the period
// without an end, with its end before its start or longer than a day, is not
// taken over; each is named with its number (the row of the schedule, the
// entry of the employee's entries in order of start) in a message at the end
// and in "Letzte Aktionen". Nothing in read-only mode. False when cancelled or
// refused.
enum class Zeitquelle { Personalstamm, OnlineZeiterfassung };
struct Einlesebericht {
    int zeilen = 0;
    QStringList abgelehnt;
};
social::Ergebnis<Einlesebericht> ArbeitszeitenEinlesen(session::Session& session, qint64 abrechnungsNr,
                                                       Zeitquelle quelle);

}  // namespace payroll
