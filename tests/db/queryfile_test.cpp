#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/dialogs.h"
#include "db/connection.h"
#include "db/queryfile.h"

namespace {

class AbfragedateiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("sql"));
        auto d = db::openDatabase(dir.filePath("lohn.s3db"), name, nullptr);
        ASSERT_TRUE(d.has_value());
        lohn = *d;
        QSqlQuery q(lohn);
        ASSERT_TRUE(q.exec("CREATE TABLE person (nr INTEGER, name TEXT, datum DATE)"));
        ASSERT_TRUE(q.exec("INSERT INTO person VALUES (1, 'O''Brien', '2025-01-01'), (2, 'Meyer', '2025-03-01')"));
    }
    void TearDown() override {
        lohn = QSqlDatabase();
        db::closeDatabase(name);
    }
    QString ordner() const { return dir.filePath("sql"); }
    void schreibe(const QString& datei, const QByteArray& text) {
        QFile f(ordner() + "/" + datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    db::Abfragedateien abfragen() const { return db::Abfragedateien(lohn, ordner()); }
    int personen() {
        QSqlQuery q(lohn);
        return q.exec("SELECT count(*) FROM person") && q.next() ? q.value(0).toInt() : -1;
    }

    QTemporaryDir dir;
    const QString name = QStringLiteral("abfragetest");
    QSqlDatabase lohn;
};

TEST_F(AbfragedateiTest, FehlendeDateiWurdeNichtGefunden) {
    db::AbfrageFehler fehler;
    EXPECT_FALSE(abfragen().fuehreAus("SQL_Fehlt.TXT", {}, &fehler));
    EXPECT_EQ(fehler.art, db::AbfrageFehlerArt::NichtGefunden);
    EXPECT_EQ(fehler.text(), ordner() + "/SQL_Fehlt.TXT wurde nicht gefunden");
}

// A missing file is found as soon as it is there, however it comes: written,
// moved in, as a link; a link whose target is missing is found when the
// target comes, outside the folder's watch too.
TEST_F(AbfragedateiTest, FehlendeDateiWirdGefundenSobaldSieDaIst) {
    const db::Abfragedateien runner = abfragen();
    auto wert = [&](const QString& name) {
        db::AbfrageFehler fehler;
        auto q = runner.fuehreAus(name, {}, &fehler);
        if (!q) return fehler.art == db::AbfrageFehlerArt::NichtGefunden ? -1 : -2;
        return q->next() ? q->value(0).toInt() : -3;
    };
    auto fehltZweimal = [&](const QString& name) {
        EXPECT_EQ(wert(name), -1);
        EXPECT_EQ(wert(name), -1);
        db::AbfrageFehler fehler;
        EXPECT_FALSE(runner.ladeText(name, &fehler));
        EXPECT_EQ(fehler.text(), ordner() + "/" + name + " wurde nicht gefunden");
    };
    // Another file of the folder is kept, so that the folder is watched.
    schreibe("SQL_Da.TXT", "SELECT 7");
    EXPECT_EQ(wert("SQL_Da.TXT"), 7);

    fehltZweimal("SQL_Kommt.TXT");
    schreibe("SQL_Kommt.TXT", "SELECT 1");
    EXPECT_EQ(wert("SQL_Kommt.TXT"), 1);
    ASSERT_TRUE(QFile::remove(ordner() + "/SQL_Kommt.TXT"));
    fehltZweimal("SQL_Kommt.TXT");

    QFile neben(dir.filePath("neben.TXT"));
    ASSERT_TRUE(neben.open(QIODevice::WriteOnly));
    neben.write("SELECT 2");
    neben.close();
    ASSERT_EQ(std::rename(QFile::encodeName(dir.filePath("neben.TXT")).constData(),
                          QFile::encodeName(ordner() + "/SQL_Kommt.TXT").constData()),
              0);
    EXPECT_EQ(wert("SQL_Kommt.TXT"), 2);

    fehltZweimal("SQL_Verweis.TXT");
    ASSERT_EQ(::symlink("SQL_Da.TXT", QFile::encodeName(ordner() + "/SQL_Verweis.TXT").constData()), 0);
    EXPECT_EQ(wert("SQL_Verweis.TXT"), 7);

    // The target of this link is in a folder that no watch sees.
    ASSERT_TRUE(QDir(ordner()).mkpath("unter"));
    ASSERT_EQ(::symlink("unter/ziel.TXT", QFile::encodeName(ordner() + "/SQL_Ziel.TXT").constData()), 0);
    fehltZweimal("SQL_Ziel.TXT");
    schreibe("unter/ziel.TXT", "SELECT 3");
    EXPECT_EQ(wert("SQL_Ziel.TXT"), 3);

    // The same for a name in a subfolder, and for another runner of the folder.
    fehltZweimal("unter/SQL_Tief.TXT");
    schreibe("unter/SQL_Tief.TXT", "SELECT 4");
    EXPECT_EQ(wert("unter/SQL_Tief.TXT"), 4);
    const db::Abfragedateien anderer = abfragen();
    EXPECT_FALSE(anderer.fuehreAus("SQL_Neu.TXT", {}));
    schreibe("SQL_Neu.TXT", "SELECT 6");
    EXPECT_EQ(wert("SQL_Neu.TXT"), 6);
    auto q = anderer.fuehreAus("SQL_Neu.TXT", {});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 6);
}

