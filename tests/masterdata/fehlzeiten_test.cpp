// Absence entry: the types offered, the period check and the rows written.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDateEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

#include "db/generated/rows.h"
#include "masterdata/fehlzeiten.h"
#include "masterdata/ui/personaldialoge.h"
#include "masterdata/ui/personalseiten.h"
#include "personaltest.h"

using namespace masterdata;

namespace {

class Fehlzeiten : public personaltest::PersonalTest {
protected:
    void SetUp() override {
        PersonalTest::SetUp();
        if (HasFatalFailure()) return;
        exec(QStringLiteral("DELETE FROM Datei_Fehlzeitart"));
        exec(QStringLiteral("INSERT INTO Datei_Fehlzeitart (Nummer, Text, SV, LSt) VALUES (1, 'Krankheit', 'N', 'N'), "
                            "(5, 'Unbezahlter Urlaub', 'U', 'U'), (100, 'Intern', 'N', 'N')"));
        neuerArbeitnehmer(7);
    }
};

TEST_F(Fehlzeiten, ArtenUnterHundert) {
    const auto arten = FehlzeitartenZurAuswahl(s->lohn());
    ASSERT_EQ(arten.size(), 2u);
    EXPECT_EQ(arten[1].Text, QStringLiteral("Unbezahlter Urlaub"));
}

TEST_F(Fehlzeiten, ZeitraumUndZeilen) {
    EXPECT_EQ(PruefeFehlzeitraum(QDate(2025, 3, 3), QDate(2025, 3, 3)), QString());
    EXPECT_EQ(PruefeFehlzeitraum(QDate(2025, 3, 3), QDate(2025, 3, 2)),
              QStringLiteral("Das bis Datum kann nicht früher als das ab Datum sein."));
    QString fehler;
    ASSERT_TRUE(TrageFehlzeitEin(*s, {1, 7, 5, QDate(2025, 3, 3), QDate(2025, 3, 16), true}, &fehler))
        << fehler.toStdString();
    ASSERT_TRUE(TrageFehlzeitEin(*s, {1, 7, 1, QDate(2025, 3, 20), QDate(2025, 3, 20), false}, &fehler));
    EXPECT_FALSE(TrageFehlzeitEin(*s, {1, 7, 100, QDate(2025, 3, 20), QDate(2025, 3, 21), false}, &fehler));
    EXPECT_FALSE(TrageFehlzeitEin(*s, {1, 7, 1, QDate(2025, 3, 21), QDate(2025, 3, 20), false}, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Das bis Datum kann nicht früher als das ab Datum sein."));
    // Read back as the evaluation of interruptions reads them.
    QSqlQuery q(s->lohn());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM datei_fehlzeiten WHERE Mandanten_Nr = 1 AND Personal_Nr = 7 "
                                      "ORDER BY rowid")));
    ASSERT_TRUE(q.next());
    const auto erste = db::row::datei_fehlzeiten::fromRecord(q.record());
    EXPECT_EQ(erste.FehlzeitVon, QDate(2025, 3, 3));
    EXPECT_EQ(erste.FehlzeitBis, QDate(2025, 3, 16));
    EXPECT_EQ(erste.Art, 5);
    EXPECT_EQ(erste.Position_Nr, 1);
    // Type 5 has no wage type: no number of days.
    EXPECT_TRUE(q.value(QStringLiteral("AnzahlTage")).isNull());
    EXPECT_EQ(erste.Unterbrechung, QStringLiteral("Ja"));
    EXPECT_EQ(erste.SV, QStringLiteral("U"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(db::row::datei_fehlzeiten::fromRecord(q.record()).Position_Nr, 2);
}

// AnzahlTage only for the wage types 8910 to 8949, whose amount counts days.
TEST_F(Fehlzeiten, AnzahlTageNurFuerLohnarten8910Bis8949) {
    struct Fall { const char* name; int art; const char* lohnart; int tage; };
    const Fall faelle[] = {
        {"lohnart_8921", 21, "8921", 12}, {"untergrenze_8910", 22, "8910", 12}, {"obergrenze_8949", 23, "8949", 12},
        {"lohnart_8950", 24, "8950", 0},  {"lohnart_8909", 25, "8909", 0},      {"ohne_lohnart", 26, nullptr, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QSqlQuery art(s->lohn());
        art.prepare(QStringLiteral("INSERT INTO Datei_Fehlzeitart (Nummer, Text, Lohnart_Nr, SV, LSt) VALUES (?, ?, ?, 'N', 'N')"));
        art.addBindValue(f.art);
        art.addBindValue(QString::fromLatin1(f.name));
        art.addBindValue(f.lohnart ? QVariant(QString::fromLatin1(f.lohnart)) : QVariant(QMetaType(QMetaType::QString)));
        ASSERT_TRUE(art.exec());
        QString fehler;
        ASSERT_TRUE(TrageFehlzeitEin(*s, {1, 7, f.art, QDate(2025, 3, 3), QDate(2025, 3, 14), false}, &fehler))
            << fehler.toStdString();
        QSqlQuery q(s->lohn());
        q.prepare(QStringLiteral("SELECT AnzahlTage FROM Datei_Fehlzeiten WHERE Personal_Nr = 7 AND Art = ?"));
        q.addBindValue(f.art);
        ASSERT_TRUE(q.exec() && q.next());
        if (f.tage)
            EXPECT_EQ(q.value(0).toInt(), f.tage);
        else
            EXPECT_TRUE(q.value(0).isNull()) << q.value(0).toString().toStdString();
    }
}

TEST_F(Fehlzeiten, DialogDerSeite) {
    s->setzePersonal(7);
    s->zeitraum = {QDateTime(QDate(2025, 3, 1), QTime()), QDateTime(QDate(2025, 3, 31), QTime())};
    PersonalSeiten seiten(*s);
    int aufrufe = 0;
    seiten.zeigeModal = [&](QDialog& d) {
        ++aufrufe;
        EXPECT_EQ(d.objectName(), QStringLiteral("TFormFehlzeit"));
        auto* arten = d.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        EXPECT_EQ(arten->rowCount(), 2);
        EXPECT_EQ(d.findChild<QDateEdit*>(QStringLiteral("FehlzeitDateTimePickerVon"))->date(), QDate(2025, 3, 1));
        arten->selectRow(1);
        if (aufrufe == 1) d.findChild<QDateEdit*>(QStringLiteral("FehlzeitDateTimePickerBis"))->setDate(QDate(2025, 2, 1));
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        return d.result();
    };
    auto* knopf = seiten.findChild<QPushButton*>(QStringLiteral("FehlzeitEinfuegen"));
    knopf->click();  // end before start: message, Cancel, nothing written
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Das bis Datum kann nicht früher als das ab Datum sein."));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_fehlzeiten")), 0);
    knopf->click();
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_fehlzeiten WHERE Art = 5 AND FehlzeitBis = '2025-03-31'")),
              1);
    EXPECT_EQ(seiten.findChild<QTableWidget*>(QStringLiteral("DBGridFehlzeiten"))->rowCount(), 1);
}

}  // namespace

