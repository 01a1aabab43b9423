// Deleting a company with all its employees and payrolls: one transaction, so
// a failing step anywhere leaves the company, its employees and their payrolls
// exactly as they were.
#include <gtest/gtest.h>

#include <QFile>

#include "masterdata/firma.h"
#include "personaltest.h"

namespace {

class FirmaLoeschen : public personaltest::PersonalTest {
protected:
    void SetUp() override {
        PersonalTest::SetUp();
        if (HasFatalFailure()) return;
        neuerArbeitnehmer(7, 101, QStringLiteral("1"));
        neuerArbeitnehmer(8);
        exec(QStringLiteral("UPDATE datei_personal SET unterdrueckt = 1 WHERE Personal_Nr = 8"));
        abrechnung(100, 7);
        abrechnung(101, 8);
        abrechnung(102, 8);
        // A second company whose employee and payroll must stay.
        firma(2, QDate(2020, 1, 1), QStringLiteral("Mühle"), QStringLiteral("2020-01-01 10:00:00.000"));
        exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1) VALUES (2, 'Mühle')"));
        personal(2, 7, QDate(2024, 1, 1), QStringLiteral("Andere"), QStringLiteral("2024-01-01 08:00:00.000"));
        exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, "
                            "Abrechnungs_Jahr, Abrechnungs_Monat) VALUES (200, 2, 7, 2025, 1)"));
        exec(QStringLiteral("INSERT INTO Datei_Position (Abrechnungs_Nr, Lohnart_Nr, BetragEUR) VALUES (200, 10000, 1)"));
        mandantKasse(1, 5, {2025, 1, 1}, QStringLiteral("1. Beitrag"));
    }
    void abrechnung(qint64 nr, qint64 personal) {
        exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, "
                            "Abrechnungs_Jahr, Abrechnungs_Monat) VALUES (?, 1, ?, 2025, 1)"),
             {nr, personal});
        exec(QStringLiteral("INSERT INTO Datei_Position (Abrechnungs_Nr, Lohnart_Nr, BetragEUR) VALUES (?, 10000, 1)"),
             {nr});
    }
    // Rows of company 1 in every table the delete touches.
    int firma1() {
        int n = 0;
        for (const char* t : {"mandant", "mandant_datum", "datei_personal", "datei_personal_datum", "datei_abrechnung",
                              "datei_elstam"})
            n += anzahl(QStringLiteral("SELECT count(*) FROM %1 WHERE Mandanten_Nr = 1").arg(QLatin1String(t)));
        n += anzahl(QStringLiteral("SELECT count(*) FROM Datei_Position WHERE Abrechnungs_Nr IN (100, 101, 102)"));
        return n;
    }
    int firma2() {
        return anzahl(QStringLiteral("SELECT count(*) FROM mandant WHERE Mandanten_Nr = 2")) +
               anzahl(QStringLiteral("SELECT count(*) FROM datei_personal_datum WHERE Mandanten_Nr = 2")) +
               anzahl(QStringLiteral("SELECT count(*) FROM Datei_Position WHERE Abrechnungs_Nr = 200"));
    }
};

TEST_F(FirmaLoeschen, AllePersonaldatenOhneEinzelneRueckfrage) {
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(masterdata::LoescheMandantMitPersonal(*s, 1));
    EXPECT_EQ(firma1(), 0);
    EXPECT_EQ(firma2(), 3);
    // One question only: the employee delete's two are switched off.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().at(0).text, QStringLiteral("Jetzt wirklich den Mandanten 1 und alle Abrechnungen löschen ?"));
    // The levy assignment is not part of the delete.
    EXPECT_EQ(anzahl(QStringLiteral("SELECT count(*) FROM datei_mandantkasse WHERE Mandanten_Nr = 1")), 1);
    EXPECT_EQ(log.lines().last(), QStringLiteral("Lösche Mandantenstamm ..."));
}

TEST_F(FirmaLoeschen, NeinUndNurLesenAendernNichts) {
    const int vorher = firma1();
    dialogs.queueButton(core::Button::No);
    auto r = masterdata::LoescheMandantMitPersonal(*s, 1);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.fehler().isEmpty());
    s->laufzeit.NurLesezugriff = true;
    dialogs.queueButton(core::Button::Yes);
    r = masterdata::LoescheMandantMitPersonal(*s, 1);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.fehler().isEmpty());
    EXPECT_EQ(firma1(), vorher);
}

// A step failing early (inside the first payroll) or at the very end (the
// company's undated row, after every employee is gone) undoes all of it.
TEST_F(FirmaLoeschen, FehlschlagNimmtAllesZurueck) {
    struct Fall {
        const char* datei;
        const char* meldung;  // shown by the failing step
    };
    const Fall faelle[] = {
        {"SQL_DAZ.TXT", "SQL_DAZ.TXT fehlerhaft"},
        {"SQL_DELETE_Arbeitnehmer_OhneDatum.TXT", "SQL_DELETE_Arbeitnehmer_OhneDatum.TXT fehlerhaft"},
        {"SQL_DELETE_Mandant_OhneDatum.TXT", nullptr},
    };
    const int vorher = firma1();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei);
        const QString datei = QString::fromLatin1(f.datei);
        const QString pfad = s->abfragen().pfad(datei);
        QFile original(pfad);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray inhalt = original.readAll();
        original.close();
        loescheAbfrage(datei);
        dialogs.queueButton(core::Button::Yes);
        const auto r = masterdata::LoescheMandantMitPersonal(*s, 1);
        ASSERT_FALSE(r);
        if (f.meldung) {
            EXPECT_EQ(dialogs.letzteMeldung(), QString::fromLatin1(f.meldung));
            EXPECT_EQ(r.fehler(), QStringLiteral("Die MandantIn 1 wurde nicht gelöscht, es wurde nichts verändert."));
        } else {
            EXPECT_EQ(r.fehler(), QStringLiteral("SQL_DELETE_Mandant_OhneDatum.TXT fehlerhaft"));
        }
        EXPECT_EQ(firma1(), vorher);
        EXPECT_EQ(firma2(), 3);
        schreibeAbfrage(datei, inhalt);
    }
    // With the files back the same delete goes through.
    dialogs.queueButton(core::Button::Yes);
    EXPECT_TRUE(masterdata::LoescheMandantMitPersonal(*s, 1));
    EXPECT_EQ(firma1(), 0);
}

TEST_F(FirmaLoeschen, OhnePersonalLoeschenVerweigertMitArbeitnehmern) {
    dialogs.queueButton(core::Button::Yes);
    const auto r = masterdata::LoescheMandantOhnePersonal(*s, 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fehler(), QStringLiteral("Es existieren noch Personaldatensätze. Die Mitarbeiter müssen zuerst im "
                                         "Personalstamm gelöscht werden."));
    EXPECT_GT(firma1(), 0);
}

}  // namespace
