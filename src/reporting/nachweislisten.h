#pragma once
// The lists of the contribution-statement page: the calculation basis of the
// statement per fund, the levy journal (month or year) and the levy journal
// with the U1 refund, the list of the employees' funds, and the history of the
// statements made for a fund. Each fills its query file and puts its template
// out through the report frame (designer, print at once or preview).

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/decimal.h"
#include "documents/berichtsrahmen.h"
#include "platform/report/datasource.h"

namespace reporting {

// "Beitragsliste": per fund the payrolls of the statement months von..bis
// (beitragsnachweisgrundlage2007.sql, template bnw_berechnungsliste); the
// company is positioned at `datum` (the main window's period start).
void DruckeBerechnungsgrundlage(documents::Berichtsumgebung& u, const QDate& von, const QDate& bis, const QDate& datum,
                                const QList<qint64>& kassen);

// "Umlageliste": the levies of the month of `von` (umlagejournal.sql) or, with
// `jahr`, of its year (umlagejournal_jahr.sql) for the levy fund `kasse`.
void DruckeUmlagejournal(documents::Berichtsumgebung& u, const QDate& von, qint64 kasse, bool jahr);
// "Umlageliste mit U1 Erstattung": the month's levies with the days of
// continued pay and the refund rate of the company's U1 alternative at the fund.
void DruckeUmlagejournalErstattung(documents::Berichtsumgebung& u, const QDate& von, qint64 kasse);
// The refund rate of U1 for the company at the levy fund in force at `datum`:
// the alternative the company chose (the first when it chose none) in the
// fund's rate row in force. Empty when the fund has no row or no rate.
std::optional<core::Decimal> U1Erstattungssatz(session::Session& session, qint64 mandant, qint64 kasse,
                                               const QDate& datum);

// "Liste Krankenkassenzugehörigkeit" of the month of `datum`; `fortschritt`
// gets the progress bar's values (20, 55, 0).
void DruckeKrankenkassenzugehoerigkeit(documents::Berichtsumgebung& u, const QDate& datum,
                                       const std::function<void(int)>& fortschritt = {});

// The statements made for fund `kasse` by the Session's company in `jahr`
// (SQL_BNW_Verlauf_Liste.TXT). A missing or failing query file is reported and
// gives null.
std::shared_ptr<platform::report::TableData> BNWVerlauf(session::Session& session, qint64 kasse, int jahr);
// Prints that history of `jahr`; the template by `vorlagenJahr` (the period
// dialog's): bnw_verlauf before 2015, bnw_verlauf2015 from 2015.
void DruckeBNWVerlauf(documents::Berichtsumgebung& u, qint64 kasse, int jahr, int vorlagenJahr);

// The font colour of a history row by its type: "BNW" teal, "1/6 Regelung",
// "Differenz" and "geschaetzt" blue, "aus Korrektur" red, others black.
QColor BNWVerlaufFarbe(const QString& Typ);

}  // namespace reporting
