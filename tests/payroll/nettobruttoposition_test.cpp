// Net to gross of a position: the wanted net entered as the amount becomes the
// gross rate, the payroll is calculated twice, and the refusals.

#include <gtest/gtest.h>

#include "abrechnungstest.h"
#include "db/rowvalue.h"
#include "payroll/nettobruttoposition.h"
#include "payroll/neueabrechnung.h"

namespace {

using core::Decimal;
using payroll::NettoBruttoPosition;

class NettoBruttoPositionTest : public payrolltest::AbrechnungTest {
protected:
    // A January 2025 payroll of the fixture's employee (class 1, no church tax,
    // fund with additional rate 2.5) whose only position 10000 holds `netto` as
    // its amount, `menge` times.
    qint64 abrechnungMitNetto(const char* netto, const char* menge = "1") {
        stammdaten();
        lohnart(10000, QStringLiteral("Gehalt"), menge, netto);
        payroll::NeueAbrechnungAuftrag a;
        a.von = QDate(2025, 1, 1);
        a.bis = QDate(2025, 1, 31);
        auto nr = payroll::NeueAbrechnung(*s, a);
        EXPECT_TRUE(nr.ok()) << nr.fehler().toStdString();
        return nr.ok() ? *nr : 0;
    }
    qint64 rowid(qint64 nr) {
        return wert(QStringLiteral("SELECT rowid FROM datei_position WHERE Abrechnungs_Nr = ? AND Lohnart_Nr = 10000"),
                    {nr})
            .toLongLong();
    }
    Decimal spalte(qint64 nr, const char* name, int lohnart = 10000) {
        return db::row::readDecimal(wert(QStringLiteral("SELECT %1 FROM datei_position WHERE Abrechnungs_Nr = ? AND "
                                                        "Lohnart_Nr = ?")
                                             .arg(QLatin1String(name)),
                                         {nr, lohnart}),
                                    2)
            .value_or(Decimal(-1));
    }
};

// Net of 3,200.00 a month, class 1, 2025, worked out by hand: health 7.3 % +
// 1.25 % = 273.60, pension 9.3 % = 297.60, unemployment 1.3 % = 41.60, care
// 1.8 % = 57.60, wage tax 351.58 (flow 2025), no solidarity surcharge, no church
// tax: 3,200.00 − 1,021.98 = 2,178.02. The wage tax goes in steps of the yearly
// wage, so 3,199.90 (contributions 670.38, wage tax 351.50) gives the same net;
// the search takes the smallest gross.
TEST_F(NettoBruttoPositionTest, NettoWirdZumBrutto) {
    const qint64 nr = abrechnungMitNetto("2178.02");
    auto lauf = NettoBruttoPosition(*s, nr, rowid(nr));
    ASSERT_TRUE(lauf.ok()) << lauf.fehler().toStdString();
    EXPECT_EQ(lauf->berechnungen, 2);
    EXPECT_EQ(lauf->brutto, Decimal::parse("3199.90"));
    EXPECT_EQ(spalte(nr, "LohnsatzEUR"), Decimal::parse("3199.90"));
    EXPECT_EQ(spalte(nr, "BetragEUR"), Decimal::parse("3199.90"));
    EXPECT_EQ(spalte(nr, "BetragEUR", 90100), Decimal::parse("351.50"));
    // The calculated payroll has the wanted net.
    EXPECT_EQ(spalte(nr, "BetragEUR", 92600), Decimal::parse("2178.02"));
    EXPECT_EQ(wert(QStringLiteral("SELECT MyTag FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {nr}).toString(),
              QStringLiteral("berechnet"));
}

TEST_F(NettoBruttoPositionTest, ZweifacheMengeZweifacherBetrag) {
    const qint64 nr = abrechnungMitNetto("2178.02", "2");
    auto lauf = NettoBruttoPosition(*s, nr, rowid(nr));
    ASSERT_TRUE(lauf.ok()) << lauf.fehler().toStdString();
    // The target is the amount of the position (2 × 2,178.02), but the search
    // yields the gross of that net and the rate is set to it.
    ASSERT_TRUE(lauf->brutto.has_value());
    EXPECT_EQ(spalte(nr, "LohnsatzEUR"), *lauf->brutto);
    EXPECT_EQ(spalte(nr, "BetragEUR"), *lauf->brutto * Decimal(2));
}

TEST_F(NettoBruttoPositionTest, BetragUnterEinemEuroTutNichts) {
    const qint64 nr = abrechnungMitNetto("0.50");
    auto lauf = NettoBruttoPosition(*s, nr, rowid(nr));
    EXPECT_FALSE(lauf.ok());
    EXPECT_TRUE(lauf.fehler().isEmpty());
    EXPECT_EQ(spalte(nr, "LohnsatzEUR"), Decimal::parse("0.50"));
    EXPECT_TRUE(wert(QStringLiteral("SELECT MyTag FROM datei_abrechnung")).isNull() ||
                wert(QStringLiteral("SELECT MyTag FROM datei_abrechnung")).toString().isEmpty());
}

TEST_F(NettoBruttoPositionTest, GesperrtEineZeileUndPositionBleibt) {
    const qint64 nr = abrechnungMitNetto("2178.02");
    exec(QStringLiteral("UPDATE datei_abrechnung SET abGesperrt = 'gesperrt'"));
    log.clear();
    auto lauf = NettoBruttoPosition(*s, nr, rowid(nr));
    EXPECT_EQ(lauf.fehler(), payroll::GesperrtText());
    EXPECT_EQ(log.lines().count(payroll::GesperrtText()), 1);
    EXPECT_EQ(spalte(nr, "LohnsatzEUR"), Decimal::parse("2178.02"));
}

TEST_F(NettoBruttoPositionTest, NurLesezugriffTutNichts) {
    const qint64 nr = abrechnungMitNetto("2178.02");
    s->laufzeit.NurLesezugriff = true;
    EXPECT_TRUE(NettoBruttoPosition(*s, nr, rowid(nr)).fehler().isEmpty());
    EXPECT_EQ(spalte(nr, "LohnsatzEUR"), Decimal::parse("2178.02"));
}

TEST_F(NettoBruttoPositionTest, OhneKasseKassentabellenNichtOffen) {
    const qint64 nr = abrechnungMitNetto("2178.02");
    exec(QStringLiteral("UPDATE datei_personal_datum SET Krankenkassen_Nr_AV = 999"));
    auto lauf = NettoBruttoPosition(*s, nr, rowid(nr));
    EXPECT_EQ(lauf.fehler(), payroll::KassentabellenNichtOffenText());
    EXPECT_EQ(dialogs.letzteMeldung(), payroll::KassentabellenNichtOffenText());
    EXPECT_EQ(spalte(nr, "LohnsatzEUR"), Decimal::parse("2178.02"));
}

TEST_F(NettoBruttoPositionTest, FehlgeschlageneSucheWarntUndBerechnetTrotzdem) {
    // Far above the net of the search's highest gross.
    const qint64 nr = abrechnungMitNetto("90000.00");
    auto lauf = NettoBruttoPosition(*s, nr, rowid(nr));
    ASSERT_TRUE(lauf.ok()) << lauf.fehler().toStdString();
    EXPECT_FALSE(lauf->brutto.has_value());
    EXPECT_EQ(lauf->berechnungen, 2);
    EXPECT_EQ(dialogs.texts().count(QStringLiteral("Fehler bei der Netto-Brutto Rechnung")), 2);
    EXPECT_EQ(spalte(nr, "LohnsatzEUR"), Decimal::parse("90000.00"));
}

}  // namespace
