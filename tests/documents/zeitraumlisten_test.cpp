#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "documents/zeitraumlisten.h"
#include "dokumenttest.h"

namespace {

using dokumenttest::PdfText;
using dokumenttest::AusgabeAlsPdf;

TEST(ListenGruppen, EinEintragJeFolgeVonZeilen) {
    struct Fall {
        const char* name;
        std::vector<std::pair<int, int>> zeilen;  // Personal_Nr, Mandanten_Nr
        std::vector<std::pair<int, int>> gruppen;
    };
    const Fall faelle[] = {
        {"drei_dann_einer", {{7, 1}, {7, 1}, {7, 1}, {9, 1}}, {{7, 1}, {9, 1}}},
        {"andere_firma", {{7, 1}, {7, 2}}, {{7, 1}, {7, 2}}},
        {"nicht_aufeinander", {{7, 1}, {9, 1}, {7, 1}}, {{7, 1}, {9, 1}, {7, 1}}},
        {"leer", {}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        platform::report::TableData t({QStringLiteral("Personal_Nr"), QStringLiteral("Mandanten_Nr")});
        for (const auto& [p, m] : f.zeilen) t.addRow({p, m});
        std::vector<std::pair<int, int>> ist;
        for (const auto& g : documents::ListenGruppen(t)) ist.emplace_back(int(g.Personal_Nr), int(g.Mandanten_Nr));
        EXPECT_EQ(ist, f.gruppen);
    }
}

TEST(KugVorlage, JeVariante) {
    EXPECT_EQ(documents::KugVorlage(1), QStringLiteral("kug_abrechnungsliste_saison_308"));
    EXPECT_EQ(documents::KugVorlage(2), QStringLiteral("kug_abrechnungsliste_saison_2022"));
    EXPECT_EQ(documents::KugVorlage(3), QStringLiteral("kug_abrechnungsliste_saison_2022_April"));
    EXPECT_EQ(documents::KugVorlage(4), QStringLiteral("kug_abrechnungsliste_2023_108"));
    EXPECT_EQ(documents::KugVorlage(0), QStringLiteral("kug_abrechnungsliste_saison_2022_April"));
    EXPECT_EQ(documents::KugVorlage(7), QStringLiteral("kug_abrechnungsliste_saison_2022_April"));
}

class Zeitraumlisten : public dokumenttest::DokumentTest {
protected:
    void SetUp() override {
        DokumentTest::SetUp();
        if (HasFatalFailure()) return;
        vorschau = AusgabeAlsPdf(s->programmOrdner());
        vorschau.pdf = s->programmOrdner() + QStringLiteral("/vorschau.pdf");
        const QDateTime von(QDate(2025, 3, 1), QTime(0, 0)), bis(QDate(2025, 3, 31), QTime(0, 0));
        s->zeitraum = {von, bis};
        s->zeitraumdialog.von = von;
        s->zeitraumdialog.bis = bis;
        s->laufzeit.EreignisAbfragen = false;
    }
    // Kug in March 2025 for Muster (7) and Zöllner (9); April for Muster only.
    void kug() {
        arbeitnehmer(9, QStringLiteral("Zöllner"), QStringLiteral("Anna"),
                     {{QStringLiteral("Krankenkassen_Nr_RV"), 300}});
        auto kugLohn = [&](qint64 nr, int monat, const char* soll, const char* ist, const char* kugBetrag) {
            const qint64 a = lohn(nr, 2025, monat, {{9100, soll}, {9102, ist}, {9106, "1500.00"}, {9108, "900.00"}, {9110, kugBetrag}});
            position(a, 9101, "0", "40.5", QStringLiteral("Kug Ausfallstunden"));
            position(a, 9104, "0", "0", QStringLiteral("Leistungssatz 1"));
        };
        kugLohn(7, 3, "3000.00", "1800.00", "600.00");
        kugLohn(9, 3, "2500.00", "2000.00", "256.78");
        kugLohn(7, 4, "3000.00", "1000.00", "999.99");
    }
    int ereignisse(const QString& was) {
        return wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss WHERE Was_A = ?"), {was}).toInt();
    }
    documents::Berichtsumgebung umgebung() { return documents::Berichtsumgebung{*s, vorschau, schalter}; }

    AusgabeAlsPdf vorschau{QString()};
};

TEST_F(Zeitraumlisten, KugListeMitLogbuch) {
    kug();
    auto u = umgebung();
    documents::DruckeKugAbrechnungslisteAb2022(u, 4);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("kug_abrechnungsliste_2023_108"));
    const QString text = PdfText(vorschau.pdf);
    // March: 600,00 + 256,78 Kug; the lost hours 40,5 each.
    for (const char* erwartet : {"Kurzarbeitergeld (Kug 108)", "Monat 3/2025", "Muster", "Zöllner", "856,78", "81,00",
                                 "5.500,00", "3.800,00", "Leistungssatz 1", "65020385M012"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("999,99")));
    // One entry per employee, saying what happened to the list.
    EXPECT_EQ(ereignisse(QStringLiteral("KUG-Meldung zum Versand bereitgestellt")), 2);
    EXPECT_EQ(ereignisse(QStringLiteral("KUG-Meldung versendet")), 0);
    EXPECT_EQ(wert(QStringLiteral("SELECT Krankenkassen_Nr FROM Datei_Ereigniss WHERE Personal_Nr = '9'")).toString(),
              QString());
}

TEST_F(Zeitraumlisten, KugListeGedrucktUndImDesigner) {
    kug();
    auto u = umgebung();
    u.einstellungen.SofortAusdrucken = true;
    documents::DruckeKugAbrechnungsliste(u);
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("kug_abrechnungsliste_saison"));
    EXPECT_EQ(ereignisse(QStringLiteral("KUG-Meldung gedruckt")), 2);
    // The designer shows the template, nothing is sent or printed.
    u.BerichtDesigner = true;
    documents::DruckeKugAbrechnungsliste(u);
    EXPECT_EQ(vorschau.aufrufe, (QStringList{QStringLiteral("Drucken"), QStringLiteral("Designer")}));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss")).toInt(), 2);
}

