// The garnishment step on a Session: result lines, certificate letters, passes.

#include "core/decimal.h"
#include "social/abrechnungsdaten.h"
#include "social/lohnpfaendung.h"
#include "social/pfaendung.h"
#include "sozialsession.h"

namespace sozialtest {
namespace {

using core::Decimal;

Decimal dez(const char* text) { return Decimal::of(text); }

class LohnpfaendungAufSession : public SozialSession {
protected:
    qint64 gepfaendet(int jahr, int monat, const QString& pfaendung) {
        stamm();
        inKraft(QDate(jahr, monat, 1));
        const qint64 nr = abrechnung(jahr, monat, {{QStringLiteral("Pfaendung"), pfaendung}});
        position(nr, 25005, "50");
        position(nr, 90000, "2500");
        position(nr, 90100, "300");
        position(nr, 92000, "200");
        position(nr, 92004, "40");
        position(nr, 92008, "30");
        position(nr, 92012, "232.50");
        position(nr, 93100, "20");
        return nr;
    }
    // The result positions of the step, "Lohnart_Nr:BetragEUR".
    QString ergebnis(qint64 nr) {
        QStringList r;
        for (const QString& p : positionen(nr).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (p.startsWith(QStringLiteral("926")) || p.startsWith(QStringLiteral("99500"))) r << p;
        return r.join(QLatin1Char(' '));
    }
    void entferneErgebnis(qint64 nr) {
        exec(QStringLiteral("DELETE FROM datei_position WHERE Abrechnungs_Nr = ? AND Lohnart_Nr IN (92600, 92609, 99500)"),
             {nr});
    }
};

// The step reads only some of the positions: of all of them, every one that
// counts for it (a group, the gross pay 90000, a certificate letter) comes, in
// the order of a read of all, whatever number or type its wage type is stored
// as.
TEST_F(LohnpfaendungAufSession, GelesenWirdJedePositionDieZaehlt) {
    stamm();
    inKraft(QDate(2024, 12, 1));
    const qint64 nr = abrechnung(2024, 12);
    exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT -5 UNION ALL SELECT x + 1 FROM n WHERE x < 100005) "
                        "INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, BetragEUR) "
                        "SELECT ?, x, (x % 97) / 10.0 FROM n"),
         {nr});
    // Twice, for the order within one wage type; stored other than as integers.
    for (const QVariant& lohnart : {QVariant(90000), QVariant(92061), QVariant(89999.6), QVariant(90000.4),
                                    QVariant(90401.3), QVariant(92016.2), QVariant(92060.7), QVariant(92400.4),
                                    QVariant(92999.2), QVariant(10.3), QVariant(QStringLiteral("abc")),
                                    QVariant(QByteArray("90000")), QVariant(QByteArray("92004")), QVariant()})
        exec(QStringLiteral("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, BetragEUR) VALUES (?, ?, 7.5)"),
             {nr, lohnart});
    const auto alle = social::LadeLohnartBetraege(*s, nr);
    ASSERT_TRUE(alle) << alle.fehler().toStdString();
    const auto gelesen = social::LadePfaendungspositionen(*s, nr);
    ASSERT_TRUE(gelesen) << gelesen.fehler().toStdString();
    auto zaehlt = [](int n) {
        return n == 90000 || n == 10 || n == 22000 || n == 93100 ||
               social::PfaendungsgruppeVon(n) != social::Pfaendungsgruppe::Keine;
    };
    QStringList erwartet, ist;
    for (const auto& p : *alle)
        if (zaehlt(p.Lohnart_Nr)) erwartet << QString::number(p.Lohnart_Nr) + QLatin1Char(':') +
                                                  QString::fromStdString(p.BetragEUR.toString());
    for (const auto& p : *gelesen)
        if (zaehlt(p.lohnartNr))
            ist << QString::number(p.lohnartNr) + QLatin1Char(':') + QString::fromStdString(p.betrag.toString());
    EXPECT_GT(erwartet.size(), 1000);
    EXPECT_EQ(ist, erwartet);
    // The wage types of 89000 to 92999 that count for nothing stay unread.
    EXPECT_LT(gelesen->size(), alle->size() - 3000);
}

