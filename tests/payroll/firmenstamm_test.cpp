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
// fills in the state's rate of the validity's date, 2020: Bremen 0.15 %), and for an old company
// never saved since, without a rate. Rates: Bremen 0.12 % from 2025 of the taxable wage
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
    {"Bremen_leer_gespeichert", "Bremen", true, "", "3333.33", "4.99", false},
    {"Bremen_nie_gespeichert", "Bremen", false, "", "3333.33", "0.00", true},
    {"Saarland_nie_gespeichert", "Saarland", false, "", "8100.00", "0.00", true},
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

INSTANTIATE_TEST_SUITE_P(Faelle, Kammer, ::testing::Range<std::size_t>(0, std::size(kammerfaelle)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(kammerfaelle[info.param].name);
                         });

}  // namespace