TEST_F(Zeitraumlisten, KugListeOhneLogbuchAufNein) {
    kug();
    s->laufzeit.EreignisAbfragen = true;
    dialogs.queueButton(core::Button::No);
    auto u = umgebung();
    documents::DruckeKugAbrechnungslisteAb2022(u, 1);
    EXPECT_EQ(vorschau.aufrufe, QStringList{QStringLiteral("Vorschau")});
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss")).toInt(), 0);
}

TEST_F(Zeitraumlisten, KugListeOhneKug) {
    lohn(7, 2025, 3, {{1000, "3000.00"}});
    auto u = umgebung();
    documents::DruckeKugAbrechnungslisteAb2022(u, 2);
    EXPECT_TRUE(vorschau.aufrufe.isEmpty());
    EXPECT_EQ(log.lines().back(), QStringLiteral("Für den angegebenen Monat wurde kein Kug abgerechnet."));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss")).toInt(), 0);
}

TEST_F(Zeitraumlisten, KugListeVorlageFehlt) {
    kug();
    QFile::remove(installation.templateFolder() + QStringLiteral("/kug_abrechnungsliste_saison_2022.xml"));
    auto u = umgebung();
    documents::DruckeKugAbrechnungslisteAb2022(u, 2);
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("fastreports\\kug_abrechnungsliste_saison_2022.fr3 konnte nicht geladen werden."));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Ereigniss")).toInt(), 0);
}

