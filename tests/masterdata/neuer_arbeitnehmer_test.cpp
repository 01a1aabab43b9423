// Creating an employee: the number, the first validity, wage types and ELStAM.
#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "db/anweisungen.h"
#include "db/sqlstep.h"
#include "masterdata/gueltigkeit.h"
#include "masterdata/kinder.h"
#include "masterdata/neuer_arbeitnehmer.h"
#include "masterdata/personal_regeln.h"
#include "masterdata/plausi.h"
#include "personaltest.h"

using namespace masterdata;

namespace {

using NeuerAN = personaltest::PersonalTest;

TEST_F(NeuerAN, VorgeschlageneNummer) {
    EXPECT_EQ(VorgeschlagenePersonalnummer(*s, 1), 1);
    exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr) VALUES (1, 12), (1, 1047), (2, 5000)"));
    EXPECT_EQ(VorgeschlagenePersonalnummer(*s, 1), 1048);
    loescheAbfrage(QStringLiteral("SQL_Suche_Alle_Personalnummern.txt"));
    EXPECT_EQ(VorgeschlagenePersonalnummer(*s, 1), std::nullopt);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("SQL_Suche_Alle_Personalnummern.txt fehlerhaft"));
}

TEST_F(NeuerAN, NummernPruefung) {
    exec(QStringLiteral("INSERT INTO datei_personal_datum (Mandanten_Nr, Personal_Nr, DatumZeit, Datum, ausgetreten) "
                        "VALUES (1, 30, '2020-01-01 10:00:00.000', '2020-01-01', 1)"));
    EXPECT_EQ(PruefePersonalnummer(*s, 1, QStringLiteral("30")), PersonalnummerStatus::Vergeben);
    EXPECT_EQ(PruefePersonalnummer(*s, 2, QStringLiteral("30")), PersonalnummerStatus::InOrdnung);
    EXPECT_EQ(PruefePersonalnummer(*s, 1, QStringLiteral("2000000000")), PersonalnummerStatus::ZuLang);
    EXPECT_EQ(PruefePersonalnummer(*s, 1, QStringLiteral("1999999999")), PersonalnummerStatus::InOrdnung);
    EXPECT_EQ(PruefePersonalnummer(*s, 1, QString()), PersonalnummerStatus::Leer);
    EXPECT_EQ(PruefePersonalnummer(*s, 1, QStringLiteral("12a")), PersonalnummerStatus::KeineZahl);
    EXPECT_TRUE(PersonalnummerVergebenText().contains(QStringLiteral("mit Austritt schon vergeben")));
}

TEST_F(NeuerAN, AngestellterMitStandardwerten) {
    const auto r = LegeArbeitnehmerAn(*s, eingabe(7));
    ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
    const auto g = LadeGueltigkeit(s->lohn(), r.schluessel);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->text(QStringLiteral("SV_Gruppe")), QStringLiteral("1111"));
    EXPECT_EQ(g->text(QStringLiteral("ArbeiterAngestellter")), QStringLiteral("Angestellter"));
    EXPECT_TRUE(g->flag(QStringLiteral("Umlage_Eins")));  // the company computes levies
    EXPECT_TRUE(g->flag(QStringLiteral("istHauptarbeitgeber")));
    EXPECT_EQ(g->datum(QStringLiteral("Austritt")), QDate(1900, 1, 1));
    EXPECT_EQ(g->zahl(QStringLiteral("Krankenkassen_Nr_IU")), 5);
    const auto p = LadePersonal(s->lohn(), 1, 7);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text(QStringLiteral("Nachname")), QStringLiteral("Jansen"));
    EXPECT_FALSE(p->flag(QStringLiteral("unterdrueckt")));
    EXPECT_EQ(wert(QStringLiteral("SELECT LohnsatzEur FROM Datei_Personal_Lohnart WHERE Personal_Nr = 7 AND "
                                  "Lohnart_Nr = 10000"))
                  .toDouble(),
              2000.0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam")), 0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss WHERE Was_B = 'Neu angelegt' AND "
                                    "Status = 'erledigt' AND Personal_Nr = '7'")),
              1);
    EXPECT_TRUE(r.hinweise.last().startsWith(QStringLiteral("Info zum Arbeitsvertrag: ")));
    EXPECT_EQ(r.letzteAktionen, QStringList{QStringLiteral("Neuer Arbeitnehmer wurde eingetragen")});
}

