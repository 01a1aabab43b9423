#pragma once
// A new dated validity of an employee. The new row is a copy of the validity
// in force at its date (all columns, one INSERT … SELECT) with its own date,
// key, change counter and notice reason; the reason's changes of funds or
// contribution groups and the logbook events are made in the same
// transaction, so that either all of it is stored or nothing.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "masterdata/personal_regeln.h"
#include "masterdata/personalzeile.h"

namespace session {
class Session;
}

namespace masterdata {

struct NeueGueltigkeitEingabe {
    qint64 Mandanten_Nr = 0;
    qint64 Personal_Nr = 0;
    QDate ab;                    // "Gültig ab:"
    std::optional<int> grund;    // a Nummer of Datei_Abgabegrund; none for "sonstigen Änderungen"
    bool sonstige = false;       // "sonstige Änderung, keine SV relevante Änderung "
    qint64 kasse = 0;            // the new fund of a fund change (11, 31)
    QString bgkv, bgrv, bgav, bgpv;  // the keys of a group change (12, 32)
    int arbeitsJahr = 0;         // the working month shown in the main window
    int arbeitsMonat = 0;
};

struct NeueGueltigkeitErgebnis {
    bool angelegt = false;
    QString fehler;                // the message of a refusal (nothing was stored)
    GueltigkeitsSchluessel schluessel;  // of the new row
    QStringList meldungen;         // information boxes after the change
    QStringList warnungen;         // warnings of the save rules
    QStringList letzteAktionen;    // lines for "Letzte Aktionen"
};

// "Fehler: Es existiert schon ein Eintrag mit diesem Datum" when a validity of
// the employee has the date; empty otherwise.
QString PruefeGueltigkeitsdatum(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& ab);

// Makes the new validity as described above. The source is the validity in
// force at `ab` (the earliest one when `ab` lies before all). Refused without
// change: a date already used, no validity to copy, a fund change without a
// fund, a group change with a key not chosen ("Die Beitragsgruppe wurde nicht
// in der richtigen Form eingegeben !"), a refusal of the save rules, a failing
// key or event.
NeueGueltigkeitErgebnis LegeNeueGueltigkeitAn(session::Session& session, const NeueGueltigkeitEingabe& eingabe);

// The notice-relevant fields of a validity before an edit (social-insurance
// number, contribution group, funds, exit, person group) as key and value; kept
// in memory by the page (nothing is written to a file).
std::vector<std::pair<QString, QString>> Lohnvergleich(const PersonalZeile& zeile);

// A new AbrechnungsKey for a validity: one no validity has (nullopt after the
// generator's warning).
std::optional<QString> NeuerAbrechnungsKey(session::Session& session);

// What the save rules see besides the row: today and the ELStAM row in force
// (its child allowance decides the childless warning).
SpeicherKontext SpeicherKontextFuer(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& heute);
// The same with the catalogue of person groups a caller that saves many (an
// import) read once for its run.
SpeicherKontext SpeicherKontextFuer(QSqlDatabase db, qint64 mandant, qint64 personal, const QDate& heute,
                                    const QStringList& personengruppen);

// The last day of a month ("zumDatum" of the notice events).
QDate LetzterTag(int jahr, int monat);

}  // namespace masterdata
