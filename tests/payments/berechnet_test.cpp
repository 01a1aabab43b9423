// From a payroll as the payroll run calculates it to the SEPA file and the
// accounting export's refusal of a month not yet calculated.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "abrechnungstest.h"
#include "payments/fibuexport.h"
#include "payments/sepaexport.h"
#include "payroll/berechnung.h"
#include "payroll/neueabrechnung.h"
#include "sepatest.h"

namespace {

using namespace payments;

class Berechnet : public payrolltest::AbrechnungTest {};

TEST_F(Berechnet, AuszahlungDerBerechnetenAbrechnung) {
    stammdaten({{"Vorname", "Jörg"}, {"Zido_Konto_Nr", "DE12500105170648489890"}},
               {{"Firmen_Konto_Nr", "DE89370400440532013000"}, {"Firmen_BLZ", "COBADEFFXXX"}});
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
    payroll::NeueAbrechnungAuftrag a;
    a.von = QDate(2025, 1, 1);
    a.bis = QDate(2025, 1, 31);
    const auto nr = payroll::NeueAbrechnung(*s, a);
    ASSERT_TRUE(nr.ok()) << nr.fehler().toStdString();

    // Not calculated yet: the accounting export refuses the month.
    const auto fibu = LeseBuchungen(*s, {2025, 1, {}, false, false});
    ASSERT_FALSE(fibu);
    EXPECT_TRUE(fibu.fehler().contains(QStringLiteral("nicht alle Abrechnungen des Monats sind berechnet")));

    ASSERT_TRUE(payroll::BerechneAbrechnung(*s, *nr).ok());
    EXPECT_TRUE(LeseBuchungen(*s, {2025, 1, {}, false, false}).ok());

    s->zeitraumdialog.AbMonat = QStringLiteral("1");
    s->zeitraumdialog.AbJahr = QStringLiteral("2025");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("SEPA"))));
    const QString ziel = dir.filePath(QStringLiteral("SEPA/januar.xml"));
    SepaUmgebung u;
    u.fenster = [&](const SepaVorschlag&) { return std::optional<SepaEingabe>(SepaEingabe{ziel, QDate(2025, 1, 31), 0, false}); };
    const SepaErgebnis r = SepaExportZido(*s, u);
    ASSERT_TRUE(r.geschrieben) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(sepatest::SchemaFehler(ziel), QString());
    QFile f(ziel);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    // The pay-out 99500 of the calculation (3200.00 gross, class 1, 2025).
    EXPECT_EQ(sepatest::Elemente(d, QStringLiteral("InstdAmt")), QStringList{"2178.02"});
    EXPECT_EQ(sepatest::Elemente(d, QStringLiteral("Ustrd")), QStringList{"Ravolta 1.2025"});
    EXPECT_EQ(sepatest::Elemente(d, QStringLiteral("Nm")).back(), QStringLiteral("Muster Joerg"));
}

}  // namespace