// In the Saarland and in Bremen the chamber levy is owed by law: a new employee starts
// with it, except where the state's rules exempt the person group.
TEST_F(NeuerAN, ArbeitskammerNachLandUndPersonengruppe) {
    struct Fall {
        const char* land;
        int gruppe;
        bool abgabe;
    };
    const Fall faelle[] = {
        {"Saarland", 101, true}, {"Saarland", 102, false}, {"Saarland", 109, false},
        {"Bremen", 101, true},   {"Bremen", 102, true},    {"Bremen", 109, false},
        {"Bayern", 101, false},
    };
    qint64 nummer = 20;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.land) + " " + std::to_string(f.gruppe));
        exec(QStringLiteral("UPDATE mandant_datum SET Bundesland = ?"), {QString::fromUtf8(f.land)});
        auto e = eingabe(++nummer, f.gruppe);
        if (f.gruppe == 109) e.Krankenkasse = 9;
        const auto r = LegeArbeitnehmerAn(*s, e);
        ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
        const auto g = LadeGueltigkeit(s->lohn(), r.schluessel);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->flag(QStringLiteral("Arbeitskammerabgabe")), f.abgabe);
    }
}

// The new-employee logic refuses what the ELStAM dialog refuses, with the dialog's reasons,
// and dates no employment can have; nothing of the employee is stored.
TEST_F(NeuerAN, UnbrauchbareEingabenAbgelehnt) {
    struct Fall {
        const char* name;
        void (*setze)(NeuerArbeitnehmer&);
        const char* anfang;
    };
    const Fall faelle[] = {
        {"steuer_id_pruefziffer", [](NeuerArbeitnehmer& e) { e.IdNr = QStringLiteral("86095742718"); },
         "Steuer-ID „86095742718“: Das ist keine gültige Steuer-Identifikationsnummer"},
        {"steuer_id_text", [](NeuerArbeitnehmer& e) { e.IdNr = QStringLiteral("abc"); }, "Steuer-ID „abc“"},
        {"steuerklasse_7", [](NeuerArbeitnehmer& e) { e.Steuerklasse = QStringLiteral("7"); },
         "Steuerklasse „7“: Diese Steuerklasse gibt es nicht"},
        {"konfession_xx", [](NeuerArbeitnehmer& e) { e.konfession = QStringLiteral("xx"); },
         "Konfession „xx“: Das ist kein Kirchensteuermerkmal"},
        {"ehegatte_xx", [](NeuerArbeitnehmer& e) { e.ehegkonfession = QStringLiteral("xx"); },
         "Konfession Ehegatte „xx“"},
        {"kinderfreibetrag_negativ", [](NeuerArbeitnehmer& e) { e.Kinderfreibetrag = QStringLiteral("-3"); },
         "Kinderfreibetrag „-3“: Die Zahl der Kinderfreibeträge ist 0 oder mehr in Schritten von 0,5"},
        {"kinderfreibetrag_text", [](NeuerArbeitnehmer& e) { e.Kinderfreibetrag = QStringLiteral("abc"); },
         "Kinderfreibetrag „abc“"},
        // Not cut to 1 or 0 and stored: the factor lies above 0 and below 1 (§ 39f EStG).
        {"faktor_5",
         [](NeuerArbeitnehmer& e) {
             e.Steuerklasse = QStringLiteral("4");
             e.Faktor = core::Decimal::of("5.0");
         },
         "Faktor 5,0: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1 (§ 39f EStG)."},
        {"faktor_negativ",
         [](NeuerArbeitnehmer& e) {
             e.Steuerklasse = QStringLiteral("4");
             e.Faktor = core::Decimal::of("-0.5");
         },
         "Faktor -0,5: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1"},
        // As the wizard's field gives it: text that is no number is no factor either.
        {"faktor_text",
         [](NeuerArbeitnehmer& e) {
             e.Steuerklasse = QStringLiteral("4");
             e.FaktorText = QStringLiteral("abc");
         },
         "Faktor „abc“: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1 (§ 39f EStG)."},
        {"faktor_text_5",
         [](NeuerArbeitnehmer& e) {
             e.Steuerklasse = QStringLiteral("4");
             e.FaktorText = QStringLiteral("5,0");
         },
         "Faktor 5,0: Der Faktor der Steuerklasse 4 liegt über 0 und unter 1"},
        {"eintritt_9999", [](NeuerArbeitnehmer& e) { e.Eintritt = QDate(9999, 12, 31); },
         "Eintrittsdatum 31.12.9999: Das Eintrittsdatum liegt mehr als ein Jahr in der Zukunft (nach dem 31.12.2026)."},
        {"eintritt_0001", [](NeuerArbeitnehmer& e) { e.Eintritt = QDate(1, 1, 1); },
         "Eintrittsdatum 01.01.0001: Das Eintrittsdatum liegt vor dem 01.01.1900."},
        {"eintritt_vor_geburt", [](NeuerArbeitnehmer& e) { e.Eintritt = QDate(1975, 1, 1); },
         "Eintrittsdatum 01.01.1975: Das Eintrittsdatum liegt vor dem Geburtsdatum 05.05.1980."},
        {"geburt_0001", [](NeuerArbeitnehmer& e) { e.Geburtsdatum = QDate(1, 1, 1); },
         "Geburtsdatum 01.01.0001: Das Geburtsdatum liegt vor dem 01.01.1900"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto e = eingabe(7);
        e.IdNr = QStringLiteral("86095742719");
        e.Steuerklasse = QStringLiteral("1");
        e.Kinderfreibetrag = QStringLiteral("0");
        f.setze(e);
        const auto r = LegeArbeitnehmerAn(*s, e);
        EXPECT_FALSE(r.angelegt);
        EXPECT_TRUE(r.fehler.startsWith(QString::fromUtf8(f.anfang))) << r.fehler.toStdString();
        for (const char* tabelle : {"datei_personal", "datei_personal_datum", "datei_elstam", "Datei_Personal_Lohnart"})
            EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabelle))), 0) << tabelle;
    }
    // The same employee with sound values is entered, a factor of 0,912 as typed.
    auto e = eingabe(7);
    e.IdNr = QStringLiteral("86095742719");
    e.Steuerklasse = QStringLiteral("4");
    e.Kinderfreibetrag = QStringLiteral("1,5");
    e.Faktor = core::Decimal::of("0.912");
    const auto r = LegeArbeitnehmerAn(*s, e);
    ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
    EXPECT_DOUBLE_EQ(wert(QStringLiteral("SELECT Faktor FROM datei_elstam")).toDouble(), 0.912);
}

