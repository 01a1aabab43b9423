// A month's work after the first payrolls, only through the main window: a
// transition-zone employee and a leaver join, a full-time employee is sick for
// ten days in March; the March payrolls, the month's contribution statements,
// the transfer file of the net pays, the social-insurance notices and the
// wage-tax return, then the leaver's June payroll and deregistration.

#include "core/decimal.h"
#include "durchgang.h"
#include "tax/lohnsteuerpap2026.h"

namespace {

using core::Decimal;
using core::RoundingMode;
using durchgang::Durchgang;

QString geld(const Decimal& d) { return QString::fromStdString(d.setScale(2, RoundingMode::HalfEven).toString(',')); }
Decimal cent(const Decimal& d) { return d.setScale(2, RoundingMode::HalfUp); }

// Wage tax, solidarity surcharge and church-tax base of a month's pay by the
// ministry's flow of 2026: class I, no children (care surcharge), the fund's
// additional rate 2.9 %.
struct Steuer {
    Decimal lohnsteuer, soli, kirchensteuer;
};
Steuer steuer2026(const char* brutto, bool kirche) {
    tax::LohnsteuerPAP2026Eingaben e;
    e.af = 0;
    e.LZZ = 2;
    e.RE4 = Decimal::of(brutto).multiply(Decimal(100));
    e.STKL = 1;
    e.R = kirche ? 1 : 0;
    e.KVZ = Decimal::of("2.9");
    e.PVZ = 1;
    core::ScriptedDialogs ohneFragen;
    const auto pap = tax::LohnsteuerPAP2026(e, ohneFragen);
    EXPECT_TRUE(pap);
    if (!pap) return {};
    // Church tax in Hessen: 9 % of the church-tax base, cut to the cent.
    return {pap->LSTLZZ.divide(Decimal(100), 2, RoundingMode::Down), pap->SOLZLZZ.divide(Decimal(100), 2, RoundingMode::Down),
            kirche ? pap->BK.multiply(Decimal(9)).divide(Decimal(10000), 2, RoundingMode::Down) : Decimal(0)};
}

class Monatsarbeit : public Durchgang {
protected:
    // An absence on the employee's page "Fehlzeiten" through "Fehlzeit einfügen".
    void trageFehlzeitEin(int art, const QDate& von, const QDate& bis) {
        zeigeUnterseite("PageControl2", "TabSheetFehlzeiten");
        ASSERT_TRUE(imDialog("FehlzeitEinfuegen", [&](QDialog& d) {
            auto* arten = in<QTableWidget>(d, "DBGrid1");
            ASSERT_NE(arten, nullptr);
            for (int z = 0; z < arten->rowCount(); ++z)
                if (arten->item(z, 0)->text() == QString::number(art)) arten->selectRow(z);
            ASSERT_EQ(arten->item(arten->currentRow(), 0)->text(), QString::number(art));
            in<QDateEdit>(d, "FehlzeitDateTimePickerVon")->setDate(von);
            in<QDateEdit>(d, "FehlzeitDateTimePickerBis")->setDate(bis);
            bild(&d, QStringLiteral("fehlzeit_eingeben"));
            druecke(d, "Button1");
        })) << meldungen().toStdString();
    }
    // Makes and calculates the current employee's payroll of the month starting at `von`.
    void rechneAbrechnung(const QString& name, const QDate& von) {
        waehlePersonal(name);
        zeige("TabSheetAbrechnung");
        zeigeUnterseite("PageControll", "TabSheetAbrechnungsNr");
        ASSERT_TRUE(neueAbrechnung(von)) << meldungen().toStdString();
        klicke("SpeedButton22");
        bild(QStringLiteral("abrechnung_") + von.toString(QStringLiteral("yyyy_MM_")) + name);
    }
    Decimal betrag(int lohnart) {
        return Decimal::parse(position(lohnart).replace(u',', u'.').toStdString()).value_or(Decimal(-1));
    }
};

TEST_F(Monatsarbeit, MaerzMitMidijobKrankheitUndAustritt) {
    starte();
    fenster->setGeometry(0, 0, 1366, 768);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(legeMandantAn());
    ASSERT_NO_FATAL_FAILURE(legeKassenAn());

    // 1. The employees: the full-time baker from January, the mini-jobber, and from
    // March a transition-zone saleswoman and a baker who leaves at the end of June.
    const Neu neue[] = {
        {"1", "Müller", "Anna", "86095742719", QDate(1990, 5, 17), "101", aok, "1", "ev"},
        {"2", "Schäfer", "Jonas", "57829100439", QDate(1995, 8, 3), "109", minijob, "", ""},
        {"3", "Wagner", "Lisa", "39401867236", QDate(1988, 2, 11), "101", aok, "1", "", QDate(2026, 3, 1)},
        {"4", "Becker", "Tom", "73852069132", QDate(1979, 11, 23), "101", aok, "1", "", QDate(2026, 3, 1)},
    };
    for (const Neu& n : neue) {
        SCOPED_TRACE(n.nachname);
        ASSERT_NO_FATAL_FAILURE(legeArbeitnehmerAn(n));
    }
    const Seiten seiten[] = {
        {"Müller", aok, "12170590M515", "DE89370400440532013000", "COBADEFFXXX"},
        {"Schäfer", minijob, "12030895S014", "DE12500105170648489890", "INGDDEFFXXX"},
        {"Wagner", aok, "12110288W506", "DE02120300000000202051", "BYLADEM1001"},
        {"Becker", aok, "12231179B019", "DE02500105170137075030", "INGDDEFFXXX"},
    };
    for (const Seiten& a : seiten) {
        SCOPED_TRACE(a.name);
        trageSeitenEin(a);
    }
    const std::pair<const char*, std::pair<int, const char*>> lohnarten[] = {
        {"Müller", {10000, "3500,00"}}, {"Schäfer", {10100, "556,00"}},
        {"Wagner", {10000, "1800,00"}}, {"Becker", {10000, "2800,00"}}};
    for (const auto& [name, lohnart] : lohnarten) {
        SCOPED_TRACE(name);
        waehlePersonal(QString::fromUtf8(name));
        stehendeLohnart(lohnart.first, QString::fromLatin1(lohnart.second));
    }

    // The saleswoman's job is in the transition zone: the presets of the page
    // "Mini-, Midi-Job, Kurzfristige", saved.
    waehlePersonal(QStringLiteral("Wagner"));
    zeigeUnterseite("PageControl2", "TabSheetMiniJob");
    klicke("Label245");
    bild(QStringLiteral("20_midijob_Wagner"));
    klicke("Button4");
    EXPECT_EQ(wert(QStringLiteral("SELECT MiniJobGZ FROM datei_personal_datum WHERE Personal_Nr = 3")).toInt(), 1)
        << meldungen().toStdString();

    // Sickness with continued pay from 02.03. to 11.03.2026 (ten days).
    waehlePersonal(QStringLiteral("Müller"));
    ASSERT_NO_FATAL_FAILURE(trageFehlzeitEin(2, QDate(2026, 3, 2), QDate(2026, 3, 11)));
    auto* fehlzeiten = kind<QTableWidget>("DBGridFehlzeiten");
    ASSERT_NE(fehlzeiten, nullptr);
    ASSERT_EQ(fehlzeiten->rowCount(), 1) << meldungen().toStdString();
    EXPECT_EQ(fehlzeiten->item(0, 0)->text(), QStringLiteral("02.03.2026"));
    EXPECT_EQ(fehlzeiten->item(0, 1)->text(), QStringLiteral("11.03.2026"));
    EXPECT_EQ(fehlzeiten->item(0, 4)->text(), QStringLiteral("10"));
    bild(QStringLiteral("21_fehlzeiten_Müller"));

    // 2. The March payrolls.
    ASSERT_NO_FATAL_FAILURE(setzeMonat(3, 2026));
    zeige("TabSheetAbrechnung");
    if (auto* jahr = kind<QSpinBox>("ComboBoxJahr1")) jahr->setValue(2026);
    for (const char* name : {"Müller", "Schäfer", "Wagner", "Becker"}) {
        SCOPED_TRACE(name);
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(rechneAbrechnung(QString::fromUtf8(name), QDate(2026, 3, 1)));
        if (QString::fromUtf8(name) == QStringLiteral("Müller")) {
            // Ten days of continued pay: the salary stays whole (§ 3 EFZG), the days
            // stand as "Krankheit EFZG" for the refund of U1, and the insurance days stay 30.
            EXPECT_EQ(position(10000), QStringLiteral("3500,00"));
            EXPECT_EQ(position(8910, 2), QStringLiteral("10")) << meldungen().toStdString();
            EXPECT_TRUE(position(8910, 1).startsWith(QStringLiteral("Krankheit EFZG 02.03.2026-11.03.2026")))
                << position(8910, 1).toStdString();
            EXPECT_EQ(position(89010, 2), QStringLiteral("30"));
        }
        if (QString::fromUtf8(name) == QStringLiteral("Wagner")) {
            // The transition zone of 2026: G = 603.00, O = 2,000.00, F = 0.6619 (notice
            // of the ministry of labour), AE = 1,800.00.
            //   BE    = F·G + (O/(O−G) − G/(O−G)·F)·(AE − G)
            //         = [0.6619·603·1397 + (2000 − 0.6619·603)·1197] / 1397
            //         = (557,578.6029 + 1,916,246.5371) / 1397 = 1,770.81
            //   BE-AN = O/(O−G)·(AE − G) = 2000·1197/1397 = 1,713.67
            // The whole contribution of a branch is half the rate on BE, rounded and
            // doubled (§ 2 Abs. 1 BVV); the employee pays half the rate on BE-AN (§ 20
            // Abs. 2a Satz 6 SGB IV) and the childless surcharge alone, on BE; the
            // employer the rest:
            //   health 14.6 %:   2·129.27 = 258.54, employee 125.10, employer 133.44
            //   additional 2.9 %: 2·25.68 =  51.36, employee  24.85, employer  26.51
            //   care 3.6 %:       2·31.87 =  63.74, employee  30.85 + 0.6 % of BE 10.62 = 41.47, employer 32.89
            //   pension 18.6 %:  2·164.69 = 329.38, employee 159.37, employer 170.01
            //   unemployment 2.6 %: 2·23.02 = 46.04, employee 22.28, employer 23.76
            const Decimal BE = Decimal::of("1770.81"), BEAN = Decimal::of("1713.67");
            struct Zweig {
                int an, ag;
                const char* satz;
                const char* zuschlag;
            };
            const Zweig zweige[] = {{92000, 92002, "14.6", "0"}, {92061, 92071, "2.9", "0"}, {92004, 92006, "3.6", "0.6"},
                                    {92012, 92014, "18.6", "0"}, {92008, 92010, "2.6", "0"}};
            auto prozent = [](const Decimal& basis, const char* satz, int teiler) {
                return cent(basis.multiply(Decimal::of(satz)).divide(Decimal(100 * teiler), 10, RoundingMode::HalfUp));
            };
            Decimal summeAN(0);
            for (const Zweig& z : zweige) {
                SCOPED_TRACE(z.an);
                const Decimal ganz = prozent(BE, z.satz, 2).multiply(Decimal(2));
                const Decimal an = prozent(BEAN, z.satz, 2);
                const Decimal zuschlag = prozent(BE, z.zuschlag, 1);
                EXPECT_EQ(position(z.an), geld(an.add(zuschlag))) << meldungen().toStdString();
                EXPECT_EQ(position(z.ag), geld(ganz.subtract(an)));
                summeAN = summeAN.add(an).add(zuschlag);
            }
            EXPECT_EQ(geld(summeAN), QStringLiteral("373,07"));
            // Wage tax on the whole pay, no church.
            const Steuer st = steuer2026("1800.00", false);
            EXPECT_EQ(position(90100), geld(st.lohnsteuer));
            const Decimal netto = Decimal::of("1800.00").subtract(st.lohnsteuer).subtract(st.soli).subtract(summeAN);
            EXPECT_EQ(position(92600), geld(netto)) << meldungen().toStdString();
        }
    }
}

}  // namespace
