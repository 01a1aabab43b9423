// The navigation to the rows in force: every dated entity at, before and after
// each validity, with no row in force, and the failures of its query file.
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <functional>
#include <sqlite3.h>
#include <ctime>
#include <vector>

#include "db/filecheck.h"
#include "db/schema.h"
#include "session/stammpuffer.h"
#include "sessiontest.h"

namespace sessiontest {
namespace {

using session::KassenRolle;

// Three versions valid from 01.01.2024 ("A"), 01.07.2024 ("B") and 01.01.2025
// ("C"), written in the order B, C, A.
struct Stichtag {
    const char* name;
    QDateTime datum;
    std::optional<QString> erwartet;
};

const Stichtag stichtage[] = {
    {"vor_dem_ersten_stand", am(2023, 12, 31, 23, 59), std::nullopt},
    {"erster_tag_um_mitternacht", am(2024, 1, 1), QStringLiteral("A")},
    {"zwischen_zwei_staenden", am(2024, 3, 15), QStringLiteral("A")},
    {"letzter_tag_vor_dem_zweiten", am(2024, 6, 30, 23, 59), QStringLiteral("A")},
    {"beginn_am_arbeitsdatum_mit_uhrzeit", am(2024, 7, 1, 15, 30), QStringLiteral("B")},
    {"beginn_des_letzten", am(2025, 1, 1), QStringLiteral("C")},
    {"lange_nach_dem_letzten", am(2030, 5, 5), QStringLiteral("C")},
};

struct Version {
    QDate ab;
    const char* name;
    const char* datumZeit;
};
const Version versionen[] = {
    {QDate(2024, 7, 1), "B", "2024-06-20 09:00:00.000"},
    {QDate(2025, 1, 1), "C", "2024-12-01 10:00:00.000"},
    {QDate(2024, 1, 1), "A", "2023-11-02 11:00:00.000"},
};

QString text(const std::optional<QString>& t) { return t.value_or(QStringLiteral("<leer>")); }

class NavigationTest : public SessionTest {
protected:
    struct Entitaet {
        const char* name;
        std::function<void(const Version&)> anlegen;
        // Navigates and returns the name of the row in force; checks the result flag.
        std::function<std::optional<QString>(const QDateTime&)> navigiere;
    };

    std::vector<Entitaet> entitaeten() {
        return {
            {"Firma",
             [this](const Version& v) {
                 firma(1, v.ab, QString::fromLatin1(v.name), QString::fromLatin1(v.datumZeit));
             },
             [this](const QDateTime& d) -> std::optional<QString> {
                 s->GeheZuMandantPersonal(d);
                 if (!s->mandant()) return std::nullopt;
                 return s->mandant()->Firmen_Name1;
             }},
            {"Personal",
             [this](const Version& v) {
                 personal(1, 7, v.ab, QString::fromLatin1(v.name), QString::fromLatin1(v.datumZeit));
             },
             [this](const QDateTime& d) -> std::optional<QString> {
                 s->GeheZuMandantPersonal(d);
                 if (!s->personal()) return std::nullopt;
                 return s->personal()->Nachname;
             }},
            {"ELStAM", [this](const Version& v) { elstam(1, 7, v.ab, QString::fromLatin1(v.name)); },
             [this](const QDateTime& d) -> std::optional<QString> {
                 s->GeheZuPersonalELStAM(d);
                 if (!s->elstam()) return std::nullopt;
                 return s->elstam()->Steuerklasse;
             }},
            {"Rechen",
             [this](const Version& v) {
                 rechen(v.ab, QString::number(QString::fromLatin1(v.name).at(0).unicode() - 'A' + 1));
             },
             [this](const QDateTime& d) -> std::optional<QString> {
                 const bool inKraft = s->GeheZuRechen(d);
                 EXPECT_EQ(inKraft, s->rechen().has_value());
                 if (!s->rechen() || !s->rechen()->RV_Beitrag) return std::nullopt;
                 return QString(QChar('A' + static_cast<int>(s->rechen()->RV_Beitrag->longValue()) - 1));
             }},
            {"Kasse_KV",
             [this](const Version& v) {
                 kasse(500, v.ab, QString::fromLatin1(v.name), QString::fromLatin1(v.datumZeit));
             },
             [this](const QDateTime& d) -> std::optional<QString> {
                 const bool inKraft = s->GeheZuKrankenkasse(d, KassenRolle::KV);
                 EXPECT_EQ(inKraft, s->kasse(KassenRolle::KV).has_value());
                 if (!s->kasse(KassenRolle::KV)) return std::nullopt;
                 return s->kasse(KassenRolle::KV)->Krankenkassen_Name1;
             }},
            {"Kasse_Seite",
             [this](const Version& v) {
                 kasse(501, v.ab, QString::fromLatin1(v.name), QString::fromLatin1(v.datumZeit));
             },
             [this](const QDateTime& d) -> std::optional<QString> {
                 const bool inKraft = s->GeheZuKrankenkasse(d, KassenRolle::Krankenkasse);
                 EXPECT_EQ(inKraft, s->kasse(KassenRolle::Krankenkasse).has_value());
                 if (!s->kasse(KassenRolle::Krankenkasse)) return std::nullopt;
                 return s->kasse(KassenRolle::Krankenkasse)->Krankenkassen_Name1;
             }},
            {"MandantKasse", [this](const Version& v) { mandantKasse(1, 600, v.ab, QString::fromLatin1(v.name)); },
             [this](const QDateTime& d) -> std::optional<QString> {
                 int anzahl = -1;
                 const bool inKraft = s->GeheZuMandantKasse(600, 1, d, &anzahl);
                 EXPECT_EQ(inKraft, s->mandantKasse().has_value());
                 EXPECT_EQ(anzahl, s->mandantKasse() ? (d.date() < QDate(2024, 7, 1)   ? 1
                                                        : d.date() < QDate(2025, 1, 1) ? 2
                                                                                       : 3)
                                                     : 0);
                 if (!s->mandantKasse()) return std::nullopt;
                 return s->mandantKasse()->UmlageSatzEins;
             }},
        };
    }