TEST_F(NeuerAN, MiniJobOhneSteuerklasse) {
    auto e = eingabe(8, 109);
    e.Krankenkasse = 9;
    const auto r = LegeArbeitnehmerAn(*s, e);
    ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
    const auto g = LadeGueltigkeit(s->lohn(), r.schluessel);
    for (const char* k : {"Krankenkassen_Nr_KV", "Krankenkassen_Nr_RV", "Krankenkassen_Nr_AV", "Krankenkassen_Nr_PV",
                          "Krankenkassen_Nr_UEins", "Krankenkassen_Nr_UZwei", "Krankenkassen_Nr_IU"})
        EXPECT_EQ(g->zahl(QString::fromLatin1(k)), 9) << k;
    EXPECT_EQ(g->text(QStringLiteral("SV_Gruppe")), QStringLiteral("6100"));
    EXPECT_EQ(g->text(QStringLiteral("ArbeiterAngestellter")), QStringLiteral("Aushilfe"));
    EXPECT_TRUE(g->flag(QStringLiteral("job620")));
    EXPECT_EQ(wert(QStringLiteral("SELECT LohnsatzEur FROM Datei_Personal_Lohnart WHERE Lohnart_Nr = 10100")).toDouble(),
              556.0);
    EXPECT_EQ(wert(QStringLiteral("SELECT LohnsatzEur FROM Datei_Personal_Lohnart WHERE Lohnart_Nr = 15100")).toDouble(),
              0.0);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_elstam")), 0);
    EXPECT_TRUE(r.hinweise.first().startsWith(QStringLiteral("Es wurden die Mini-Job Standardeinstellungen gesetzt.")));
}

// The clerk picks the employee's own health fund in the wizard, as it asks;
// a mini-job and a short-term employment keep all seven roles on the
// Minijob-Zentrale (fund 9) all the same, a regular employee takes the fund.
TEST_F(NeuerAN, MinijobKassenBleibenBeiDerMinijobZentrale) {
    struct Fall {
        const char* name;
        int gruppe;
        qint64 gewaehlt, erwartet;
    };
    const Fall faelle[] = {{"minijob", 109, 5, 9}, {"kurzfristig", 110, 6, 9}, {"angestellter", 101, 6, 6}};
    qint64 nr = 30;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto e = eingabe(++nr, f.gruppe);
        e.Krankenkasse = f.gewaehlt;
        const auto r = LegeArbeitnehmerAn(*s, e);
        ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
        const auto g = LadeGueltigkeit(s->lohn(), r.schluessel);
        ASSERT_TRUE(g);
        for (const char* k : {"Krankenkassen_Nr_KV", "Krankenkassen_Nr_RV", "Krankenkassen_Nr_AV", "Krankenkassen_Nr_PV",
                              "Krankenkassen_Nr_UEins", "Krankenkassen_Nr_IU"})
            EXPECT_EQ(g->zahl(QString::fromLatin1(k)), f.erwartet) << k;
        EXPECT_EQ(MinijobKassenBefund(*g, MinijobZentraleAbfrage(*s)), QString());
    }
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM datei_personal_datum WHERE Personal_Nr = 31 AND "
                                  "Krankenkassen_Nr_UZwei = 9"))
                  .toInt(),
              1);

    // Without the agency among the funds the roles stay on the chosen fund and
    // the clerk is told what to add.
    exec(QStringLiteral("UPDATE datei_krankenkasse_datum SET Betriebsnummer = '12345678' WHERE Krankenkassen_Nr = 9"));
    auto e = eingabe(++nr, 109);
    e.Krankenkasse = 5;
    const auto r = LegeArbeitnehmerAn(*s, e);
    ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
    EXPECT_TRUE(r.hinweise.contains(QStringLiteral(
        "Es ist keine Minijob-Zentrale (Betriebsnummer 98000006) als Krankenkasse hinterlegt. Bitte die "
        "Minijob-Zentrale als Krankenkasse anlegen und unter SV bei allen Kassen eintragen.")))
        << r.hinweise.join(QLatin1Char('\n')).toStdString();
}

