// From an empty program folder to the printed payslip, only through the main
// window: company, funds, two employees with their standing wage types, the
// January payrolls calculated and printed, the journal, and February made from
// January.

#include "core/decimal.h"
#include "durchgang.h"
#include "tax/lohnsteuerpap2026.h"

namespace {

using core::Decimal;
using durchgang::Durchgang;

TEST_F(Durchgang, VomLeerenBestandZumGedrucktenLohnzettel) {
    starte();
    fenster->setGeometry(0, 0, 1366, 768);
    QCoreApplication::processEvents();
    bild(QStringLiteral("00_start"));

    // 1. The company through "MandantIn hinzufügen" and its page, then the funds.
    ASSERT_NO_FATAL_FAILURE(legeMandantAn());
    ASSERT_NO_FATAL_FAILURE(legeKassenAn());

    // 2. The employees through "ArbeitnehmerIn hinzufügen" and their pages.
    const Neu neue[] = {
        {"1", "Müller", "Anna", "86095742719", QDate(1990, 5, 17), "101", aok, "1", "ev"},
        {"2", "Schäfer", "Jonas", "57829100439", QDate(1995, 8, 3), "109", minijob, "", ""},
    };
    for (const Neu& n : neue) {
        SCOPED_TRACE(n.nachname);
        ASSERT_NO_FATAL_FAILURE(legeArbeitnehmerAn(n));
    }
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_personal WHERE Mandanten_Nr = 1")).toInt(), 2);

    // Insurance number, address and bank of each employee on their pages.
    const Seiten seiten[] = {
        {"Müller", aok, "12170590M515", "DE89370400440532013000", "COBADEFFXXX"},
        {"Schäfer", minijob, "12030895S014", "DE12500105170648489890", "INGDDEFFXXX"},
    };
    for (const Seiten& a : seiten) {
        SCOPED_TRACE(a.name);
        trageSeitenEin(a);
    }

    // The standing wage types: a monthly salary and the mini-job's pay.
    waehlePersonal(QStringLiteral("Müller"));
    stehendeLohnart(10000, QStringLiteral("3500,00"));
    bild(QStringLiteral("08_lohnarten_Müller"));
    EXPECT_EQ(wert(QStringLiteral("SELECT LohnsatzEur FROM datei_personal_lohnart WHERE Personal_Nr = 1 AND Lohnart_Nr = 10000"))
                  .toDouble(),
              3500.0)
        << meldungen().toStdString();
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_personal_lohnart WHERE Personal_Nr = 1")).toInt(), 1);
    waehlePersonal(QStringLiteral("Schäfer"));
    stehendeLohnart(10100, QStringLiteral("556,00"));
    EXPECT_EQ(wert(QStringLiteral("SELECT LohnsatzEur FROM datei_personal_lohnart WHERE Personal_Nr = 2 AND Lohnart_Nr = 10100"))
                  .toDouble(),
              556.0)
        << meldungen().toStdString();

    // 3. January 2026 as the payroll month, then each employee's payroll made and calculated.
    ASSERT_NO_FATAL_FAILURE(setzeMonat(1, 2026));
    bild(QStringLiteral("09_monat_gesetzt"));

    // The wage tax of the full-time employee by the 2026 flow: 3,500.00 € a month,
    // class I, no children (care surcharge), the fund's additional rate 2.9 %.
    const auto pap = pap2026(2, Decimal(350000), 1, true);
    const Decimal lohnsteuer = pap.LSTLZZ.divide(Decimal(100), 2, core::RoundingMode::Down);
    // Church tax in Hessen: 9 % of the church-tax base, cut to the cent.
    const Decimal kirchensteuer = pap.BK.multiply(Decimal(9)).divide(Decimal(10000), 2, core::RoundingMode::Down);
    const Decimal soli = pap.SOLZLZZ.divide(Decimal(100), 2, core::RoundingMode::Down);
    // Employee shares of 3,500.00 €: health 7.3 % = 255.50 and half the additional
    // 1.45 % = 50.75, care 1.8 % + 0.6 % childless = 84.00, pension 9.3 % = 325.50,
    // unemployment 1.3 % = 45.50; together 761.25.
    const Decimal sv = Decimal::of("761.25");
    const Decimal netto = Decimal::of("3500.00").subtract(lohnsteuer).subtract(kirchensteuer).subtract(soli).subtract(sv);
    auto geld = [](const Decimal& d) { return QString::fromStdString(d.setScale(2, core::RoundingMode::HalfEven).toString(',')); };

    zeige("TabSheetAbrechnung");
    // The payroll list shows the year of "Anzeige Jahr".
    if (auto* jahr = kind<QSpinBox>("ComboBoxJahr1")) {
        jahr->setFocus();
        jahr->selectAll();
        QTest::keyClicks(jahr, QStringLiteral("2026"));
        QTest::keyClick(jahr, Qt::Key_Return);
        EXPECT_EQ(jahr->value(), 2026);
    }
    struct Erwartet {
        const char* name;
        int nr;
        const char* iban;
        std::vector<std::pair<int, QString>> positionen;
    };
    // The mini-job: 556.00 € with pension insurance, employee 3.6 % = 20.02, the
    // employer's health 13 % = 72.28 and pension 15 % = 83.40, flat tax 2 % = 11.12,
    // U1 0.8 % = 4.45, U2 0.22 % = 1.22, insolvency levy 0.15 % = 0.83.
    const Erwartet erwartet[] = {
        {"Müller", 1, "DE89370400440532013000",
         {{10000, QStringLiteral("3500,00")}, {90100, geld(lohnsteuer)}, {90102, geld(soli)}, {90111, geld(kirchensteuer)},
          {92000, QStringLiteral("255,50")}, {92061, QStringLiteral("50,75")}, {92004, QStringLiteral("84,00")},
          {92008, QStringLiteral("45,50")}, {92012, QStringLiteral("325,50")}, {92002, QStringLiteral("255,50")},
          {92014, QStringLiteral("325,50")}, {92600, geld(netto)}, {99500, geld(netto)}}},
        {"Schäfer", 2, "DE12500105170648489890",
         {{10100, QStringLiteral("556,00")}, {90301, QStringLiteral("11,12")}, {92002, QStringLiteral("72,28")},
          {92014, QStringLiteral("83,40")}, {92012, QStringLiteral("20,02")}, {92020, QStringLiteral("4,45")},
          {92022, QStringLiteral("1,22")}, {92024, QStringLiteral("0,83")}, {92600, QStringLiteral("535,98")},
          {99500, QStringLiteral("535,98")}}},
    };
    for (const Erwartet& a : erwartet) {
        SCOPED_TRACE(a.name);
        waehlePersonal(QString::fromUtf8(a.name));
        zeige("TabSheetAbrechnung");
        zeigeUnterseite("PageControll", "TabSheetAbrechnungsNr");
        dialogs.clear();
        ASSERT_TRUE(neueAbrechnung(QDate(2026, 1, 1))) << meldungen().toStdString();
        ASSERT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_abrechnung WHERE Personal_Nr = ? AND Abrechnungs_Monat = 1 "
                                      "AND Abrechnungs_Jahr = 2026"),
                       {a.nr}).toInt(),
                  1)
            << meldungen().toStdString();
        bild(QStringLiteral("10_abrechnung_neu_") + QString::fromUtf8(a.name));
        // Both lists of payrolls show the new one.
        EXPECT_EQ(kind<QTableWidget>("DBGridPlus4")->rowCount(), 1);
        EXPECT_EQ(kind<QTableView>("DBGridAbrechnungen")->model()->rowCount(), 1);
        klicke("SpeedButton22");
        bild(QStringLiteral("11_abrechnung_berechnet_") + QString::fromUtf8(a.name));
        for (const auto& [lohnart, betrag] : a.positionen)
            EXPECT_EQ(position(lohnart), betrag) << lohnart << "\n" << meldungen().toStdString();

        // 4. The payslip through the preview into a PDF file.
        const QString pdf = vorschauAlsPdf([this] { klicke("SpeedButtonAbrechnungDrucken"); },
                                           QStringLiteral("lohnzettel_") + QString::fromUtf8(a.name));
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(a.name))) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QStringLiteral("01.2026")) || pdf.contains(QStringLiteral("Januar 2026"))) << pdf.toStdString();
        // Gross, net and the account the pay goes to, as the payslip prints them.
        EXPECT_TRUE(pdf.contains(tausender(a.positionen.front().second))) << pdf.toStdString();
        static const QRegularExpression netto(QStringLiteral("Nettoverdienst +([0-9.,]+)"));
        EXPECT_EQ(netto.match(pdf).captured(1), tausender(a.positionen.back().second)) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QStringLiteral("IBAN ") + QString::fromLatin1(a.iban))) << pdf.toStdString();
        // The insurance days are printed as the count of days, not as an amount of 0,00.
        static const QRegularExpression svTage(QStringLiteral("89010 +SV Tage KV +(\\S+) *\n"));
        EXPECT_EQ(svTage.match(pdf).captured(1), QStringLiteral("30,00")) << pdf.toStdString();
    }
    const QString nettoMueller = geld(netto);

    // The month's payroll journal, with the totals of both payrolls.
    zeige("TabSheetLohnkonto");
    zeigeUnterseite("PageControlLohnkonto", "TabSheetLohnkontoAuswertungen");
    bild(QStringLiteral("12_auswertungen"));
    const QString journal = vorschauAlsPdf([this] { klicke("SpeedButton44"); }, QStringLiteral("lohnjournal"));
    for (const QString& name : {QStringLiteral("Müller"), QStringLiteral("Schäfer")})
        EXPECT_TRUE(journal.contains(name)) << journal.toStdString();
    // The totals line: gross 3,500.00 + 556.00, taxes and the employee shares of the
    // full-time employee, pension 325.50 + 20.02, the employer's shares 816.90 + 162.18
    // (health, additional, care, unemployment, pension, U1 1.6 %, U2 0.44 %, insolvency
    // 0.15 % of 3,500.00; the mini-job's of above), and net of both.
    static const QRegularExpression summen(QStringLiteral("Summe, Zeilen: +2 +(.*)"));
    const QStringList summe = summen.match(journal).captured(1).split(u' ', Qt::SkipEmptyParts);
    const QStringList erwarteteSumme{QStringLiteral("4.056,00"), QStringLiteral("3.500,00"), tausender(geld(lohnsteuer)),
                                     tausender(geld(kirchensteuer)), tausender(geld(soli)), QStringLiteral("255,50"),
                                     QStringLiteral("50,75"), QStringLiteral("84,00"), QStringLiteral("45,50"),
                                     QStringLiteral("345,52"), QStringLiteral("979,08"),
                                     tausender(geld(netto.add(Decimal::of("535.98")))),
                                     tausender(geld(netto.add(Decimal::of("535.98"))))};
    EXPECT_EQ(summe, erwarteteSumme) << journal.toStdString();

    // 5. The month change to February, and February's payroll made from the standing wage types.
    zeige("TabSheetMandant");
    zeigeUnterseite("PageControl4", "TabSheetMandantUebersicht");
    dialogs.clear();
    for (int i = 0; i < 4; ++i) dialogs.queueButton(core::Button::Yes);
    klicke("BitBtn12");
    EXPECT_EQ(text("LabelMonat") + QLatin1Char('.') + text("LabelJahr"), QStringLiteral("2.2026")) << meldungen().toStdString();
    bild(QStringLiteral("13_monatswechsel"));
    waehlePersonal(QStringLiteral("Müller"));
    zeige("TabSheetAbrechnung");
    zeigeUnterseite("PageControll", "TabSheetAbrechnungsNr");
    dialogs.clear();
    ASSERT_TRUE(neueAbrechnung(QDate(2026, 2, 1))) << meldungen().toStdString();
    ASSERT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_abrechnung WHERE Personal_Nr = 1 AND Abrechnungs_Monat = 2 "
                                  "AND Abrechnungs_Jahr = 2026")).toInt(),
              1)
        << meldungen().toStdString();
    EXPECT_EQ(kind<QTableWidget>("DBGridPlus4")->rowCount(), 2);
    EXPECT_EQ(kind<QTableView>("DBGridAbrechnungen")->model()->rowCount(), 2);
    klicke("SpeedButton22");
    bild(QStringLiteral("14_februar"));
    EXPECT_EQ(position(10000), QStringLiteral("3500,00"));
    EXPECT_EQ(position(92600), nettoMueller) << meldungen().toStdString();
}

}  // namespace
