// The correction of a payroll of a closed month: old payroll, cancellation and
// new payroll with their numbers and references, the amount paid before, and
// that a refused correction leaves the database as it was.

#include <gtest/gtest.h>

#include "abrechnungstest.h"
#include "db/rowvalue.h"
#include "payroll/berechnung.h"
#include "payroll/korrektur.h"
#include "payroll/neueabrechnung.h"

namespace {

using core::Button;
using core::Decimal;
using payroll::KorrigiereAbrechnung;

class KorrekturTest : public payrolltest::AbrechnungTest {
protected:
    // A calculated March payroll (salary 3,200.00 and 16 hours at 15.00), locked
    // as a reported month is; the working month then moves on to June.
    qint64 maerzGesperrt(const QVariantMap& personal = {}) {
        stammdaten(personal, {}, QStringLiteral("1"), 2025, 3);
        lohnart(10000, QStringLiteral("Gehalt"), "1", "3200.00");
        lohnart(15000, QStringLiteral("Stundenlohn"), "16", "15.00");
        payroll::NeueAbrechnungAuftrag a;
        a.von = QDate(2025, 3, 1);
        a.bis = QDate(2025, 3, 31);
        auto nr = payroll::NeueAbrechnung(*s, a);
        EXPECT_TRUE(nr.ok()) << nr.fehler().toStdString();
        EXPECT_TRUE(payroll::BerechneAbrechnung(*s, *nr).ok());
        exec(QStringLiteral("UPDATE datei_abrechnung SET abGesperrt = 'gesperrt' WHERE Abrechnungs_Nr = ?"), {*nr});
        arbeitsmonat(2025, 6);
        dialogs.clear();
        return *nr;
    }
    payroll::KorrekturAuftrag auftrag(bool uebernehmen = true) {
        payroll::KorrekturAuftrag k;
        k.waehlePositionenUebernehmen = [uebernehmen] { return uebernehmen; };
        return k;
    }
    QVariant spalte(qint64 nr, const char* name) {
        return wert(QStringLiteral("SELECT %1 FROM datei_abrechnung WHERE Abrechnungs_Nr = ?").arg(QLatin1String(name)),
                    {nr});
    }
    Decimal betrag(qint64 nr, int lohnart) {
        return db::row::readDecimal(wert(QStringLiteral("SELECT SUM(BetragEUR) FROM datei_position WHERE "
                                                        "Abrechnungs_Nr = ? AND Lohnart_Nr = ?"),
                                         {nr, lohnart}),
                                    2)
            .value_or(Decimal(0));
    }
    // Everything of the payrolls, to compare before and after a refused correction.
    QString stand() {
        QStringList z;
        QSqlQuery q(s->lohn());
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT Abrechnungs_Nr, AbTyp, IFNULL(korrektur, ''), IFNULL(org_abrechnungs_nr, ''), IFNULL(abGesperrt, ''), "
            "(SELECT COUNT(*) FROM datei_position p WHERE p.Abrechnungs_Nr = a.Abrechnungs_Nr) "
            "FROM datei_abrechnung a ORDER BY Abrechnungs_Nr")));
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 6; ++i) f << q.value(i).toString();
            z << f.join(QLatin1Char('|'));
        }
        return z.join(QLatin1Char(' ')) + QStringLiteral(" counter=") + QString::number(zaehler());
    }
};

