// Holiday pay from the average of three months and the employer's supplement to
// the maternity benefit: the arithmetic, the sums over stored payrolls, and the
// dialog on the payroll page's marked position.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "abrechnungstest.h"
#include "db/rowvalue.h"
#include "payroll/rechner/lohnfortzahlung.h"
#include "payroll/rechner/ui/lohnfortzahlungsbefehle.h"
#include "payroll/rechner/ui/tformurlaubsentgelt.h"

namespace {

using core::Decimal;
using namespace payroll::rechner;

Decimal d(const char* t) { return Decimal::of(t); }

// With ZIDO_BILDORDNER set, the dialog's picture goes there for a look.
void bild(QWidget& w, const char* name) {
    const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER");
    if (!ordner.isEmpty()) w.grab().save(ordner + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

TEST(Referenzmonate, DieDreiMonateDavor) {
    struct Fall {
        int monat;
        std::vector<std::array<int, 3>> bereiche;
    } faelle[] = {{1, {{2024, 10, 12}}},
                  {2, {{2024, 11, 12}, {2025, 1, 1}}},
                  {3, {{2024, 12, 12}, {2025, 1, 2}}},
                  {4, {{2025, 1, 3}}},
                  {12, {{2025, 9, 11}}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.monat);
        const auto r = Referenzmonate(2025, f.monat);
        ASSERT_EQ(r.size(), f.bereiche.size());
        for (std::size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].jahr, f.bereiche[i][0]);
            EXPECT_EQ(r[i].vonMonat, f.bereiche[i][1]);
            EXPECT_EQ(r[i].bisMonat, f.bereiche[i][2]);
        }
    }
}

TEST(BerechneUrlaubsentgelt, Faelle) {
    // 9,000 over 13 weeks of 5 days: 138.4615... a day, 10 days 1,384.62.
    EXPECT_EQ(BerechneUrlaubsentgelt(d("9000"), d("10"), d("5"), d("13")), d("1384.62"));
    // Half a cent goes to the even cent: 1.625 / 13 = 0.125 gives 0.12.
    EXPECT_EQ(BerechneUrlaubsentgelt(d("1.625"), d("1"), d("1"), d("13")), d("0.12"));
    EXPECT_FALSE(BerechneUrlaubsentgelt(d("9000"), d("10"), d("0"), d("13")));
    EXPECT_FALSE(BerechneUrlaubsentgelt(d("9000"), d("10"), d("5"), d("0")));
}

TEST(BerechneMutterschaftszuschuss, Faelle) {
    struct Fall {
        const char *netto, *tage, *geld, *zuschuss;
    } faelle[] = {{"6000", "90", "13", "53.67"},  // 66.666… − 13
                  {"1000", "90", "13", "0"},      // below the fund's benefit
                  {"6000", "0", "13", "0"},
                  {"4500", "90", "13.5", "36.50"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.netto);
        EXPECT_EQ(BerechneMutterschaftszuschuss(d(f.netto), d(f.tage), d(f.geld)), d(f.zuschuss));
    }
}

TEST(LeseTagesgeld, KommaUndUnlesbar) {
    EXPECT_EQ(LeseTagesgeld(QStringLiteral("13,5")).wert, d("13.5"));
    EXPECT_EQ(LeseTagesgeld(QStringLiteral("13,5")).feld, QStringLiteral("13,5"));
    EXPECT_EQ(LeseTagesgeld(QStringLiteral("abc")).wert, Decimal(0));
    EXPECT_EQ(LeseTagesgeld(QStringLiteral("abc")).feld, QStringLiteral("0"));
}

TEST(PruefeMutterschutz, Faelle) {
    EXPECT_EQ(PruefeMutterschutz(std::nullopt, 2025, 3), kKeinMutterschutzText);
    EXPECT_EQ(PruefeMutterschutz(QDate(2025, 3, 10), 2024, 5), kVorMutterschutzText);
    EXPECT_EQ(PruefeMutterschutz(QDate(2025, 3, 10), 2025, 2), kVorMutterschutzText);
    EXPECT_TRUE(PruefeMutterschutz(QDate(2025, 3, 10), 2025, 3).isEmpty());
    EXPECT_TRUE(PruefeMutterschutz(QDate(2025, 3, 10), 2025, 7).isEmpty());
}

class LohnfortzahlungTest : public payrolltest::AbrechnungTest {
protected:
    // Payrolls of employee 7 with gross (90000), net (92600) and SV days (89013).
    qint64 monat(int jahr, int m, const char* brutto, const char* netto = "0", const char* tage = "30",
                 const QString& abTyp = QStringLiteral("Abrechnung")) {
        const qint64 nr = abrechnung(jahr, m, {{QStringLiteral("AbTyp"), abTyp}});
        position(nr, 90000, brutto);
        position(nr, 92600, netto);
        position(nr, 89013, "0", tage);
        return nr;
    }
    Decimal spalte(qint64 rowid, const char* name) {
        return db::row::readDecimal(wert(QStringLiteral("SELECT %1 FROM datei_position WHERE rowid = ?").arg(QLatin1String(name)),
                                         {rowid}),
                                    2)
            .value_or(Decimal(-1));
    }
};

TEST_F(LohnfortzahlungTest, SummeUeberDenJahreswechsel) {
    stammdaten();
    monat(2024, 10, "1000");  // outside the three months of 02/2025
    monat(2024, 11, "3000");
    monat(2024, 12, "3000");
    monat(2025, 1, "3000");
    monat(2025, 1, "500", "0", "30", QStringLiteral("alt"));
    monat(2025, 1, "-500", "0", "30", QStringLiteral("Storno"));
    const auto summe = SummeUrlaubsentgelt(*s, 1, 7, 2025, 2);
    ASSERT_TRUE(summe.ok()) << summe.fehler().toStdString();
    EXPECT_EQ(*summe, d("9000"));
}

TEST_F(LohnfortzahlungTest, MutterschaftssummenUndSeite) {
    stammdaten();
    monat(2025, 1, "2500", "2000", "31");
    monat(2025, 2, "2500", "2000", "28");
    monat(2025, 3, "2500", "2000", "31");
    DurchschnittFelder f;
    const auto r = BerechneMutterschaftsseite(*s, {1, 7, 2025, 4}, f);
    ASSERT_TRUE(r.ok()) << r.fehler().toStdString();
    EXPECT_EQ(f.BruttoDurchschnitt, QStringLiteral("6000,00"));
    EXPECT_EQ(f.Arbeitstage, QStringLiteral("90"));
    EXPECT_EQ(*r, d("53.67"));
    EXPECT_EQ(f.Betrag, QStringLiteral("53,67"));
    // Own amounts instead of the sums, and an unreadable daily benefit.
    f.eigeneNettobetraege = true;
    f.BruttoDurchschnitt = QStringLiteral("4500");
    f.Tagesgeld = QStringLiteral("abc");
    ASSERT_TRUE(BerechneMutterschaftsseite(*s, {1, 7, 2025, 4}, f).ok());
    EXPECT_EQ(f.Tagesgeld, QStringLiteral("0"));
    EXPECT_EQ(f.Betrag, QStringLiteral("50,00"));
}

TEST_F(LohnfortzahlungTest, UrlaubsseiteOhneArbeitstageBehaeltBetrag) {
    stammdaten();
    monat(2025, 1, "3000");
    DurchschnittFelder f;
    f.Arbeitstage = QStringLiteral("0");
    f.Betrag = QStringLiteral("12,00");
    const auto r = BerechneUrlaubsseite(*s, {1, 7, 2025, 2}, f);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(*r);
    EXPECT_EQ(f.BruttoDurchschnitt, QStringLiteral("3000,00"));
    EXPECT_EQ(f.Betrag, QStringLiteral("12,00"));
}

TEST_F(LohnfortzahlungTest, FehlendeAbfragedatei) {
    stammdaten();
    loescheAbfrage(QStringLiteral("SQL_Datei_Urlaubsentgelt.TXT"));
    DurchschnittFelder f;
    const auto r = BerechneUrlaubsseite(*s, {1, 7, 2025, 2}, f);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("SQL_Datei_Urlaubsentgelt.TXT"));
}

