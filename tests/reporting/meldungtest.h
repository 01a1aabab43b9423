#pragma once
// Fixture of the notice tests: the statement fixture's company 1 (JAV, house
// number) and fund 100 with its address, and employee 7, Anna Müller, who
// entered on 15.03.2020 and left on 30.06.2024, with her pension fund 100.

#include <QStringList>

#include "nachweistest.h"
#include "reporting/svmeldung.h"

namespace reportingtest {

class MeldungTest : public NachweisTest {
protected:
    void SetUp() override;

    // A dated employee row; the columns not named are those of employee 7.
    void mitarbeiter(qint64 nr, const QString& nachname, const QString& eintritt, const QString& austritt,
                     int pg = 101, bool gleitzone = false);
    // The text of a notice file of the program folder, one entry per line.
    QStringList datei(const QString& name) const;
    bool gibtDatei(const QString& name) const;

    reporting::Meldungsumgebung umgebung;
    QStringList angezeigt, gedruckt;
    QStringList pdf;  // "ordner/datei" of every PDF written
};

}  // namespace reportingtest