TEST_F(KorrekturTest, GesperrterGemeldeterMonatImJuni) {
    const qint64 alt = maerzGesperrt();
    const Decimal ausgezahlt = betrag(alt, 99500);
    ASSERT_GT(ausgezahlt, Decimal(0));
    exec(QStringLiteral("UPDATE nextabnr SET Next_Abrechnungs_Nr = 120"));
    dialogs.queueButton(Button::Yes);

    auto k = KorrigiereAbrechnung(*s, alt, auftrag());
    ASSERT_TRUE(k.ok()) << k.fehler().toStdString();
    EXPECT_EQ(dialogs.shown().front().text, payroll::KorrekturFrageText());
    EXPECT_EQ(k->storno, 121);
    EXPECT_EQ(k->neu, 122);
    EXPECT_TRUE(k->berechnet);
    EXPECT_EQ(zaehler(), 122);
    EXPECT_EQ(s->abrechnungsNr(), 122);

    // The old payroll is kept, marked and still locked.
    EXPECT_EQ(spalte(alt, "AbTyp").toString(), QStringLiteral("alt"));
    EXPECT_EQ(spalte(alt, "org_abrechnungs_nr").toLongLong(), alt);
    EXPECT_EQ(spalte(alt, "korrektur").toString(), QStringLiteral("K"));
    EXPECT_EQ(spalte(alt, "abGesperrt").toString(), QStringLiteral("gesperrt"));
    EXPECT_EQ(betrag(alt, 99500), ausgezahlt);

    // The cancellation points to the payroll actually created and is reported in June.
    EXPECT_EQ(spalte(121, "AbTyp").toString(), QStringLiteral("Storno"));
    EXPECT_EQ(spalte(121, "korrektur").toString(), QStringLiteral("K"));
    EXPECT_EQ(spalte(121, "org_abrechnungs_nr").toLongLong(), 122);
    EXPECT_EQ(spalte(121, "BNWMonat").toInt(), 6);
    EXPECT_EQ(spalte(121, "BNWJahr").toInt(), 2025);
    EXPECT_EQ(spalte(121, "Abrechnungs_Monat").toInt(), 3);
    EXPECT_EQ(spalte(121, "abGesperrt").toString(), QStringLiteral("gesperrt"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Stunden_Tage_Stueck FROM datei_position WHERE Abrechnungs_Nr = 121 AND "
                                  "Lohnart_Nr = 15000"))
                  .toDouble(),
              -16.0);
    EXPECT_EQ(betrag(121, 15000), Decimal::parse("-240.00"));
    EXPECT_EQ(betrag(121, 10000), Decimal::parse("-3200.00"));
    EXPECT_EQ(betrag(121, 99500), -ausgezahlt);
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_position WHERE Abrechnungs_Nr = 121")),
              wert(QStringLiteral("SELECT COUNT(*) FROM datei_position WHERE Abrechnungs_Nr = ?"), {alt}));

    // The new payroll: same period, positions taken over, the amount paid before.
    EXPECT_EQ(spalte(122, "AbTyp").toString(), QStringLiteral("1. Abrechnung"));
    EXPECT_EQ(spalte(122, "org_abrechnungs_nr").toLongLong(), 122);
    EXPECT_EQ(spalte(122, "Abrechnungs_Monat").toInt(), 3);
    EXPECT_EQ(spalte(122, "MyTag").toString(), QStringLiteral("berechnet"));
    EXPECT_EQ(betrag(122, 10000), Decimal::parse("3200.00"));
    EXPECT_EQ(betrag(122, 15000), Decimal::parse("240.00"));
    EXPECT_EQ(betrag(122, 99499), ausgezahlt);
    // Nothing changed in the master data: the same payout; the transfer pays
    // only what 99500 exceeds 99499.
    EXPECT_EQ(betrag(122, 99500), ausgezahlt);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Korrektur")));
}

TEST_F(KorrekturTest, ZweiteKorrekturZaehltAllesBisherAusgezahlte) {
    const qint64 alt = maerzGesperrt();
    dialogs.queueButton(Button::Yes);
    auto erste = KorrigiereAbrechnung(*s, alt, auftrag());
    ASSERT_TRUE(erste.ok()) << erste.fehler().toStdString();
    // A raise recorded late: the second correction takes the standing wage types.
    exec(QStringLiteral("UPDATE Datei_Personal_Lohnart SET LohnsatzEur = 3500 WHERE Lohnart_Nr = 10000"));
    arbeitsmonat(2025, 7);
    dialogs.queueButton(Button::Yes);
    auto zweite = KorrigiereAbrechnung(*s, erste->neu, auftrag(false));
    ASSERT_TRUE(zweite.ok()) << zweite.fehler().toStdString();
    EXPECT_EQ(spalte(zweite->neu, "AbTyp").toString(), QStringLiteral("2. Abrechnung"));
    EXPECT_EQ(spalte(erste->neu, "AbTyp").toString(), QStringLiteral("alt"));
    EXPECT_EQ(spalte(zweite->storno, "BNWMonat").toInt(), 7);
    // Paid so far: the first payroll's payout and what the first correction paid
    // on top of it, that is the first correction's payout.
    EXPECT_EQ(betrag(zweite->neu, 99499),
              betrag(alt, 99500) + (betrag(erste->neu, 99500) - betrag(erste->neu, 99499)));
    EXPECT_EQ(betrag(zweite->neu, 99499), betrag(erste->neu, 99500));
    EXPECT_EQ(betrag(zweite->neu, 10000), Decimal::parse("3500.00"));
    EXPECT_GT(betrag(zweite->neu, 99500), Decimal(0));
    // Taken from the standing wage types, not from the old payroll: one 99499 only.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_position WHERE Abrechnungs_Nr = ? AND Lohnart_Nr = 99499"),
                   {zweite->neu})
                  .toInt(),
              1);
}

