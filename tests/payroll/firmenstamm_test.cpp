// What the clerk enters on the company page reaches the payroll: the payslip
// texts of "Abrechnungstext" go into every new payroll, and the chamber rate of
// "Steuer" › "Allgemein" into the chamber levy of Bremen and the Saarland.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "abrechnungstest.h"
#include "db/rowvalue.h"
#include "masterdata/ui/firmenseite.h"
#include "payroll/berechnung.h"
#include "payroll/neueabrechnung.h"
#include "payroll/zvk.h"
#include "tax/arbeitskammer.h"

namespace {

class Firmenstamm : public payrolltest::AbrechnungTest {
protected:
    // The company page of company 1, as the main window holds it.
    void seite() {
        fenster.resize(1366, 768);
        auto* spalte = new QVBoxLayout(&fenster);
        auto* pageControl4 = new QTabWidget(&fenster);
        spalte->addWidget(pageControl4);
        firmen = new masterdata::ui::FirmenSeite(*s, pageControl4);
        firmen->zeigeMandant();
        fenster.show();
    }
    template <class W>
    W* feld(const char* name) {
        W* w = fenster.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void tippe(const char* name, const QString& text) {
        auto* e = feld<QLineEdit>(name);
        e->clear();
        QTest::keyClicks(e, text);
    }
    void speichern() { QTest::mouseClick(feld<QPushButton>("ButtonSpeichern"), Qt::LeftButton); }
    qint64 neu(int jahr, int monat) {
        payroll::NeueAbrechnungAuftrag a;
        a.von = QDate(jahr, monat, 1);
        a.bis = a.von.addMonths(1).addDays(-1);
        auto r = payroll::NeueAbrechnung(*s, a);
        EXPECT_TRUE(r.ok()) << r.fehler().toStdString();
        return r.ok() ? *r : 0;
    }
    QString betrag(qint64 nr, int lohnart) {
        const QVariant v = wert(QStringLiteral("SELECT BetragEUR FROM datei_position WHERE Abrechnungs_Nr = ? AND "
                                               "Lohnart_Nr = ?"),
                                {nr, lohnart});
        return v.isNull() ? QStringLiteral("keine") : QString::fromStdString(db::row::readDecimal(v, 2)->toString());
    }
    QWidget fenster;
    masterdata::ui::FirmenSeite* firmen = nullptr;
};

TEST_F(Firmenstamm, NeueAbrechnungUebernimmtDieDreiAbrechnungstexte) {
    stammdaten();
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
    seite();
    tippe("DBEditAbrechnungstext", QStringLiteral("Frohe Weihnachten!"));
    tippe("DBEditAbrechnungstext2", QStringLiteral("Betriebsferien vom 24.12. bis 01.01."));
    tippe("DBEditAbrechnungstext3", QStringLiteral("Ihre Lohnbuchhaltung"));
    speichern();
    const qint64 nr = neu(2025, 1);
    ASSERT_NE(nr, 0);
    EXPECT_EQ(wert(QStringLiteral("SELECT Abrechnungstext || '|' || Abrechnungstext2 || '|' || Abrechnungstext3 FROM "
                                  "datei_abrechnung WHERE Abrechnungs_Nr = ?"),
                   {nr})
                  .toString(),
              QStringLiteral("Frohe Weihnachten!|Betriebsferien vom 24.12. bis 01.01.|Ihre Lohnbuchhaltung"));
    // A text emptied on the page is empty in the next payroll, the others stay.
    feld<QLineEdit>("DBEditAbrechnungstext2")->clear();
    speichern();
    const qint64 zweite = neu(2025, 2);
    ASSERT_NE(zweite, 0);
    EXPECT_TRUE(wert(QStringLiteral("SELECT Abrechnungstext2 FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {zweite})
                    .isNull());
    EXPECT_EQ(wert(QStringLiteral("SELECT Abrechnungstext3 FROM datei_abrechnung WHERE Abrechnungs_Nr = ?"), {zweite})
                  .toString(),
              QStringLiteral("Ihre Lohnbuchhaltung"));
}

// The chamber levy with the rate typed on the page, with the field left empty and saved (the save
// fills in the state's rate of the validity's date, 2020: Bremen 0.15 %, which stays the program's
// default and gives way to the rate of the payroll's year), and for an old company never saved
// since, without a rate (the table's rate of the payroll's year; a state without a chamber has
// none and is warned about). Rates: Bremen 0.12 % from 2025 of the taxable wage
// (Beitragsordnung der Arbeitnehmerkammer Bremen), Saarland 0.15 % of the pay subject to
// contributions up to the pension ceiling (Gesetz Nr. 1290 über die Arbeitskammer des Saarlandes);
// the same figures as the whole-payroll cases of berechnung_test.cpp.
struct Kammerfall {
    const char* name;
    const char* land;
    bool gespeichert;  // the page saved
    const char* satz;  // typed on the page
    const char* lohn;
    const char* abgabe;  // position 90152
    bool warnung;
};
const Kammerfall kammerfaelle[] = {
    {"Bremen_eingetragen", "Bremen", true, "0,12", "3333.33", "3.99", false},
    {"Saarland_eingetragen", "Saarland", true, "0,15", "8100.00", "12.07", false},
    {"Bremen_leer_gespeichert", "Bremen", true, "", "3333.33", "3.99", false},
    {"Bremen_nie_gespeichert", "Bremen", false, "", "3333.33", "3.99", false},
    {"Saarland_nie_gespeichert", "Saarland", false, "", "8100.00", "12.07", false},
    {"Berlin_ohne_Satz", "Berlin", false, "", "3333.33", "0.00", true},
};

// "ZVK" on the payroll page takes the shares typed on the page "SV" (5.2 % and 6.45 % of the
// month's 300.00: 15.60 and 19.35, as in zvk_test.cpp); with the shares emptied there it
// inserts nothing and says why.
TEST_F(Firmenstamm, ZvkMitDenAnteilenDerSeite) {
    stammdaten({{QStringLiteral("zvknr"), QStringLiteral("ZVK-7")}});
    lohnart(10000, QStringLiteral("Gehalt"), "1", "300.00");
    seite();
    tippe("DBEditzvkan", QStringLiteral("5,2"));
    tippe("DBEditzvkag", QStringLiteral("6,45"));
    speichern();
    const qint64 nr = neu(2025, 1);
    ASSERT_NE(nr, 0);
    ASSERT_TRUE(payroll::BerechneAbrechnung(*s, nr).ok());
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(payroll::ZvkBerechnung(*s, nr).ok()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(betrag(nr, 10001), QStringLiteral("15.60"));
    EXPECT_EQ(betrag(nr, 40020), QStringLiteral("19.35"));
    EXPECT_EQ(betrag(nr, 99401), QStringLiteral("34.95"));

    feld<QLineEdit>("DBEditzvkan")->clear();
    feld<QLineEdit>("DBEditzvkag")->clear();
    speichern();
    const qint64 zweite = neu(2025, 2);
    ASSERT_NE(zweite, 0);
    dialogs.clear();
    EXPECT_FALSE(payroll::ZvkBerechnung(*s, zweite).ok());
    EXPECT_EQ(dialogs.texts(), QStringList{payroll::ZvkOhneAnteileText()});
    EXPECT_EQ(betrag(zweite, 10001), QStringLiteral("keine"));
}

class Kammer : public Firmenstamm, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(Kammer, SatzAusDemFirmenstamm) {
    const Kammerfall& f = kammerfaelle[GetParam()];
    stammdaten({{QStringLiteral("Arbeitskammerabgabe"), 1}}, {{QStringLiteral("Bundesland"), QString::fromUtf8(f.land)}});
    lohnart(10000, QStringLiteral("Gehalt"), "1", f.lohn);
    seite();
    tippe("DBEditArbeitskammer", QString::fromLatin1(f.satz));
    if (f.gespeichert) speichern();
    const qint64 nr = neu(2025, 1);
    ASSERT_NE(nr, 0);
    dialogs.clear();
    const auto st = payroll::BerechneAbrechnung(*s, nr);
    ASSERT_TRUE(st.ok()) << st.fehler().toStdString();
    EXPECT_EQ(dialogs.texts().contains(QString::fromUtf8(tax::kKeinArbeitskammerSatzText)), f.warnung)
        << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(betrag(nr, 90152), QLatin1String(f.abgabe));
}

// A Bremen company created in 2020 whose rate is the program's (the field left empty and saved)
// pays the rate of each payroll's year without a new validity: 0.15 % until 2022, 0.14 % from
// 2023 (Haufe, "Arbeitnehmerkammern 1.2 Beitragshöhe"), 0.12 % from 2025 (Die Senatorin für
// Finanzen Bremen, "Beiträge zur Arbeitnehmerkammer"); fractions of a cent dropped. A rate typed
// on the page is the company's own and stays in every year.
TEST_F(Firmenstamm, KammersatzDesAbrechnungsjahres) {
    struct Fall {
        const char* name;
        const char* satz;  // typed on the page
        const char* abgabe[3];  // 2022, 2023, 2025
    };
    const Fall faelle[] = {
        // 3,333.33 × 0.15 % = 4.999995, × 0.14 % = 4.666662, × 0.12 % = 3.999996
        {"satz_des_programms", "", {"4.99", "4.66", "3.99"}},
        // × 0.13 % = 4.333329
        {"eigener_satz", "0,13", {"4.33", "4.33", "4.33"}},
    };
    stammdaten({{QStringLiteral("Arbeitskammerabgabe"), 1}}, {{QStringLiteral("Bundesland"), QStringLiteral("Bremen")}});
    lohnart(10000, QStringLiteral("Gehalt"), "1", "3333.33");
    seite();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(QStringLiteral("DELETE FROM datei_abrechnung"));
        exec(QStringLiteral("DELETE FROM datei_position"));
        arbeitsmonat(2025, 1);
        tippe("DBEditArbeitskammer", QString::fromLatin1(f.satz));
        speichern();
        const int jahre[] = {2022, 2023, 2025};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(jahre[i]);
            arbeitsmonat(jahre[i], 3);
            const qint64 nr = neu(jahre[i], 3);
            ASSERT_NE(nr, 0);
            const auto st = payroll::BerechneAbrechnung(*s, nr);
            ASSERT_TRUE(st.ok()) << st.fehler().toStdString();
            EXPECT_EQ(betrag(nr, 90152), QLatin1String(f.abgabe[i]));
        }
    }
    // The company's validity is left as it was.
    EXPECT_EQ(anzahl(QStringLiteral("mandant_datum")), 1);
}

// A payroll made before this program followed the law's changes carries the company's old
// default (0.15 % in 2025): calculated again it pays the rate of its year, 0.12 %.
TEST_F(Firmenstamm, AlteAbrechnungMitAltemKammersatz) {
    stammdaten({{QStringLiteral("Arbeitskammerabgabe"), 1}},
               {{QStringLiteral("Bundesland"), QStringLiteral("Bremen")}, {QStringLiteral("Arbeitskammer"), QStringLiteral("0.15")}},
               QStringLiteral("1"), 2025, 9);
    lohnart(10000, QStringLiteral("Gehalt"), "1", "9325.99");
    const qint64 nr = neu(2025, 9);
    ASSERT_NE(nr, 0);
    exec(QStringLiteral("UPDATE datei_abrechnung SET Arbeitskammer = 0.15 WHERE Abrechnungs_Nr = ?"), {nr});
    const auto st = payroll::BerechneAbrechnung(*s, nr);
    ASSERT_TRUE(st.ok()) << st.fehler().toStdString();
    // 9,325.99 × 0.12 % = 11.191188 (at 0.15 % it would be 13.98)
    EXPECT_EQ(betrag(nr, 90014), QStringLiteral("9325.99"));
    EXPECT_EQ(betrag(nr, 90152), QStringLiteral("11.19"));
}

// A one-off payment is pay of its month for both chambers: Bremen levies the taxable wage of the
// month (§ 2 LStDV, one-off payments included; Beitragsordnung der Arbeitnehmerkammer Bremen),
// the Saarland the month's pay subject to social insurance, at most the monthly pension ceiling
// (96,600 / 12 = 8,050.00 in 2025; arbeitskammer.de, "Erläuterungen zum Arbeitskammer-Beitrag").
TEST_F(Firmenstamm, KammerbeitragMitEinmalzahlung) {
    struct Fall {
        const char* name;
        const char* land;
        const char* gehalt;
        const char* einmal;  // wage type 19000
        const char* basis;
        const char* abgabe;
    };
    const Fall faelle[] = {
        // 9,325.99 × 0.12 % = 11.191188
        {"bremen", "Bremen", "5325.99", "4000.00", "9325.99", "11.19"},
        // 5,000.00 × 0.15 % = 7.50
        {"saarland", "Saarland", "3000.00", "2000.00", "5000.00", "7.50"},
        // 10,000.00 above the ceiling: 8,050.00 × 0.15 % = 12.075
        {"saarland_gedeckelt", "Saarland", "6000.00", "4000.00", "8050.00", "12.07"},
    };
    stammdaten({{QStringLiteral("Arbeitskammerabgabe"), 1}}, {}, QStringLiteral("1"), 2025, 9);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(QStringLiteral("DELETE FROM datei_abrechnung"));
        exec(QStringLiteral("DELETE FROM datei_position"));
        exec(QStringLiteral("DELETE FROM Datei_Personal_Lohnart"));
        exec(QStringLiteral("UPDATE mandant_datum SET Bundesland = ?, Arbeitskammer = NULL"), {QString::fromLatin1(f.land)});
        inKraft(QDate(2025, 9, 1));
        lohnart(10000, QStringLiteral("Gehalt"), "1", f.gehalt);
        lohnart(19000, QStringLiteral("Einmalzahlung"), "1", f.einmal);
        const qint64 nr = neu(2025, 9);
        ASSERT_NE(nr, 0);
        const auto st = payroll::BerechneAbrechnung(*s, nr);
        ASSERT_TRUE(st.ok()) << st.fehler().toStdString();
        EXPECT_EQ(betrag(nr, 90014), QLatin1String(f.basis));
        EXPECT_EQ(betrag(nr, 90152), QLatin1String(f.abgabe));
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, Kammer, ::testing::Range<std::size_t>(0, std::size(kammerfaelle)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(kammerfaelle[info.param].name);
                         });

}  // namespace
