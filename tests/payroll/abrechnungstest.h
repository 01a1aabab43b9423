#pragma once
// Fixture of the payroll-run tests: the Session of the social tests with the
// master data a new payroll needs (company 1 in Bayern, employee 7, a health
// fund 200 that is also the levy fund, its levy assignment, an ELStAM row and
// the working month), written directly as rows.

#include <QVariantMap>

#include "sozialsession.h"

namespace payrolltest {

class AbrechnungTest : public sozialtest::SozialSession {
protected:
    // Company, fund 200 (valid from 2020, additional rate 2.5, U1 1.6 / 80 %,
    // U2 0.44 / 100 %), employee 7 born 1985 (columns of `personal` on top),
    // levy assignment "allgemein", ELStAM class `steuerklasse` (none when empty)
    // and working month `jahr`/`monat`.
    void stammdaten(const QVariantMap& personal = {}, const QVariantMap& firma = {},
                    const QString& steuerklasse = QStringLiteral("1"), int jahr = 2025, int monat = 1);
    void arbeitsmonat(int jahr, int monat);
    void kind(const QString& geburtsdatum);
    void lohnart(int lohnart, const QString& text, const char* menge, const char* satz, const char* faktor = "100");
    int anzahl(const QString& tabelle);
    // The shipped payslip templates into the installation's template folder.
    void lohnzettelVorlagen();
    qint64 zaehler();
};

}  // namespace payrolltest
