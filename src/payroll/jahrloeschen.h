#pragma once
// Deleting every payroll of one year, of all companies, with its positions and
// time results ("Abrechnungen aus Vorjahren löschen").
//
// Before anything is asked, two guards hold:
// - the year must lie outside the retention periods: the wage account is kept
//   until the end of the sixth calendar year after the last entry (§ 41 Abs. 1
//   Satz 9 EStG), so payrolls of a year whose last entry was made in year L
//   may go from 1 January of L + 7 on; the last entry is the latest of the
//   payrolls' creation dates, at least 31 December of the year. The social
//   insurance keeps its wage documents until the end of the year after the
//   last audit (§ 28f Abs. 1 SGB IV); the audits come at least every four
//   years (§ 28p SGB IV), so the tax period covers it;
// - a complete backup must have been made today.
// Each payroll is deleted in a transaction of its own: a failing step rolls
// that payroll back whole and ends the run; the payrolls deleted before stay
// deleted. Between payrolls the caller's progress function may cancel.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

#include "payroll/stapellaeufe.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// The first calendar year in which the payrolls of `jahr` may be deleted, from
// the latest creation date of its payrolls (none: the year itself).
int FruehestesLoeschjahr(const session::Session& session, int jahr);

QString LoeschenAufbewahrungText(int jahr, int abJahr);
QString LoeschenSicherungText(const std::optional<QDateTime>& letzteSicherung);
QString LoeschenFrage(const QString& jahrText);

struct JahrLoeschenAuftrag {
    int jahr = 0;
    // The moment of the last complete backup (zido.ini), empty when none is known.
    std::optional<QDateTime> letzteSicherung;
};

// Guards, question "Achtung, dieser Vorgang …", then the payrolls one by one;
// "Fertig" at the end. Nothing in read-only mode. The result lists the
// payrolls deleted; the text of a refusal or failure comes back as failure.
social::Ergebnis<Stapelergebnis> LoescheJahr(session::Session& session, const JahrLoeschenAuftrag& auftrag,
                                             const Stapelsteuerung& steuerung = {});

}  // namespace payroll