TEST_F(LohnfortzahlungTest, UrlaubsentgeltInDiePosition) {
    stammdaten();
    monat(2024, 11, "3000");
    monat(2024, 12, "3000");
    monat(2025, 1, "3000");
    const qint64 nr = abrechnung(2025, 2);
    position(nr, 10000, "0", "1", QStringLiteral("Gehalt"));
    const qint64 rowid = wert(QStringLiteral("SELECT rowid FROM datei_position WHERE Abrechnungs_Nr = ?"), {nr}).toLongLong();
    bool gezeigt = false;
    const bool ok = Urlaubsentgeltberechnen1Click(*s, nr, rowid, nullptr, [&](QDialog& dialog) {
        gezeigt = true;
        auto* tage = dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->text(), QStringLiteral("9000,00"));
        tage->setText(QStringLiteral("10"));
        dialog.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit5"))->text(), QStringLiteral("1384,62"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit6")), nullptr);  // the maternity page is hidden
        dialog.resize(1366, 768);
        bild(dialog, "urlaubsentgelt");
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(gezeigt);
    EXPECT_TRUE(ok);
    EXPECT_EQ(spalte(rowid, "BetragEUR"), d("1384.62"));
    EXPECT_EQ(spalte(rowid, "LohnsatzEUR"), d("1384.62"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Lohnart_Bezeichnung FROM datei_position WHERE rowid = ?"), {rowid}).toString(),
              QStringLiteral("Entgeltfortzahlung / Urlaubsentgelt"));
}