// The mini-job wage of a new employee comes from the computation values of the
// payroll month in force, not of the entry date: an employee entered now with
// an entry in 2024 got the 2024 limit of 538 euros for his payrolls of 2026.
// Limits: § 8 Abs. 1a SGB IV, 538 euros in 2024, 603 euros in 2026, 633 euros
// in 2027 (minimum wage 12.82 / 13.90 / 14.60 euros × 130 / 3, rounded up).
TEST_F(NeuerAN, MiniJobGehaltAusDenRechengroessenDesAbrechnungsmonats) {
    exec(QStringLiteral("INSERT INTO datei_rechen (Gueltig_Ab, Geringfuegigkeitsgrenze, GleitzoneOben) VALUES "
                        "('2024-01-01', 538, 2000), ('2026-01-01', 603, 2000), ('2027-01-01', 633, 2000)"));
    struct Fall {
        const char* name;
        int jahr, monat;  // payroll month in force; 0: none
        QDate eintritt;
        double gehalt;
    };
    const Fall faelle[] = {
        {"eintritt_2024_monat_12_2026", 2026, 12, QDate(2024, 4, 1), 603.0},
        {"eintritt_nach_dem_monat", 2026, 12, QDate(2027, 1, 1), 633.0},
        {"ohne_abrechnungsmonat", 0, 0, QDate(2024, 4, 1), 538.0},
    };
    qint64 nr = 20;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        s->ArbeitsJahr = f.jahr;
        s->ArbeitsMonat = f.monat;
        auto e = eingabe(++nr, 109);
        e.Eintritt = f.eintritt;
        const auto r = LegeArbeitnehmerAn(*s, e);
        ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
        EXPECT_EQ(wert(QStringLiteral("SELECT LohnsatzEur FROM Datei_Personal_Lohnart WHERE Personal_Nr = ? AND "
                                      "Lohnart_Nr = 10100"),
                       {nr})
                      .toDouble(),
                  f.gehalt);
    }
    EXPECT_EQ(VorgabeStichtag(*s, QDate(2024, 4, 1)), QDate(2024, 4, 1));
    s->ArbeitsJahr = 2026;
    s->ArbeitsMonat = 12;
    EXPECT_EQ(VorgabeStichtag(*s, QDate(2024, 4, 1)), QDate(2026, 12, 1));
    EXPECT_EQ(VorgabeStichtag(*s, QDate(2026, 12, 15)), QDate(2026, 12, 15));
}

// "Kinderlos" of a new employee (no children recorded yet) from the birth date
// (§ 55 Abs. 3 SGB XI): liable from the month after the one in which the 23rd
// year of life is completed, never when born before 1940. The payroll month in
// force is 3/2025.
TEST_F(NeuerAN, KinderlosNachGeburtsdatum) {
    struct Fall {
        const char* name;
        QDate geburt;
        bool kinderlos;
    };
    const Fall faelle[] = {
        {"einundvierzig", QDate(1985, 4, 3), true},
        {"zweiundzwanzig", QDate(2002, 6, 1), false},
        // The 23rd year completed on 31.01.2025: liable from February.
        {"dreiundzwanzig_im_januar", QDate(2002, 2, 1), true},
        {"vor_1940", QDate(1939, 12, 31), false},
        {"ab_1940", QDate(1940, 1, 1), true},
    };
    qint64 nr = 40;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto e = eingabe(++nr);
        e.Geburtsdatum = f.geburt;
        const auto r = LegeArbeitnehmerAn(*s, e);
        ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
        EXPECT_EQ(LadeGueltigkeit(s->lohn(), r.schluessel)->flag(QStringLiteral("ohneKinder")), f.kinderlos);
        // The preset agrees with itself: no warning at the creation.
        for (const QString& w : r.warnungen) EXPECT_FALSE(w.contains(QStringLiteral("Kinderlos"))) << w.toStdString();
    }
    auto e = eingabe(++nr);
    e.Geburtsdatum.reset();
    const auto r = LegeArbeitnehmerAn(*s, e);
    ASSERT_TRUE(r.angelegt);
    EXPECT_FALSE(LadeGueltigkeit(s->lohn(), r.schluessel)->flag(QStringLiteral("ohneKinder")));
    // Tax class III with two child allowances: a parent, not childless.
    auto eltern = eingabe(++nr);
    eltern.Steuerklasse = QStringLiteral("3");
    eltern.Kinderfreibetrag = QStringLiteral("2");
    const auto r2 = LegeArbeitnehmerAn(*s, eltern);
    ASSERT_TRUE(r2.angelegt) << r2.fehler.toStdString();
    EXPECT_FALSE(LadeGueltigkeit(s->lohn(), r2.schluessel)->flag(QStringLiteral("ohneKinder")));
}