// In a round a missing file stays missing, as a changed one stays as it was:
// it counts from the first call after the round.
TEST_F(AbfragedateiTest, FehlendeDateiInDerRundeZaehltNachIhr) {
    const db::Abfragedateien runner = abfragen();
    {
        db::Abfragerunde runde;
        EXPECT_FALSE(runner.fuehreAus("SQL_Spaeter.TXT", {}));
        schreibe("SQL_Spaeter.TXT", "SELECT 5");
        EXPECT_FALSE(runner.fuehreAus("SQL_Spaeter.TXT", {}));
    }
    auto q = runner.fuehreAus("SQL_Spaeter.TXT", {});
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 5);
}

TEST_F(AbfragedateiTest, FehlerhafteDateiNenntDenPfad) {
    schreibe("SQL_Kaputt.TXT", "SELEKT * FROM person");
    db::AbfrageFehler fehler;
    EXPECT_FALSE(abfragen().fuehreAus("SQL_Kaputt.TXT", {}, &fehler));
    EXPECT_EQ(fehler.art, db::AbfrageFehlerArt::Fehlerhaft);
    EXPECT_EQ(fehler.text(), ordner() + "/SQL_Kaputt.TXT fehlerhaft");
    EXPECT_EQ(fehler.text("P_Akt"), ordner() + "/SQL_Kaputt.TXT P_Akt fehlerhaft");
    EXPECT_FALSE(fehler.datenbankMeldung.isEmpty());
}

TEST_F(AbfragedateiTest, UngebundenerParameterIstFehlerhaft) {
    schreibe("SQL_P.TXT", "SELECT * FROM person WHERE nr = :ParameterNummer");
    db::AbfrageFehler fehler;
    EXPECT_FALSE(abfragen().fuehreAus("SQL_P.TXT", {{"ParameterAnderes", 1}}, &fehler));
    EXPECT_EQ(fehler.art, db::AbfrageFehlerArt::Fehlerhaft);
}

