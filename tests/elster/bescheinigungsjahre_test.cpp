// The certificates of 2026, which go to the tax administration as notices
// (procedure ElsterKMV, data kind LSTMitteilung): made from the stored
// payrolls of fixture employees, stored for the transmission program, each
// document taken by the ELSTER simulation and its lines summed by hand.
// The mini-job employee's printed certificate of 2026 is covered beside the
// other runs (MiniJobEmployeeGetsThePrintedCertificate).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "bescheinigungstest.h"
#include "core/settings.h"
#include "elster/bescheinigungsablage.h"
#include "elster/bescheinigungsdruck.h"
#include "platform/elster.h"

namespace {

class Mitteilung2026 : public bescheinigungstest::Bescheinigungsrahmen {
protected:
    void SetUp() override {
        Bescheinigungsrahmen::SetUp();
        vollstaendigeDaten();  // with January: gross 3,000.00, wage tax 400.00
        ini = std::make_unique<core::ZidoIni>(dir.filePath(QStringLiteral("zido.ini")), dir.path(), iniLog);
        pin = schluesseldatei();
        QString meldung;
        eric = platform::elsterClientFuer(ini->file(), s->programmOrdner(), &meldung);
        ASSERT_TRUE(eric) << meldung.toStdString();
        ASSERT_TRUE(eric->EricInitialisiere("plugins2", s->programmOrdner().toUtf8()).ok());
    }
    // February on: the same pay with the contributions; 90050 was line 28 up to 2025.
    void monate(int von, int bis) {
        for (int m = von; m <= bis; ++m)
            lohn(2026, m,
                 {{90002, "3000.00"}, {90100, "400.00"}, {92012, "279.00"}, {92014, "279.00"}, {92000, "246.10"},
                  {92004, "54.05"}, {92008, "39.00"}, {90050, "100.00"}});
    }
    std::optional<elster::Bescheinigungslauf> lauf(const elster::AblageFragen& fragen = {}) {
        return elster::ErstelleElsterLohnsteuerbescheinigung(*s, *ini, *eric, pin, QDate(2026, 1, 1), QDate(2026, 12, 31),
                                                            false, fragen);
    }
    struct Zeile {
        QString dateiname, kmId, status, art;
    };
    QList<Zeile> ablage() {
        QList<Zeile> z;
        QSqlQuery q(s->xml());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT Dateiname, KmId, Status, Art FROM xmlfiles ORDER BY rowid")));
        while (q.next()) z.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        return z;
    }
    static QString liesDatei(const QString& pfad) {
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pfad.toStdString();
        QString text = QString::fromUtf8(f.readAll());
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    // The simulation takes the document as a notice of the wage-tax detail 2.
    void pruefeMitSimulation(const QString& text) {
        const auto geprueft =
            eric->EricBearbeiteVorgang(text.toUtf8(), "LSTMitteilung_2", platform::elsterflag::kPruefen, nullptr, nullptr);
        EXPECT_TRUE(geprueft.ergebnis.ok()) << geprueft.ergebnis.fehler.toStdString();
    }
    void akzeptiert() {
        QSqlQuery q(s->xml());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE xmlfiles SET Status = 'fertig'")));
    }

    core::MemoryActionLog iniLog;
    std::unique_ptr<core::ZidoIni> ini;
    QByteArray pin;
    std::unique_ptr<platform::ElsterClient> eric;
};

TEST_F(Mitteilung2026, RegularEmployeeForTheWholeYear) {
    monate(2, 12);
    const auto r = lauf();
    ASSERT_TRUE(r) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(r->ausgang, elster::Ablageausgang::Neu);
    const QList<Zeile> z = ablage();
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].status, QStringLiteral("sendebereit"));
    EXPECT_TRUE(z[0].kmId.startsWith(QStringLiteral("2026-LST-86095742719-01013112-"))) << z[0].kmId.toStdString();
    const QString text = liesDatei(z[0].dateiname);
    pruefeMitSimulation(text);
    // It is no certificate of the old data kind any more.
    EXPECT_FALSE(eric->EricBearbeiteVorgang(text.toUtf8(), "LStB_202601", platform::elsterflag::kPruefen, nullptr, nullptr)
                     .ergebnis.ok());
    for (const char* zeile : {"<Verfahren>ElsterKMV</Verfahren>", "<DatenArt>LSTMitteilung</DatenArt>",
                              "<!-- Version 2026 -->",
                              "<Kontrollmitteilung xmlns=\"http://finkonsens.de/rms/kmv/km/v7\" version=\"7\">",
                              "<Anweisung art=\"Neu\">",
                              "<Zeitraum von=\"20260101\" bis=\"20261231\"/>",
                              "<NatPers idNr=\"86095742719\" geschlecht=\"m\">",
                              "<LST xmlns=\"http://finkonsens.de/rms/kmv/lst/v2\" version=\"2\">",
                              // 12 × 3,000.00 and 12 × 400.00.
                              "<BruttoArbZido>36000.00</BruttoArbZido>", "<LSteuer>4800.00</LSteuer>",
                              // 11 × 279.00, 11 × 246.10, 11 × 54.05, 11 × 39.00.
                              "<ArbgAnteilRenVers>3069.00</ArbgAnteilRenVers>",
                              "<ArbnAnteilRenVers>3069.00</ArbnAnteilRenVers>",
                              "<ArbnAnteilKrankVers>2707.10</ArbnAnteilKrankVers>",
                              "<ArbnAnteilPflegVers>594.55</ArbnAnteilPflegVers>",
                              "<ArbnAnteilArblVers>429.00</ArbnAnteilArblVers>",
                              "<ELStAM gueltig_ab=\"2026-01-01\">"})
        EXPECT_TRUE(text.contains(QLatin1String(zeile))) << zeile;
    // The former line 28 (11 × 100.00) is not certified any more.
    EXPECT_FALSE(text.contains(QStringLiteral("BeitrPrKrankVers")));
    EXPECT_FALSE(text.contains(QStringLiteral("1100.00")));
    // The figures come before the tax features.
    EXPECT_LT(text.indexOf(QStringLiteral("<Besteuerungsgrundlage>")), text.indexOf(QStringLiteral("<Besteuerungsmerkmale>")));
    // The kept cancellation is a notice cancellation, taken by the simulation too.
    const QString storno = liesDatei(z[0].dateiname + QStringLiteral(".storno"));
    EXPECT_TRUE(storno.contains(QStringLiteral("<KMStorno xmlns=\"http://finkonsens.de/rms/kmv/storno/v7\" version=\"7\" kmArt=\"LST\">")));
    pruefeMitSimulation(storno);
    // The print copy shows the same figures and no line 28.
    const QString seite = liesDatei(z[0].dateiname + QStringLiteral(".send.html"));
    EXPECT_TRUE(seite.contains(QStringLiteral("36000.00")));
    EXPECT_TRUE(seite.contains(QStringLiteral("28. unbesetzt")));
}

