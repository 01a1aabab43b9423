#pragma once
// Fixture of the statement tests: the Session of the session tests with a
// company of 2026 (number 1, Bavaria), the regular funds 100 and 300, the
// mini-job office 200, and payrolls written as the payroll run stores them:
// the payroll row with its contribution group and funds, and its result
// positions.

#include <QVariantMap>
#include <map>

#include "reporting/lauf.h"
#include "sessiontest.h"

namespace reportingtest {

// Wage type → amount as the payroll stored it.
using Positionen = std::map<int, const char*>;

class NachweisTest : public sessiontest::SessionTest {
protected:
    void SetUp() override;

    // A payroll of employee `personal` for the month, its statement month the
    // same, contributions to `kasse` (health, care, pension, unemployment,
    // levies and insolvency levy alike).
    void abrechnung(qint64 personal, int jahr, int monat, const QString& gruppe, qint64 kasse, const Positionen& p);
    // The 1/6 rule and the estimate flag of the company.
    void regelung16(bool an);

    reporting::Nachweisauftrag auftrag(qint64 kasse, int jahr, int monat, bool schonErstellt) const;
    // The amount of a column of the first history row of the kind for the statement month.
    core::Decimal verlauf(qint64 kasse, int jahr, int monat, const QString& typ, const QString& spalte);
    int anzahl(const QString& sql, const QVariantList& werte = {});

    reporting::Nachweisumgebung umgebung;
    QStringList geoeffnet;  // files the run opened
    qint64 naechsteNr = 1;
};

core::Decimal D(const char* t);

}  // namespace reportingtest
