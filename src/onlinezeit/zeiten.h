#pragma once
// The recorded entries of the online time recording in the table zeiten: the
// month reply of the service read into it, the month's list with its sums and
// colours, the target gauges, the six-month check, the project sums and the
// local deletes.
//
// Times are wall-clock seconds: the local date and time of a moment counted as
// if it were UTC (a local 08:00 is the seconds of 08:00 UTC of that day), so no
// time zone or daylight-saving shift enters.

#include <QColor>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <optional>
#include <utility>
#include <vector>

#include "core/decimal.h"

namespace onlinezeit {

qint64 Wandzeit(const QDate& datum, const QTime& zeit);
QDateTime AusWandzeit(qint64 sekunden);  // in UTC, read as local wall clock
// "dd.mm.yyyy hh:mm:ss"; the date alone at exactly midnight.
QString ZeitText(qint64 sekunden);
// "So", "Mo", … of the moment.
QString Wochentag(qint64 sekunden);
// Hours, minutes and seconds without leading zeros, hours beyond 24: 30600 → "8:30:0".
QString SekundenAlsZeitText(qint64 sekunden);

// [first day of the month 00:00, first day of the next month 00:00).
std::pair<qint64, qint64> MonatsBereich(int monat, int jahr);
// The six months before month/jahr: [first day of the month six months earlier, first day of month/jahr).
std::pair<qint64, qint64> SechsMonatsBereich(int monat, int jahr);
// The project range from the first of `von` to the first of the month after `bis`, in one year.
std::pair<qint64, qint64> ProjektBereich(int von, int bis, int jahr);

// Reads the service's month reply into zeiten for the company and employee.
// New entries are inserted, stored ones are left as they are except that a
// stored open entry (empty end) gets the end fields of the reply. Stops at the
// first element that is not an object; an element without ZeitenID is skipped.
struct Leseergebnis {
    int eintraege = 0;  // elements stored or completed
    QString fehler;     // empty: read; else why not (the rows before stay)
    bool ok() const { return fehler.isEmpty(); }
};
Leseergebnis LiesMonatsantwort(QSqlDatabase db, const QByteArray& antwort, qint64 mandant, qint64 personal);

// A row of zeiten as the list shows it.
struct Zeitzeile {
    QString ZeitenID;
    QString Tag, FehlzeitTyp, ProjektID, ArbeitnehmerID, AnfangZeit, EndeZeit, Arbeitszeit;
    QString AnfangNachricht, EndeNachricht, AnfangLat, AnfangLon, EndeLat, EndeLon, AnfangAdresse, EndeAdresse;
    QString Pausen;
    qint64 UnixAnfangZeit = 0;
    qint64 UnixEndeZeit = 0;
};

// The rows of the employee whose start lies in [von, bis), by start.
std::optional<std::vector<Zeitzeile>> LadeZeiten(QSqlDatabase db, qint64 mandant, qint64 personal, qint64 von,
                                                 qint64 bis, QString* fehler = nullptr);

// Seconds worked: closed entries of positive duration, not "Urlaub" or
// "Krank"; a "Pause" entry subtracts its duration.
qint64 Arbeitssumme(const std::vector<Zeitzeile>& zeilen);

// The six-month check's message for the month it starts from. Breaks are taken
// off as in the month's sum.
QString SechsMonatsText(const std::vector<Zeitzeile>& zeilen, int monat);
inline constexpr qint64 kHoechstStundenSechsMonate = 1152;

// Target minutes of a month: weekly hours × 4.35 × 60, truncated (exact).
qint64 SollMinuten(const core::Decimal& wochenstunden);

struct Zeilenfarbe {
    QColor text = Qt::black;
    std::optional<QColor> hintergrund;
};
// The list's colours of a row; durchschnitt: the employee's hours per day, when set.
Zeilenfarbe FarbeFuer(const Zeitzeile& z, const std::optional<core::Decimal>& durchschnitt);

// Local deletes; the month's delete takes every row of the employee in [von, bis).
bool LoescheZeile(QSqlDatabase db, const QString& zeitenID, QString* fehler = nullptr);
bool LoescheZeitraum(QSqlDatabase db, qint64 mandant, qint64 personal, qint64 von, qint64 bis,
                     QString* fehler = nullptr);

// Seconds of a project: rows of the company with that ProjektID in [von, bis),
// closed and of positive duration, whatever their kind.
std::optional<qint64> ProjektSumme(QSqlDatabase db, qint64 mandant, const QString& projektID, qint64 von, qint64 bis,
                                   QString* fehler = nullptr);

// "Arbeitszeitenliste_<Nachname>_<Vorname>_<ddmmyyyy>_<hhmmss>.pdf"; the names
// lose every character that a file name must not hold.
QString ZeitenlisteDateiname(const QString& nachname, const QString& vorname, const QDateTime& jetzt);

}  // namespace onlinezeit

namespace onlinezeit {

// A break rule of the table pausen (for all companies): from `Arbeitszeit`
// minutes of work on, `Pause` minutes of break.
struct Pausenregel {
    qint64 rowid = 0;  // 0: not stored yet
    qint64 Arbeitszeit = 0;
    qint64 Pause = 0;
};
std::optional<std::vector<Pausenregel>> LadePausen(QSqlDatabase db, QString* fehler = nullptr);
// Stores the rules as given: rows without rowid are inserted, the others
// updated, and stored rows that are no longer listed deleted, in one transaction.
bool SpeicherePausen(QSqlDatabase db, const std::vector<Pausenregel>& regeln, QString* fehler = nullptr);

}  // namespace onlinezeit