TEST_F(Mitteilung2026, EmployeeWhoLeftInJune) {
    exec(QStringLiteral("UPDATE datei_personal_datum SET Austritt = '2026-06-30'"));
    monate(2, 8);  // July and August lie after the exit and are not certified
    const auto r = lauf();
    ASSERT_TRUE(r) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(r->ausgang, elster::Ablageausgang::Neu);
    const QList<Zeile> z = ablage();
    ASSERT_EQ(z.size(), 1);
    EXPECT_TRUE(z[0].dateiname.contains(QStringLiteral("_0101_3006_2026"))) << z[0].dateiname.toStdString();
    EXPECT_TRUE(z[0].kmId.contains(QStringLiteral("-01013006-")));
    const QString text = liesDatei(z[0].dateiname);
    pruefeMitSimulation(text);
    EXPECT_TRUE(text.contains(QStringLiteral("<Zeitraum von=\"20260101\" bis=\"20260630\"/>")));
    // January to June: 6 × 3,000.00, 6 × 400.00; February to June: 5 × 279.00, 5 × 246.10.
    EXPECT_TRUE(text.contains(QStringLiteral("<BruttoArbZido>18000.00</BruttoArbZido>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<LSteuer>2400.00</LSteuer>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ArbnAnteilRenVers>1395.00</ArbnAnteilRenVers>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ArbnAnteilKrankVers>1230.50</ArbnAnteilKrankVers>")));
}

