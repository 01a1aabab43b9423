#pragma once
// Absences of an employee (Datei_Fehlzeiten) as the absence entry writes them
// and the evaluation of social-insurance interruptions reads them: company,
// employee, a running position, the period and the absence type.

#include <QDate>
#include <QString>
#include <vector>

#include "masterdata/personalzeile.h"

namespace session {
class Session;
}

namespace masterdata {

struct Fehlzeitart {
    int Nummer = 0;
    QString Text;
};

// The types the entry offers: those numbered below 100.
std::vector<Fehlzeitart> FehlzeitartenZurAuswahl(QSqlDatabase db);
// Every type, for the lookup "Fehlzeiten nachschlagen".
std::vector<Fehlzeitart> AlleFehlzeitarten(QSqlDatabase db);
// "Übernehmen" of the lookup: the working-time position (rowid of
// datei_arbeitszeit_position) gets the type's number in art; false with the
// database's text when the row could not be written.
bool SetzeFehlzeitart(QSqlDatabase db, qint64 positionRowid, int nummer, QString* fehler = nullptr);

// "Das bis Datum kann nicht früher als das ab Datum sein." when bis lies before
// von; empty otherwise (equal dates are a one-day absence).
QString PruefeFehlzeitraum(const QDate& von, const QDate& bis);

struct NeueFehlzeit {
    qint64 Mandanten_Nr = 0;
    qint64 Personal_Nr = 0;
    int Art = 0;
    QDate von, bis;
    bool unterbrechung = false;  // "Ja" of the interruption choice
};

// Appends the absence; the type must be one of the entry's types. Types 10 and 41
// always interrupt ("Ja"). False with the German reason.
bool TrageFehlzeitEin(session::Session& session, const NeueFehlzeit& fehlzeit, QString* fehler);

// The employee's absences, in the order entered.
std::vector<PersonalZeile> LadeFehlzeiten(QSqlDatabase db, qint64 mandant, qint64 personal);

}  // namespace masterdata
