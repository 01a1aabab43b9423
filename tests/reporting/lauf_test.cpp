// The statement runs on payrolls of 2026 as the payroll run stores them. The
// contributions below are worked by hand with the rates of 2026 (health
// 14.6 %, reduced 14.0 %, additional 2.5 % of fund 100, care 3.6 % with the
// childless surcharge 0.6 %, pension 18.6 %, unemployment 2.6 %, U1 1.6 %,
// U2 0.44 %, insolvency levy 0.15 %; mini-jobs: health 13 %, pension 15 %
// and the employee's 3.6 %, U1 0.8 %, U2 0.22 %, flat-rate tax 2 %;
// figures-2024-2027 and the mini-job office's published rates); the
// statement must sum them to the cent.

#include <QFile>

#include "core/decimal.h"
#include "nachweistest.h"
#include "reporting/schaetzung.h"

namespace reportingtest {
namespace {

using reporting::Feld;
using reporting::kTypBNW;
using reporting::kTypDifferenz;
using reporting::kTypGeschaetzt;
using reporting::kTypSechstel;

// Employee 1, group 1111, 3000.00 (February 3200.00); employee 2, group 3111
// (reduced health rate, childless), 2500.00.
const Positionen kA_Januar = {{92000, "219.00"}, {92002, "219.00"}, {92061, "37.50"}, {92071, "37.50"},
                              {92004, "54.00"},  {92006, "54.00"},  {92012, "279.00"}, {92014, "279.00"},
                              {92008, "39.00"},  {92010, "39.00"},  {92020, "48.00"}, {92022, "13.20"},
                              {92024, "4.50"},   {90000, "3000.00"}};
// The same employee on 3200.00: health 14.6 % is 467.20 and all positions together are 1410.88.
// With the unchanged 1102.25 of employee 2 this gives the 2513.13 that the settlement test expects
// for February.
const Positionen kA_Februar = {{92000, "233.60"}, {92002, "233.60"}, {92061, "40.00"}, {92071, "40.00"},
                               {92004, "57.60"},  {92006, "57.60"},  {92012, "297.60"}, {92014, "297.60"},
                               {92008, "41.60"},  {92010, "41.60"},  {92020, "51.20"}, {92022, "14.08"},
                               {92024, "4.80"}};
// Employer care is 1.8 % of 2500.00, 45.00; the employee adds the childless surcharge of 0.6 %,
// 15.00, and so pays 60.00. Health is 14.0 %, 350.00, and must land in KV_300 because of the
// group's leading 3. All positions together are 1102.25.
const Positionen kB = {{92000, "175.00"}, {92002, "175.00"}, {92061, "31.25"}, {92071, "31.25"},
                       {92004, "60.00"},  {92006, "45.00"},  {92012, "232.50"}, {92014, "232.50"},
                       {92008, "32.50"},  {92010, "32.50"},  {92020, "40.00"}, {92022, "11.00"},
                       {92024, "3.75"}};
// Employee 3 in the transition zone at fund 300, 1000.00: total base 854.06,
// employee base 568.36 (F 0.6619, zone 603.01 to 2000); each total on the
// total base, the employee's share on his base, the employer the rest.
const Positionen kC_Zone = {{92000, "41.49"}, {92002, "83.20"}, {92061, "7.10"},  {92071, "14.25"},
                            {92004, "10.23"}, {92006, "20.52"}, {92012, "52.86"}, {92014, "106.00"},
                            {92008, "7.39"},  {92010, "14.82"}, {92020, "16.00"}, {92022, "4.40"},
                            {92024, "1.50"}};
// Mini-jobbers at the office 200: employee 4, group 6100, 600.00 with the
// pension top-up; employee 5, group 6500, 400.00 exempt from pension.
const Positionen kD_Mini = {{92002, "78.00"}, {92014, "90.00"}, {92012, "21.60"}, {92020, "4.80"},
                            {92022, "1.32"},  {92024, "0.90"},  {90301, "12.00"}};
// There is no employee pension share 92012 here, unlike in kD_Mini. The employer's 60.00 is
// therefore expected in RV_050, while employee 4's 90.00 + 21.60 goes to RV_010.
const Positionen kE_Mini = {{92002, "52.00"}, {92014, "60.00"}, {92020, "3.20"}, {92022, "0.88"},
                            {92024, "0.60"},  {90301, "8.00"}};

// Fixture for both runs, the one for a health fund and the one for the mini-job office. It stores
// payrolls at the funds 100, 200 and 300, so that each test also shows that the other funds'
// amounts stay out. The tests set `umgebung.schaetzen` before an estimating run, start the run,
// and then compare the returned row with what the tables, the protocol and the dialogs hold.
class Kassenlauf : public NachweisTest {
protected:
    void SetUp() override {
        NachweisTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // payrolls would be written to a session that may not exist.
        if (HasFatalFailure()) return;
        // The arguments are employee, year, month, contribution group, fund and positions. Fund
        // 100 has January and February with different totals (2424.95 and 2513.13), so a test can
        // tell which month was summed. Tests with fixed totals depend on these payrolls; another
        // one at fund 100 would change nearly all of them.
        abrechnung(1, 2026, 1, QStringLiteral("1111"), 100, kA_Januar);
        abrechnung(2, 2026, 1, QStringLiteral("3111"), 100, kB);
        abrechnung(1, 2026, 2, QStringLiteral("1111"), 100, kA_Februar);
        abrechnung(2, 2026, 2, QStringLiteral("3111"), 100, kB);
        abrechnung(3, 2026, 1, QStringLiteral("1111"), 300, kC_Zone);
        abrechnung(4, 2026, 1, QStringLiteral("6100"), 200, kD_Mini);
        abrechnung(5, 2026, 1, QStringLiteral("6500"), 200, kE_Mini);
        abrechnung(4, 2026, 2, QStringLiteral("6100"), 200, kD_Mini);
    }
    // The dialog as the user leaves it: opened, then `aendern`.
    void schaetze(std::function<void(reporting::Betraege&)> aendern = {}) {
        // `aendern` is captured by value because the callback runs after this helper has returned.
        // Returning true stands for a confirmed dialog; false cancels the run.
        umgebung.schaetzen = [aendern](reporting::Nachweiszeile& z, const reporting::Schaetzvorgabe& v) {
            reporting::BeimOeffnen(z.b, v);
            if (aendern) aendern(z.b);
            // This has to follow the change: with KV_100 raised from 438.00 to 450.00 the total
            // must become 2436.95, and without the new sum it would stay at 2424.95.
            reporting::BerechneSummen(z.b);
            return true;
        };
    }
    // Only for runs that must succeed. It uses EXPECT because ASSERT cannot stand in a function
    // that returns a value, and hands back an empty result on failure so that the caller never
    // reads the value of a failed one. Tests of failing runs call the function directly.
    reporting::Nachweisergebnis lauf(const reporting::Nachweisauftrag& a) {
        const auto r = reporting::BeitragsnachweisKasse(*s, a, umgebung);
        EXPECT_TRUE(r.ok()) << r.fehler().toStdString();
        return r.ok() ? *r : reporting::Nachweisergebnis{};
    }
    // The counterpart of `lauf` for the mini-job office, with the same handling of a failed run.
    reporting::Nachweisergebnis mini(const reporting::Nachweisauftrag& a) {
        const auto r = reporting::BeitragsnachweisMinijob(*s, a, umgebung);
        EXPECT_TRUE(r.ok()) << r.fehler().toStdString();
        return r.ok() ? *r : reporting::Nachweisergebnis{};
    }
};

// January's payrolls of fund 100: employee 1 and 2 added by group.
TEST_F(Kassenlauf, SummiertDieErgebnispositionenNachBeitragsgruppen) {
    // The last argument chooses the kind of run: true sums the payrolls of the stated month
    // itself, false sums the month before and has the user confirm it as an estimate.
    const auto e = lauf(auftrag(100, 2026, 1, true));
    const auto& b = e.zeile.b;
    struct Fall { Feld feld; const char* betrag; };
    // Each figure is employee 1 plus employee 2, both shares: ZBP is 75.00 + 62.50, PV_006 is
    // 108.00 + 105.00, RV_010 is 558.00 + 465.00. The zeros matter as much, since they show that
    // no amount strays into another group's column. Position 90000, the pay of 3000.00, must not
    // be counted as a contribution.
    const Fall faelle[] = {
        {Feld::KV_100, "438.00"}, {Feld::KV_300, "350.00"}, {Feld::KV_200, "0"},     {Feld::ZBP, "137.50"},
        {Feld::PV_006, "213.00"}, {Feld::RV_010, "1023.00"}, {Feld::AV_001, "143.00"}, {Feld::U1_000, "88.00"},
        {Feld::U2_009, "24.20"},  {Feld::UI_0050, "8.25"},  {Feld::KV_600, "0"},      {Feld::Fw_KV, "0"},
        {Feld::Fw_RV, "0"},       {Feld::plst, "0"},
    };
    for (const auto& f : faelle) {
        // Names the column in the failure message, which would otherwise show just two amounts.
        SCOPED_TRACE(reporting::Spalte(f.feld).toStdString());
        EXPECT_EQ(b[f.feld], D(f.betrag));
    }
    // 1322.70 of employee 1 and 1102.25 of employee 2.
    EXPECT_EQ(b.Gesamtsumme, D("2424.95"));
    // Without a refund the amount payable equals the total;
    // ErstattungWirdAbgezogenMitKommaOderPunkt covers the case where they differ.
    EXPECT_EQ(b.Betrag, D("2424.95"));
    // What the row and the history hold.
    EXPECT_EQ(wert(QStringLiteral("SELECT Datum FROM beitragsnachweis_temp")).toString(), QStringLiteral("1.2026"));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM beitragsnachweis_temp")).toInt(), 1);
    // The general and the reduced health rate are stored with the row, without trailing zeros.
    EXPECT_EQ(wert(QStringLiteral("SELECT BS_all || '/' || BS_erm FROM beitragsnachweis_temp")).toString(),
              QStringLiteral("14.6/14"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Betriebsnummer FROM beitragsnachweis_temp")).toString(), QStringLiteral("98100000"));
    // `verlauf` reads one column of the history row for a fund, month and type. The statement is
    // stored there as kTypBNW; estimates and differences have types of their own.
    EXPECT_EQ(verlauf(100, 2026, 1, kTypBNW, QStringLiteral("Gesamtsumme")), D("2424.95"));
    EXPECT_TRUE(e.protokoll.contains(QStringLiteral("Beitragsnachweis wurde ohne Schätzung berechnet.")));
    EXPECT_TRUE(e.protokoll.contains(QStringLiteral("Zeitraum: 1/2026")));
    EXPECT_TRUE(e.protokoll.contains(QStringLiteral("KV 1000 438")));
}

// The transition-zone employee's fund: the zone's reduced employee share
// is summed as the payroll stored it.
TEST_F(Kassenlauf, GleitzoneBeiEigenerKasse) {
    const auto e = lauf(auftrag(300, 2026, 1, true));
    // 41.49 + 83.20. This is 14.6 % of the total base 854.06, not of the pay of 1000.00, which
    // would give 146.00.
    EXPECT_EQ(e.zeile.b[Feld::KV_100], D("124.69"));
    EXPECT_EQ(e.zeile.b[Feld::ZBP], D("21.35"));
    EXPECT_EQ(e.zeile.b[Feld::PV_006], D("30.75"));
    EXPECT_EQ(e.zeile.b[Feld::RV_010], D("158.86"));
    EXPECT_EQ(e.zeile.b[Feld::AV_001], D("22.21"));
    // The five sums above make 357.86; the levies of 16.00, 4.40 and 1.50 add 21.90.
    EXPECT_EQ(e.zeile.b.Gesamtsumme, D("379.76"));
    // The other fund's payrolls stay out.
    EXPECT_EQ(e.zeile.b[Feld::KV_300], D("0"));
}

// February estimated from January (the user raises KV 1000 to 450.00),
// March from February and settled against February's estimate; a second run
// of March settles once more against the same estimate and stores the same.
TEST_F(Kassenlauf, SchaetzungUndVerrechnungMitDemVormonat) {
    // The raise of 12.00 over January's 438.00 makes the estimate differ from the summed payrolls,
    // so the test can see which of the two is stored and later subtracted.
    schaetze([](reporting::Betraege& b) { b[Feld::KV_100] = D("450.00"); });
    const auto feb = lauf(auftrag(100, 2026, 2, false));
    // The statement is for February, but its amounts come from January. The row's date names the
    // summed month too, while the history rows are kept under February.
    EXPECT_EQ(feb.summenMonat, 1);
    EXPECT_EQ(feb.zeile.kopf.Datum, QStringLiteral("1.2026"));
    EXPECT_EQ(feb.zeile.b[Feld::KV_100], D("450.00"));
    // January's 2424.95 plus the raise of 12.00.
    EXPECT_EQ(feb.zeile.b.Gesamtsumme, D("2436.95"));
    EXPECT_EQ(verlauf(100, 2026, 2, kTypGeschaetzt, QStringLiteral("Gesamtsumme")), D("2436.95"));
    // January has no stored estimate, so there is nothing to settle: the statement equals the
    // estimate and no difference row appears.
    EXPECT_EQ(verlauf(100, 2026, 2, kTypBNW, QStringLiteral("Betrag")), D("2436.95"));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_BNW WHERE Typ = 'Differenz'")), 0);
    EXPECT_TRUE(feb.protokoll.contains(QStringLiteral("Zeitraum für Schätzung der Beträge: 1/2026")));

    // From here on the dialog is confirmed unchanged, so March's estimate is exactly February's
    // payrolls.
    schaetze();
    for (int lauf = 1; lauf <= 2; ++lauf) {
        SCOPED_TRACE(lauf);
        // The loop variable hides the method of the same name, hence `this->`. KV_100 becomes
        // 467.20 + (467.20 - 450.00) = 484.40: the estimate for March plus what February's
        // estimate fell short.
        const auto mrz = this->lauf(auftrag(100, 2026, 3, false));
        // February's payrolls: 2513.13; less February's estimate 2436.95.
        EXPECT_EQ(mrz.zeile.b[Feld::KV_100], D("484.40"));
        // February's estimate was already right for this group, so the difference is zero and the
        // amount stays at 350.00.
        EXPECT_EQ(mrz.zeile.b[Feld::KV_300], D("350.00"));
        EXPECT_EQ(mrz.zeile.b[Feld::U2_009], D("25.96"));  // 25.08 + (25.08 - 24.20)
        // 2513.13 + 76.18, the total of the new estimate and of the difference row below.
        EXPECT_EQ(mrz.zeile.b.Gesamtsumme, D("2589.31"));
        EXPECT_EQ(mrz.zeile.b.Betrag, D("2589.31"));
        EXPECT_EQ(verlauf(100, 2026, 3, kTypDifferenz, QStringLiteral("KV_100")), D("17.20"));
        EXPECT_EQ(verlauf(100, 2026, 3, kTypDifferenz, QStringLiteral("Gesamtsumme")), D("76.18"));
        // The estimate as confirmed, not the settled statement.
        EXPECT_EQ(verlauf(100, 2026, 3, kTypGeschaetzt, QStringLiteral("Gesamtsumme")), D("2513.13"));
        // The settlement of the next month subtracts this row. If it held the settled 484.40, the
        // correction of 17.20 would be taken back a month later.
        EXPECT_EQ(verlauf(100, 2026, 3, kTypGeschaetzt, QStringLiteral("KV_100")), D("467.20"));
        EXPECT_EQ(verlauf(100, 2026, 3, kTypBNW, QStringLiteral("Gesamtsumme")), D("2589.31"));
        // Checked in both rounds: a repeated run has to replace its three history rows. A second
        // row of a type would make it unclear which one the next month settles against.
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_BNW WHERE Monat = 3 AND Typ = 'Differenz'")), 1);
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_BNW WHERE Monat = 3 AND Typ = 'BNW'")), 1);
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_BNW WHERE Monat = 3 AND Typ = 'geschaetzt'")), 1);
        // The summed payrolls are stored under the month they belong to, February, and are
        // replaced as well when March is run again.
        EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Beitragsnachweis WHERE Monat = 2")), 1);
        EXPECT_TRUE(mrz.protokoll.contains(QStringLiteral("Neue Beträge für den BNW")));
        // The protocol writes amounts with a decimal comma and drops trailing zeros, so 484.40
        // appears as 484,4.
        EXPECT_TRUE(mrz.protokoll.contains(QStringLiteral("= KV 1000 484,4")));
    }
}

TEST_F(Kassenlauf, JanuarSummiertDenDezemberDesVorjahres) {
    // The year before needs a payroll of its own, as the fixture only covers 2026. Two positions
    // suffice: 100.00 + 100.00 must come out as KV_100.
    abrechnung(1, 2025, 12, QStringLiteral("1111"), 100, {{92000, "100.00"}, {92002, "100.00"}});
    schaetze();
    const auto e = lauf(auftrag(100, 2026, 1, false));
    // The month before January is December of the previous year; stepping back the month alone
    // would give month 0 of 2026 and find no payroll.
    EXPECT_EQ(e.zeile.kopf.Datum, QStringLiteral("12.2025"));
    EXPECT_EQ(e.zeile.b[Feld::KV_100], D("200.00"));
    EXPECT_TRUE(e.protokoll.contains(QStringLiteral("Zeitraum für Schätzung der Beträge: 12/2025")));
}

TEST_F(Kassenlauf, ErstattungWirdAbgezogenMitKommaOderPunkt) {
    // All three spellings must be read as one hundred. A point taken for a thousands separator
    // would turn 100.00 into 10000.
    for (const char* text : {"100,00", "100.00", "100"}) {
        SCOPED_TRACE(text);
        auto a = auftrag(100, 2026, 1, true);
        a.erstattung = QString::fromLatin1(text);
        const auto e = lauf(a);
        EXPECT_EQ(e.zeile.b.Lohnfortzahlung, D("100.00"));
        // 2424.95 - 100.00. The refund lowers the amount payable and is kept in a column of its
        // own.
        EXPECT_EQ(e.zeile.b.Betrag, D("2324.95"));
        EXPECT_EQ(verlauf(100, 2026, 1, kTypBNW, QStringLiteral("Lohnfortzahlung")), D("100.00"));
    }
}

TEST_F(Kassenlauf, FalscheErstattungSchreibtNichts) {
    auto a = auftrag(100, 2026, 1, true);
    // A thousands point together with a decimal comma is refused instead of being interpreted.
    a.erstattung = QStringLiteral("1.234,56");
    const auto r = reporting::BeitragsnachweisKasse(*s, a, umgebung);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("Fehler: Der Betrag muss in der Form EE,CC eingegeben werden"));
    // Both tables are empty, so the refund is checked before the first write.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM beitragsnachweis_temp")), 0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Beitragsnachweis")), 0);
}

TEST_F(Kassenlauf, AbgebrocheneSchaetzungLaesstNurDieErmitteltenZeilen) {
    // Returning false stands for the user cancelling the dialog.
    umgebung.schaetzen = [](reporting::Nachweiszeile&, const reporting::Schaetzvorgabe&) { return false; };
    const auto r = reporting::BeitragsnachweisKasse(*s, auftrag(100, 2026, 2, false), umgebung);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("Der Vorgang wurde abgebrochen."));
    // The summed row is written before the dialog opens and stays after cancelling, in the
    // temporary table and in the stored statements. The history gets nothing, so a later month has
    // no unconfirmed estimate to settle against, and no protocol is opened.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM beitragsnachweis_temp")), 1);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Beitragsnachweis")), 1);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_BNW")), 0);
    EXPECT_TRUE(geoeffnet.isEmpty());
}

// A failed write ends the run and leaves nothing of its step.
TEST_F(Kassenlauf, FehlgeschlagenesSchreibenBeendetDenLauf) {
    // The trigger makes each insert into the history fail in the database itself, so the run meets
    // a real write error.
    exec(QStringLiteral("CREATE TRIGGER sperre BEFORE INSERT ON Datei_BNW BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    const auto r = reporting::BeitragsnachweisKasse(*s, auftrag(100, 2026, 1, true), umgebung);
    ASSERT_FALSE(r.ok());
    // Only the start of the message is fixed; the rest is left open and printed if the comparison
    // fails.
    EXPECT_TRUE(r.fehler().startsWith(QStringLiteral("Fehler beim Speichern der Daten des Beitragsnachweis"))) << r.fehler().toStdString();
    EXPECT_TRUE(geoeffnet.isEmpty());
}

TEST_F(Kassenlauf, FehlendeAbfrageNenntIhreDatei) {
    // Removes a single query, the one for U1. The message must name exactly this file, so that a
    // user can tell which one is absent.
    loescheAbfrage(QStringLiteral("SQL_Datei_Beitragsnachweis_U1_EURO.TXT"));
    const auto r = reporting::BeitragsnachweisKasse(*s, auftrag(100, 2026, 1, true), umgebung);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("Abfrage SQL_Datei_Beitragsnachweis_U1_EURO.TXT fehlerhaft"));
    // No row may be left behind with the other sums filled in and U1 lacking.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM beitragsnachweis_temp")), 0);
}

TEST_F(Kassenlauf, ProtokolldateiImArbeitsordner) {
    auto a = auftrag(100, 2026, 1, true);
    const auto e = lauf(a);
    // ASSERT rather than EXPECT, because `front()` on an empty list is undefined.
    ASSERT_EQ(geoeffnet.size(), 1);
    EXPECT_TRUE(geoeffnet.front().endsWith(QStringLiteral("/bnwd/bnwprotokoll.txt")));
    QFile f(geoeffnet.front());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString inhalt = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(inhalt.startsWith(QStringLiteral("--------------------\nBerechnungsprotokoll\n")));
    EXPECT_TRUE(inhalt.contains(QStringLiteral("Krankenkasse: 100\nAOK Testland\n")));
    // Switched off: no file, no editor.
    geoeffnet.clear();
    // The first run's file has to go, or the last check would find it and fail although the second
    // run wrote nothing.
    QFile::remove(e.protokollDatei);
    // For a fund this switch governs the writing too; the mini-job run returns a protocol file
    // even when it is not opened.
    a.protokollOeffnen = false;
    lauf(a);
    EXPECT_TRUE(geoeffnet.isEmpty());
    EXPECT_FALSE(QFile::exists(e.protokollDatei));
}

// The pending transfer is matched by fund, year and month: February's does
// not replace January's, a re-run of January replaces its own.
TEST_F(Kassenlauf, UeberweisungJeMonat) {
    auto a = auftrag(100, 2026, 1, true);
    a.ueberweisung = true;
    EXPECT_TRUE(lauf(a).ueberwiesen);
    // The repeated run must replace the pending transfer; a second row would pay the same
    // statement twice.
    EXPECT_TRUE(lauf(a).ueberwiesen);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Bank")), 1);
    // The payment reference names month and year and the fund's number, the second line the
    // company's.
    EXPECT_EQ(wert(QStringLiteral("SELECT Verwendung1 || '|' || Verwendung2 || '|' || Empfaenger FROM Datei_Bank")).toString(),
              QStringLiteral("BNW 1.2026 BN KK 98100000|BN Firma 12345678|AOK Testland"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Betrag FROM Datei_Bank")).toString(), QStringLiteral("2424.95"));
    auto b = auftrag(100, 2026, 2, true);
    b.ueberweisung = true;
    lauf(b);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Bank")), 2);
    // January's row must keep its own amount. The count of two alone would not show it if February
    // had overwritten January and another row had been added.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Bank WHERE Abrechnungs_Monat = 1 AND Betrag = 2424.95")), 1);
}

TEST_F(Kassenlauf, KeineUeberweisungOhnePositivenZahlbetrag) {
    auto a = auftrag(100, 2026, 1, true);
    a.ueberweisung = true;
    // 2424.95 - 3000.00 leaves -575.05. The statement itself still succeeds, as `lauf` requires;
    // only the transfer is left out.
    a.erstattung = QStringLiteral("3000,00");
    EXPECT_FALSE(lauf(a).ueberwiesen);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Bank")), 0);
}

TEST_F(Kassenlauf, FehlerBeiDerUeberweisungWirdGemeldet) {
    // Blocks only the transfer table. Unlike a failed history write this does not fail the run:
    // the statement stands, `ueberwiesen` is false and the user is told by a message.
    exec(QStringLiteral("CREATE TRIGGER sperre BEFORE INSERT ON Datei_Bank BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    auto a = auftrag(100, 2026, 1, true);
    a.ueberweisung = true;
    const auto e = lauf(a);
    EXPECT_FALSE(e.ueberwiesen);
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(
        QStringLiteral("Die Überweisung an die Krankenkasse konnte nicht gespeichert werden")))
        << dialogs.letzteMeldung().toStdString();
}

// --- Mini-job office ----------------------------------------------------------

TEST_F(Kassenlauf, MinijobPauschalbeitraegeUmlagenUndPauschsteuer) {
    auto a = auftrag(200, 2026, 1, true);
    a.erstattung = QStringLiteral("12,50");
    a.ueberweisung = true;
    const auto e = mini(a);
    const auto& b = e.zeile.b;
    // 78.00 of employee 4 and 52.00 of employee 5. Employee 4's February payroll is at the same
    // office and must not be added.
    EXPECT_EQ(b[Feld::KV_600], D("130.00"));
    // Employee 4 tops up his pension, so the employer's 90.00 and his own 21.60 count together;
    // employee 5 is exempt and his 60.00 goes to RV_050.
    EXPECT_EQ(b[Feld::RV_010], D("111.60"));
    EXPECT_EQ(b[Feld::RV_050], D("60.00"));
    EXPECT_EQ(b[Feld::U1_000], D("8.00"));
    EXPECT_EQ(b[Feld::U2_009], D("2.20"));
    EXPECT_EQ(b[Feld::UI_0050], D("1.50"));
    EXPECT_EQ(b[Feld::plst], D("20.00"));
    EXPECT_EQ(b[Feld::KV_100], D("0"));
    // The flat-rate tax of 20.00 is part of the total. The refund of 12.50 then leaves 320.80
    // payable, which is also the amount of the transfer.
    EXPECT_EQ(b.Gesamtsumme, D("333.30"));
    EXPECT_EQ(b.Betrag, D("320.80"));
    EXPECT_EQ(verlauf(200, 2026, 1, kTypBNW, QStringLiteral("plst")), D("20.00"));
    // Read back as text the amount has no trailing zeros, hence 20 here and 320.8 in the transfer.
    EXPECT_EQ(wert(QStringLiteral("SELECT plst FROM Datei_Beitragsnachweis WHERE Krankenkassen_Nr = 200")).toString(),
              QStringLiteral("20"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Verwendung1 || '|' || Betrag FROM Datei_Bank")).toString(),
              QStringLiteral("BNW 1.2026 BN KK 98000006|320.8"));
    // The protocol is written even when it is not opened.
    EXPECT_FALSE(e.protokollDatei.isEmpty());
}

// Previous estimate 100.00, February's payrolls 120.00, new estimate 110.00:
// the statement declares 130.00 and the difference row 20.00.
TEST_F(Kassenlauf, MinijobSchaetzungMitVerrechnung) {
    // The earlier estimate is put in directly instead of by a run for February, so its amount is
    // free to choose.
    exec(QStringLiteral("INSERT INTO Datei_BNW (Typ, Krankenkassen_Nr, Mandanten_Nr, Jahr, Monat, KV_600, Gesamtsumme, Betrag) "
                        "VALUES ('geschaetzt', 201, 1, 2026, 2, 100, 100, 100)"));
    // An office of its own keeps the fixture's mini-jobbers at 200 out of the sums; it needs this
    // master record to be found.
    exec(QStringLiteral("INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit, DATUM, KrankenkassenKey, "
                        "Krankenkassen_Name1, Betriebsnummer) VALUES (201, '2020-01-01', '2000-01-01', 'KK 201', "
                        "'Minijob-Zentrale', '98000006')"));
    abrechnung(6, 2026, 2, QStringLiteral("6500"), 201, {{92002, "120.00"}});
    // The flat-rate tax belongs to the company's mini-jobs at any office; here
    // only this payroll of February counts.
    exec(QStringLiteral("DELETE FROM datei_position WHERE Lohnart_Nr = 90301"));
    reporting::Schaetzvorgabe gesehen;
    umgebung.schaetzen = [&gesehen](reporting::Nachweiszeile& z, const reporting::Schaetzvorgabe& v) {
        gesehen = v;
        // Clears the summed 120.00 first, so that the confirmed estimate is exactly 110.00 and
        // differs from the payrolls.
        z.b = {};
        z.b[Feld::KV_600] = D("110.00");
        reporting::BerechneSummen(z.b);
        return true;
    };
    const auto e = mini(auftrag(201, 2026, 3, false));
    EXPECT_TRUE(gesehen.Bundesknappschaft);
    // The day has two digits while the month has no leading zero; `vorDatum` is the first of the
    // month that is summed.
    EXPECT_EQ(gesehen.Datum, QStringLiteral("01.3.2026"));
    EXPECT_EQ(gesehen.vorDatum, QStringLiteral("01.2.2026"));
    // 110.00 + (120.00 - 100.00): the new estimate plus what the previous one fell short.
    EXPECT_EQ(e.zeile.b[Feld::KV_600], D("130.00"));
    EXPECT_EQ(e.zeile.b.Gesamtsumme, D("130.00"));
    EXPECT_EQ(e.zeile.b.Betrag, D("130.00"));
    EXPECT_EQ(verlauf(201, 2026, 3, kTypDifferenz, QStringLiteral("KV_600")), D("20.00"));
    // The estimate is kept without the settlement, as for the funds, because the next month is
    // compared with it.
    EXPECT_EQ(verlauf(201, 2026, 3, kTypGeschaetzt, QStringLiteral("KV_600")), D("110.00"));
    EXPECT_EQ(verlauf(201, 2026, 3, kTypBNW, QStringLiteral("KV_600")), D("130.00"));
    EXPECT_TRUE(e.protokoll.contains(QStringLiteral("= KV 6000 130")));
}

TEST_F(Kassenlauf, MinijobAbbruchDerSchaetzung) {
    umgebung.schaetzen = [](reporting::Nachweiszeile&, const reporting::Schaetzvorgabe&) { return false; };
    const auto r = reporting::BeitragsnachweisMinijob(*s, auftrag(200, 2026, 2, false), umgebung);
    ASSERT_FALSE(r.ok());
    // The wording differs from that of the fund run, so the two texts cannot be swapped.
    EXPECT_EQ(r.fehler(), QStringLiteral("Der Vorgang wird ganz abgebrochen."));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_BNW")), 0);
}

// The 1/6 rule of 2006: a sixth of January 2006, cut to the cent, on top of
// February to July; August gets nothing.
TEST_F(Kassenlauf, SechstelRegelung2006) {
    regelung16(true);
    // The rule takes January from the stored statements, not from payrolls. As there are no
    // payrolls of 2006, everything the runs return comes from the sixth.
    exec(QStringLiteral("INSERT INTO Datei_Beitragsnachweis (Krankenkassen_Nr, Mandanten_Nr, Jahr, Monat, KV_600, RV_050, "
                        "Gesamtsumme) VALUES (200, 1, 2006, 1, 100, 120, 220)"));
    struct Fall { int monat; const char* kv; const char* rv; const char* gesamt; };
    // February and July are the first and last month of the rule, August the first after it. 100 /
    // 6 is 16.666..., cut to 16.66 where rounding would give 16.67; 120 / 6 is 20.00; together
    // 36.66.
    const Fall faelle[] = {{2, "16.66", "20.00", "36.66"}, {7, "16.66", "20.00", "36.66"}, {8, "0", "0", "0"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.monat);
        const auto e = mini(auftrag(200, 2006, f.monat, true));
        EXPECT_EQ(e.zeile.b[Feld::KV_600], D(f.kv));
        EXPECT_EQ(e.zeile.b[Feld::RV_050], D(f.rv));
        EXPECT_EQ(e.zeile.b.Gesamtsumme, D(f.gesamt));
        EXPECT_EQ(verlauf(200, 2006, f.monat, kTypBNW, QStringLiteral("Gesamtsumme")), D(f.gesamt));
    }
    EXPECT_EQ(verlauf(200, 2006, 2, kTypSechstel, QStringLiteral("Gesamtsumme")), D("36.66"));
    // Outside the rule's months no row is written at all, not even one of zeros.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_BNW WHERE Typ = '1/6 Regelung' AND Monat = 8")), 0);
}

TEST_F(Kassenlauf, SechstelRegelungOhneJanuarMeldetFehler200) {
    regelung16(true);
    // The rule is on but January 2006 has no statement. The run still succeeds: it shows a message
    // and stores a statement of zero.
    const auto e = mini(auftrag(200, 2006, 3, true));
    EXPECT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(verlauf(200, 2006, 3, kTypBNW, QStringLiteral("Gesamtsumme")), D("0"));
}

TEST(Sechstel, WirdAbgeschnitten) {
    // Both values would come out a cent higher if rounded: 16.666... as 16.67 and 0.0083... as
    // 0.01.
    EXPECT_EQ(reporting::Sechstel(D("100.00")), D("16.66"));
    EXPECT_EQ(reporting::Sechstel(D("0.05")), D("0.00"));
}

}  // namespace
}  // namespace reportingtest
