#pragma once
// The plausibility checks of the employee, company and fund records: a report
// of findings. Error findings clear the result (in the hard mode the record
// may then not be saved); notice findings only add a line.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "masterdata/personalzeile.h"

namespace session {
class Session;
}

namespace masterdata {

enum class Pruefmodus { Hart, Weich };

struct PlausiBericht {
    bool ergebnis = true;
    QStringList zeilen;  // the report as written, closing lines included
    // The employee check found the standard retirement age with the AV switch
    // still to make: the caller asks session::RegelaltersgrenzeFrage().
    bool avWechselFragen = false;
};

// The employee check of the validity and the employee's current ELStAM row (none:
// no tax lines). The age line follows the standard retirement age (§ 235 SGB VI)
// of the year of the validity's date; a short-term employment (group 110) may
// carry the contribution group 0000; the childless rule counts by the calendar.
// `istMinijobZentrale` tells whether a fund number is the mini-job collecting
// agency (Betriebsnummer 98000006); given, a mini-job or short-term employment
// (groups 109, 110) whose fund roles are elsewhere is named with those roles.
PlausiBericht PlausiPersonal(const PersonalZeile& gueltigkeit, const std::optional<PersonalZeile>& elstam,
                             Pruefmodus modus, const QDate& heute,
                             const std::function<bool(qint64 kassenNr)>& istMinijobZentrale = {});
// The lookup for PlausiPersonal on the Session's database: a fund with a rate
// row of Betriebsnummer 98000006.
std::function<bool(qint64 kassenNr)> MinijobZentraleAbfrage(const session::Session& session);
// "Warnung: Mini-Job/kurzfristige Beschäftigung, aber …" naming the roles
// (KV, RV, AV, PV, U1, U2, Insolvenz) whose fund is not the agency; empty
// when all are on it or the employee is no such group.
QString MinijobKassenBefund(const PersonalZeile& gueltigkeit, const std::function<bool(qint64 kassenNr)>& istMinijobZentrale);
// The company check (mandant_datum row); uses the company-number check with its lookup.
PlausiBericht PlausiMandant(session::Session& session, const PersonalZeile& mandant, Pruefmodus modus);
// The fund check (datei_krankenkasse_datum row).
PlausiBericht PlausiKrankenkasse(session::Session& session, const PersonalZeile& kasse, Pruefmodus modus);

// Writes the report as "Plausicheck.txt" into the folder (the program folder,
// given by its absolute path), replacing an earlier one. False with the reason.
bool SchreibePlausiBericht(const QString& ordner, const PlausiBericht& bericht, QString* fehler = nullptr);
// A check the user started: the report into Plausicheck.txt of the program folder
// (a failure goes to "Letzte Aktionen") and shown as an information.
void ZeigePlausiBericht(session::Session& session, const PlausiBericht& bericht);

}  // namespace masterdata