TEST_F(AbfragedateiTest, NameAusserhalbDesOrdnersWirdAbgelehnt) {
    QFile f(dir.filePath("aussen.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DELETE FROM person");
    f.close();
    db::AbfrageFehler fehler;
    EXPECT_FALSE(abfragen().fuehreAus("../aussen.TXT", {}, &fehler));
    EXPECT_EQ(fehler.art, db::AbfrageFehlerArt::Fehlerhaft);
    EXPECT_EQ(personen(), 2);
}

// Values never become SQL text: a value full of quotes and statements is just a value.
TEST_F(AbfragedateiTest, WerteMitHochkommataWerdenGebunden) {
    schreibe("SQL_Name.TXT",
             "-- Person by name, the : in this comment is no parameter\n"
             "SELECT nr FROM person WHERE name = :pName AND name <> ':pName' AND datum <> '00:00'");
    struct Fall {
        const char* name;
        const char* wert;
        int nr;
    };
    const Fall faelle[] = {
        {"hochkomma", "O'Brien", 1},
        {"einschleusung", "x' OR '1'='1", 0},
        {"zweite_anweisung", "'; DELETE FROM person; --", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto q = abfragen().fuehreAus("SQL_Name.TXT", {{"pName", QString::fromUtf8(f.wert)}});
        ASSERT_TRUE(q);
        EXPECT_EQ(q->next() ? q->value(0).toInt() : 0, f.nr);
    }
    EXPECT_EQ(personen(), 2);
}

TEST_F(AbfragedateiTest, GleicherParameterZweimalUndDatum) {
    schreibe("SQL_D.TXT",
             "SELECT nr FROM person WHERE date(datum) <= date(:ParameterDatum) "
             "AND (nr = :ParameterNummer OR :ParameterNummer = 0) ORDER BY datum");
    auto q = abfragen().fuehreAus("SQL_D.TXT", {{"ParameterDatum", QDate(2025, 2, 1)}, {"ParameterNummer", 0}});
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toInt(), 1);
    EXPECT_FALSE(q->next());
}

TEST_F(AbfragedateiTest, ParameterNachPosition) {
    schreibe("SQL_Pos.TXT", "SELECT nr FROM person WHERE nr >= :ErsterName AND name = :ZweiterName");
    auto q = abfragen().fuehreAus("SQL_Pos.TXT", {{{}, 1}, {{}, QStringLiteral("Meyer")}});
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toInt(), 2);
}

TEST_F(AbfragedateiTest, MehrereAnweisungenLaufenAlleOderKeine) {
    schreibe("SQL_Gut.TXT",
             "UPDATE person SET name = 'A' WHERE nr = :Nr;\n"
             "UPDATE person SET name = 'B' WHERE nr = 2;\n"
             "SELECT name FROM person ORDER BY nr;");
    auto q = abfragen().fuehreAus("SQL_Gut.TXT", {{"Nr", 1}});
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toString(), QStringLiteral("A"));
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toString(), QStringLiteral("B"));
    q.reset();

    schreibe("SQL_Halb.TXT",
             "UPDATE person SET name = 'C' WHERE nr = 1;\n"
             "UPDATE fehlt SET x = 1;\n"
             "SELECT 1;");
    db::AbfrageFehler fehler;
    EXPECT_FALSE(abfragen().fuehreAus("SQL_Halb.TXT", {}, &fehler));
    QSqlQuery pruefen(lohn);
    ASSERT_TRUE(pruefen.exec("SELECT name FROM person WHERE nr = 1") && pruefen.next());
    EXPECT_EQ(pruefen.value(0).toString(), QStringLiteral("A"));
}

TEST_F(AbfragedateiTest, MeldungenAlsInformationsbox) {
    core::ScriptedDialogs dialogs;
    EXPECT_FALSE(abfragen().fuehreAusOderMelde("SQL_PListe.TXT", {}, dialogs, "P_Akt"));
    schreibe("SQL_PListe.TXT", "SELECT * FROM fehlt");
    EXPECT_FALSE(abfragen().fuehreAusOderMelde("SQL_PListe.TXT", {}, dialogs, "P_Akt"));
    db::MeldeAbfrageFehler(dialogs, ordner(), "SQL_Suche_Aktuelle_MandantKasse.TXT");
    db::MeldeReportFehler(dialogs, "lohnartenliste.fr3");
    EXPECT_EQ(dialogs.texts(), (QStringList{
                                   ordner() + "/SQL_PListe.TXT wurde nicht gefunden",
                                   ordner() + "/SQL_PListe.TXT P_Akt fehlerhaft",
                                   "Abfrage " + ordner() + "/SQL_Suche_Aktuelle_MandantKasse.TXT fehlerhaft",
                                   "Konnte den Report lohnartenliste.fr3 nicht laden",
                               }));
    for (const auto& s : dialogs.shown()) EXPECT_EQ(s.kind, core::MessageKind::Information);
}

