// The plausibility checks of employee, company and fund records.
#include <gtest/gtest.h>

#include <QFile>

#include "masterdata/plausi.h"
#include "personaltest.h"

using namespace masterdata;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

PersonalZeile gueltig() {
    PersonalZeile p;
    p.setze(S("Mandanten_Nr"), 1);
    p.setze(S("Personal_Nr"), 7);
    p.setze(S("Anrede"), S("Frau"));
    p.setze(S("Vorname"), S("Lena"));
    p.setze(S("Nachname"), S("Berger"));
    p.setze(S("Geburtsort"), S("Regensburg"));
    p.setze(S("PGNr"), 101);
    p.setze(S("SV_Gruppe"), S("1111"));
    p.setze(S("Datum"), QDate(2025, 1, 1));
    p.setze(S("Geburtsdatum"), QDate(1985, 4, 3));
    p.setze(S("Sozialversicherungs_Nr"), S("65170839J003"));
    p.setze(S("Staatsangehoerigkeit"), S("000"));
    return p;
}

const QDate heute(2025, 3, 14);

TEST(PlausiPersonal, GueltigerDatensatz) {
    const auto r = PlausiPersonal(gueltig(), std::nullopt, Pruefmodus::Hart, heute);
    EXPECT_TRUE(r.ergebnis);
    EXPECT_EQ(r.zeilen.size(), 6);
    EXPECT_EQ(r.zeilen[0], S("Plausibilitätsprüfung Personalstamm"));
    EXPECT_EQ(r.zeilen[4], S("Frau Lena Berger"));
}

