#include <gtest/gtest.h>

#include "documents/kianfragen.h"

namespace {

using documents::KiFirma;
using documents::KiPerson;

KiPerson person() {
    KiPerson p;
    p.Anrede = QStringLiteral("Frau");
    p.Vorname = QStringLiteral("Jördis");
    p.Nachname = QStringLiteral("Muster");
    p.Geschlecht = QStringLiteral("weiblich");
    p.geburtsdatum = QStringLiteral("01.02.1990");
    p.strasse = QStringLiteral("Hauptstr.");
    p.strnummer = QStringLiteral("5");
    p.PLZ = QStringLiteral("50667");
    p.ort = QStringLiteral("Köln");
    p.Eintritt = QStringLiteral("01.04.2015");
    p.Austritt = QStringLiteral("31.03.2025");
    p.richtigeTaetig = QStringLiteral("Bürokauffrau");
    p.vertraglicheArbeitszeit = QStringLiteral("40");
    p.Urlaubsanspruch_Jahr = QStringLiteral("30");
    return p;
}

KiFirma firma() {
    return {QStringLiteral("Bau"), QStringLiteral("GmbH"), QStringLiteral("Ring 1"), QStringLiteral("10115"),
            QStringLiteral("Berlin"), QStringLiteral("Herr Chef")};
}

// Each request word for word, with the blanks the pieces carry at their ends.
TEST(KiAnfragen, Texte) {
    const KiPerson p = person();
    KiPerson mini = p;
    mini.job620 = true;
    struct Fall {
        const char* name;
        QString anfrage;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"zeugnis", documents::KiArbeitszeugnis(p, QStringLiteral("sehr gutes")),
         "schreibe ein sehr gutes qualifiziertes Arbeitszeugnis für Jördis Muster, Geschlecht weiblich,  geboren am "
         "01.02.1990, wohnhaft in Hauptstr. 5, 50667 Köln, Eintrittsdatum 01.04.2015, Austrittsdatum 31.03.2025"},
        {"kuendigung", documents::KiKuendigung(p, QStringLiteral("Betriebsschließung")),
         "erstelle ein Kündigungsschreiben für den Arbeitnehmer, mit dem Kündigungsgrund Betriebsschließung, weiblich, "
         "Jördis Muster geboren am 01.02.1990, wohnhaft in Hauptstr. 5, 50667 Köln, Eintrittsdatum 01.04.2015, "
         "Austrittsdatum 31.03.2025"},
        {"abmahnung", documents::KiAbmahnung(p, QStringLiteral("Verspätung"), QStringLiteral("03.03.2025")),
         "erstelle eine Abmahnung für den Arbeitnehmer, weiblich, Jördis Muster, wohnhaft in Hauptstr. 5, 50667 Köln "
         "mit dem Grund Verspätung, am Datum 03.03.2025"},
        {"vertrag_vollzeit", documents::KiArbeitsvertrag(p, firma()),
         "erstelle einen Arbeitsvertrag zwischen dem Arbeitgeber Bau GmbH Ring 1 10115 Berlin und dem Arbeitnehmer, "
         "weiblich, Jördis Muster, wohnhaft in Hauptstr. 5, 50667 Köln, die Tätigkeit ist Bürokauffrau, in Vollzeit "
         "Job mit einer Probezeit von 3 Monaten, Arbeitsbeginn ist am 01.04.2015, die Arbeitszeit beträgt 40, der "
         "Urlaubsanspruch beträgt 30"},
        {"vertrag_minijob",
         documents::KiArbeitsvertrag(mini, firma())
             .section(QStringLiteral("Bürokauffrau, "), 1)
             .section(QStringLiteral(" mit einer Probezeit"), 0, 0),
         "als geringfügige Beschäftigung Job"},
        {"jubilaeum", documents::KiJubilaeum(p, firma()),
         "erstelle eine Danksagung zum Firmenjubiläum für den Arbeitnehmer weiblich, Jördis Muster geboren am "
         "01.02.1990, wohnhaft in Hauptstr. 5, 50667 Köln, mit dem Eintrittsdatum 01.04.2015, Berechne die Anzahl der "
         "Jahre, Name des Ansprechpartners Herr Chef"},
        {"einladung", documents::KiEinladung(QStringLiteral("Sommerfest"), QStringLiteral("01.07.2025"),
                                             QStringLiteral("18:00"), QStringLiteral("Hof")),
         "erstelle eine Einladung für alle Arbeitnehmer,  mit dem Grund Sommerfest, am Datum 01.07.2025, Uhrzeit "
         "18:00,der Veranstaltungsort ist Hof"},
        {"sonderzahlung", documents::KiSonderzahlung(QStringLiteral("Bonus"), QStringLiteral("30.11.2025")),
         "erstelle eine Ankündigung an alle Arbeitnehmer,  mit dem Grund Bonus, die ausbezahlt wird mit der "
         "Abrechnung Datum 30.11.2025"},
        {"kurzarbeit", documents::KiKurzarbeit(QStringLiteral("01.04.2025"), QString()),
         "erstelle eine Ankündigung für alle Arbeitnehmer wegen Kurzarbeit im Betrieb,  von Datum 01.04.2025, bis "
         "Datum "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.anfrage, QString::fromUtf8(f.erwartet));
    }
}

// Without identifying data the request keeps its shape and loses name,
// birth date and address.
TEST(KiAnfragen, OhnePersonendaten) {
    const QString a = documents::KiKuendigung(documents::OhnePersonendaten(person()), QStringLiteral("x"));
    for (const char* weg : {"Jördis", "Muster", "01.02.1990", "Hauptstr.", "50667", "Köln"})
        EXPECT_FALSE(a.contains(QString::fromUtf8(weg))) << weg;
    EXPECT_TRUE(a.contains(QStringLiteral("[Vorname] [Nachname] geboren am [Geburtsdatum], wohnhaft in [Straße] "
                                          "[Hausnummer], [PLZ] [Ort], Eintrittsdatum 01.04.2015")));
}

// Three lines in Windows-1252 with CR LF, also without a leaving date.
TEST(KiAnfragen, ArbeitszeugnisDaten) {
    KiPerson p = person();
    p.Austritt.clear();
    EXPECT_EQ(documents::ArbeitszeugnisDaten(p), QByteArray("Frau J\xF6rdis Muster\r\ngeboren am 01.02.1990\r\n"
                                                            "von 01.04.2015 bis \r\n"));
}

// The fields as the page shows them: dates "dd.mm.yyyy", the stored "no date" empty.
TEST(KiAnfragen, FelderDerZeile) {
    db::row::datei_personal_datum z;
    z.Vorname = QStringLiteral("Lena");
    z.Geburtsdatum = QDate(1985, 4, 3);
    z.Eintritt = QDate(2025, 1, 1);
    z.Austritt = QDate(1900, 1, 1);
    z.vertraglicheArbeitszeit = *core::Decimal::parse("38.5");
    z.job620 = true;
    const KiPerson p = documents::KiPersonAus(z);
    EXPECT_EQ(p.Vorname, QStringLiteral("Lena"));
    EXPECT_EQ(p.geburtsdatum, QStringLiteral("03.04.1985"));
    EXPECT_EQ(p.Eintritt, QStringLiteral("01.01.2025"));
    EXPECT_EQ(p.Austritt, QString());
    EXPECT_EQ(p.vertraglicheArbeitszeit, QStringLiteral("38,5"));
    EXPECT_TRUE(p.job620);
    EXPECT_EQ(p.Nachname, QString());
}

}  // namespace