// The box against the children recorded and the birth date, at each save.
TEST_F(NeuerAN, KinderlosWiderspruchBeimSpeichern) {
    const QDate tag(2026, 2, 1);
    const std::optional<QDate> alt = QDate(1985, 4, 3), jung = QDate(2006, 5, 5);
    EXPECT_TRUE(KinderlosWiderspruch(true, alt, 0, tag).isEmpty());
    EXPECT_TRUE(KinderlosWiderspruch(false, alt, 2, tag).isEmpty());
    EXPECT_TRUE(KinderlosWiderspruch(false, jung, 0, tag).isEmpty());  // the payroll waits for the 23rd year
    EXPECT_TRUE(KinderlosWiderspruch(false, std::nullopt, 0, tag).isEmpty());
    EXPECT_TRUE(KinderlosWiderspruch(true, alt, 1, tag).contains(QStringLiteral("es sind aber 1 Kind eingetragen")));
    EXPECT_TRUE(KinderlosWiderspruch(true, alt, 2, tag).contains(QStringLiteral("2 Kinder")));
    EXPECT_TRUE(KinderlosWiderspruch(false, alt, 0, tag).contains(QStringLiteral("nicht markiert")));

    const auto r = LegeArbeitnehmerAn(*s, eingabe(50));
    ASSERT_TRUE(r.angelegt);
    auto g = *LadeGueltigkeit(s->lohn(), r.schluessel);
    ASSERT_TRUE(g.flag(QStringLiteral("ohneKinder")));
    exec(QStringLiteral("INSERT INTO kinder (Mandanten_Nr, Personal_Nr, Datum) VALUES (1, 50, '03.03.2015')"));
    auto kontext = SpeicherKontextFuer(s->lohn(), 1, 50, tag);
    ASSERT_EQ(kontext.kinder, 1);
    auto e = PruefeVorSpeichern(g, kontext);
    EXPECT_TRUE(e.speichern);
    ASSERT_EQ(e.warnungen.size(), 1);
    EXPECT_TRUE(e.warnungen[0].contains(QStringLiteral("§ 55 Abs. 3 SGB XI")));
    g.setze(QStringLiteral("ohneKinder"), false);
    EXPECT_TRUE(PruefeVorSpeichern(g, kontext).warnungen.isEmpty());
}

TEST_F(NeuerAN, ElstamFaktorNurBeiKlasseVier) {
    struct Fall {
        qint64 nr;
        const char* klasse;
        const char* faktor;
        QVariant erwartet;
    // A factor of class 4 above 1 is refused (§ 39f EStG), not cut to 1: "keine" means nothing stored.
    } faelle[] = {{20, "3", "0.8", QVariant()}, {21, "4", "1.3", QStringLiteral("keine")}, {22, "4", "0.9", 0.9}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nr);
        auto e = eingabe(f.nr);
        e.Steuerklasse = QString::fromLatin1(f.klasse);
        e.Faktor = core::Decimal::of(f.faktor);
        e.IdNr = QStringLiteral("86095742719");
        const auto r = LegeArbeitnehmerAn(*s, e);
        if (f.erwartet == QVariant(QStringLiteral("keine"))) {
            EXPECT_FALSE(r.angelegt);
            EXPECT_TRUE(r.fehler.startsWith(QStringLiteral("Faktor 1,3: Der Faktor der Steuerklasse 4 liegt über 0 und "
                                                           "unter 1 (§ 39f EStG).")))
                << r.fehler.toStdString();
            EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal WHERE Personal_Nr = ?"), {f.nr}), 0);
            continue;
        }
        ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
        const QVariant faktor = wert(QStringLiteral("SELECT Faktor FROM datei_elstam WHERE Personal_Nr = ?"), {f.nr});
        if (f.erwartet.isNull())
            EXPECT_TRUE(faktor.isNull());
        else
            EXPECT_DOUBLE_EQ(faktor.toDouble(), f.erwartet.toDouble());
        EXPECT_EQ(wert(QStringLiteral("SELECT Kinderfreibetrag FROM datei_elstam WHERE Personal_Nr = ?"), {f.nr}),
                  QStringLiteral("0"));
        EXPECT_EQ(wert(QStringLiteral("SELECT SteuerIDNr FROM datei_elstam WHERE Personal_Nr = ?"), {f.nr}),
                  QStringLiteral("86095742719"));
    }
}