// The file is kept between calls, but what the user changes on disk counts at
// the next call: another content (of the same length too), a file removed,
// one that comes back.
TEST_F(AbfragedateiTest, GeaenderteDateiGiltBeimNaechstenAufruf) {
    const db::Abfragedateien runner = abfragen();
    auto wert = [&](db::AbfrageFehler* fehler = nullptr) {
        auto q = runner.fuehreAus("SQL_Wert.TXT", {}, fehler);
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    schreibe("SQL_Wert.TXT", "SELECT 1");
    EXPECT_EQ(wert(), 1);
    schreibe("SQL_Wert.TXT", "SELECT 2");
    EXPECT_EQ(wert(), 2);
    schreibe("SQL_Wert.TXT", "SELECT 30 + nr FROM person ORDER BY nr");
    EXPECT_EQ(wert(), 31);
    ASSERT_TRUE(QFile::remove(ordner() + "/SQL_Wert.TXT"));
    db::AbfrageFehler fehler;
    EXPECT_EQ(wert(&fehler), -1);
    EXPECT_EQ(fehler.text(), ordner() + "/SQL_Wert.TXT wurde nicht gefunden");
    schreibe("SQL_Wert.TXT", "SELEKT 4");
    EXPECT_EQ(wert(&fehler), -1);
    EXPECT_EQ(fehler.text(), ordner() + "/SQL_Wert.TXT fehlerhaft");
    schreibe("SQL_Wert.TXT", "SELECT 5");
    EXPECT_EQ(wert(), 5);
}

// Runners of the same folder, copies and runners of their own, remember the
// files they found: a change counts for every one of them at its next call,
// and a file of the same name in another folder stays that folder's.
TEST_F(AbfragedateiTest, GemerkteDateiGiltFuerJedenRunnerNachAenderung) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("andere"));
    const db::Abfragedateien erster = abfragen();
    const db::Abfragedateien kopie = erster;
    const db::Abfragedateien eigener = abfragen();
    const db::Abfragedateien andererOrdner(lohn, dir.filePath("andere"));
    auto wert = [](const db::Abfragedateien& runner) {
        auto q = runner.fuehreAus("SQL_Gemerkt.TXT", {});
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    auto altern = [&](const QString& pfad) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    };
    schreibe("SQL_Gemerkt.TXT", "SELECT 1");
    altern(ordner() + "/SQL_Gemerkt.TXT");
    {
        QFile f(dir.filePath("andere/SQL_Gemerkt.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SELECT 9");
    }
    for (int runde = 0; runde < 2; ++runde) {
        EXPECT_EQ(wert(erster), 1);
        EXPECT_EQ(wert(kopie), 1);
        EXPECT_EQ(wert(eigener), 1);
        EXPECT_EQ(wert(andererOrdner), 9);
    }
    schreibe("SQL_Gemerkt.TXT", "SELECT 2");
    altern(ordner() + "/SQL_Gemerkt.TXT");
    EXPECT_EQ(wert(kopie), 2);
    EXPECT_EQ(wert(eigener), 2);
    EXPECT_EQ(wert(erster), 2);
    EXPECT_EQ(wert(andererOrdner), 9);
    ASSERT_TRUE(QFile::remove(ordner() + "/SQL_Gemerkt.TXT"));
    EXPECT_EQ(wert(erster), -1);
    EXPECT_EQ(wert(eigener), -1);
    EXPECT_EQ(wert(andererOrdner), 9);
}