TEST_F(Zeitraumlisten, KugAbfrageFehlt) {
    QFile::remove(s->abfragen().pfad(QStringLiteral("kugliste_jahr.sql")));
    auto u = umgebung();
    documents::DruckeKugAbrechnungsliste(u);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text,
              s->abfragen().pfad(QStringLiteral("kugliste_jahr.sql")) + QStringLiteral(" wurde nicht gefunden"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Abfrage kugliste_jahr.sql fehlerhaft"));
    EXPECT_EQ(log.lines().back(), QStringLiteral("Für den angegebenen Monat wurde kein KUG abgerechnet."));
}

TEST_F(Zeitraumlisten, Infektionsschutzliste) {
    arbeitnehmer(9, QStringLiteral("Zöllner"), QStringLiteral("Anna"), {{QStringLiteral("Krankenkassen_Nr_RV"), 300}});
    lohn(9, 2025, 3, {{1000, "1000.00"}, {29910, "420.00"}, {39910, "88.20"}});
    lohn(7, 2025, 3, {{1000, "3000.00"}});
    auto u = umgebung();
    documents::DruckeInfektionsschutzliste(u);
    const QString text = PdfText(vorschau.pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("508,20"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Muster")));
    EXPECT_EQ(ereignisse(QStringLiteral("Infektionsliste zum Versand bereitgestellt")), 1);
    EXPECT_EQ(wert(QStringLiteral("SELECT Krankenkassen_Nr FROM Datei_Ereigniss")).toString(), QStringLiteral("300"));
}

TEST_F(Zeitraumlisten, ListeBavUeberMonate) {
    arbeitnehmer(9, QStringLiteral("Zöllner"), QStringLiteral("Anna"));
    for (int monat : {2, 3, 4, 5}) {
        lohn(7, 2025, monat, {{1000, "3000.00"}, {25000, "100.00"}, {25101, "15.50"}});
        lohn(9, 2025, monat, {{1000, "2000.00"}, {25100, "50.00"}});
    }
    s->zeitraumdialog.bis = QDateTime(QDate(2025, 4, 30), QTime(0, 0));
    auto u = umgebung();
    documents::DruckeListeBAV(u);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(vorschau.vorlage, QStringLiteral("Liste_bAV"));
    const QString text = PdfText(vorschau.pdf);
    // March and April: 2 × (100,00 + 15,50) and 2 × 50,00.
    for (const char* erwartet : {"Liste bAV", "3/2025 bis 4/2025", "231,00", "100,00", "331,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

TEST_F(Zeitraumlisten, ListeBavOhneZeilenUndOhneAbfrage) {
    auto u = umgebung();
    documents::DruckeListeBAV(u);
    EXPECT_EQ(vorschau.aufrufe, QStringList{QStringLiteral("Vorschau")});  // an empty list is printed
    QFile::remove(s->abfragen().pfad(QStringLiteral("listebav_Zeitraum.sql")));
    documents::DruckeListeBAV(u);
    EXPECT_EQ(dialogs.letzteMeldung(),
              s->abfragen().pfad(QStringLiteral("listebav_Zeitraum.sql")) + QStringLiteral(" wurde nicht gefunden"));
    EXPECT_EQ(vorschau.aufrufe.size(), 1);
}

TEST_F(Zeitraumlisten, Datenuebertragungsliste) {
    for (const auto& [monat, was] : {std::pair{"3", "Anmeldung versendet"}, std::pair{"5", "Beitragsnachweis versendet"}})
        einfuegen("Datei_Ereigniss", {{QStringLiteral("Mandanten_Nr"), QStringLiteral("1")},
                                      {QStringLiteral("Personal_Nr"), QStringLiteral("7")},
                                      {QStringLiteral("Monat"), QLatin1String(monat)},
                                      {QStringLiteral("Jahr"), QStringLiteral("2025")},
                                      {QStringLiteral("Datum"), QStringLiteral("14.03.2025")},
                                      {QStringLiteral("Was_A"), QLatin1String(was)},
                                      {QStringLiteral("Was_B"), QStringLiteral("Arbeitnehmerdaten")},
                                      {QStringLiteral("Status"), QStringLiteral("erledigt")}});
    einfuegen("Datei_Ereigniss", {{QStringLiteral("Mandanten_Nr"), QStringLiteral("1")},
                                  {QStringLiteral("Personal_Nr"), QStringLiteral("7")},
                                  {QStringLiteral("Monat"), QStringLiteral("3")},
                                  {QStringLiteral("Jahr"), QStringLiteral("2024")},
                                  {QStringLiteral("Was_A"), QStringLiteral("Vorjahr")}});
    auto u = umgebung();
    documents::DruckeDatenuebertragungsliste(u);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    const QString text = PdfText(vorschau.pdf);
    for (const char* erwartet : {"Arbeitnehmerdatenübertragungsliste", "Jahr 2025", "Muster, Max", "Hauptstraße 5",
                                 "Anmeldung versendet", "Beitragsnachweis versendet"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Vorjahr")));
    // A run over several employees prints each list without preview.
    u.VorschauZeigen = false;
    documents::DruckeDatenuebertragungsliste(u);
    EXPECT_EQ(vorschau.aufrufe, (QStringList{QStringLiteral("Vorschau"), QStringLiteral("Drucken")}));
}

TEST_F(Zeitraumlisten, DatenuebertragungslisteAbfrageFehlt) {
    QFile::remove(s->abfragen().pfad(QStringLiteral("uebertragungsliste_teil_2.sql")));
    auto u = umgebung();
    documents::DruckeDatenuebertragungsliste(u);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Abfrage 2 konnte nicht erstellt werden"));
    EXPECT_TRUE(vorschau.aufrufe.isEmpty());
}

}  // namespace