    void SetUp() override {
        SessionTest::SetUp();
        // The employee whose funds and ELStAM rows are looked up, in force throughout.
        personal(1, 8, QDate(2000, 1, 1), QStringLiteral("Kassenmitglied"), QStringLiteral("2000-01-01 00:00:00.000"),
                 500);
    }
};

TEST_F(NavigationTest, ZeileInKraftJeStichtag) {
    for (const Entitaet& e : entitaeten()) {
        SCOPED_TRACE(e.name);
        for (const Version& v : versionen) e.anlegen(v);
        s->setzeMandant(1);
        s->setzePersonal(QLatin1String(e.name) == QLatin1String("Kasse_KV") ? 8 : 7);
        s->setzeKrankenkasse(501);
        for (const Stichtag& t : stichtage) {
            SCOPED_TRACE(t.name);
            if (QLatin1String(e.name) == QLatin1String("Kasse_KV")) s->GeheZuMandantPersonal(t.datum);
            EXPECT_EQ(text(e.navigiere(t.datum)), text(t.erwartet));
        }
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    }
}

TEST_F(NavigationTest, OhneZeileInKraftHaeltDieSitzungKeineAndereFassung) {
    // The company's only version starts after the date: no row, not the oldest one.
    firma(1, QDate(2025, 1, 1), QStringLiteral("Neu"), QStringLiteral("2024-12-01 10:00:00.000"));
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("Alt"), QStringLiteral("2024-01-01 10:00:00.000"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    EXPECT_TRUE(s->GeheZuMandantPersonal(am(2025, 2, 1)));
    EXPECT_FALSE(s->GeheZuMandantPersonal(am(2024, 6, 1)));
    EXPECT_FALSE(s->mandant().has_value());
    ASSERT_TRUE(s->personal().has_value());
    EXPECT_EQ(s->personal()->Nachname, QStringLiteral("Alt"));
}

TEST_F(NavigationTest, GleicherGueltigkeitstagSpaetereFassungGewinnt) {
    firma(1, QDate(2024, 1, 1), QStringLiteral("spaeter"), QStringLiteral("2024-02-01 12:00:00.000"));
    firma(1, QDate(2024, 1, 1), QStringLiteral("frueher"), QStringLiteral("2024-01-15 12:00:00.000"));
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("spaeter"), QStringLiteral("2024-02-01 12:00:00.000"));
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("frueher"), QStringLiteral("2024-01-15 12:00:00.000"));
    kasse(500, QDate(2024, 1, 1), QStringLiteral("spaeter"), QStringLiteral("2024-02-01 12:00:00.000"));
    kasse(500, QDate(2024, 1, 1), QStringLiteral("frueher"), QStringLiteral("2024-01-15 12:00:00.000"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    s->setzeKrankenkasse(500);
    ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 5, 1)));
    EXPECT_EQ(s->mandant()->Firmen_Name1, QStringLiteral("spaeter"));
    EXPECT_EQ(s->personal()->Nachname, QStringLiteral("spaeter"));
    ASSERT_TRUE(s->GeheZuKrankenkasse(am(2024, 5, 1), KassenRolle::Krankenkasse));
    EXPECT_EQ(s->kasse(KassenRolle::Krankenkasse)->Krankenkassen_Name1, QStringLiteral("spaeter"));
}