TEST_F(LohnpfaendungAufSession, ZweiDurchgaenge) {
    const qint64 nr = gepfaendet(2024, 12, QStringLiteral("0 Personen"));
    auto abr = lade(nr);
    Decimal netto, betrag;
    ASSERT_TRUE(social::BerechneLohnpfaendung(*s, abr, netto, betrag, 1).ok()) << dialogs.letzteMeldung().toStdString();
    // Net 2500 − 802.50 = 1697.50; garnishable 1647.50 less the free surcharge; by the
    // table from July 2024: (1640 − 1491.75) × 0.7 = 103.775 → 103.78.
    EXPECT_EQ(ergebnis(nr), QStringLiteral("92600:1697.5 92609:103.78 99500:1613.72"));
    EXPECT_EQ(wert(QStringLiteral("SELECT Lohnart_Bezeichnung FROM datei_position WHERE Lohnart_Nr = 92609")).toString(),
              QStringLiteral("Pfändung aus Netto 1647,5"));
    EXPECT_EQ(netto, dez("1647.50"));
    EXPECT_EQ(betrag, dez("103.78"));
    EXPECT_EQ(lade(nr).Grossbuchstaben, QStringLiteral("F"));

    // The second pass keeps the amount and the letters.
    entferneErgebnis(nr);
    ASSERT_TRUE(social::BerechneLohnpfaendung(*s, abr, netto, betrag, 2).ok());
    EXPECT_EQ(ergebnis(nr), QStringLiteral("92600:1697.5 92609:103.78 99500:1613.72"));
    EXPECT_EQ(lade(nr).Grossbuchstaben, QStringLiteral("F"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Lohnpfändungsberechnung aus Netto : 1697,5")));

    // A recalculation on the row as stored leaves the letters as they are.
    entferneErgebnis(nr);
    abr = lade(nr);
    ASSERT_TRUE(social::BerechneLohnpfaendung(*s, abr, netto, betrag, 1).ok());
    EXPECT_EQ(lade(nr).Grossbuchstaben, QStringLiteral("F"));
}

TEST_F(LohnpfaendungAufSession, OhneOderUnbekanntePfaendung) {
    for (const char* einstellung : {"Keine Lohnpfaendung", "7 Personen", ""}) {
        SCOPED_TRACE(einstellung);
        exec(QStringLiteral("DELETE FROM datei_personal_datum"));
        exec(QStringLiteral("DELETE FROM mandant_datum"));
        const qint64 nr = gepfaendet(2024, 12, QString::fromUtf8(einstellung));
        auto abr = lade(nr);
        Decimal netto, betrag;
        ASSERT_TRUE(social::BerechneLohnpfaendung(*s, abr, netto, betrag, 1).ok());
        EXPECT_EQ(ergebnis(nr), QStringLiteral("92600:1697.5 99500:1717.5"));
    }
}

// A garnished payroll without a garnishment table is not finished.
TEST_F(LohnpfaendungAufSession, OhneTabelleAbgelehnt) {
    const qint64 nr = gepfaendet(2027, 7, QStringLiteral("1 Person"));
    auto abr = lade(nr);
    Decimal netto, betrag;
    const auto r = social::BerechneLohnpfaendung(*s, abr, netto, betrag, 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.fehler(), QStringLiteral("Update zur Pfändungsberechnung ab Juli 2027 notwendig."));
    EXPECT_EQ(dialogs.letzteMeldung(), r.fehler());
    EXPECT_EQ(ergebnis(nr), QString());
    EXPECT_FALSE(lade(nr).Grossbuchstaben.has_value());
}

TEST_F(LohnpfaendungAufSession, OhnePfaendungAuchOhneTabelle) {
    const qint64 nr = gepfaendet(2027, 7, QStringLiteral("Keine Lohnpfaendung"));
    auto abr = lade(nr);
    Decimal netto, betrag;
    ASSERT_TRUE(social::BerechneLohnpfaendung(*s, abr, netto, betrag, 1).ok());
    EXPECT_EQ(ergebnis(nr), QStringLiteral("92600:1697.5 99500:1717.5"));
}

}  // namespace
}  // namespace sozialtest
