// The wage-type expert on positions: the preset positions of each item, in
// order, with their rates and amounts, and the refusals.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "abrechnungstest.h"
#include "payroll/lohnartexperte_position.h"

namespace {

using payroll::ExperteVWLPosition;

class ExpertePositionTest : public payrolltest::AbrechnungTest {
protected:
    // "Lohnart:Bezeichnung:Menge:Satz:Betrag" of the payroll's positions in stored order.
    QString zeilen(qint64 nr) {
        QStringList r;
        QSqlQuery q(s->lohn());
        q.prepare(QStringLiteral("SELECT Lohnart_Nr, Lohnart_Bezeichnung, Stunden_Tage_Stueck, Faktor, "
                                 "IFNULL(LohnsatzEUR, ''), BetragEUR FROM datei_position WHERE Abrechnungs_Nr = ? "
                                 "ORDER BY rowid"));
        q.addBindValue(nr);
        EXPECT_TRUE(q.exec());
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 6; ++i) f << q.value(i).toString();
            r << f.join(QLatin1Char(':'));
        }
        return r.join(QLatin1Char(' '));
    }
};

TEST_F(ExpertePositionTest, PositionenJeAuswahl) {
    struct Fall {
        int item;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {0, "19000:Einmalzahlung:1:100:0:0"},
        {1, "17900:VWL Arbeitgeber:1:100:0:0 99400:VWL Gesamt:1:100:0:0"},
        {2, "93052:Freiwillige KV AG Zuschuß:1:100:0:0 93056:Freiwillige PV AG Zuschuß:1:100:0:0"},
        {3, "93050:Freiwillige KV AN Anteil:1:100:0:0 93053:Freiwillige KV AN ZBF:1:100:0:0 "
            "93051:Freiwillige KV AG Anteil:1:100:0:0 93054:Freiwillige PV AN Anteil:1:100:0:0 "
            "93055:Freiwillige PV AG Anteil:1:100:0:0"},
        {4, "18000:Sachbezug/geltwerter Vorteil:1:100:0:0"},
        {5, "10000:Gehalt:1:100:0:0"},
        {6, "15000:Stundenlohn:1:100:0:0"},
        {7, "50020:Pauschal und SV Pfl. Zido:1:100:0:0"},
        {8, "10000:Umwandlung Zido in Reisek.:1:100:-1:-1 30001:Reisekosten:1:100:0:0"},
        {9, "99405:Riester-Rente:1:100:0:0"},
    };
    stamm();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.item);
        const qint64 nr = abrechnung(2025, 1);
        ASSERT_TRUE(ExperteVWLPosition(*s, nr, f.item).ok());
        EXPECT_EQ(zeilen(nr), QString::fromUtf8(f.erwartet));
    }
}

TEST_F(ExpertePositionTest, AuswahlOhnePositionenFuegtNichtsEin) {
    stamm();
    const qint64 nr = abrechnung(2025, 1);
    for (int item : {10, 15, 28, -1}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(ExperteVWLPosition(*s, nr, item).fehler().isEmpty());
    }
    EXPECT_EQ(anzahl(QStringLiteral("datei_position")), 0);
}

TEST_F(ExpertePositionTest, GesperrteAbrechnung) {
    stamm();
    const qint64 nr = abrechnung(2025, 1, {{QStringLiteral("abGesperrt"), QStringLiteral("gesperrt")}});
    EXPECT_EQ(ExperteVWLPosition(*s, nr, 3).fehler(), payroll::ExperteGesperrtText());
    EXPECT_EQ(log.lines().last(), payroll::ExperteGesperrtText());
    EXPECT_EQ(anzahl(QStringLiteral("datei_position")), 0);
}

TEST_F(ExpertePositionTest, NurLesezugriff) {
    stamm();
    const qint64 nr = abrechnung(2025, 1);
    s->laufzeit.NurLesezugriff = true;
    EXPECT_FALSE(ExperteVWLPosition(*s, nr, 0).ok());
    EXPECT_EQ(anzahl(QStringLiteral("datei_position")), 0);
}

}  // namespace