TEST_F(NavigationTest, FirmaOhneMitarbeiter) {
    firma(1, QDate(2024, 1, 1), QStringLiteral("Firma"), QStringLiteral("2024-01-01 10:00:00.000"));
    s->setzeMandant(1);
    EXPECT_FALSE(s->GeheZuMandantPersonal(am(2024, 5, 1)));
    ASSERT_TRUE(s->mandant().has_value());
    EXPECT_EQ(s->mandant()->Firmen_Name1, QStringLiteral("Firma"));
    EXPECT_FALSE(s->personal().has_value());
}

// A role without a fund number has no fund on purpose (private insurance, a
// mini-job without care insurance): nothing is missing, nothing is written.
TEST_F(NavigationTest, KasseOhneNummerSchreibtNichts) {
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("ohne Kasse"), QStringLiteral("2024-01-01 10:00:00.000"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    s->GeheZuMandantPersonal(am(2024, 5, 1));
    EXPECT_FALSE(s->GeheZuKrankenkasse(am(2024, 5, 1), KassenRolle::PV));
    EXPECT_FALSE(s->kasse(KassenRolle::PV).has_value());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('|')).toStdString();
}

// A fund number without a row in force is told, unless the caller told it already.
TEST_F(NavigationTest, KasseMitNummerOhneZeileMeldetKasseNichtGefunden) {
    s->setzeKrankenkasse(4711);
    EXPECT_FALSE(s->GeheZuKrankenkasse(am(2024, 5, 1), KassenRolle::Krankenkasse));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Kasse nicht gefunden. ")});
    EXPECT_FALSE(s->GeheZuKrankenkasse(am(2024, 5, 1), KassenRolle::Krankenkasse, false));
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(NavigationTest, KassenzeilenFolgenDemStandDesMitarbeiters) {
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("alt"), QStringLiteral("2024-01-01 10:00:00.000"), 500, 500);
    personal(1, 7, QDate(2024, 7, 1), QStringLiteral("neu"), QStringLiteral("2024-06-01 10:00:00.000"), 700, 700);
    kasse(500, QDate(2020, 1, 1), QStringLiteral("Alte Kasse"), QStringLiteral("2020-01-01 10:00:00.000"));
    kasse(500, QDate(2023, 1, 1), QStringLiteral("Alte Kasse 2023"), QStringLiteral("2023-01-01 10:00:00.000"));
    kasse(700, QDate(2020, 1, 1), QStringLiteral("Neue Kasse"), QStringLiteral("2020-01-01 10:00:00.000"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    s->GeheZuMandantPersonal(am(2024, 3, 1));
    ASSERT_TRUE(s->GeheZuKrankenkasse(am(2024, 3, 1), KassenRolle::KV));
    // The previous year's health fund: the same fund at 1 December of the year before.
    ASSERT_TRUE(s->GeheZuKrankenkasse(am(2022, 12, 1), KassenRolle::KV_VJ));
    EXPECT_EQ(s->kasse(KassenRolle::KV_VJ)->Krankenkassen_Name1, QStringLiteral("Alte Kasse"));
    EXPECT_EQ(s->kasse(KassenRolle::KV)->Krankenkassen_Name1, QStringLiteral("Alte Kasse 2023"));

    // Another version of the employee: the fund rows of the former one are gone.
    s->GeheZuMandantPersonal(am(2024, 8, 1));
    EXPECT_FALSE(s->kasse(KassenRolle::KV).has_value());
    EXPECT_FALSE(s->kasse(KassenRolle::KV_VJ).has_value());
    ASSERT_TRUE(s->GeheZuKrankenkasse(am(2024, 8, 1), KassenRolle::RV));
    EXPECT_EQ(s->kasse(KassenRolle::RV)->Krankenkassen_Name1, QStringLiteral("Neue Kasse"));
    // The same version again keeps them.
    s->GeheZuMandantPersonal(am(2024, 9, 1));
    EXPECT_TRUE(s->kasse(KassenRolle::RV).has_value());
}

TEST_F(NavigationTest, PersonalELStAMLaesstDenPersonalstandStehen) {
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("alt"), QStringLiteral("2024-01-01 10:00:00.000"));
    personal(1, 7, QDate(2024, 7, 1), QStringLiteral("neu"), QStringLiteral("2024-06-01 10:00:00.000"));
    firma(1, QDate(2024, 1, 1), QStringLiteral("Firma"), QStringLiteral("2024-01-01 10:00:00.000"));
    elstam(1, 7, QDate(2024, 1, 1), QStringLiteral("1"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    s->GeheZuMandantPersonal(am(2024, 3, 1));
    EXPECT_TRUE(s->GeheZuPersonalELStAM(am(2024, 9, 1)));
    EXPECT_EQ(s->personal()->Nachname, QStringLiteral("alt"));
    EXPECT_EQ(s->elstam()->Steuerklasse, QStringLiteral("1"));
}

TEST_F(NavigationTest, ElstamEinesAnderenMitarbeitersZaehltNicht) {
    elstam(1, 9, QDate(2024, 1, 1), QStringLiteral("3"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    EXPECT_FALSE(s->GeheZuPersonalELStAM(am(2024, 3, 1)));
    EXPECT_FALSE(s->elstam().has_value());
}

TEST_F(NavigationTest, FehlerhafteAbfrageZeigtEineMeldungUndDieNaechsteLaeuft) {
    firma(1, QDate(2024, 1, 1), QStringLiteral("Firma"), QStringLiteral("2024-01-01 10:00:00.000"));
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("Mitarbeiter"), QStringLiteral("2024-01-01 10:00:00.000"));
    schreibeAbfrage(QStringLiteral("SQL_Suche_Aktuellen_AG.TXT"), "SELEKT DatumZeit FROM mandant_datum");
    s->setzeMandant(1);
    s->setzePersonal(7);
    EXPECT_FALSE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, core::MessageKind::Information);
    EXPECT_EQ(dialogs.shown()[0].text,
              installation.queryFolder() + QStringLiteral("/SQL_Suche_Aktuellen_AG.TXT fehlerhaft"));
    EXPECT_FALSE(s->mandant().has_value());
    ASSERT_TRUE(s->personal().has_value());
    EXPECT_EQ(s->personal()->Nachname, QStringLiteral("Mitarbeiter"));
}

// The lookups of one navigation share a read transaction; it has ended when
// a message is shown (no lock held while the user reads it) and when the
// navigation returns, whether it found its rows or not.
TEST_F(NavigationTest, KeineSperreWaehrendEinerMeldungUndDanach) {
    auto ohneTransaktion = [this] {
        db::Anweisung a = s->anweisungen().hole(QStringLiteral("SELECT 1"));
        return a && sqlite3_get_autocommit(sqlite3_db_handle(a.stmt())) != 0;
    };
    struct Beobachter : core::ScriptedDialogs {
        std::function<bool()> pruefe;
        std::vector<bool> frei;
        void message(core::MessageKind kind, const QString& text, const QString& caption) override {
            frei.push_back(pruefe());
            ScriptedDialogs::message(kind, text, caption);
        }
    } beobachter;
    beobachter.pruefe = ohneTransaktion;
    s->leiteDialogeUm(&beobachter);
    firma(1, QDate(2024, 1, 1), QStringLiteral("Firma"), QStringLiteral("2024-01-01 10:00:00.000"));
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("Mitarbeiter"), QStringLiteral("2024-01-01 10:00:00.000"));
    elstam(1, 7, QDate(2024, 1, 1), QStringLiteral("1"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    EXPECT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    EXPECT_TRUE(ohneTransaktion());
    EXPECT_TRUE(s->GeheZuPersonalELStAM(am(2024, 3, 1)));
    EXPECT_TRUE(ohneTransaktion());

    schreibeAbfrage(QStringLiteral("SQL_Suche_Aktuellen_AG.TXT"), "SELEKT DatumZeit FROM mandant_datum");
    schreibeAbfrage(QStringLiteral("SQL_Suche_Aktuellen_ELStAM.TXT"), "SELECT 1 AS Anderes");
    EXPECT_FALSE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    EXPECT_TRUE(s->personal().has_value());  // read after the message, outside the ended transaction
    EXPECT_FALSE(s->GeheZuPersonalELStAM(am(2024, 3, 1)));
    EXPECT_TRUE(ohneTransaktion());
    EXPECT_EQ(beobachter.frei, (std::vector<bool>{true, true, true}));
    s->leiteDialogeUm(nullptr);
}

TEST_F(NavigationTest, MeldungenDerAbfragedateien) {
    struct Fall {
        const char* datei;
        std::function<void()> navigiere;
        QString meldung;  // after the query folder
    };
    const Fall faelle[] = {
        {"SQL_Suche_Aktuellen_AN.TXT", [this] { s->GeheZuMandantPersonal(am(2024, 3, 1)); },
         QStringLiteral("/SQL_Suche_Aktuellen_AN.TXT fehlerhaft")},
        {"SQL_Suche_Aktuellen_ELStAM.TXT", [this] { s->GeheZuPersonalELStAM(am(2024, 3, 1)); },
         QStringLiteral("/SQL_Suche_Aktuellen_ELStAM.TXT fehlerhaft")},
        {"SQL_Suche_Aktuelle_Rechen.TXT", [this] { s->GeheZuRechen(am(2024, 3, 1)); },
         QStringLiteral("/SQL_Suche_Aktuelle_Rechen.TXT fehlerhaft")},
        {"SQL_Suche_Aktuelle_Krankenkasse.TXT",
         [this] {
             s->setzeKrankenkasse(500);
             s->GeheZuKrankenkasse(am(2024, 3, 1), KassenRolle::Krankenkasse);
         },
         QStringLiteral("/SQL_Suche_Aktuelle_Krankenkasse.TXT fehlerhaft")},
        {"SQL_Suche_Aktuelle_MandantKasse.TXT", [this] { s->GeheZuMandantKasse(600, 1, am(2024, 3, 1)); },
         QStringLiteral("/SQL_Suche_Aktuelle_MandantKasse.TXT fehlerhaft")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei);
        const QString datei = QString::fromLatin1(f.datei);
        const QString vorher = installation.queryFolder() + QLatin1Char('/') + datei;
        QFile::copy(vorher, vorher + QStringLiteral(".bak"));
        // A parameter the program does not bind.
        schreibeAbfrage(datei, "SELECT 1 AS Laufende_Nr WHERE :ParameterUnbekannt = 1");
        dialogs.clear();
        f.navigiere();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const QString erwartet =
            (datei.contains(QLatin1String("MandantKasse")) ? QStringLiteral("Abfrage ") : QString()) +
            installation.queryFolder() + f.meldung;
        EXPECT_EQ(dialogs.shown()[0].text, erwartet);
        loescheAbfrage(datei);
        dialogs.clear();
        f.navigiere();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        if (!datei.contains(QLatin1String("MandantKasse"))) {
            EXPECT_EQ(dialogs.shown()[0].text, vorher + QStringLiteral(" wurde nicht gefunden"));
        }
        QFile::rename(vorher + QStringLiteral(".bak"), vorher);
    }
}

TEST_F(NavigationTest, SchluesselOhneZeileGibtKeineZeile) {
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("Mitarbeiter"), QStringLiteral("2024-01-01 10:00:00.000"));
    schreibeAbfrage(QStringLiteral("SQL_Suche_Aktuellen_AN.TXT"),
                    "SELECT 'gibt es nicht' AS AbrechnungsKey WHERE :ParameterMandant + :ParameterPersonal "
                    "AND :ParameterDatum IS NOT NULL");
    s->setzeMandant(1);
    s->setzePersonal(7);
    EXPECT_FALSE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    EXPECT_FALSE(s->personal().has_value());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(NavigationTest, SchluesselWirdGenauVerglichen) {
    kasse(500, QDate(2024, 1, 1), QStringLiteral("Kasse"), QStringLiteral("2024-01-01 10:00:00.000"));
    schreibeAbfrage(QStringLiteral("SQL_Suche_Aktuelle_Krankenkasse.TXT"),
                    "SELECT lower(KrankenkassenKey) AS KrankenkassenKey FROM datei_krankenkasse_datum "
                    "WHERE Krankenkassen_Nr = :ParameterKrankenkasse AND :ParameterDatum IS NOT NULL");
    s->setzeKrankenkasse(500);
    EXPECT_FALSE(s->GeheZuKrankenkasse(am(2024, 3, 1), KassenRolle::Krankenkasse));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Kasse nicht gefunden. ")});
}

TEST_F(NavigationTest, AndererMandantVerwirftDieZeilen) {
    firma(1, QDate(2024, 1, 1), QStringLiteral("Firma"), QStringLiteral("2024-01-01 10:00:00.000"));
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("Mitarbeiter"), QStringLiteral("2024-01-01 10:00:00.000"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    s->setzePersonal(8);
    EXPECT_TRUE(s->mandant().has_value());
    EXPECT_FALSE(s->personal().has_value());
    s->setzePersonal(7);
    ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    s->setzeMandant(2);
    EXPECT_FALSE(s->mandant().has_value());
    EXPECT_FALSE(s->personal().has_value());
    EXPECT_EQ(s->personalNr(), 0);
}

// Within a run the rows come from its store, the Session's copy is kept while
// it is the store's row: a row the caller put in its place, the row of
// another employee or of another store is not taken for it.
TEST_F(NavigationTest, ImLaufNurDieZeileDesPuffersBleibtStehen) {
    firma(1, QDate(2024, 1, 1), QStringLiteral("Firma"), QStringLiteral("2024-01-01 10:00:00.000"));
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("Sieben"), QStringLiteral("2024-01-01 10:00:00.000"));
    personal(1, 8, QDate(2024, 1, 1), QStringLiteral("Acht"), QStringLiteral("2024-01-01 10:00:00.000"));
    elstam(1, 7, QDate(2024, 1, 1), QStringLiteral("1"));
    elstam(1, 8, QDate(2024, 1, 1), QStringLiteral("3"));
    s->setzeMandant(1);
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        ASSERT_TRUE(s->lohn().transaction());
        {
            session::Stammpuffer puffer(*s);
            for (qint64 nr : {7, 8, 7}) {
                puffer.neuerSchritt();
                ASSERT_TRUE(puffer.dient());
                s->setzePersonal(nr);
                const QString name = nr == 7 ? QStringLiteral("Sieben") : QStringLiteral("Acht");
                const QString klasse = nr == 7 ? QStringLiteral("1") : QStringLiteral("3");
                for (int mal = 0; mal < 3; ++mal) {
                    ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
                    ASSERT_TRUE(s->GeheZuPersonalELStAM(am(2024, 3, 1)));
                    EXPECT_EQ(s->personal()->Nachname, name);
                    EXPECT_EQ(s->elstam()->Steuerklasse, klasse);
                    EXPECT_EQ(s->mandant()->Firmen_Name1, QStringLiteral("Firma"));
                    // A row put in place by the caller goes at the next navigation.
                    auto anders = *s->personal();
                    anders.Nachname = QStringLiteral("ersetzt");
                    s->ersetzePersonal(anders);
                }
                ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
                EXPECT_EQ(s->personal()->Nachname, name);
            }
            // Written by the run itself: the next navigation reads anew.
            exec(QStringLiteral("UPDATE mandant_datum SET Firmen_Name1 = ?"), {QStringLiteral("Lauf %1").arg(lauf)});
            ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
            EXPECT_EQ(s->mandant()->Firmen_Name1, QStringLiteral("Lauf %1").arg(lauf));
        }
        ASSERT_TRUE(s->lohn().commit());
        exec(QStringLiteral("UPDATE mandant_datum SET Firmen_Name1 = ?"), {QStringLiteral("Firma")});
    }
}

TEST_F(NavigationTest, SucheRechenBewegtDieSitzungNicht) {
    rechen(QDate(2024, 1, 1), QStringLiteral("18.6"));
    rechen(QDate(2025, 1, 1), QStringLiteral("18.7"));
    ASSERT_TRUE(s->GeheZuRechen(am(2025, 3, 1)));
    const auto vorjahr = s->SucheRechen(am(2024, 12, 1));
    ASSERT_TRUE(vorjahr.has_value());
    EXPECT_EQ(vorjahr->RV_Beitrag->toString(), "18.6");
    EXPECT_EQ(s->rechen()->RV_Beitrag->toString(), "18.7");
}

// A run builds the start of each day once: the same date-time as built anew,
// in zones whose clock moves at midnight too (then midnight is skipped or
// comes twice), and for each day its own, asked for in any order.
TEST_F(NavigationTest, TagesbeginnImLaufWieNeuGebaut) {
    struct Zone {
        const char* name;
        std::vector<QDate> tage;
    };
    const Zone zonen[] = {
        {"Europe/Berlin",
         {QDate(2025, 3, 29), QDate(2025, 3, 30), QDate(2025, 3, 31), QDate(2025, 10, 26), QDate(2025, 10, 27),
          QDate(2024, 12, 1), QDate(2025, 1, 31)}},
        {"America/Sao_Paulo", {QDate(2018, 11, 3), QDate(2018, 11, 4), QDate(2018, 11, 5), QDate(2019, 2, 16),
                               QDate(2019, 2, 17)}},
        {"America/Havana", {QDate(2018, 3, 11), QDate(2018, 11, 4), QDate(2019, 3, 10), QDate(2019, 3, 9)}},
        {"Asia/Beirut", {QDate(2018, 3, 25), QDate(2019, 3, 31), QDate(2018, 10, 28)}},
    };
    const QByteArray vorher = qgetenv("TZ");
    const bool hatteTz = qEnvironmentVariableIsSet("TZ");
    for (const Zone& z : zonen) {
        SCOPED_TRACE(z.name);
        qputenv("TZ", QByteArray(":") + z.name);
        tzset();
        session::Stammpuffer puffer(*s);
        for (int runde = 0; runde < 3; ++runde)
            for (std::size_t i = 0; i < z.tage.size(); ++i) {
                // Forwards, backwards, then every other day twice.
                const QDate tag = runde == 1 ? z.tage[z.tage.size() - 1 - i] : z.tage[runde == 2 ? i / 2 * 2 : i];
                SCOPED_TRACE(tag.toString(Qt::ISODate).toStdString());
                const QDateTime neu(tag, QTime(0, 0));
                const QDateTime imLauf = puffer.tagesbeginn(tag);
                EXPECT_EQ(imLauf.isValid(), neu.isValid());
                EXPECT_EQ(imLauf.timeSpec(), neu.timeSpec());
                EXPECT_EQ(imLauf.date(), neu.date());
                EXPECT_EQ(imLauf.time(), neu.time());
                EXPECT_EQ(imLauf.toString(Qt::ISODateWithMs), neu.toString(Qt::ISODateWithMs));
                if (neu.isValid()) {
                    EXPECT_EQ(imLauf.toMSecsSinceEpoch(), neu.toMSecsSinceEpoch());
                    EXPECT_EQ(imLauf.offsetFromUtc(), neu.offsetFromUtc());
                }
                EXPECT_EQ(session::StammschluesselAus(1, 2, imLauf), session::StammschluesselAus(1, 2, neu));
            }
    }
    if (hatteTz) qputenv("TZ", vorher);
    else qunsetenv("TZ");
    tzset();
}

TEST_F(NavigationTest, DBImage2ExitSetztDenOrdnerZurueck) {
    QTemporaryDir anderer;
    ASSERT_TRUE(QDir::setCurrent(anderer.path()));
    s->DBImage2Exit();
    EXPECT_EQ(QDir::current().absolutePath(), QDir(installation.programFolder()).absolutePath());
}

// A start in a folder of its own, with connections named `name`_lohn and `name`_xml.
struct EigenerStart {
    QTemporaryDir dir;
    core::Installation installation{dir.path()};
    core::MemoryActionLog log;
    core::ScriptedDialogs dialogs;
    db::StartContext start;

    explicit EigenerStart(const QString& name)
        : start{.databaseFolder = dir.path(),
                .queryFolder = installation.queryFolder(),
                .iniBackupPfad = QString(),
                .log = log,
                .dialogs = dialogs} {
        start.lohnConnection = name + QStringLiteral("_lohn");
        start.xmlConnection = name + QStringLiteral("_xml");
        start.skript = nullptr;
        start.lohnartenliste = nullptr;
        start.rechenwerte = nullptr;
    }
};

TEST(SessionOeffnen, EigeneVerbindungenEndenMitDerSitzung) {
    EigenerStart e(QStringLiteral("eigene"));
    {
        auto s = session::Session::oeffne(e.start, e.installation);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->lohn().isOpen());
        EXPECT_TRUE(s->xml().isOpen());
    }
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("eigene_lohn")));
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("eigene_xml")));
}

