// Changing an employee's number: refused once a payroll exists or when the new
// number is taken; otherwise every row of the employee moves to the new number.
#include <gtest/gtest.h>

#include <vector>

#include "masterdata/personalnummer.h"
#include "personaltest.h"

using namespace masterdata;

namespace {

class Personalnummer : public personaltest::PersonalTest {
protected:
    int zeilen(const char* tabelle, qint64 personal) {
        return anzahl(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Mandanten_Nr = 1 AND Personal_Nr = ?")
                          .arg(QLatin1String(tabelle)),
                      {personal});
    }
};

TEST_F(Personalnummer, OhneAbrechnungWandertJedeZeileMit) {
    neuerArbeitnehmer(3, 101, QStringLiteral("1"));
    sonstigeGueltigkeit(3, QDate(2025, 3, 1));
    exec(QStringLiteral("INSERT INTO Datei_Personal_Lohnart (Mandanten_Nr, Personal_Nr, Lohnart_Nr) VALUES (1, 3, 10000)"));
    exec(QStringLiteral("INSERT INTO kinder (Mandanten_Nr, Personal_Nr, Bezeichnung) VALUES (1, 3, 'Mia')"));
    EXPECT_TRUE(PruefePersonalnummerAenderung(s->lohn(), 1, 3).isEmpty());
    const char* tabellen[] = {"datei_personal", "datei_personal_datum", "datei_elstam", "Datei_Personal_Lohnart",
                              "kinder", "Datei_Ereigniss"};
    std::vector<int> vorher;
    for (const char* t : tabellen) vorher.push_back(zeilen(t, 3));
    EXPECT_EQ(vorher[1], 2);
    QString fehler;
    ASSERT_TRUE(AenderePersonalnummer(s->lohn(), 1, 3, 17, &fehler)) << fehler.toStdString();
    for (std::size_t i = 0; i < std::size(tabellen); ++i) {
        SCOPED_TRACE(tabellen[i]);
        EXPECT_GT(vorher[i], 0);
        EXPECT_EQ(zeilen(tabellen[i], 3), 0);
        EXPECT_EQ(zeilen(tabellen[i], 17), vorher[i]);
    }
    // The same number is no change.
    EXPECT_TRUE(AenderePersonalnummer(s->lohn(), 1, 17, 17, &fehler));
}

TEST_F(Personalnummer, MitAbrechnungGesperrt) {
    neuerArbeitnehmer(3);
    exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Abrechnungs_Jahr, "
                        "Abrechnungs_Monat) VALUES (1, 1, 3, 2025, 1)"));
    EXPECT_EQ(PruefePersonalnummerAenderung(s->lohn(), 1, 3), PersonalnummerGesperrtText());
    EXPECT_EQ(PersonalnummerGesperrtText(),
              QStringLiteral("Personalnummer kann nicht geändert werden, da schon Abrechnungen von diesem Arbeitnehmer "
                             "erstellt worden sind ! Nehmen Sie die Änderung zurück, oder klicken Sie im Navigator auf X"));
    QString fehler;
    EXPECT_FALSE(AenderePersonalnummer(s->lohn(), 1, 3, 17, &fehler));
    EXPECT_EQ(fehler, PersonalnummerGesperrtText());
    EXPECT_EQ(zeilen("datei_personal_datum", 3), 1);
    EXPECT_EQ(zeilen("datei_personal_datum", 17), 0);
    // A payroll of another company does not count.
    exec(QStringLiteral("UPDATE datei_abrechnung SET Mandanten_Nr = 2"));
    EXPECT_TRUE(PruefePersonalnummerAenderung(s->lohn(), 1, 3).isEmpty());
}

TEST_F(Personalnummer, VergebeneOderLeereNummerAbgelehnt) {
    neuerArbeitnehmer(3);
    neuerArbeitnehmer(4);
    struct Fall {
        const char* name;
        qint64 neu;
        const char* fehler;
    };
    const Fall faelle[] = {
        {"vergeben", 4, "Fehler: Es existiert schon eine ArbeitnehmerIn mit dieser Personalnummer."},
        {"null", 0, "Eintrag kann nicht gespeichert werden, da keine Personalnummer vergeben wurde."},
        {"negativ", -3, "Eintrag kann nicht gespeichert werden, da keine Personalnummer vergeben wurde."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QString fehler;
        EXPECT_FALSE(AenderePersonalnummer(s->lohn(), 1, 3, f.neu, &fehler));
        EXPECT_EQ(fehler, QString::fromUtf8(f.fehler));
        EXPECT_EQ(zeilen("datei_personal_datum", 3), 1);
        EXPECT_EQ(zeilen("datei_personal_datum", 4), 1);
    }
}

}  // namespace