TEST_F(NeuerAN, ElstamFruehestens2013) {
    auto e = eingabe(40);
    e.Eintritt = QDate(2010, 6, 1);
    e.Steuerklasse = QStringLiteral("1");
    ASSERT_TRUE(LegeArbeitnehmerAn(*s, e).angelegt);
    EXPECT_EQ(wert(QStringLiteral("SELECT gueltig_ab FROM datei_elstam WHERE Personal_Nr = 40")),
              QStringLiteral("2013-01-01"));
}

TEST_F(NeuerAN, AblehnungenSchreibenNichts) {
    struct Fall {
        const char* name;
        std::function<void(NeuerArbeitnehmer&)> aendere;
        const char* text;
    } faelle[] = {
        {"ohne_firma", [](NeuerArbeitnehmer& e) { e.Mandanten_Nr = 2; },
         "Es ist noch keine Firma/Mandant hinterlegt worden. Bitte das zuerst machen."},
        {"ohne_kasse", [](NeuerArbeitnehmer& e) { e.Krankenkasse = 99; },
         "Es ist noch keine Krankenkasse hinterlegt worden. Bitte das zuerst machen."},
        {"zu_lang", [](NeuerArbeitnehmer& e) { e.Personal_Nr = 2000000000; }, "Personalnummer ist zu lang"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto e = eingabe(50);
        f.aendere(e);
        const auto r = LegeArbeitnehmerAn(*s, e);
        EXPECT_FALSE(r.angelegt);
        EXPECT_EQ(r.fehler, QString::fromUtf8(f.text));
    }
    neuerArbeitnehmer(50);
    const auto doppelt = LegeArbeitnehmerAn(*s, eingabe(50));
    EXPECT_EQ(doppelt.fehler, PersonalnummerVergebenText());
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal")), 1);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal_datum")), 1);
}

// An import enters many employees in one transaction of its own: each entry is
// then a savepoint of it, and the caller's commit or rollback decides for all.
TEST_F(NeuerAN, ImTransaktionDesAufrufers) {
    {
        db::Transaction tx(s->lohn());
        QString fehler;
        ASSERT_TRUE(tx.beginImmediate(&fehler)) << fehler.toStdString();
        for (qint64 nr : {71, 72}) {
            const auto r = LegeArbeitnehmerAn(*s, eingabe(nr));
            ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
        }
        // A refused one leaves the others of the transaction as they are.
        EXPECT_EQ(LegeArbeitnehmerAn(*s, eingabe(71)).fehler, PersonalnummerVergebenText());
        tx.rollback();
    }
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal")), 0);
    {
        db::Transaction tx(s->lohn());
        QString fehler;
        ASSERT_TRUE(tx.beginImmediate(&fehler)) << fehler.toStdString();
        for (qint64 nr : {71, 72}) ASSERT_TRUE(LegeArbeitnehmerAn(*s, eingabe(nr)).angelegt);
        ASSERT_TRUE(tx.commit(&fehler)) << fehler.toStdString();
    }
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal")), 2);
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal_datum")), 2);
}

