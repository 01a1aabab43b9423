#pragma once
// Fixture of the wage-tax return tests: company 1 in Hessen with its tax
// office data and the flat-church-tax flag, a second company 2 with the same
// tax number (a branch), and payrolls of 2026 written directly as rows.

#include <QApplication>
#include <initializer_list>
#include <utility>

#include "elster/lohnsteueranmeldung.h"
#include "sessiontest.h"

namespace anmeldungstest {

struct Position {
    int lohnart;
    const char* betrag;
};

class AnmeldungTest : public sessiontest::SessionTest {
protected:
    void SetUp() override;

    // One payroll of employee `personal` of company `mandant` with its result positions.
    void abrechnung(qint64 mandant, qint64 personal, int jahr, int monat, std::initializer_list<Position> positionen);
    // The payrolls of March 2026 whose return is summed by hand in the tests.
    void maerz2026();

    elster::AnmeldungsEingaben eingaben(elster::ZeitraumArt art = elster::ZeitraumArt::Monat, int monat = 3,
                                        int quartal = 1, int jahr = 2026) const;
    qint64 cent(const std::optional<core::Decimal>& d) const { return elster::decimalZuCent(d); }

    qint64 m_abrechnungsNr = 100;
};

}  // namespace anmeldungstest