// A Session's today is Qt's date, in zones far from UTC either way too (at
// any hour one of them has another date than UTC).
TEST(SessionOeffnen, HeuteIstQtsDatum) {
    EigenerStart e(QStringLiteral("heute"));
    auto s = session::Session::oeffne(e.start, e.installation);
    ASSERT_NE(s, nullptr);
    const QByteArray vorher = qgetenv("TZ");
    const bool hatteTz = qEnvironmentVariableIsSet("TZ");
    for (const char* zone : {"", ":Pacific/Kiritimati", ":Pacific/Pago_Pago"}) {
        SCOPED_TRACE(zone);
        if (*zone) qputenv("TZ", zone);
        const QDate davor = QDate::currentDate();
        const QDate heute = s->heute();
        const QDate danach = QDate::currentDate();
        EXPECT_TRUE(heute == davor || heute == danach) << heute.toString(Qt::ISODate).toStdString();
    }
    if (hatteTz) qputenv("TZ", vorher);
    else qunsetenv("TZ");
    tzset();
}

TEST(SessionOeffnen, SauberesEndeErspartDemNaechstenStartDieVollePruefung) {
    EigenerStart e(QStringLiteral("ende"));
    const QString lohn = QDir(e.dir.path()).filePath(QStringLiteral("lohndatenbank.s3db"));
    const QString xml = QDir(e.dir.path()).filePath(QStringLiteral("xmlfiles.s3db"));
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        {
            auto s = session::Session::oeffne(e.start, e.installation);
            ASSERT_NE(s, nullptr);
            // While the files are open for writing no clean close is on record.
            EXPECT_FALSE(QFile::exists(db::cleanCloseMarkerPath(lohn)));
            EXPECT_FALSE(QFile::exists(db::cleanCloseMarkerPath(xml)));
        }
        EXPECT_FALSE(db::checkFile(lohn, db::schema::payrollDatabase()).quickChecked);
        EXPECT_FALSE(db::checkFile(xml, db::schema::certificateDatabase()).quickChecked);
    }
}