namespace {

// "Fehlzeiten nachschlagen": every type, also those from 100 on; "Übernehmen"
// writes the chosen number into the working-time position, "Abbruch" nothing.
TEST_F(Fehlzeiten, NachschlagenInDieArbeitszeitposition) {
    exec(QStringLiteral("INSERT INTO datei_arbeitszeit_position (position_nr, abrechnungs_nr, art) VALUES (1, 9, 0), "
                        "(2, 9, 0)"));
    const qint64 zweite = wert(QStringLiteral("SELECT rowid FROM datei_arbeitszeit_position WHERE position_nr = 2")).toLongLong();
    {
        TFormNachschlagenFehlzeit d(s->lohn(), zweite);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Fehlzeiten nachschlagen"));
        auto* arten = d.findChild<QTableWidget*>(QStringLiteral("DBGridPlus1"));
        ASSERT_EQ(arten->rowCount(), 3);
        EXPECT_EQ(arten->item(2, 0)->text(), QStringLiteral("100"));
        arten->selectRow(2);
        d.findChild<QPushButton*>(QStringLiteral("ToolButton1"))->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(wert(QStringLiteral("SELECT group_concat(art, '/') FROM (SELECT art FROM datei_arbeitszeit_position "
                                  "ORDER BY position_nr)")).toString(),
              QStringLiteral("0/100"));
    {
        TFormNachschlagenFehlzeit d(s->lohn(), zweite);
        d.findChild<QTableWidget*>(QStringLiteral("DBGridPlus1"))->selectRow(0);
        d.findChild<QPushButton*>(QStringLiteral("ToolButton2"))->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(wert(QStringLiteral("SELECT art FROM datei_arbeitszeit_position WHERE position_nr = 2")).toInt(), 100);
    // A position that is gone is reported, not written elsewhere.
    QString fehler;
    EXPECT_FALSE(SetzeFehlzeitart(s->lohn(), zweite + 100, 1, &fehler));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_arbeitszeit_position WHERE art = 1")), 0);
}

}  // namespace