// An old file, read once and kept, is still read anew when it changes.
TEST_F(AbfragedateiTest, AlteDateiWirdNachAenderungNeuGelesen) {
    const db::Abfragedateien runner = abfragen();
    auto wert = [&] {
        auto q = runner.fuehreAus("SQL_Alt.TXT", {});
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    auto altern = [&] {
        QFile f(ordner() + "/SQL_Alt.TXT");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    };
    schreibe("SQL_Alt.TXT", "SELECT 1");
    altern();
    EXPECT_EQ(wert(), 1);
    EXPECT_EQ(wert(), 1);
    schreibe("SQL_Alt.TXT", "SELECT 22");
    EXPECT_EQ(wert(), 22);
    altern();
    EXPECT_EQ(wert(), 22);
    ASSERT_TRUE(QFile::remove(ordner() + "/SQL_Alt.TXT"));
    EXPECT_EQ(wert(), -1);
}

// A file replaced by another (written beside it and renamed over it, as
// editors do), one in a subfolder, and the folder itself removed: each counts
// at the next call, also for a file read long ago and kept.
TEST_F(AbfragedateiTest, ErsetzteDateiUndUnterordnerGeltenBeimNaechstenAufruf) {
    const db::Abfragedateien runner = abfragen();
    auto wert = [&](const QString& name, db::AbfrageFehler* fehler = nullptr) {
        auto q = runner.fuehreAus(name, {}, fehler);
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    auto altern = [&](const QString& name) {
        QFile f(ordner() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    };
    schreibe("SQL_Ersetzt.TXT", "SELECT 1");
    altern("SQL_Ersetzt.TXT");
    EXPECT_EQ(wert("SQL_Ersetzt.TXT"), 1);
    schreibe("SQL_Ersetzt.TXT.neu", "SELECT 2");
    ASSERT_EQ(::rename(QFile::encodeName(ordner() + "/SQL_Ersetzt.TXT.neu").constData(),
                       QFile::encodeName(ordner() + "/SQL_Ersetzt.TXT").constData()),
              0);
    altern("SQL_Ersetzt.TXT");
    EXPECT_EQ(wert("SQL_Ersetzt.TXT"), 2);

    ASSERT_TRUE(QDir(ordner()).mkpath("eigen"));
    schreibe("eigen/SQL_Unter.TXT", "SELECT 3");
    altern("eigen/SQL_Unter.TXT");
    EXPECT_EQ(wert("eigen/SQL_Unter.TXT"), 3);
    schreibe("eigen/SQL_Unter.TXT", "SELECT 4");
    altern("eigen/SQL_Unter.TXT");
    EXPECT_EQ(wert("eigen/SQL_Unter.TXT"), 4);
    ASSERT_TRUE(QDir(ordner() + "/eigen").removeRecursively());
    db::AbfrageFehler fehler;
    EXPECT_EQ(wert("eigen/SQL_Unter.TXT", &fehler), -1);
    EXPECT_EQ(fehler.text(), ordner() + "/eigen/SQL_Unter.TXT wurde nicht gefunden");
    ASSERT_TRUE(QDir(ordner()).mkpath("eigen"));
    schreibe("eigen/SQL_Unter.TXT", "SELECT 5");
    EXPECT_EQ(wert("eigen/SQL_Unter.TXT"), 5);
}

TEST_F(AbfragedateiTest, LiesZeilenWieFuehreAus) {
    schreibe("SQL_Namen.TXT", "SELECT name FROM person WHERE nr >= :ParameterNummer ORDER BY nr");
    const db::Abfragedateien runner = abfragen();
    for (int nr : {1, 2, 3, 1}) {
        SCOPED_TRACE(nr);
        QStringList erwartet, gelesen;
        auto q = runner.fuehreAus("SQL_Namen.TXT", {{"ParameterNummer", nr}});
        ASSERT_TRUE(q);
        while (q->next()) erwartet << q->value(0).toString();
        q.reset();
        EXPECT_TRUE(runner.liesZeilen("SQL_Namen.TXT", {{"ParameterNummer", nr}}, [&](QSqlQuery& z) {
            while (z.next()) gelesen << z.value(0).toString();
        }));
        EXPECT_EQ(gelesen, erwartet);
    }
}

// The kept statement of a file follows the file: a changed file runs its new
// text, and a text that comes back runs again, each with its own placeholders.
TEST_F(AbfragedateiTest, LiesZeilenNachAenderungDerDatei) {
    const db::Abfragedateien runner = abfragen();
    auto namen = [&](const db::AbfrageParameterListe& parameter) {
        QStringList r;
        EXPECT_TRUE(runner.liesZeilen("SQL_Wechsel.TXT", parameter, [&](QSqlQuery& q) {
            while (q.next()) r << q.value(0).toString();
        }));
        return r.join(QLatin1Char(','));
    };
    schreibe("SQL_Wechsel.TXT", "SELECT name FROM person WHERE nr >= :Ab ORDER BY nr");
    EXPECT_EQ(namen({{"Ab", 1}}), QStringLiteral("O'Brien,Meyer"));
    EXPECT_EQ(namen({{"Ab", 2}}), QStringLiteral("Meyer"));
    schreibe("SQL_Wechsel.TXT", "SELECT name FROM person WHERE name = :Name AND nr <= :Bis ORDER BY nr");
    EXPECT_EQ(namen({{"Bis", 5}, {"Name", QStringLiteral("O'Brien")}}), QStringLiteral("O'Brien"));
    EXPECT_EQ(namen({{{}, QStringLiteral("Meyer")}, {{}, 1}}), QString());
    EXPECT_EQ(namen({{{}, QStringLiteral("Meyer")}, {{}, 2}}), QStringLiteral("Meyer"));
    schreibe("SQL_Wechsel.TXT", "SELECT name FROM person WHERE nr >= :Ab ORDER BY nr");
    EXPECT_EQ(namen({{"Ab", 2}}), QStringLiteral("Meyer"));
}

TEST_F(AbfragedateiTest, LiesZeilenMeldetWieFuehreAus) {
    const db::Abfragedateien runner = abfragen();
    bool gelesen = false;
    auto lies = [&](QSqlQuery&) { gelesen = true; };
    db::AbfrageFehler fehler;
    EXPECT_FALSE(runner.liesZeilen("SQL_Fehlt.TXT", {}, lies, &fehler));
    EXPECT_EQ(fehler.text(), ordner() + "/SQL_Fehlt.TXT wurde nicht gefunden");
    schreibe("SQL_P.TXT", "SELECT * FROM person WHERE nr = :ParameterNummer");
    EXPECT_FALSE(runner.liesZeilen("SQL_P.TXT", {{"ParameterAnderes", 1}}, lies, &fehler));
    EXPECT_EQ(fehler.text(), ordner() + "/SQL_P.TXT fehlerhaft");
    schreibe("SQL_K.TXT", "SELECT * FROM fehlt");
    EXPECT_FALSE(runner.liesZeilen("SQL_K.TXT", {}, lies, &fehler));
    EXPECT_EQ(fehler.art, db::AbfrageFehlerArt::Fehlerhaft);
    EXPECT_FALSE(gelesen);
}

// The same file inside the reading of its own rows: each call reads its own.
TEST_F(AbfragedateiTest, LiesZeilenInnerhalbDerEigenenZeilen) {
    schreibe("SQL_Nr.TXT", "SELECT nr FROM person WHERE nr >= :Ab ORDER BY nr");
    const db::Abfragedateien runner = abfragen();
    QStringList paare;
    EXPECT_TRUE(runner.liesZeilen("SQL_Nr.TXT", {{"Ab", 1}}, [&](QSqlQuery& aussen) {
        while (aussen.next()) {
            const int a = aussen.value(0).toInt();
            EXPECT_TRUE(runner.liesZeilen("SQL_Nr.TXT", {{"Ab", a}}, [&](QSqlQuery& innen) {
                while (innen.next()) paare << QStringLiteral("%1-%2").arg(a).arg(innen.value(0).toInt());
            }));
        }
    }));
    EXPECT_EQ(paare, (QStringList{"1-1", "1-2", "2-2"}));
}

// A kept statement holds no lock once its rows are read, and still runs after
// its connection was closed and opened again.
TEST_F(AbfragedateiTest, BehalteneAnweisungSperrtNichtUndUeberlebtNeuesOeffnen) {
    schreibe("SQL_Anzahl.TXT", "SELECT count(*) FROM person");
    const db::Abfragedateien runner = abfragen();
    auto anzahl = [&] {
        int n = -1;
        EXPECT_TRUE(runner.liesZeilen("SQL_Anzahl.TXT", {}, [&](QSqlQuery& q) {
            if (q.next()) n = q.value(0).toInt();
        }));
        return n;
    };
    EXPECT_EQ(anzahl(), 2);
    {
        auto zweite = db::openDatabase(dir.filePath("lohn.s3db"), "abfragetest_zweite", nullptr, 50);
        ASSERT_TRUE(zweite.has_value());
        QSqlQuery schreiben(*zweite);
        EXPECT_TRUE(schreiben.exec("INSERT INTO person VALUES (3, 'Neu', '2025-05-01')"))
            << schreiben.lastError().text().toStdString();
    }
    db::closeDatabase("abfragetest_zweite");
    EXPECT_EQ(anzahl(), 3);
    lohn.close();
    ASSERT_TRUE(lohn.open());
    EXPECT_EQ(anzahl(), 3);
}

// A name that later becomes a link, or whose subfolder does, is checked again
// on its next reading: what lies outside the query folder is refused and its
// statement never runs; a link that stays inside is read as before. Each case
// reads the name once, then puts the link in place (by renaming it over the
// name, as a tool would) and calls again through the same runner.
TEST_F(AbfragedateiTest, VerweisNachAussenWirdAbgelehnt) {
    QFile aussen(dir.filePath("aussen.TXT"));
    ASSERT_TRUE(aussen.open(QIODevice::WriteOnly));
    aussen.write("DELETE FROM person");
    aussen.close();
    ASSERT_TRUE(QDir(dir.path()).mkpath("fremd"));
    QFile fremd(dir.filePath("fremd/SQL_Unter.TXT"));
    ASSERT_TRUE(fremd.open(QIODevice::WriteOnly));
    fremd.write("DELETE FROM person");
    fremd.close();

    auto verweise = [&](const QString& ziel, const QString& name) {
        const QString neu = ordner() + "/" + name + ".link";
        ASSERT_EQ(::symlink(QFile::encodeName(ziel).constData(), QFile::encodeName(neu).constData()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(neu).constData(), QFile::encodeName(ordner() + "/" + name).constData()),
                  0);
    };
    struct Fall {
        const char* name;
        const char* datei;  // the name the runner reads
        const char* ersetzt;  // what becomes a link: the file or its subfolder
        QString ziel;
        int erwartet;  // the value read after the change, -1 refused
    };
    schreibe("SQL_Drinnen.TXT", "SELECT 7");
    const Fall faelle[] = {
        {"datei_nach_aussen", "SQL_A.TXT", "SQL_A.TXT", dir.filePath("aussen.TXT"), -1},
        {"relativ_nach_aussen", "SQL_B.TXT", "SQL_B.TXT", "../aussen.TXT", -1},
        {"unterordner_nach_aussen", "eigen/SQL_Unter.TXT", "eigen", dir.filePath("fremd"), -1},
        {"datei_bleibt_drinnen", "SQL_C.TXT", "SQL_C.TXT", "SQL_Drinnen.TXT", 7},
    };
    ASSERT_TRUE(QDir(ordner()).mkpath("eigen"));
    const db::Abfragedateien runner = abfragen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        schreibe(f.datei, "SELECT 1");
        auto vorher = runner.fuehreAus(f.datei, {});
        ASSERT_TRUE(vorher && vorher->next());
        EXPECT_EQ(vorher->value(0).toInt(), 1);
        vorher.reset();
        if (QString(f.ersetzt) == "eigen") {
            ASSERT_TRUE(QDir(ordner() + "/eigen").removeRecursively());
        }
        verweise(f.ziel, f.ersetzt);
        for (int aufruf = 0; aufruf < 2; ++aufruf) {
            db::AbfrageFehler fehler;
            auto q = runner.fuehreAus(f.datei, {}, &fehler);
            if (f.erwartet < 0) {
                EXPECT_FALSE(q);
                EXPECT_EQ(fehler.art, db::AbfrageFehlerArt::Fehlerhaft);
                EXPECT_EQ(fehler.text().toStdString(), (ordner() + "/" + f.datei + " fehlerhaft").toStdString());
                int zeilen = 0;
                EXPECT_FALSE(runner.liesZeilen(f.datei, {}, [&](QSqlQuery&) { ++zeilen; }));
                EXPECT_EQ(zeilen, 0);
                EXPECT_FALSE(runner.ladeText(f.datei));
            } else {
                ASSERT_TRUE(q && q->next()) << fehler.text().toStdString();
                EXPECT_EQ(q->value(0).toInt(), f.erwartet);
            }
        }
        EXPECT_EQ(personen(), 2);
    }
}

// A link that leads outside from the first call on is refused as well.
TEST_F(AbfragedateiTest, VerweisNachAussenVonAnfangAnWirdAbgelehnt) {
    QFile aussen(dir.filePath("aussen.TXT"));
    ASSERT_TRUE(aussen.open(QIODevice::WriteOnly));
    aussen.write("DELETE FROM person");
    aussen.close();
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("aussen.TXT")).constData(),
                        QFile::encodeName(ordner() + "/SQL_Link.TXT").constData()),
              0);
    db::AbfrageFehler fehler;
    EXPECT_FALSE(abfragen().fuehreAus("SQL_Link.TXT", {}, &fehler));
    EXPECT_EQ(fehler.art, db::AbfrageFehlerArt::Fehlerhaft);
    EXPECT_EQ(personen(), 2);
}

}  // namespace

