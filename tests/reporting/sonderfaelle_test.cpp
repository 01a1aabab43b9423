// The historical rules of the statements: the year 2014 with the additional
// contribution inside the general rate, January 2009 with the insolvency
// levy newly at the funds, the special correction run and the year statement.
#include <QFile>

#include "nachweistest.h"
#include "reporting/schaetzung.h"

namespace reportingtest {
namespace {

using reporting::Feld;

class Sonderfall : public NachweisTest {
protected:
    reporting::Nachweisergebnis lauf(const reporting::Nachweisauftrag& a, bool minijob = false) {
        const auto r = minijob ? reporting::BeitragsnachweisMinijob(*s, a, umgebung)
                               : reporting::BeitragsnachweisKasse(*s, a, umgebung);
        EXPECT_TRUE(r.ok()) << r.fehler().toStdString();
        return r.ok() ? *r : reporting::Nachweisergebnis{};
    }
    void schaetzeUnveraendert() {
        umgebung.schaetzen = [](reporting::Nachweiszeile& z, const reporting::Schaetzvorgabe& v) {
            reporting::BeimOeffnen(z.b, v);
            return true;
        };
    }
};

// 2014: the additional contribution was part of the general rate; it goes
// into KV 1000 and the total counts it once. The rates come from the fund.
TEST_F(Sonderfall, Jahr2014ZusatzbeitragImAllgemeinenBeitrag) {
    abrechnung(1, 2014, 3, QStringLiteral("1111"), 100, {{92000, "50.00"}, {92002, "50.00"}, {92061, "5.00"}});
    const auto e = lauf(auftrag(100, 2014, 3, true));
    EXPECT_EQ(e.zeile.b[Feld::KV_100], D("105.00"));
    EXPECT_EQ(e.zeile.b[Feld::ZBP], D("5.00"));
    EXPECT_EQ(e.zeile.b.Gesamtsumme, D("105.00"));
    EXPECT_EQ(wert(QStringLiteral("SELECT BS_all FROM beitragsnachweis_temp")).toString(), QStringLiteral("14.6"));
    EXPECT_TRUE(wert(QStringLiteral("SELECT BS_erm FROM beitragsnachweis_temp")).isNull());
}

// January 2009: the insolvency levy of the regular fund from the pension
// amount (0.1 % of pay at 19.9 %), cut to the cent.
TEST_F(Sonderfall, Januar2009InsolvenzgeldumlageAusDerRente) {
    abrechnung(1, 2008, 12, QStringLiteral("1111"), 100, {{92012, "99.50"}, {92014, "99.50"}});
    schaetzeUnveraendert();
    const auto e = lauf(auftrag(100, 2009, 1, false));
    EXPECT_EQ(e.zeile.b[Feld::RV_010], D("199.00"));
    EXPECT_EQ(e.zeile.b[Feld::UI_0050], D("1.00"));
    EXPECT_EQ(e.zeile.b.Gesamtsumme, D("200.00"));
}

// January 2009 at the mini-job office: both levies from the flat health
// amount of 13 % in place of the queried ones (97.50: 0.75 and 0.52, cut).
TEST_F(Sonderfall, Januar2009MinijobUmlagenAusDemPauschalbeitrag) {
    abrechnung(4, 2008, 12, QStringLiteral("6500"), 200, {{92002, "97.50"}, {92022, "0.30"}});
    schaetzeUnveraendert();
    const auto e = lauf(auftrag(200, 2009, 1, false), true);
    EXPECT_EQ(e.zeile.b[Feld::UI_0050], D("0.75"));
    EXPECT_EQ(e.zeile.b[Feld::U2_009], D("0.52"));
    EXPECT_EQ(e.zeile.b.Gesamtsumme, D("98.77"));
    // The protocol keeps what December's payrolls gave; the running row is the statement's.
    EXPECT_TRUE(e.protokoll.contains(QStringLiteral("U2      0,3")));
    EXPECT_EQ(wert(QStringLiteral("SELECT U2_009 FROM Datei_Beitragsnachweis WHERE Jahr = 2008")).toString(), QStringLiteral("0.52"));
}

// With December's estimate the run shows the notice and prints the correction
// page of 12/2008; texts from the data are escaped.
TEST_F(Sonderfall, Januar2009KorrekturseiteFuerDezember2008) {
    exec(QStringLiteral("UPDATE datei_krankenkasse_datum SET Krankenkassen_Name2 = 'Bahn & See <Essen>' WHERE Krankenkassen_Nr = 200"));
    exec(QStringLiteral("INSERT INTO Datei_BNW (Typ, Krankenkassen_Nr, Mandanten_Nr, Jahr, Monat, KV_600, U2_009, Gesamtsumme) "
                        "VALUES ('geschaetzt', 200, 1, 2008, 12, 90, 0, 90)"));
    abrechnung(4, 2008, 12, QStringLiteral("6500"), 200, {{92002, "97.50"}, {92022, "0.70"}});
    schaetzeUnveraendert();
    QStringList hinweis;
    QString gedruckt;
    umgebung.zeigeHinweis = [&](const QStringList& z) { hinweis = z; };
    umgebung.druckeHtml = [&](const QString& datei) {
        gedruckt = datei;
        return QString();
    };
    umgebung.svnetAdresse = QStringLiteral("https://example.org/svnet?a=1&b=2");
    const auto e = lauf(auftrag(200, 2009, 1, false), true);
    ASSERT_FALSE(hinweis.isEmpty());
    EXPECT_EQ(hinweis.front(), QStringLiteral("+++ Einmaliger Sonderfall wegen Gesundheitsfonds Januar 2009 +++"));
    EXPECT_TRUE(hinweis.contains(QStringLiteral("Für die Krankenkasse Nr. 200")));
    ASSERT_TRUE(gedruckt.endsWith(QStringLiteral("/bnwd/sonderfall2009.html")));
    QFile f(gedruckt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString seite = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(seite.contains(QStringLiteral("Bahn &amp; See &lt;Essen&gt;")));
    EXPECT_TRUE(seite.contains(QStringLiteral("<TD>Umlage 2     </TD> <TD>  </TD>    <TD align=right>0,70\n</TD>")));
    EXPECT_TRUE(seite.contains(QStringLiteral("href=\"https://example.org/svnet?a=1&amp;b=2\"")));
    // The protocol has the settlement after the note.
    EXPECT_TRUE(e.protokoll.contains(QStringLiteral("Neue Beträge für den BNW")));
}

// "Korrektur BNW": the statement month's own payrolls; the settlement still
// looks at the month before.
TEST_F(Sonderfall, SonderfallKorrekturSummiertDenMonatSelbst) {
    abrechnung(1, 2026, 3, QStringLiteral("1111"), 100, {{92000, "100.00"}, {92002, "100.00"}});
    exec(QStringLiteral("INSERT INTO Datei_BNW (Typ, Krankenkassen_Nr, Mandanten_Nr, Jahr, Monat, KV_100, Gesamtsumme) "
                        "VALUES ('geschaetzt', 100, 1, 2026, 2, 150, 150)"));
    schaetzeUnveraendert();
    auto a = auftrag(100, 2026, 3, false);
    a.sonderfallKorrektur = true;
    const auto e = lauf(a);
    EXPECT_EQ(e.summenMonat, 3);
    EXPECT_EQ(e.zeile.kopf.Datum, QStringLiteral("3.2026"));
    // 200.00 estimated, settled with (200.00 - 150.00).
    EXPECT_EQ(e.zeile.b[Feld::KV_100], D("250.00"));
}

TEST_F(Sonderfall, JahresnachweisSummiertDasJahr) {
    abrechnung(1, 2026, 1, QStringLiteral("1111"), 100, {{92000, "100.00"}});
    abrechnung(1, 2026, 2, QStringLiteral("1111"), 100, {{92000, "110.00"}});
    auto a = auftrag(100, 2026, 12, true);
    a.jahresNachweis = true;
    const auto e = lauf(a);
    EXPECT_EQ(e.zeile.b[Feld::KV_100], D("210.00"));
    EXPECT_EQ(e.zeile.kopf.vonDatum, QDate(2026, 1, 1));
    EXPECT_EQ(e.zeile.kopf.bisDatum, QDate(2026, 12, 31));
}

TEST_F(Sonderfall, Vor2006OhneSchaetzungUndOhneVerlauf) {
    abrechnung(4, 2005, 3, QStringLiteral("6500"), 200, {{92002, "30.00"}});
    const auto e = lauf(auftrag(200, 2005, 3, false), true);
    EXPECT_EQ(e.zeile.kopf.Datum, QStringLiteral("3.2005"));
    EXPECT_EQ(e.zeile.b[Feld::KV_600], D("30.00"));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_BNW")), 0);
}

}  // namespace
}  // namespace reportingtest