TEST_F(KorrekturTest, AbgelehnteNeueAbrechnungNimmtAllesZurueck) {
    const qint64 alt = maerzGesperrt();
    // The key lost a digit since: the new payroll is refused.
    exec(QStringLiteral("UPDATE datei_personal_datum SET SV_Gruppe = '111'"));
    const QString vorher = stand();
    dialogs.queueButton(Button::Yes);
    auto k = KorrigiereAbrechnung(*s, alt, auftrag());
    ASSERT_FALSE(k.ok());
    EXPECT_EQ(stand(), vorher);
    EXPECT_EQ(spalte(alt, "AbTyp").toString(), QStringLiteral("Abrechnung"));
    EXPECT_EQ(log.lines().last(),
              QStringLiteral("Die Korrektur wurde nicht ausgeführt, die Abrechnung %1 bleibt unverändert.").arg(alt));
    // Mended, the same payroll can be corrected.
    exec(QStringLiteral("UPDATE datei_personal_datum SET SV_Gruppe = '1111'"));
    dialogs.queueButton(Button::Yes);
    EXPECT_TRUE(KorrigiereAbrechnung(*s, alt, auftrag()).ok());
}

TEST_F(KorrekturTest, FehlendeAbfragedateiNimmtAllesZurueck) {
    const qint64 alt = maerzGesperrt();
    QFile::remove(s->abfragen().pfad(QStringLiteral("SQL_AbrechnungsPositionen_MPJM2.TXT")));
    const QString vorher = stand();
    dialogs.queueButton(Button::Yes);
    auto k = KorrigiereAbrechnung(*s, alt, auftrag());
    ASSERT_FALSE(k.ok());
    EXPECT_TRUE(dialogs.letzteMeldung().endsWith(QStringLiteral("/SQL_AbrechnungsPositionen_MPJM2 fehlerhaft")));
    EXPECT_EQ(stand(), vorher);
}

TEST_F(KorrekturTest, NochImAbrechnungsmonat) {
    const qint64 alt = maerzGesperrt();
    arbeitsmonat(2025, 3);
    const QString vorher = stand();
    auto k = KorrigiereAbrechnung(*s, alt, auftrag());
    EXPECT_FALSE(k.ok());
    EXPECT_TRUE(k.fehler().isEmpty());
    EXPECT_EQ(log.lines().last(), payroll::NochImAbrechnungsmonatText(3, 2025));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(stand(), vorher);
}

TEST_F(KorrekturTest, NeinAendertNichts) {
    const qint64 alt = maerzGesperrt();
    const QString vorher = stand();
    dialogs.queueButton(Button::No);
    EXPECT_FALSE(KorrigiereAbrechnung(*s, alt, auftrag()).ok());
    EXPECT_EQ(stand(), vorher);
}

TEST_F(KorrekturTest, StornoUndAltSindNichtKorrigierbar) {
    struct Fall {
        const char* abTyp;
        bool sperreIgnorieren;
        bool meldung;
    };
    const Fall faelle[] = {{"Storno", false, true}, {"alt", false, true}, {"Storno", true, false}, {"alt", true, false}};
    const qint64 alt = maerzGesperrt();
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.abTyp) + (f.sperreIgnorieren ? " im Lauf" : ""));
        exec(QStringLiteral("UPDATE datei_abrechnung SET AbTyp = ?"), {QString::fromLatin1(f.abTyp)});
        const QString vorher = stand();
        dialogs.clear();
        payroll::KorrekturAuftrag a = auftrag();
        a.SperreIgnorieren = f.sperreIgnorieren;
        auto k = KorrigiereAbrechnung(*s, alt, a);
        EXPECT_EQ(k.fehler(), payroll::StorniertText());
        EXPECT_EQ(dialogs.texts().contains(payroll::StorniertText()), f.meldung);
        EXPECT_EQ(stand(), vorher);
    }
}

TEST_F(KorrekturTest, KorrekturlaufFragtNichts) {
    const qint64 alt = maerzGesperrt();
    payroll::KorrekturAuftrag a;
    a.SperreIgnorieren = true;
    a.PositionenUebernehmen = true;
    auto k = KorrigiereAbrechnung(*s, alt, a);
    ASSERT_TRUE(k.ok()) << k.fehler().toStdString();
    EXPECT_EQ(dialogs.unanswered(), 0);
    EXPECT_TRUE(k->berechnet);
}

TEST_F(KorrekturTest, Vor2009WirdNichtAufgerollt) {
    const qint64 alt = maerzGesperrt();
    exec(QStringLiteral("UPDATE datei_abrechnung SET Abrechnungs_Jahr = 2008"));
    const QString vorher = stand();
    auto k = KorrigiereAbrechnung(*s, alt, auftrag());
    EXPECT_EQ(k.fehler(), payroll::ZuAltText());
    EXPECT_EQ(dialogs.letzteMeldung(), payroll::ZuAltText());
    EXPECT_EQ(stand(), vorher);
}

TEST_F(KorrekturTest, NurLesezugriffTutNichts) {
    const qint64 alt = maerzGesperrt();
    s->laufzeit.NurLesezugriff = true;
    const QString vorher = stand();
    EXPECT_TRUE(KorrigiereAbrechnung(*s, alt, auftrag()).fehler().isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(stand(), vorher);
}

}  // namespace