// A mini-job whose fund roles are not on the Minijob-Zentrale (fund 9 here) is
// named with the roles; a regular employee on any fund is not.
TEST(PlausiPersonal, MinijobKassenAufDerMinijobZentrale) {
    const auto zentrale = [](qint64 nr) { return nr == 9; };
    const char* rollen[] = {"Krankenkassen_Nr_KV", "Krankenkassen_Nr_RV", "Krankenkassen_Nr_AV", "Krankenkassen_Nr_PV",
                            "Krankenkassen_Nr_UEins", "Krankenkassen_Nr_UZwei", "Krankenkassen_Nr_IU"};
    struct Fall {
        const char* name;
        int pg;
        qint64 kasse, u2;
        const char* befund;
    } faelle[] = {
        {"minijob_zentrale", 109, 9, 9, ""},
        {"minijob_falsch", 109, 5, 9,
         "Warnung: Mini-Job (Personengruppe 109), aber die Kasse für KV, RV, AV, PV, U1, Insolvenzgeldumlage ist nicht "
         "die Minijob-Zentrale (Betriebsnummer 98000006). Bitte unter SV die Kassen prüfen."},
        {"kurzfristig_u2", 110, 9, 5,
         "Warnung: Kurzfristige Beschäftigung (Personengruppe 110), aber die Kasse für U2 ist nicht die "
         "Minijob-Zentrale (Betriebsnummer 98000006). Bitte unter SV die Kassen prüfen."},
        {"angestellter", 101, 5, 5, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        PersonalZeile p = gueltig();
        p.setze(S("PGNr"), f.pg);
        p.setze(S("SV_Gruppe"), S(f.pg == 110 ? "0000" : f.pg == 109 ? "6100" : "1111"));
        for (const char* r : rollen) p.setze(S(r), f.kasse);
        p.setze(S("Krankenkassen_Nr_UZwei"), f.u2);
        const auto r = PlausiPersonal(p, std::nullopt, Pruefmodus::Weich, heute, zentrale);
        if (*f.befund) {
            EXPECT_TRUE(r.zeilen.contains(S(f.befund))) << r.zeilen.join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(r.zeilen.filter(S("Minijob-Zentrale")).isEmpty()) << r.zeilen.join(u'\n').toStdString();
        }
    }
}

TEST(PlausiPersonal, Personengruppe) {
    struct Fall {
        const char* name;
        QVariant pg;
        const char* gruppe;
        bool ok;
    } faelle[] = {{"999_1111", 999, "1111", false}, {"999_0000", 999, "0000", true}, {"101_0000", 101, "0000", false},
                  {"110_0000", 110, "0000", true},  {"leer", QVariant(), "1111", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        PersonalZeile p = gueltig();
        p.setze(S("PGNr"), f.pg);
        p.setze(S("SV_Gruppe"), S(f.gruppe));
        const auto r = PlausiPersonal(p, std::nullopt, Pruefmodus::Hart, heute);
        EXPECT_EQ(r.ergebnis, f.ok);
    }
    // Without a group only the line that it is missing.
    PersonalZeile p = gueltig();
    p.setze(S("PGNr"), QVariant());
    p.setze(S("SV_Gruppe"), S("0000"));
    const auto r = PlausiPersonal(p, std::nullopt, Pruefmodus::Hart, heute);
    EXPECT_EQ(r.zeilen.filter(S("Personengruppenschlüssel")).size(), 1);
    EXPECT_EQ(r.zeilen.filter(S("Beittragsgruppe ist 0000")).size(), 0);
    EXPECT_EQ(r.zeilen.last(), S("Datensatz kann noch nicht gespeichert werden. Bitte verbessern Sie obige "
                                 "Eingabefehler."));
}

TEST(PlausiPersonal, WeichIstImmerWahrOhneSchlusszeilen) {
    PersonalZeile p = gueltig();
    p.setze(S("Nachname"), QString());
    const auto r = PlausiPersonal(p, std::nullopt, Pruefmodus::Weich, heute);
    EXPECT_TRUE(r.ergebnis);
    EXPECT_TRUE(r.zeilen.contains(S("Fehler: Nachname fehlt")));
    EXPECT_FALSE(r.zeilen.last().startsWith(S("Datensatz kann")));
}

// The wizard does not ask for the nationality, so the line names the page and field.
TEST(PlausiPersonal, StaatsangehoerigkeitFehltNenntSeiteUndFeld) {
    PersonalZeile p = gueltig();
    p.setze(S("Staatsangehoerigkeit"), QString());
    const auto r = PlausiPersonal(p, std::nullopt, Pruefmodus::Hart, heute);
    EXPECT_FALSE(r.ergebnis);
    EXPECT_TRUE(r.zeilen.contains(S("Fehler: Staatsangehörigkeit fehlt (Personal › Staatsangehörigkeit)")));
}

TEST(PlausiPersonal, ElstamZeilen) {
    PersonalZeile e;
    e.setze(S("Steuerklasse"), S("2"));
    e.setze(S("Kinderfreibetrag"), S("0"));
    auto r = PlausiPersonal(gueltig(), e, Pruefmodus::Hart, heute);
    EXPECT_FALSE(r.ergebnis);
    EXPECT_TRUE(r.zeilen.filter(S("Steuerklasse 2 hinterlegt, aber kein Kinderfreibetrag")).size() == 1);
    e.setze(S("Steuerklasse"), S(""));
    r = PlausiPersonal(gueltig(), e, Pruefmodus::Hart, heute);
    EXPECT_EQ(r.zeilen.filter(S("keine Lohnsteuerklasse")).size(), 1);
    EXPECT_TRUE(PlausiPersonal(gueltig(), std::nullopt, Pruefmodus::Hart, heute).zeilen.filter(S("Steuerklasse")).isEmpty());
}

TEST(PlausiPersonal, HinweiseAendernDasErgebnisNicht) {
    PersonalZeile p = gueltig();
    p.setze(S("SV_Gruppe"), S("2111"));
    p.setze(S("ohneKinder"), true);
    p.setze(S("Geburtsdatum"), QDate(2003, 6, 1));  // 23 only in June 2026
    p.setze(S("Geburtsname"), S("BERGER"));
    auto r = PlausiPersonal(p, std::nullopt, Pruefmodus::Hart, heute);
    EXPECT_TRUE(r.zeilen.contains(S("Fehler:Beitragsgruppe KV=2 (erhöht) gibt es seit 2009 nicht mehr!")));
    EXPECT_TRUE(r.zeilen.contains(S("Fehler: Kinderlos und Alter jünger als 23 Jahre")));
    EXPECT_FALSE(r.ergebnis);  // only because of the birth name
    p.setze(S("Geburtsname"), QString());
    EXPECT_TRUE(PlausiPersonal(p, std::nullopt, Pruefmodus::Hart, heute).ergebnis);
}

TEST(PlausiPersonal, RegelaltersgrenzeStattFuenfundsechzig) {
    PersonalZeile p = gueltig();
    p.setze(S("SV_Gruppe"), S("1121"));
    p.setze(S("AVnurAN"), true);
    p.setze(S("Geburtsdatum"), QDate(1960, 3, 15));  // 66 years and 4 months: July 2026
    p.setze(S("Datum"), QDate(2025, 6, 1));
    EXPECT_TRUE(PlausiPersonal(p, std::nullopt, Pruefmodus::Hart, heute).zeilen.filter(S("Regelaltersgrenze")).isEmpty());
    p.setze(S("Datum"), QDate(2026, 8, 1));
    EXPECT_EQ(PlausiPersonal(p, std::nullopt, Pruefmodus::Hart, heute).zeilen.filter(S("Regelaltersgrenze")).size(), 1);
}

using Plausi = personaltest::PersonalTest;

PersonalZeile firmenzeile(const char* land, const char* fa) {
    PersonalZeile m;
    m.setze(S("Mandanten_Nr"), 1);
    m.setze(S("Firmen_Name1"), S("Bäckerei Korn"));
    m.setze(S("Betriebsnummer"), S("01000002"));
    m.setze(S("OstWest"), S("West"));
    m.setze(S("Bundesland"), S(land));
    m.setze(S("Finanzamtsnummer"), S(fa));
    m.setze(S("mitUmlageberechnung"), true);
    m.setze(S("PV_voll_vom_Arbeitnehmer"), QString::fromUtf8(land) == S("Sachsen"));
    return m;
}

TEST_F(Plausi, MandantOhneKontaktdatenBestehtHart) {
    const auto r = PlausiMandant(*s, firmenzeile("Bayern", "9181081508155"), Pruefmodus::Hart);
    EXPECT_TRUE(r.ergebnis);
    EXPECT_EQ(r.zeilen.filter(S("Achtung:")).size(), 3);
    auto falsch = PlausiMandant(*s, firmenzeile("Bayern", "2181081508155"), Pruefmodus::Hart);
    EXPECT_TRUE(falsch.zeilen.contains(S("Fehler: Steuernummer im Feld Bundesfinanzamtnummer ist falsch")));
    EXPECT_TRUE(falsch.ergebnis);  // a notice
    auto fehlt = PlausiMandant(*s, firmenzeile("Bayern", "9"), Pruefmodus::Hart);
    EXPECT_TRUE(fehlt.zeilen.contains(S("Fehler: Steuernummer im Feld Bundesfinanzamtnummer fehlt")));
    EXPECT_FALSE(PlausiMandant(*s, firmenzeile("", "9"), Pruefmodus::Hart).ergebnis);
    PersonalZeile sachsen = firmenzeile("Sachsen", "3201012312340");
    sachsen.setze(S("PV_voll_vom_Arbeitnehmer"), false);
    EXPECT_TRUE(PlausiMandant(*s, sachsen, Pruefmodus::Hart).zeilen.contains(S("Fehler: Sachsenlösung und Bundesland "
                                                                               "passen nicht")));
}

TEST_F(Plausi, MandantBetriebsnummerEinerKasse) {
    exec(QStringLiteral("UPDATE datei_krankenkasse_datum SET Betriebsnummer = '01000002' WHERE Krankenkassen_Nr = 5"));
    const auto r = PlausiMandant(*s, firmenzeile("Bayern", "9181081508155"), Pruefmodus::Hart);
    EXPECT_FALSE(r.ergebnis);
    EXPECT_TRUE(r.zeilen.contains(S("Fehler: Betriebsnummer ist falsch")));
    EXPECT_EQ(dialogs.letzteMeldung(), S("Die Betriebsnummer im Firmenstamm darf nicht gleich einer Firmennummer im "
                                         "Krankenkassenstamm sein!"));
}

TEST_F(Plausi, KrankenkasseUndBericht) {
    PersonalZeile k;
    k.setze(S("Krankenkassen_Nr"), 9);
    k.setze(S("Betriebsnummer"), S("98000006"));
    k.setze(S("Krankenkassen_Name1"), S("Minijob-Zentrale"));
    const auto r = PlausiKrankenkasse(*s, k, Pruefmodus::Hart);
    EXPECT_TRUE(r.ergebnis);
    EXPECT_TRUE(r.zeilen.contains(S("Warnung: Strasse fehlt")));
    ASSERT_TRUE(SchreibePlausiBericht(installation.programFolder(), r));
    QFile f(installation.programFolder() + S("/Plausicheck.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).startsWith(S("Plausibilitätsprüfung Krankenkassenstamm\n")));
}

}  // namespace
