// A month's work after the first payrolls, only through the main window: a
// transition-zone employee and a leaver join, a full-time employee is sick for
// ten days in March; the March payrolls, the month's contribution statements,
// the transfer file of the net pays, the social-insurance notices and the
// wage-tax return, then the leaver's June payroll and deregistration.

#include <QTimer>
#include <map>

#include "core/decimal.h"
#include "durchgang.h"
#include "tax/lohnsteuerpap2026.h"
#include "zido_testpfade.h"

namespace {

using core::Decimal;
using core::RoundingMode;
using durchgang::Durchgang;

QString geld(const Decimal& d) { return QString::fromStdString(d.setScale(2, RoundingMode::HalfEven).toString(',')); }
Decimal cent(const Decimal& d) { return d.setScale(2, RoundingMode::HalfUp); }

// Wage tax, solidarity surcharge and church tax (Hessen, 9 %) of a month's pay
// by the ministry's flow of 2026: class I, no children (care surcharge), the
// fund's additional rate 2.9 %.
struct Steuer {
    Decimal lohnsteuer, soli, kirchensteuer;
};
Steuer steuer2026(const char* brutto, bool kirche) {
    const auto pap = Durchgang::pap2026(2, Decimal::of(brutto).multiply(Decimal(100)), 1, kirche);
    // Church tax in Hessen: 9 % of the church-tax base, cut to the cent.
    return {pap.LSTLZZ.divide(Decimal(100), 2, RoundingMode::Down), pap.SOLZLZZ.divide(Decimal(100), 2, RoundingMode::Down),
            kirche ? pap.BK.multiply(Decimal(9)).divide(Decimal(10000), 2, RoundingMode::Down) : Decimal(0)};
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
            const QStringList reihenfolge{QStringLiteral("DBGrid1"), QStringLiteral("FehlzeitDateTimePickerVon"),
                                          QStringLiteral("FehlzeitDateTimePickerBis"), QStringLiteral("Button1"),
                                          QStringLiteral("Button2")};
            EXPECT_EQ(tabfolge(d, reihenfolge), reihenfolge);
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
        QString text = position(lohnart);
        if (text == QStringLiteral("<fehlt>")) return Decimal(0);
        return Decimal::parse(text.replace(u',', u'.').toStdString()).value_or(Decimal(-1));
    }
    // The sum of the positions of the shown payroll.
    Decimal summe(std::initializer_list<int> lohnarten) {
        Decimal s(0);
        for (int l : lohnarten) s = s.add(betrag(l));
        return s;
    }
    // Runs `handle` on the modal window named `name` once it is the active one.
    static void beiFenster(const QString& name, std::function<void(QWidget*)> handle) {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, name, handle] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != name) return;
            timer->stop();
            timer->deleteLater();
            handle(modal);
        });
        timer->start();
    }
    // The row of a list whose first column reads `schluessel`, clicked.
    static bool klickeZeile(QAbstractItemView* liste, const QString& schluessel, int spalte = 0) {
        auto* m = liste->model();
        for (int z = 0; z < m->rowCount(); ++z)
            if (m->index(z, spalte).data().toString() == schluessel) {
                const QModelIndex i = m->index(z, spalte);
                liste->scrollTo(i);
                QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(i).center());
                QCoreApplication::processEvents();
                return true;
            }
        return false;
    }
    static QString latin1Datei(const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // The notice of the logbook entry "Meldung SV" with reason `grund` of the current
    // employee, printed with "SV Meldung"; the text file it opens.
    QString svMeldung(const QString& grund) {
        zeige("TabSheetPersonal");
        zeigeUnterseite("PageControl2", "TabSheetEreigniss");
        auto* grid = kind<QTableView>("DBGridPlus6");
        if (!grid) return {};
        const auto* m = grid->model();
        auto spalte = [m](const QString& titel) {
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == titel) return c;
            return -1;
        };
        const int ereignis = spalte(QStringLiteral("Ereignis")), detail = spalte(QStringLiteral("Detail"));
        int zeile = -1;
        for (int z = 0; z < m->rowCount(); ++z)
            if (m->index(z, ereignis).data().toString() == QStringLiteral("Meldung SV") &&
                m->index(z, detail).data().toString() == grund)
                zeile = z;
        EXPECT_GE(zeile, 0) << "keine Meldung SV " << grund.toStdString();
        if (zeile < 0) return {};
        // The entry clicked, once the page's splitter has settled and the row is in sight.
        QCoreApplication::processEvents();
        grid->scrollTo(m->index(zeile, ereignis));
        QCoreApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(zeile, ereignis)).center());
        EXPECT_EQ(grid->selectionModel()->selectedRows().value(0).row(), zeile);
        bild(QStringLiteral("ereignisse_") + grund);
        opener.geoeffnet.clear();
        klicke("SpeedButton115");
        EXPECT_FALSE(opener.geoeffnet.empty()) << meldungen().toStdString();
        return opener.geoeffnet.empty() ? QString() : latin1Datei(opener.geoeffnet.back().toLocalFile());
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
    // What the payrolls show: the contributions per fund (both shares, levies and
    // insolvency levy), the taxes and the net pay to transfer.
    std::map<qint64, Decimal> beitraege;
    Decimal lohnsteuerSumme(0), soliSumme(0), kirchensteuerSumme(0), pauschsteuerSumme(0);
    std::map<QString, Decimal> nettos;
    for (const char* name : {"Müller", "Schäfer", "Wagner", "Becker"}) {
        SCOPED_TRACE(name);
        dialogs.clear();
        ASSERT_NO_FATAL_FAILURE(rechneAbrechnung(QString::fromUtf8(name), QDate(2026, 3, 1)));
        // The mini-job office also collects the flat tax of 2 % (§ 40a Abs. 6 EStG).
        const qint64 kasse = QString::fromUtf8(name) == QStringLiteral("Schäfer") ? minijob : aok;
        beitraege[kasse] = beitraege[kasse].add(summe({92000, 92002, 92004, 92006, 92008, 92010, 92012, 92014, 92061, 92071,
                                                       92020, 92022, 92024, 90301}));
        lohnsteuerSumme = lohnsteuerSumme.add(betrag(90100));
        soliSumme = soliSumme.add(betrag(90102));
        kirchensteuerSumme = kirchensteuerSumme.add(betrag(90111));
        pauschsteuerSumme = pauschsteuerSumme.add(betrag(90301));
        nettos[QString::fromUtf8(name)] = betrag(99500);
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

    // 3. The contribution statements of the month, fund by fund from the list of
    // "Lohnkonto › Beitragsnachweis": the total is what the payrolls owe the fund.
    zeige("TabSheetLohnkonto");
    zeigeUnterseite("PageControlLohnkonto", "TabSheetBeitragsnachweis");
    // Without the input aid for the reporting portal (the box of this page, not the start page's).
    auto* hilfe = kind<QWidget>("TabSheetBeitragsnachweis")->findChild<QCheckBox*>(QStringLiteral("CheckBoxEingabehilfe"));
    ASSERT_NE(hilfe, nullptr);
    if (hilfe->isChecked()) hilfe->click();
    klicke("JLabel49");
    bild(QStringLiteral("30_beitragsnachweis"));
    auto* kassenliste = kind<QTableView>("DBGridPlus7");
    ASSERT_NE(kassenliste, nullptr);
    for (const qint64 kasse : {aok, minijob}) {
        SCOPED_TRACE(kasse);
        ASSERT_TRUE(klickeZeile(kassenliste, QString::number(kasse)));
        dialogs.clear();
        const QString pdf = vorschauAlsPdf([this] { klicke("SpeedButton29"); },
                                           QStringLiteral("beitragsnachweis_") + QString::number(kasse));
        EXPECT_TRUE(pdf.contains(QStringLiteral("3/2026"))) << pdf.toStdString();
        static const QRegularExpression gesamt(QStringLiteral("Summe der Beiträge +([0-9.,]+)"));
        static const QRegularExpression zahlbetrag(QStringLiteral("Zu zahlender Betrag +([0-9.,]+)"));
        EXPECT_EQ(gesamt.match(pdf).captured(1), tausender(geld(beitraege[kasse]))) << pdf.toStdString();
        EXPECT_EQ(zahlbetrag.match(pdf).captured(1), tausender(geld(beitraege[kasse])));
        // The tab "Erstellte Beitragsnachweise" lists it.
        zeigeUnterseite("PageControlBNW", "TabSheetErstellteBeitragsnachweise");
        klicke("BitBtn16");
        auto* verlauf = kind<QTableView>("DBGridPlus8");
        ASSERT_NE(verlauf, nullptr);
        QStringList zeilen;
        for (int z = 0; z < verlauf->model()->rowCount(); ++z) {
            QStringList zellen;
            for (int c = 0; c < verlauf->model()->columnCount(); ++c) zellen << verlauf->model()->index(z, c).data().toString();
            zeilen << zellen.join(u'|');
        }
        EXPECT_TRUE(zeilen.contains(QStringLiteral("3|2026|BNW|3.2026|01.03.2026|31.03.2026|") + geld(beitraege[kasse])))
            << zeilen.join(u'\n').toStdString();
        bild(QStringLiteral("33_erstellte_beitragsnachweise_") + QString::number(kasse));
        // Type and total are read whole, without scrolling.
        if (verlauf->model()->rowCount() > 0) {
            for (const int spalte : {2, 6}) {
                const QModelIndex i = verlauf->model()->index(0, spalte);
                const QRect zelle = verlauf->visualRect(i);
                EXPECT_GE(zelle.width(), verlauf->fontMetrics().horizontalAdvance(i.data().toString())) << spalte;
                EXPECT_LE(zelle.right(), verlauf->viewport()->width()) << spalte;
            }
        }
        zeigeUnterseite("PageControlBNW", "TabSheetKrankenkasseWaehlen");
    }

    // The transfer file of the net pays ("Lohnkonto › Überweisungen", "SEPA").
    zeigeUnterseite("PageControlLohnkonto", "TabSheetAuszahlung");
    bild(QStringLiteral("31_ueberweisungen"));
    const QString sepa = datei(QStringLiteral("lohn_maerz.xml"));
    bool sepaFenster = false;
    beiFenster(QStringLiteral("TFormSEPASave"), [&](QWidget* w) {
        sepaFenster = true;
        auto& d = *static_cast<QDialog*>(w);
        const QStringList reihenfolge{QStringLiteral("AusfuehrungsDatum"), QStringLiteral("SEPADateiname"),
                                      QStringLiteral("Button1"), QStringLiteral("OKBtn"), QStringLiteral("Button2")};
        EXPECT_EQ(tabfolge(d, reihenfolge), reihenfolge);
        bild(&d, QStringLiteral("32_sepa_speichern"));
        tippe(d, "SEPADateiname", sepa);
        druecke(d, "OKBtn");
        if (d.isVisible()) d.reject();
    });
    dialogs.clear();
    klicke("SpeedButton197");
    EXPECT_TRUE(sepaFenster);
    ASSERT_TRUE(QFile::exists(sepa)) << meldungen().toStdString();
    {
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"),
                      {QStringLiteral("--noout"), QStringLiteral("--schema"),
                       testpfade::daten("/sepa/pain.001.001.03.xsd"), sepa});
        ASSERT_TRUE(xmllint.waitForFinished(-1));
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    }
    const QString xml = QString::fromUtf8([&] { QFile f(sepa); f.open(QIODevice::ReadOnly); return f.readAll(); }());
    Decimal nettoSumme(0);
    for (const auto& [name, netto] : nettos) {
        nettoSumme = nettoSumme.add(netto);
        EXPECT_TRUE(xml.contains(QStringLiteral("<InstdAmt Ccy=\"EUR\">") + geld(netto).replace(u',', u'.') + QStringLiteral("</InstdAmt>")))
            << name.toStdString() << " " << geld(netto).toStdString();
    }
    EXPECT_TRUE(xml.contains(QStringLiteral("<NbOfTxs>4</NbOfTxs>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<CtrlSum>") + geld(nettoSumme).replace(u',', u'.') + QStringLiteral("</CtrlSum>")));

    // The registrations of the two who joined in March (reason 10).
    for (const char* name : {"Wagner", "Becker"}) {
        SCOPED_TRACE(name);
        waehlePersonal(QString::fromUtf8(name));
        dialogs.clear();
        const QString meldung = svMeldung(QStringLiteral("10"));
        EXPECT_TRUE(meldung.contains(QStringLiteral("Grund der Abgabe : 10 (Anmeldung wegen Beginn einer Beschäftigung)")))
            << meldung.toStdString() << meldungen().toStdString();
        EXPECT_TRUE(meldung.contains(QStringLiteral("Nachname : ") + QString::fromUtf8(name)));
        EXPECT_TRUE(meldung.contains(QStringLiteral("Von : 01.03.2026")));
        EXPECT_TRUE(meldung.contains(QStringLiteral("Beitragsgruppen KV/RV/AV/PV : 1111")));
        EXPECT_TRUE(meldung.contains(QStringLiteral("Betriebsnummer : 45118687")));
    }

    // 4. The wage-tax return of March through its dialog, printed. ELSTER needs the
    // company's e-mail address, entered on the company page first.
    zeige("TabSheetMandant");
    zeigeUnterseite("PageControl4", "TabSheetMandantDaten");
    tippe(*fenster, "DBEditeMail", QStringLiteral("lohn@sonnenschein.example"));
    klicke("ButtonSpeichern");
    bool anmeldung = false;
    QString anmeldungPdf;
    beiFenster(QStringLiteral("TFormDlgLohnsteuerAnmeldung"), [&](QWidget* w) {
        anmeldung = true;
        auto& d = *static_cast<QDialog*>(w);
        bild(&d, QStringLiteral("40_lohnsteueranmeldung"));
        const QStringList reihenfolge{QStringLiteral("SpinEditMonat"), QStringLiteral("SpinEditJahr"),
                                      QStringLiteral("EditAnzahlArbeitnehmer"), QStringLiteral("BitBtn6"),
                                      QStringLiteral("BitBtn4"), QStringLiteral("BitBtn2")};
        EXPECT_EQ(tabfolge(d, reihenfolge), reihenfolge);
        // The month typed over today's month that the dialog shows.
        for (const auto& [name, text] : {std::pair{"SpinEditMonat", "3"}, std::pair{"SpinEditJahr", "2026"}})
            if (auto* feld = in<QSpinBox>(d, name)) {
                feld->setFocus();
                feld->selectAll();
                QTest::keyClicks(feld, QString::fromLatin1(text));
                QTest::keyClick(feld, Qt::Key_Tab);
                EXPECT_EQ(feld->value(), QString::fromLatin1(text).toInt()) << name;
            }
        anmeldungPdf = vorschauAlsPdf([&d] { druecke(d, "BitBtn4"); }, QStringLiteral("lohnsteueranmeldung"));
        if (d.isVisible()) d.reject();
    });
    dialogs.clear();
    ASSERT_TRUE(waehle("LohnsteuerAnmeldung1"));
    EXPECT_TRUE(anmeldung);
    // Its figures are the sums of the payrolls, and those the ministry's flow gives
    // for the month's pay (the sick month's salary whole, the mini-job taxed flat).
    const Steuer mueller = steuer2026("3500.00", true), wagner = steuer2026("1800.00", false),
                 becker = steuer2026("2800.00", false);
    EXPECT_EQ(lohnsteuerSumme, mueller.lohnsteuer.add(wagner.lohnsteuer).add(becker.lohnsteuer));
    EXPECT_EQ(soliSumme, mueller.soli.add(wagner.soli).add(becker.soli));
    EXPECT_EQ(kirchensteuerSumme, mueller.kirchensteuer);
    auto kennzahl = [&anmeldungPdf](const char* kz) {
        const QRegularExpression zeile(QStringLiteral("\\n%1 +.*\\S +([0-9.,]+) *\\n").arg(QLatin1String(kz)));
        return zeile.match(anmeldungPdf).captured(1);
    };
    EXPECT_EQ(kennzahl("86"), QStringLiteral("4")) << anmeldungPdf.toStdString();
    EXPECT_EQ(kennzahl("42"), tausender(geld(lohnsteuerSumme)));
    EXPECT_EQ(kennzahl("49"), tausender(geld(soliSumme)));
    EXPECT_EQ(kennzahl("61"), tausender(geld(kirchensteuerSumme)));
    EXPECT_EQ(kennzahl("62"), QStringLiteral("0,00"));
    EXPECT_EQ(kennzahl("83"), tausender(geld(lohnsteuerSumme.add(soliSumme).add(kirchensteuerSumme))));
    EXPECT_TRUE(anmeldungPdf.contains(QStringLiteral("März 2026")));

    // 5. The baker leaves on 30.06.2026: the exit on his page in June, his last
    // payroll, and the deregistration for the end of employment (reason 30).
    for (const int monat : {4, 5}) {
        ASSERT_NO_FATAL_FAILURE(setzeMonat(monat, 2026));
        ASSERT_NO_FATAL_FAILURE(rechneAbrechnung(QStringLiteral("Becker"), QDate(2026, monat, 1)));
    }
    ASSERT_NO_FATAL_FAILURE(setzeMonat(6, 2026));
    waehlePersonal(QStringLiteral("Becker"));
    zeige("TabSheetPersonal");
    zeigeUnterseite("PageControl2", "TabSheetPersonaldaten");
    bool datumFenster = false;
    beiFenster(QStringLiteral("TFormDatumWaehlen"), [&](QWidget* w) {
        datumFenster = true;
        auto& d = *static_cast<QDialog*>(w);
        if (auto* datum = d.findChild<QDateEdit*>()) datum->setDate(QDate(2026, 6, 30));
        bild(&d, QStringLiteral("50_austritt_datum"));
        druecke(d, "Button1");
        if (d.isVisible()) d.reject();
    });
    dialogs.clear();
    dialogs.queueButton(core::Button::Yes);
    klicke("Button6");
    EXPECT_TRUE(datumFenster) << meldungen().toStdString();
    EXPECT_TRUE(meldungen().contains(
        QStringLiteral("Es wird ein Austritt erstellt. Soll jetzt automatisch die Meldung zur SV (Abmeldung) generiert werden ?")))
        << meldungen().toStdString();
    EXPECT_EQ(wert(QStringLiteral("SELECT Austritt FROM datei_personal_datum WHERE Personal_Nr = 4 ORDER BY Datum DESC")).toDate(),
              QDate(2026, 6, 30)) << meldungen().toStdString();
    ASSERT_NO_FATAL_FAILURE(rechneAbrechnung(QStringLiteral("Becker"), QDate(2026, 6, 1)));
    EXPECT_EQ(position(10000), QStringLiteral("2800,00"));
    EXPECT_EQ(position(89010, 2), QStringLiteral("30"));
    waehlePersonal(QStringLiteral("Becker"));
    dialogs.clear();
    const QString abmeldung = svMeldung(QStringLiteral("30"));
    EXPECT_TRUE(abmeldung.contains(QStringLiteral("Grund der Abgabe : 30 (Abmeldung wegen Ende der Beschäftigung)")))
        << abmeldung.toStdString() << meldungen().toStdString();
    EXPECT_TRUE(abmeldung.contains(QStringLiteral("von : 01.03.2026 bis : 30.06.2026")));
    // The pay of March to June, 4 × 2,800.00 €, in whole euros.
    static const QRegularExpression entgelt(QStringLiteral("Beitragspflichtiges Arbeitsentgelt Arbeitnehmer:\\s*EUR : (\\d+)"));
    EXPECT_EQ(entgelt.match(abmeldung).captured(1), QStringLiteral("11200"));
}

}  // namespace