TEST_F(LohnfortzahlungTest, KeinDialogAusserhalbDerBezuege) {
    stammdaten();
    const qint64 nr = abrechnung(2025, 2);
    for (int lohnart : {18000, 9000}) {
        SCOPED_TRACE(lohnart);
        position(nr, lohnart, "100");
        const qint64 rowid =
            wert(QStringLiteral("SELECT rowid FROM datei_position WHERE Lohnart_Nr = ?"), {lohnart}).toLongLong();
        bool gezeigt = false;
        EXPECT_FALSE(Urlaubsentgeltberechnen1Click(*s, nr, rowid, nullptr, [&](QDialog&) {
            gezeigt = true;
            return int(QDialog::Accepted);
        }));
        EXPECT_FALSE(gezeigt);
    }
}

TEST_F(LohnfortzahlungTest, GesperrteAbrechnung) {
    stammdaten();
    const qint64 nr = abrechnung(2025, 2, {{QStringLiteral("abGesperrt"), QStringLiteral("gesperrt")}});
    position(nr, 10000, "100");
    const qint64 rowid = wert(QStringLiteral("SELECT rowid FROM datei_position WHERE Abrechnungs_Nr = ?"), {nr}).toLongLong();
    auto nie = [](QDialog&) {
        ADD_FAILURE() << "kein Dialog";
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(Urlaubsentgeltberechnen1Click(*s, nr, rowid, nullptr, nie));
    EXPECT_FALSE(Mutterschaftsgeldberechnen1Click(*s, nr, rowid, nullptr, nie));
    EXPECT_TRUE(log.lines().contains(kUrlaubGesperrtText));
    EXPECT_TRUE(log.lines().contains(kMutterschaftGesperrtText));
}

TEST_F(LohnfortzahlungTest, MutterschaftsgeldNeuePosition) {
    stammdaten({{QStringLiteral("Mutterschutzfrist"), QStringLiteral("2025-04-10")}});
    monat(2025, 1, "2500", "2000", "31");
    monat(2025, 2, "2500", "2000", "28");
    monat(2025, 3, "2500", "2000", "31");
    const qint64 nr = abrechnung(2025, 5);
    position(nr, 10000, "0");
    const qint64 gehalt = wert(QStringLiteral("SELECT rowid FROM datei_position WHERE Abrechnungs_Nr = ?"), {nr}).toLongLong();
    const bool ok = Mutterschaftsgeldberechnen1Click(*s, nr, gehalt, nullptr, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit8"))->text(), QStringLiteral("53,67"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("DBEdit1")), nullptr);
        dialog.findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->click();
        dialog.resize(1366, 768);
        bild(dialog, "mutterschaftsgeld");
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dialogs.letzteMeldung().endsWith(QStringLiteral("6000,00 / 90 - 13 = 53,67"))) << dialogs.letzteMeldung().toStdString();
    const qint64 neu =
        wert(QStringLiteral("SELECT rowid FROM datei_position WHERE Abrechnungs_Nr = ? AND Lohnart_Nr = 93000"), {nr}).toLongLong();
    ASSERT_GT(neu, 0);
    EXPECT_EQ(spalte(neu, "BetragEUR"), d("53.67"));
    EXPECT_EQ(wert(QStringLiteral("SELECT masseinheit FROM datei_position WHERE rowid = ?"), {neu}).toString(), QStringLiteral("Tage"));
    EXPECT_EQ(spalte(gehalt, "BetragEUR"), d("0"));
}

TEST_F(LohnfortzahlungTest, MutterschaftsgeldVorDerFrist) {
    stammdaten({{QStringLiteral("Mutterschutzfrist"), QStringLiteral("2025-03-01")}});
    const qint64 nr = abrechnung(2024, 5);
    EXPECT_FALSE(Mutterschaftsgeldberechnen1Click(*s, nr, 0, nullptr, [](QDialog&) { return int(QDialog::Accepted); }));
    EXPECT_EQ(dialogs.letzteMeldung(), kVorMutterschutzText);
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_position WHERE Abrechnungs_Nr = ?"), {nr}).toInt(), 0);
}

}  // namespace