TEST_F(Mitteilung2026, CorrectionOfAnAcceptedCertificate) {
    monate(2, 3);
    ASSERT_TRUE(lauf());
    const Zeile original = ablage().value(0);
    akzeptiert();
    lohn(2026, 4, {{90002, "3500.00"}, {90100, "520.00"}});  // a payroll added after the certificate was accepted

    elster::AblageFragen fragen;
    fragen.grund = [] { return elster::Neuanlagegrund::Korrektur; };
    const auto r = lauf(fragen);
    ASSERT_TRUE(r) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(r->ausgang, elster::Ablageausgang::Korrektur);
    const QList<Zeile> z = ablage();
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(z[0].art, QStringLiteral("Korrektur"));
    EXPECT_EQ(z[0].status, QStringLiteral("sendebereit"));
    EXPECT_EQ(z[0].kmId, original.kmId + QLatin1Char('K'));
    const QString text = liesDatei(z[0].dateiname);
    pruefeMitSimulation(text);
    EXPECT_TRUE(text.contains(QStringLiteral("<Anweisung art=\"Korrektur\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("<KmId>") + original.kmId + QStringLiteral("K</KmId>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<RefKmId>") + original.kmId + QStringLiteral("</RefKmId>")));
    // 3 × 3,000.00 + 3,500.00; 3 × 400.00 + 520.00.
    EXPECT_TRUE(text.contains(QStringLiteral("<BruttoArbZido>12500.00</BruttoArbZido>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<LSteuer>1720.00</LSteuer>")));
    // The accepted original keeps its own file.
    EXPECT_NE(z[0].dateiname, original.dateiname);
    const QString alt = liesDatei(original.dateiname);
    EXPECT_TRUE(alt.contains(QStringLiteral("<Anweisung art=\"Neu\">")));
    EXPECT_TRUE(alt.contains(QStringLiteral("<BruttoArbZido>9000.00</BruttoArbZido>")));
}

TEST_F(Mitteilung2026, CancellationOfAnAcceptedCertificate) {
    monate(2, 3);
    ASSERT_TRUE(lauf());
    const Zeile original = ablage().value(0);
    akzeptiert();

    elster::AblageFragen fragen;
    fragen.grund = [] { return elster::Neuanlagegrund::Storno; };
    fragen.stornoBestaetigen = [] { return true; };
    const auto r = lauf(fragen);
    ASSERT_TRUE(r) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(r->ausgang, elster::Ablageausgang::Storniert);
    const QList<Zeile> z = ablage();
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(z[0].status, QStringLiteral("storniert"));
    EXPECT_EQ(z[1].art, QStringLiteral("Stornomeldung"));
    EXPECT_EQ(z[1].kmId, original.kmId + QLatin1Char('S'));
    EXPECT_EQ(z[1].dateiname, original.dateiname + QStringLiteral(".storno.xml"));
    const QString text = liesDatei(z[1].dateiname);
    pruefeMitSimulation(text);
    EXPECT_TRUE(text.contains(QStringLiteral("<Verfahren>ElsterKMV</Verfahren>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<KMStorno xmlns=\"http://finkonsens.de/rms/kmv/storno/v7\" version=\"7\" kmArt=\"LST\">")));
    EXPECT_TRUE(text.contains(QStringLiteral("<KmId>") + z[1].kmId + QStringLiteral("</KmId>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<RefKmId>") + original.kmId + QStringLiteral("</RefKmId>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Zeitraum xmlns=\"http://finkonsens.de/rms/kmv/base/v7\" von=\"20260101\" "
                                             "bis=\"20261231\"/>")));
    EXPECT_FALSE(text.contains(QStringLiteral("SETZEDATUM")));
    EXPECT_FALSE(text.contains(QStringLiteral("BruttoArbZido")));
}

}  // namespace