// In a round of calls the watch is looked at once: a change made before the
// round counts at its first call, one made during it from the first call
// after it; a nested round is part of the outer one.
TEST_F(AbfragedateiTest, RundeSiehtAenderungenVonVorIhremBeginn) {
    const db::Abfragedateien runner = abfragen();
    auto wert = [&](const QString& name) {
        auto q = runner.fuehreAus(name, {});
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    schreibe("SQL_Runde.TXT", "SELECT 1");
    schreibe("SQL_Neben.TXT", "SELECT 10");
    EXPECT_EQ(wert("SQL_Runde.TXT"), 1);
    EXPECT_EQ(wert("SQL_Neben.TXT"), 10);
    schreibe("SQL_Runde.TXT", "SELECT 2");
    {
        db::Abfragerunde runde;
        EXPECT_EQ(wert("SQL_Runde.TXT"), 2);
        schreibe("SQL_Neben.TXT", "SELECT 20");
        {
            db::Abfragerunde innen;
            EXPECT_EQ(wert("SQL_Neben.TXT"), 10);
        }
        EXPECT_EQ(wert("SQL_Neben.TXT"), 10);
    }
    EXPECT_EQ(wert("SQL_Neben.TXT"), 20);
    {
        db::Abfragerunde runde;
        EXPECT_EQ(wert("SQL_Neben.TXT"), 20);
        EXPECT_EQ(wert("SQL_Runde.TXT"), 2);
    }
}