TEST(SessionOeffnen, OhneLohndatenbankKeineSitzung) {
    EigenerStart e(QStringLiteral("fehlt"));
    e.start.databaseFolder = e.dir.path() + QStringLiteral("/fehlt/nicht/da/");
    EXPECT_EQ(session::Session::oeffne(e.start, e.installation), nullptr);
    EXPECT_FALSE(e.dialogs.shown().empty());
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("fehlt_lohn")));
}

// The row in force is read with every column of the current layout; a file
// that lacks one (its migration has not run yet) still gives the row, with
// that member empty.
TEST_F(NavigationTest, ZeileAusDateiOhneEineSpalte) {
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("Mitarbeiter"), QStringLiteral("2024-01-01 10:00:00.000"));
    firma(1, QDate(2024, 1, 1), QStringLiteral("Firma"), QStringLiteral("2024-01-01 10:00:00.000"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    exec(QStringLiteral("UPDATE datei_personal_datum SET lbnr = 'L1', Vorname = 'Erika'"));
    ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    EXPECT_EQ(s->personal()->lbnr, QStringLiteral("L1"));
    exec(QStringLiteral("ALTER TABLE datei_personal_datum DROP COLUMN lbnr"));
    ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    EXPECT_EQ(s->personal()->Nachname, QStringLiteral("Mitarbeiter"));
    EXPECT_EQ(s->personal()->Vorname, QStringLiteral("Erika"));
    EXPECT_FALSE(s->personal()->lbnr.has_value());
    EXPECT_EQ(s->mandant()->Firmen_Name1, QStringLiteral("Firma"));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

// The statements kept for the lookups run on after the connection was closed
// and opened again (the switch to read-only does that).
TEST_F(NavigationTest, NachNeuemOeffnenDerVerbindung) {
    personal(1, 7, QDate(2024, 1, 1), QStringLiteral("Mitarbeiter"), QStringLiteral("2024-01-01 10:00:00.000"));
    firma(1, QDate(2024, 1, 1), QStringLiteral("Firma"), QStringLiteral("2024-01-01 10:00:00.000"));
    kasse(500, QDate(2024, 1, 1), QStringLiteral("Kasse"), QStringLiteral("2024-01-01 10:00:00.000"));
    s->setzeMandant(1);
    s->setzePersonal(7);
    s->setzeKrankenkasse(500);
    ASSERT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    ASSERT_TRUE(s->GeheZuKrankenkasse(am(2024, 3, 1), KassenRolle::Krankenkasse));
    QSqlDatabase lohn = s->lohn();
    lohn.close();
    ASSERT_TRUE(lohn.open());
    EXPECT_TRUE(s->GeheZuMandantPersonal(am(2024, 3, 1)));
    EXPECT_TRUE(s->GeheZuKrankenkasse(am(2024, 3, 1), KassenRolle::Krankenkasse));
    EXPECT_EQ(s->personal()->Nachname, QStringLiteral("Mitarbeiter"));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

}  // namespace
}  // namespace sessiontest
