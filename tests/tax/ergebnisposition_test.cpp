// The result positions of the wage tax as they go into datei_position.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "lohnsteuerfall.h"
#include "steuersession.h"
#include "tax/ergebnisposition.h"

namespace {

using core::Decimal;
using steuertest::monatsdaten;
using tax::Ergebnisposition;

class Ergebnispositionen : public steuertest::SteuerSessionTest {
protected:
    // Every written column of the payroll's positions as the engine holds it:
    // its type and value, in the order of the rows.
    std::vector<QString> gespeichert(qint64 nr = 1) {
        QSqlQuery q(s->lohn());
        q.prepare(QStringLiteral(
            "SELECT Abrechnungs_Nr, typeof(Abrechnungs_Nr), Lohnart_Nr, typeof(Lohnart_Nr), Lohnart_Bezeichnung, "
            "quote(Stunden_Tage_Stueck), quote(LohnsatzEUR), quote(BetragEUR), quote(Faktor), Zeit, masseinheit "
            "FROM datei_position WHERE Abrechnungs_Nr = ? ORDER BY rowid"));
        q.addBindValue(nr);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        std::vector<QString> zeilen;
        while (q.next()) {
            QStringList teile;
            for (int i = 0; i < 9; ++i) teile << q.value(i).toString();
            // The creation stamp: "dd.MM.yyyy hh:mm:ss" and a random number.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\d{1,5}$"))
                            .match(q.value(9).toString())
                            .hasMatch())
                << q.value(9).toString().toStdString();
            teile << (q.value(10).isNull() ? QStringLiteral("NULL") : q.value(10).toString());
            zeilen.push_back(teile.join(QLatin1Char('|')));
        }
        return zeilen;
    }
};

// More positions than one statement takes: all of them in their order, each
// with quantity 1, Faktor 100 (both stored as integers) and the amount rounded
// to cents (half to even) as rate and amount.
TEST_F(Ergebnispositionen, VielePositionenInIhrerReihenfolge) {
    stammdaten(QStringLiteral("Bayern"));
    fuegeEin(monatsdaten(2025, 5).abrechnung);
    std::vector<Ergebnisposition> p;
    std::vector<QString> erwartet;
    for (int i = 0; i < 70; ++i) {
        // Falling wage types: the order is the order given, not the wage type's.
        const int lohnart = 90999 - i;
        const Decimal betrag = Decimal::ofUnscaled(1237 * i + 5, 3);  // a half cent: to the even cent
        p.push_back({lohnart, QStringLiteral("Zeile %1").arg(i), betrag});
        // As the engine shows the stored number: an integer without the cents.
        QString zahl = QString::fromStdString(tax::GespeicherterBetrag(betrag).toString());
        while (zahl.endsWith(QLatin1Char('0'))) zahl.chop(1);
        if (zahl.endsWith(QLatin1Char('.'))) zahl.chop(1);
        erwartet.push_back(QStringLiteral("1|integer|%1|integer|Zeile %2|1|%3|%3|100|NULL").arg(lohnart).arg(i).arg(zahl));
    }
    EXPECT_EQ(tax::GespeicherterBetrag(Decimal::of("1.005")), Decimal::of("1.00"));
    EXPECT_EQ(tax::GespeicherterBetrag(Decimal::of("1.015")), Decimal::of("1.02"));
    ASSERT_TRUE(tax::SchreibeErgebnispositionen(*s, 1, p).ok());
    EXPECT_EQ(gespeichert(), erwartet);
    EXPECT_TRUE(tax::SchreibeErgebnispositionen(*s, 1, {}).ok());
    EXPECT_EQ(gespeichert().size(), 70u);
}

// A refused row among many: none of the call's rows stays, nor the letters,
// and what was there before stays as it was.
TEST_F(Ergebnispositionen, EineAbgelehnteZeileLaesstKeineZurueck) {
    stammdaten(QStringLiteral("Bayern"));
    fuegeEin(monatsdaten(2025, 5).abrechnung);
    ASSERT_TRUE(tax::SchreibeErgebnispositionen(*s, 1, {{90100, QStringLiteral("Lohnsteuer"), Decimal(12)}}).ok());
    const std::vector<QString> vorher = gespeichert();
    ASSERT_EQ(vorher.size(), 1u);
    QSqlQuery t(s->lohn());
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TRIGGER abgelehnt BEFORE INSERT ON datei_position "
                                      "WHEN NEW.Lohnart_Nr = 90777 BEGIN SELECT RAISE(ABORT, 'abgelehnt'); END")))
        << t.lastError().text().toStdString();
    for (int abgelehnt : {0, 5, 40}) {
        SCOPED_TRACE(abgelehnt);
        std::vector<Ergebnisposition> p;
        for (int i = 0; i < 45; ++i) p.push_back({i == abgelehnt ? 90777 : 90200 + i, QStringLiteral("x"), Decimal(i)});
        const tax::Status r = tax::SchreibeLohnsteuerergebnis(*s, 1, p, QStringLiteral("S"));
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.fehler().contains(QLatin1String("abgelehnt"))) << r.fehler().toStdString();
        EXPECT_EQ(gespeichert(), vorher);
        EXPECT_FALSE(abrechnung().Grossbuchstaben.has_value());
    }
    ASSERT_TRUE(tax::SchreibeLohnsteuerergebnis(*s, 1, {{90101, QStringLiteral("Soli"), Decimal(1)}}, QString()).ok());
    EXPECT_EQ(gespeichert().size(), 2u);
    EXPECT_EQ(abrechnung().Grossbuchstaben, QString::fromLatin1(""));
}

}  // namespace