// The rows read through the session's kept statements are the rows Qt's driver
// gives: the same names, types and values as through a connection without them.
TEST_F(NeuerAN, GehalteneAnweisungenLesenWieQt) {
    const auto schluessel = neuerArbeitnehmer(7, 101, QStringLiteral("1"));
    ASSERT_NE(db::AnweisungenVon(s->lohn()), nullptr);
    const auto gehalten = LadeGueltigkeit(s->lohn(), schluessel);
    const auto gehaltenP = LadePersonal(s->lohn(), 1, 7);
    ASSERT_TRUE(gehalten && gehaltenP);
    {
        QSqlDatabase andere = QSqlDatabase::cloneDatabase(s->lohn(), QStringLiteral("ohne_gehaltene"));
        ASSERT_TRUE(andere.open());
        EXPECT_EQ(db::AnweisungenVon(andere), nullptr);
        const auto qt = LadeGueltigkeit(andere, schluessel);
        const auto qtP = LadePersonal(andere, 1, 7);
        ASSERT_TRUE(qt && qtP);
        for (const auto& [a, b] : {std::pair{&*gehalten, &*qt}, std::pair{&*gehaltenP, &*qtP}}) {
            ASSERT_EQ(a->spalten(), b->spalten());
            for (const QString& spalte : a->spalten()) {
                SCOPED_TRACE(spalte.toStdString());
                EXPECT_EQ(a->wert(spalte).typeId(), b->wert(spalte).typeId());
                EXPECT_EQ(a->wert(spalte).isNull(), b->wert(spalte).isNull());
                EXPECT_EQ(a->wert(spalte), b->wert(spalte));
            }
        }
        andere.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ohne_gehaltene"));
}

// A column added to the table while the session runs is read and written at
// once: neither the kept statement's names nor the known columns stay old.
TEST_F(NeuerAN, NeueSpalteGiltSofort) {
    const auto schluessel = neuerArbeitnehmer(7);
    auto vorher = LadeGueltigkeit(s->lohn(), schluessel);
    ASSERT_TRUE(vorher);
    EXPECT_FALSE(vorher->hat(QStringLiteral("Spalte_Neu")));
    exec(QStringLiteral("ALTER TABLE datei_personal_datum ADD COLUMN Spalte_Neu TEXT"));
    auto g = LadeGueltigkeit(s->lohn(), schluessel);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->hat(QStringLiteral("Spalte_Neu")));
    g->setze(QStringLiteral("Spalte_Neu"), QStringLiteral("x"));
    QString fehler;
    ASSERT_TRUE(SpeichereGueltigkeit(s->lohn(), *g, schluessel, &fehler)) << fehler.toStdString();
    EXPECT_EQ(LadeGueltigkeit(s->lohn(), schluessel)->text(QStringLiteral("Spalte_Neu")), QStringLiteral("x"));
    // A column the table does not have is still refused by name.
    g->setze(QStringLiteral("Spalte_Fehlt"), 1);
    EXPECT_FALSE(SpeichereGueltigkeit(s->lohn(), *g, schluessel, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Unbekannte Spalte Spalte_Fehlt in datei_personal_datum"));
}

}  // namespace

namespace {

// A column list an insert once used is checked again when the table changed:
// a column dropped since is refused by name, not written blindly.
TEST_F(NeuerAN, WeggefalleneSpalteWirdAbgelehnt) {
    exec(QStringLiteral("ALTER TABLE datei_personal ADD COLUMN Spalte_Alt TEXT"));
    auto zeile = [](qint64 nr) {
        PersonalZeile p;
        p.setze(QStringLiteral("Mandanten_Nr"), 1);
        p.setze(QStringLiteral("Personal_Nr"), nr);
        p.setze(QStringLiteral("Spalte_Alt"), QStringLiteral("x"));
        return p;
    };
    QString fehler;
    auto erste = zeile(80);
    ASSERT_TRUE(FuegeEin(s->lohn(), QStringLiteral("datei_personal"), erste, &fehler)) << fehler.toStdString();
    exec(QStringLiteral("ALTER TABLE datei_personal DROP COLUMN Spalte_Alt"));
    auto zweite = zeile(81);
    EXPECT_FALSE(FuegeEin(s->lohn(), QStringLiteral("datei_personal"), zweite, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Unbekannte Spalte Spalte_Alt in datei_personal"));
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal")), 1);
}

// Names are found whatever their case, also beyond ASCII; a column a statement
// names twice is one column of the row, with the later value.
TEST_F(NeuerAN, SpaltennamenOhneGrossKlein) {
    PersonalZeile z;
    z.setze(QStringLiteral("Krankenkassen_Nr_KV"), 5);
    z.setze(QStringLiteral("Änderung"), QStringLiteral("a"));
    EXPECT_EQ(z.zahl(QStringLiteral("KRANKENKASSEN_NR_kv")), 5);
    EXPECT_EQ(z.text(QStringLiteral("äNDERUNG")), QStringLiteral("a"));
    z.setze(QStringLiteral("ÄNDERUNG"), QStringLiteral("b"));
    EXPECT_EQ(z.spalten(), (QStringList{QStringLiteral("Krankenkassen_Nr_KV"), QStringLiteral("Änderung")}));
    EXPECT_EQ(z.text(QStringLiteral("änderung")), QStringLiteral("b"));

    db::Anweisungen* gehalten = db::AnweisungenVon(s->lohn());
    ASSERT_NE(gehalten, nullptr);
    for (int lauf = 0; lauf < 2; ++lauf) {  // the second read takes the kept layout
        db::Anweisung a = gehalten->hole(QStringLiteral("SELECT 1 AS Wert, 'x' AS Andere, 2 AS WERT"));
        ASSERT_TRUE(a && a.naechste());
        const PersonalZeile r = PersonalZeile::aus(a.stmt());
        EXPECT_EQ(r.spalten(), (QStringList{QStringLiteral("Wert"), QStringLiteral("Andere")}));
        EXPECT_EQ(r.zahl(QStringLiteral("wert")), 2);
        EXPECT_EQ(r.text(QStringLiteral("ANDERE")), QStringLiteral("x"));
        EXPECT_TRUE(r.geaendert().isEmpty());
    }
}

}  // namespace

namespace {

// An import keeps one store for its run: each employee still gets what reading
// at his own entry gives (the company's validity in force then, the computation
// values of his preset day), row for row as entered without the store, and an
// unknown fund is refused each time.
TEST_F(NeuerAN, VorratDesLaufsWieEinzeln) {
    firma(1, QDate(2025, 6, 1), QStringLiteral("Bäckerei Korn"), QStringLiteral("2025-06-01 10:00:00.000"));
    exec(QStringLiteral("UPDATE mandant_datum SET mitUmlageberechnung = 0, Bundesland = 'Saarland' WHERE DatumZeit = "
                        "'2025-06-01 10:00:00.000'"));
    exec(QStringLiteral("INSERT INTO datei_rechen (Gueltig_Ab, Geringfuegigkeitsgrenze, GleitzoneOben) VALUES "
                        "('2025-07-01', 603, 2100)"));
    struct Fall {
        const char* name;
        QDate eintritt;
        int gruppe;
        qint64 kasse;
    };
    const Fall faelle[] = {
        {"bayern", QDate(2025, 1, 1), 101, 5},
        {"saarland", QDate(2025, 7, 1), 101, 5},
        {"minijob_vorher", QDate(2025, 1, 1), 109, 9},
        {"minijob_nachher", QDate(2025, 8, 1), 109, 9},
        {"bayern_wieder", QDate(2025, 2, 1), 101, 6},
    };
    NeueArbeitnehmerVorrat vorrat;
    qint64 nr = 100;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto e = eingabe(++nr, f.gruppe);
        e.Eintritt = f.eintritt;
        e.Krankenkasse = f.kasse;
        const auto mit = LegeArbeitnehmerAn(*s, e, &vorrat);
        ASSERT_TRUE(mit.angelegt) << mit.fehler.toStdString();
        e.Personal_Nr = nr + 500;
        const auto ohne = LegeArbeitnehmerAn(*s, e);
        ASSERT_TRUE(ohne.angelegt) << ohne.fehler.toStdString();
        EXPECT_EQ(mit.hinweise, ohne.hinweise);
        const auto a = LadeGueltigkeit(s->lohn(), mit.schluessel);
        const auto b = LadeGueltigkeit(s->lohn(), ohne.schluessel);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->spalten(), b->spalten());
        for (const QString& spalte : a->spalten()) {
            const QString k = spalte.toLower();
            if (k == QLatin1String("personal_nr") || k == QLatin1String("datumzeit") ||
                k == QLatin1String("abrechnungskey"))
                continue;
            EXPECT_EQ(a->wert(spalte), b->wert(spalte)) << spalte.toStdString();
        }
        EXPECT_EQ(wert(QStringLiteral("SELECT group_concat(Lohnart_Nr || '=' || LohnsatzEur) FROM "
                                      "Datei_Personal_Lohnart WHERE Personal_Nr = ?"),
                       {nr}),
                  wert(QStringLiteral("SELECT group_concat(Lohnart_Nr || '=' || LohnsatzEur) FROM "
                                      "Datei_Personal_Lohnart WHERE Personal_Nr = ?"),
                       {nr + 500}));
        EXPECT_EQ(a->flag(QStringLiteral("Arbeitskammerabgabe")), QByteArray(f.name) == "saarland");
    }
    for (int mal = 0; mal < 2; ++mal) {
        auto e = eingabe(++nr);
        e.Krankenkasse = 99;
        EXPECT_EQ(LegeArbeitnehmerAn(*s, e, &vorrat).fehler,
                  QStringLiteral("Es ist noch keine Krankenkasse hinterlegt worden. Bitte das zuerst machen."));
    }
    EXPECT_EQ(anzahl(QStringLiteral("SELECT COUNT(*) FROM datei_personal")), 10);
}

// The undated row read with only some columns gives them as the whole row
// does; a column the table does not have is refused by name.
TEST_F(NeuerAN, PersonalMitEinzelnenSpalten) {
    neuerArbeitnehmer(7);
    const auto ganz = LadePersonal(s->lohn(), 1, 7);
    const auto teil = LadePersonal(s->lohn(), 1, 7, UebernahmeSpalten());
    ASSERT_TRUE(ganz && teil);
    // Named as the table names them, as in the whole row.
    EXPECT_EQ(teil->spalten().size(), UebernahmeSpalten().size() + 2);
    for (const QString& spalte : teil->spalten()) {
        EXPECT_TRUE(ganz->spalten().contains(spalte)) << spalte.toStdString();
        EXPECT_EQ(teil->wert(spalte), ganz->wert(spalte)) << spalte.toStdString();
    }
    for (const QString& spalte : UebernahmeSpalten()) EXPECT_TRUE(teil->hat(spalte)) << spalte.toStdString();
    QString fehler;
    EXPECT_FALSE(LadePersonal(s->lohn(), 1, 7, {QStringLiteral("Spalte_Fehlt")}, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Unbekannte Spalte Spalte_Fehlt in datei_personal"));
}

}  // namespace
