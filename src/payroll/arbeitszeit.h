#pragma once
// Working times as the schedule and the time sheet keep them: "hh:mm" texts in
// up to four from-to pairs a day, "24:00" the end of the day. Everything here
// counts in whole minutes (int), so no sum drifts the way day fractions in a
// double do.
//
// A pair whose end lies before its start crosses midnight: its minutes up to
// 24:00 belong to the row's day, the rest to the next day. A surcharge window
// whose end lies before its start crosses midnight too (20:00 to 6:00 is
// 20:00–24:00 and 0:00–6:00 of the same day's clock). Both parts of a pair and
// of a window are counted, so a night shift 22:00 to 06:00 entered on one row
// gets its night minutes.

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace payroll {

constexpr int kMinutenProTag = 1440;

// The minute of the day of a time text: "hh:mm" or "h:mm", a leading blank of
// the input mask allowed (" 8:00"), hours 0..23, minutes 0..59; "24:00" is
// 1440. Nothing for an empty or unreadable text.
std::optional<int> ZeitWert(const QString& zeit);

// Minutes from Von to Bis: 0 when either is empty or unreadable, when Von is
// "24:00" or both are equal; Bis before Von crosses midnight (22:00–06:00 is 480).
int ZeitDauer(const QString& von, const QString& bis);

// A stretch of one calendar day in minutes [anfang, ende), 0 <= anfang < ende <= 1440.
struct Tagesabschnitt {
    int tagVersatz = 0;  // 0 the row's day, 1 the next day
    int anfang = 0;
    int ende = 0;
};

// The pair cut at midnight: none for an empty, unreadable or zero-length pair,
// one stretch on the row's day, or two when it crosses midnight.
std::vector<Tagesabschnitt> Abschnitte(const QString& von, const QString& bis);

// A surcharge window as clock stretches of a day: 20:00–6:00 gives 0–360 and
// 1200–1440; equal ends give none. Nothing when a text is unreadable.
std::optional<std::vector<std::pair<int, int>>> Fensterabschnitte(const QString& fensterVon, const QString& fensterBis);

// Minutes of [anfang, ende) inside the window's stretches.
int MinutenImFenster(const std::vector<std::pair<int, int>>& fenster, int anfang, int ende);

// Minutes of the pair Von–Bis inside the window FensterVon–FensterBis, both
// cut at midnight and every part counted (on the clock, whatever the day). 0
// for an empty or unreadable pair; nothing when a window text is unreadable.
std::optional<int> UeberschneidungMinuten(const QString& fensterVon, const QString& fensterBis, const QString& von,
                                          const QString& bis);

// The time rounded to the nearest quarter hour: minutes 0–7 of a quarter round
// down, 8–14 up; seconds are dropped; 23:53 becomes 00:00.
QTime RundeAufViertelstunde(const QTime& zeit);
// The text rounded as above in the long time format "hh:mm:ss"; empty for an
// unreadable text.
QString RundeZeitText(const QString& zeit);

// The weekday texts of the schedule, "1-Montag" … "7-Sonntag", and the
// abbreviation of the time sheet ("Mo" … "So") of a date.
QString WochentagText(const QDate& datum);
QString WochentagKurz(const QDate& datum);

// Four pairs of a day, as the schedule and the time sheet hold them.
struct Zeitpaare {
    QString von[4];
    QString bis[4];
};
// Minutes of the four pairs (ZeitDauer each).
int Tagesminuten(const Zeitpaare& paare);
// The pair texts that cannot be read (non-empty and no time), "von1 '25:00'".
QStringList UnlesbareZeiten(const Zeitpaare& paare);

}  // namespace payroll
