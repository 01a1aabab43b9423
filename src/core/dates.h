#pragma once
// Date arithmetic and the program's date texts.
//
// Dates are QDate, date-times QDateTime. Arithmetic on date-times uses the wall
// clock (the date and time of day as written), not the elapsed time, so a change
// to or from summer time never moves a day count.
//
// The program's date text is "dd.mm.yyyy". Reading accepts day and month with one
// or two digits ("1.7.2024", as the program itself writes dates in places) and
// wants four digits of year; surrounding blanks are ignored. Two-digit years are
// refused: "01.02.50" could be 1950 or 2050, and a birth date must not guess.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <optional>

namespace core {

class Dialogs;

// "dd.mm.yyyy"; empty for an invalid date.
QString DatumText(const QDate& datum);
// The date of a text in the program's format; empty when the text is no date.
std::optional<QDate> LeseDatumText(const QString& text);

// Whole days between two date-times in either order: the difference truncated,
// so 0.9 days apart is 0. 0 when either is invalid.
int TageZwischen(const QDateTime& a, const QDateTime& b);
int TageZwischen(const QDate& a, const QDate& b);

// Day of the year, 1..366; 0 for an invalid date.
int TagDesJahres(const QDate& datum);

// Gregorian rule for every year: divisible by 4, but not by 100 unless by 400.
bool IstSchaltjahr(int jahr);

// Whole years between two dates in either order: the later year minus the earlier,
// less 1 when the later date's month and day come before the earlier's. Someone
// born on 29 February is 17 on 28 February 2018 and 18 from 1 March. 0 when a date
// is invalid.
int AlterInJahren(const QDate& a, const QDate& b);

// Both dates in the same month of the year and the working year 5, 10, 15 ...
// years after the entry year. An entry in the future is no jubilee.
bool IstFirmenjubilaeum(const QDate& arbeitsdatum, const QDate& eintritt);
// The same test for the month after the working date (December goes on to January
// of the next year).
bool IstFirmenjubilaeumNaechsterMonat(const QDate& arbeitsdatum, const QDate& eintritt);

// Parts of a date as text or number; empty (or 0) for an invalid date.
QString JahrText(const QDate& datum);          // "2024"
int JahrVon(const QDate& datum);               // 2024
QString MonatJahrText(const QDate& datum);     // "7.2024"
QString MonatZweistellig(const QDate& datum);  // "07"
QString MonatText(const QDate& datum);         // "7"

// Days of the month as text ("28".."31"), February by the Gregorian rule.
// The month is a number 1..12 (leading zero allowed), the year a number
// 1..9999. Anything else, an empty month included, gives an empty optional:
// a wrong month must not quietly become February or a month of one day.
std::optional<QString> TageImMonat(const QString& monat, const QString& jahr);
// The same for numbers; 0 for a month outside 1..12 or a year outside 1..9999.
int TageImMonat(int monat, int jahr);

// True exactly for January 2009 (the start of the health fund).
bool IstJanuar2009(int jahr, int monat);

// True when the text is a date in the program's format.
bool IstDatum(const QString& text);

// A date text ("dd.mm.yyyy" or "d.m.yyyy") as "yyyy-mm-dd". A text that is no
// date shows "Fehler im Datumsformat :<text> Es muss in der Form TT.MM.JJJJ sein.
// Bitte in den Systemsteuerungen ändern" and gives an empty text. Every text is
// checked, ten characters long or not, so nothing that is no date reaches a file.
QString DatumZuIsoText(const QString& datumText, Dialogs& dialogs);
// The same as "yyyymmdd"; its message ends "Bitte das in den Systemsteuerungen prüfen".
QString DatumZuKurzText(const QString& datumText, Dialogs& dialogs);

// The text with every "." removed. When the result is not 8 characters long the
// message "Fehler: Das Datumsformat ist nicht in der Form TT.MM.JJJJ in der Windows
// Systemsteuerung eingestellt" is shown; the result is returned all the same.
QString DatumOhnePunkte(const QString& datumText, Dialogs& dialogs);

// "yyyy-mm-dd" with at least four digits of year, zero-filled; empty when invalid.
QString DatumWertZuIsoText(const QDate& datum);

// Non-negative numbers of a fixed width, zero-filled, each followed by its
// character (none for 0), written digit by digit: Qt's date and time
// formatting goes through printf and the time zone. The dates, times and time
// stamps the payroll writes share it.
struct Ziffernteil {
    int wert;
    int stellen;
    char danach = 0;
};
QString ZiffernText(std::initializer_list<Ziffernteil> teile);

// Exactly QDate::toString(Qt::ISODate) ("2026-01-31") and
// QDate::toString(u"dd.MM.yyyy") ("31.01.2026"), without Qt's formatters
// (QString::asprintf, the format parser), which cost a payroll several
// thousand instructions per date written; other years go through Qt.
QString IsoDatum(const QDate& datum);
QString PunktDatum(const QDate& datum);

// "hh:nn:ss" becomes "hhnnss". Any other text that is a date in the program's
// format is a date at midnight and gives "000000". Anything else (a time that is
// no time of day included) gives an empty optional; the result goes into file
// names, so only digits ever come out.
std::optional<QString> ZeitZuKurzText(const QString& zeitText);

struct DatumZeitTexte {
    QString datum;  // yyyymmdd
    QString zeit;   // hhnnss
};
// The date and time of jetzt as "yyyymmdd" and "hhnnss".
DatumZeitTexte JetztDatumZeitText(const QDateTime& jetzt = QDateTime::currentDateTime());

// The standard retirement age (Regelaltersgrenze) of § 35 and § 235 Abs. 2
// SGB VI by the birth date: 65 years for births before 1947, then one month
// more per year of birth up to 1958 (66 years), two months more per year from
// 1959 to 1963, 67 years from 1964. `erreicht` is the day of the birthday at
// that age (the age is completed at the end of the day before).
struct Regelalter {
    int jahre = 0;
    int monate = 0;
    QDate erreicht;
};
Regelalter Regelaltersgrenze(const QDate& geburtsdatum);
// True when the standard retirement age is reached in or before the month;
// false for an invalid birth date.
bool HatRegelaltersgrenzeErreicht(const QDate& geburtsdatum, int jahr, int monat);

}  // namespace core
