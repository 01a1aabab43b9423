#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <functional>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "core/settings.h"

using core::IniForm;
using core::IniKey;
using core::Optionen;
using core::StartEinstellungen;
using core::ZidoIni;
namespace keys = core::zidoini;

namespace {

class ZidoIniTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    core::Installation installation{dir.path()};
    core::MemoryActionLog log;
    ZidoIni ini{installation, log};

    void schreibe(const QByteArray& bytes) {
        QFile f(installation.iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString roh(const IniKey& key) const {
        return ini.file().value(QString::fromUtf8(key.section), QString::fromUtf8(key.name)).value_or("<fehlt>");
    }
};

}  // namespace

// One table serves the start and the settings dialog, so its rows must be sound.
TEST(ZidoIniSchluessel, VorgabenHabenDieFormIhresSchluessels) {
    QSet<QString> seen;
    for (const IniKey* key : keys::alleSchluessel()) {
        const QString name = QString("%1/%2").arg(key->section, key->name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(seen.contains(name.toLower())) << "doppelt";
        seen.insert(name.toLower());
        EXPECT_TRUE(core::IniFile::validEntry({key->section, key->name, QString()}));
        if (!key->vorgabe) continue;
        const QString v = QString::fromUtf8(key->vorgabe);
        switch (key->form) {
            case IniForm::Integer: EXPECT_TRUE(core::parseIniInteger(v).has_value()); break;
            case IniForm::Bool: EXPECT_TRUE(v == "1" || v == "0"); break;
            case IniForm::JaNein: EXPECT_TRUE(v == "Ja" || v == "Nein"); break;
            case IniForm::DateTime: ADD_FAILURE() << "Zeitstempel haben keine Vorgabe"; break;
            case IniForm::Text: break;
        }
    }
    for (const auto& panel : core::panelGroessen()) {
        SCOPED_TRACE(panel.key->name);
        EXPECT_TRUE(seen.contains(QString("STARTEINSTELLUNGEN/%1").arg(panel.key->name).toLower()));
        EXPECT_EQ(panel.key->form, IniForm::Integer);
    }
}

TEST_F(ZidoIniTest, OhneDateiGeltenDieVorgaben) {
    EXPECT_EQ(ini.fensterPosition(), (core::FensterPosition{10, 10, 760, 580}));
    EXPECT_EQ(ini.text(keys::zido::style), "Silver");
    EXPECT_EQ(ini.text(keys::zido::lohnversion), "2025.7.0");
    EXPECT_EQ(ini.text(keys::zido::ZusatzBeitragDatum), "2025-01-01");
    EXPECT_EQ(ini.integer(keys::zido::LizenzNummer), 0);
    EXPECT_EQ(ini.integer(keys::zido::reportanzeige), 100);
    EXPECT_EQ(ini.integer(keys::elster::la_AuthMethode), 0);
    EXPECT_EQ(ini.integer(keys::elster::timeout), 20);
    EXPECT_TRUE(ini.flag(keys::zido::BNWEingabehilfe));
    EXPECT_TRUE(ini.flag(keys::zido::UpdateCheck));
    EXPECT_FALSE(ini.ja(keys::zido::berichtdesigner));
    EXPECT_TRUE(ini.ja(keys::zido::infozeigen2025));
    EXPECT_TRUE(ini.ja(keys::zido::updateinfozeigen));
    EXPECT_FALSE(ini.ja(keys::zido::lb));
    EXPECT_EQ(ini.datenbankordner(), installation.programFolder());

    const Optionen o = ini.optionen();
    EXPECT_TRUE(o.ZuschlagAnzeigen);
    EXPECT_TRUE(o.BNWProtokollDrucken);
    EXPECT_TRUE(o.TelvarSofortStarten);
    EXPECT_FALSE(o.DruckenBerechnen);
    EXPECT_TRUE(o.SVTageDrucken);
    EXPECT_TRUE(o.Mindestlohn);
    EXPECT_TRUE(o.AutomatischBackup);
    EXPECT_FALSE(o.ElsterAdmin);
    EXPECT_TRUE(o.mitzeiterfassung);
    EXPECT_FALSE(o.minutendirekterfassen);
    EXPECT_EQ(o, Optionen::vorgaben());

    const StartEinstellungen s = ini.startEinstellungen();
    EXPECT_EQ(s.Mandant, "1");
    EXPECT_EQ(s.PosYUebersicht, 280);
    EXPECT_EQ(s.PosYUebersichtDatum, 80);
    EXPECT_EQ(s.PosXUebersicht, 220);
    EXPECT_EQ(s.PosXAbrechnung, 210);
    EXPECT_EQ(s.PosXPersonalUebersicht, 390);
    EXPECT_EQ(s.PosXMandantUebersicht, 390);
    EXPECT_EQ(s.PosXKasseUebersicht, 390);
    EXPECT_EQ(s.PosXArbeitszeitUebersicht, 76);
    // The default 80 is below the position list's limit, which applies to it too.
    EXPECT_EQ(s.PosXPositionenUebersicht, 120);
    EXPECT_EQ(s.PosYMenuAbrechnung, 130);
    EXPECT_EQ(s.PosYUebersichtPersonal, 500);
    EXPECT_TRUE(s.Seite1.isEmpty());
    EXPECT_FALSE(s.ElsterAlsTest);

    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(QFile::exists(installation.iniPath()));  // reading creates nothing
}

TEST_F(ZidoIniTest, NachDemErstenLaufStehenAlleSchluesselInDerDatei) {
    const QDateTime start(QDate(2025, 7, 1), QTime(8, 0, 0));
    const QDateTime stop(QDate(2025, 7, 1), QTime(17, 30, 5));
    ASSERT_TRUE(ini.schreibeVersionen());
    ASSERT_TRUE(ini.schreibeProgrammstart(start));
    StartEinstellungen s = ini.startEinstellungen();
    s.Seite1 = "Startseite";
    s.Personal = "17";
    ASSERT_TRUE(ini.schreibeStartEinstellungen(s, ini.text(keys::zido::lohnversion), stop));
    ASSERT_TRUE(ini.setFensterPosition(ini.fensterPosition()));

    const QStringList startKeys = {
        "Seite1", "Mandant", "Personal", "PosYUebersicht", "PosYUebersichtDatum", "LAUeberweisung",
        "PosXUebersicht", "PosXAbrechnung", "PosXPersonalUebersicht", "PosXMandantUebersicht",
        "PosXKasseUebersicht", "PosXArbeitszeitUebersicht", "PosXPositionenUebersicht", "ElsterAlsTest",
        "PosYMenuAbrechnung", "PosYUebersichtPersonal"};
    const core::IniDocument doc = ini.file().read();
    EXPECT_EQ(doc.keys("STARTEINSTELLUNGEN"), startKeys);  // in the order the close writes them
    EXPECT_EQ(doc.keys("INFORMATIONEN"), (QStringList{"Programmstart", "Programmstop", "Version"}));
    EXPECT_EQ(doc.keys("ZIDO"),
              (QStringList{"lohnversion", "myVersion", "pos_links", "pos_oben", "pos_weite", "pos_hoehe"}));

    EXPECT_EQ(roh(keys::informationen::Programmstart), "01.07.2025 08:00:00");
    EXPECT_EQ(roh(keys::informationen::Programmstop), "01.07.2025 17:30:05");
    EXPECT_EQ(roh(keys::informationen::Version), "2025.7.0");
    EXPECT_EQ(roh(keys::zido::myVersion), "2025.7.0");
    EXPECT_EQ(roh(keys::zido::pos_weite), "760");
    EXPECT_EQ(roh(keys::starteinstellungen::Seite1), "Startseite");
    EXPECT_EQ(roh(keys::starteinstellungen::ElsterAlsTest), "Nein");
    EXPECT_EQ(roh(keys::starteinstellungen::PosXPositionenUebersicht), "120");

    // What was written reads back as it was (the start does not read the record-only keys).
    StartEinstellungen erwartet = s;
    erwartet.Seite1.clear();
    erwartet.Personal.clear();
    EXPECT_EQ(ini.startEinstellungen(), erwartet);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ZidoIniTest, UntergrenzenDerPanelgroessen) {
    struct Fall {
        const char* key;
        const char* wert;
        int erwartet;
    };
    const Fall faelle[] = {
        {"PosXPositionenUebersicht", "60", 120}, {"PosXPositionenUebersicht", "119", 120},
        {"PosXPositionenUebersicht", "120", 120}, {"PosXPositionenUebersicht", "300", 300},
        {"PosXAbrechnung", "5", 50},              {"PosXAbrechnung", "9", 50},
        {"PosXAbrechnung", "10", 10},             {"PosXAbrechnung", "-3", 50},
        {"PosYMenuAbrechnung", "0", 180},         {"PosYMenuAbrechnung", "4", 180},
        {"PosYMenuAbrechnung", "5", 5},           {"PosXPersonalUebersicht", "29", 35},
        {"PosXPersonalUebersicht", "30", 30},     {"PosXMandantUebersicht", "0", 35},
        {"PosXKasseUebersicht", "12", 35},        {"PosXArbeitszeitUebersicht", "29", 35},
        {"PosYUebersicht", "0", 0},               {"PosYUebersichtDatum", "-4", -4},
        {"PosXUebersicht", "1", 1},               {"PosYUebersichtPersonal", "3", 3},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.key) + "=" + f.wert);
        ASSERT_TRUE(ini.file().writeString("STARTEINSTELLUNGEN", f.key, f.wert));
        const StartEinstellungen s = ini.startEinstellungen();
        const auto& panels = core::panelGroessen();
        const auto it = std::find_if(panels.begin(), panels.end(),
                                     [&](const core::PanelGroesse& p) { return QString(p.key->name) == f.key; });
        ASSERT_NE(it, panels.end());
        EXPECT_EQ(s.*(it->feld), f.erwartet);
        EXPECT_EQ(core::mitUntergrenze(*it, QString(f.wert).toInt()), f.erwartet);
    }
}

TEST_F(ZidoIniTest, PersonalListeNimmtDieZuletztAngewandteBreite) {
    schreibe("[STARTEINSTELLUNGEN]\nPosXPersonalUebersicht=300\nPosYUebersichtPersonal=450\n");
    const StartEinstellungen s = ini.startEinstellungen();
    QMap<QString, int> breiten;
    for (const auto& p : core::panelGroessen())
        if (p.mass == core::PanelMass::Breite) breiten[p.panel] = s.*(p.feld);
    EXPECT_EQ(breiten.value("Panel58"), 450);
}

TEST_F(ZidoIniTest, PersonalListeUnter10WirdMit40Geschrieben) {
    StartEinstellungen s = StartEinstellungen::vorgaben();
    s.PosXPersonalUebersicht = 9;
    s.PosYUebersichtPersonal = 9;
    ASSERT_TRUE(ini.schreibeStartEinstellungen(s, "2025.7.0", QDateTime::currentDateTime()));
    EXPECT_EQ(roh(keys::starteinstellungen::PosXPersonalUebersicht), "40");
    EXPECT_EQ(roh(keys::starteinstellungen::PosYUebersichtPersonal), "40");
    EXPECT_EQ(core::panel58VorDemSchreiben(10), 10);
    EXPECT_EQ(core::panel58VorDemSchreiben(0), 40);
}

TEST_F(ZidoIniTest, ElsterTestfallWirdBeimStartNichtUebernommen) {
    schreibe("[STARTEINSTELLUNGEN]\nElsterAlsTest=Ja\nLAUeberweisung=Ja\nSeite1=Personal\n");
    const StartEinstellungen s = ini.startEinstellungen();
    EXPECT_FALSE(s.ElsterAlsTest);
    EXPECT_FALSE(s.LAUeberweisung);
    EXPECT_TRUE(s.Seite1.isEmpty());
}

TEST_F(ZidoIniTest, UngueltigeWerteNehmenDieVorgabeUndWerdenProtokolliert) {
    struct Fall {
        const char* name;
        const char* zeile;
        std::function<bool(ZidoIni&)> pruefe;
        const char* meldung;
    };
    const Fall faelle[] = {
        {"text_statt_zahl", "[ZIDO]\npos_links=abc\n", [](ZidoIni& i) { return i.fensterPosition().links == 10; },
         "zido.ini [ZIDO] pos_links: \"abc\" ist keine ganze Zahl, es gilt der Vorgabewert 10."},
        {"leer", "[ZIDO]\npos_weite=\n", [](ZidoIni& i) { return i.fensterPosition().weite == 760; },
         "zido.ini [ZIDO] pos_weite: \"\" ist keine ganze Zahl, es gilt der Vorgabewert 760."},
        {"bruch", "[STARTEINSTELLUNGEN]\nPosXAbrechnung=12.5\n",
         [](ZidoIni& i) { return i.startEinstellungen().PosXAbrechnung == 210; },
         "zido.ini [STARTEINSTELLUNGEN] PosXAbrechnung: \"12.5\" ist keine ganze Zahl, es gilt der Vorgabewert 210."},
        {"zahl_mit_rest", "[STARTEINSTELLUNGEN]\nPosYMenuAbrechnung=130px\n",
         [](ZidoIni& i) { return i.startEinstellungen().PosYMenuAbrechnung == 130; },
         "zido.ini [STARTEINSTELLUNGEN] PosYMenuAbrechnung: \"130px\" ist keine ganze Zahl, es gilt der Vorgabewert "
         "130."},
        {"zu_gross", "[ZIDO]\nLizenzNummer=99999999999\n",
         [](ZidoIni& i) { return i.integer(keys::zido::LizenzNummer) == 0; },
         "zido.ini [ZIDO] LizenzNummer: \"99999999999\" ist keine ganze Zahl, es gilt der Vorgabewert 0."},
        {"wahrheitswert_als_wort", "[OPTIONEN]\nAutomatischBackup=true\n",
         [](ZidoIni& i) { return i.optionen().AutomatischBackup; },
         "zido.ini [OPTIONEN] AutomatischBackup: \"true\" ist keine ganze Zahl, es gilt der Vorgabewert 1."},
        {"wahrheitswert_leer", "[OPTIONEN]\nElsterAdmin=\n", [](ZidoIni& i) { return !i.optionen().ElsterAdmin; },
         "zido.ini [OPTIONEN] ElsterAdmin: \"\" ist keine ganze Zahl, es gilt der Vorgabewert 0."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        schreibe(f.zeile);
        log.clear();
        EXPECT_TRUE(f.pruefe(ini));
        EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(f.meldung)});
    }
}

TEST_F(ZidoIniTest, UngueltigerWertLaesstDieAnderenSchluesselGelten) {
    schreibe("[ZIDO]\npos_links=links\npos_oben=20\npos_weite=800\npos_hoehe=600\n");
    EXPECT_EQ(ini.fensterPosition(), (core::FensterPosition{10, 20, 800, 600}));
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(ZidoIniTest, WahrheitswerteAlsZahl) {
    schreibe("[OPTIONEN]\nDruckenBerechnen=2\nZuschlagAnzeigen=0\nElsterAdmin= -1 \n");
    const Optionen o = ini.optionen();
    EXPECT_TRUE(o.DruckenBerechnen);
    EXPECT_FALSE(o.ZuschlagAnzeigen);
    EXPECT_TRUE(o.ElsterAdmin);
    EXPECT_TRUE(o.AutomatischBackup);  // missing: default

    ASSERT_TRUE(ini.setFlag(keys::optionen::AutomatischBackup, false));
    EXPECT_EQ(roh(keys::optionen::AutomatischBackup), "0");
    ASSERT_TRUE(ini.setFlag(keys::optionen::AutomatischBackup, true));
    EXPECT_EQ(roh(keys::optionen::AutomatischBackup), "1");
}

TEST_F(ZidoIniTest, JaNeinPrueftGenauAufJa) {
    struct Fall {
        const char* wert;
        bool ja;
    };
    const Fall faelle[] = {{"Ja", true}, {" Ja ", true}, {"ja", false}, {"JA", false},
                           {"Nein", false}, {"", false}, {"1", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        ASSERT_TRUE(ini.file().writeString("ZIDO", "infozeigen2025", f.wert));
        EXPECT_EQ(ini.ja(keys::zido::infozeigen2025), f.ja);
    }
    ASSERT_TRUE(ini.setJa(keys::zido::berichtdesigner, true));
    EXPECT_EQ(roh(keys::zido::berichtdesigner), "Ja");
    ASSERT_TRUE(ini.setJa(keys::zido::berichtdesigner, false));
    EXPECT_EQ(roh(keys::zido::berichtdesigner), "Nein");
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ZidoIniTest, NamenOhneRuecksichtAufGrossKleinschreibung) {
    schreibe("[optionen]\nautomatischbackup=0\n[zido]\nPOS_LINKS=44\n[Starteinstellungen]\nposxabrechnung=300\n");
    EXPECT_FALSE(ini.optionen().AutomatischBackup);
    EXPECT_EQ(ini.fensterPosition().links, 44);
    EXPECT_EQ(ini.startEinstellungen().PosXAbrechnung, 300);
}

TEST_F(ZidoIniTest, Datenbankordner) {
    const QString daten = dir.filePath("daten");
    ASSERT_TRUE(QDir().mkpath(daten));
    struct Fall {
        const char* name;
        QString wert;
        QString erwartet;
    };
    const Fall faelle[] = {
        {"mit_schraegstrich", daten + "/", daten},
        {"mit_rueckstrich", daten + "\\", daten},
        {"ohne_trenner", daten, daten},
        {"relativ_zum_programmordner", "daten/", daten},
        // A configured folder is never replaced by the program folder: the start checks it.
        {"ordner_fehlt", dir.filePath("fehlt") + "/", dir.filePath("fehlt")},
        {"fremdes_system", "C:\\Lohn\\", QDir(installation.programFolder()).filePath("C:\\Lohn")},
        {"leer", "", installation.programFolder()},
        {"datei_statt_ordner", installation.iniPath(), installation.iniPath()},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(ini.setText(keys::zido::datenbankordner, f.wert));
        EXPECT_EQ(ini.datenbankordner(), f.erwartet);
    }
}

TEST_F(ZidoIniTest, VersionenBeimStart) {
    schreibe("[ZIDO]\nlohnversion=2024.1.0\nmyVersion=alt\nstyle=Blau\n");
    ASSERT_TRUE(ini.schreibeVersionen());
    EXPECT_EQ(ini.text(keys::zido::lohnversion), "2025.7.0");
    EXPECT_EQ(roh(keys::zido::myVersion), "2025.7.0");
    EXPECT_EQ(ini.text(keys::zido::style), "Blau");
}

TEST_F(ZidoIniTest, OptionenUnveraendertZurueckschreibenAendertNichts) {
    // A fresh installation: writing back what the start reader gives (as the
    // settings dialog does when closed without changes) keeps every option in force.
    const Optionen vorher = ini.optionen();
    ASSERT_TRUE(ini.setOptionen(vorher));
    EXPECT_EQ(ini.optionen(), vorher);
    EXPECT_EQ(ini.file().read().keys("OPTIONEN").size(), 10);

    Optionen geaendert = vorher;
    geaendert.AutomatischBackup = false;
    geaendert.ElsterAdmin = true;
    ASSERT_TRUE(ini.setOptionen(geaendert));
    EXPECT_EQ(ini.optionen(), geaendert);
}

TEST_F(ZidoIniTest, SchreibfehlerWirdGemeldet) {
    ZidoIni ohneOrdner(dir.filePath("fehlt/zido.ini"), dir.path(), log);
    EXPECT_FALSE(ohneOrdner.schreibeVersionen());
    EXPECT_FALSE(ohneOrdner.schreibeStartEinstellungen(StartEinstellungen::vorgaben(), "2025.7.0",
                                                       QDateTime::currentDateTime()));
    // Reading still gives the defaults.
    EXPECT_EQ(ohneOrdner.fensterPosition(), core::FensterPosition::vorgaben());
}

TEST_F(ZidoIniTest, ZeitstempelImFormatTagMonatJahr) {
    const QDateTime jetzt(QDate(2025, 3, 14), QTime(9, 5, 7, 123));
    ASSERT_TRUE(ini.schreibeProgrammstart(jetzt));
    const QString text = roh(keys::informationen::Programmstart);
    const QRegularExpression form("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(QDateTime::fromString(text, "dd.MM.yyyy hh:mm:ss"), jetzt.addMSecs(-jetzt.time().msec()));
}

// An absurd line is told once per change of the file, naming the file, the
// line and what to do, however many keys are read.
TEST_F(ZidoIniTest, ZuLangeZeileWirdEinmalGemeldet) {
    schreibe("[ZIDO]\r\nstyle=Silver\r\nx=" + QByteArray(100000, 'y') + "\r\n");
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ini.text(keys::zido::style), QStringLiteral("Silver"));
    const QString meldung = QStringLiteral("zido.ini, Zeile 3: Die Zeile ist 100002 Byte lang (erlaubt sind 65536) und "
                                           "wird nicht gelesen. Bitte kürzen oder löschen Sie diese Zeile in ") +
                            QDir::toNativeSeparators(installation.iniPath()) + QLatin1Char('.');
    EXPECT_EQ(log.lines(), QStringList{meldung});
    // A change of the file: told again while the line is still there.
    ASSERT_TRUE(ini.setText(keys::zido::style, QStringLiteral("Gold")));
    EXPECT_EQ(ini.text(keys::zido::style), QStringLiteral("Gold"));
    EXPECT_EQ(log.lines(), (QStringList{meldung, meldung}));
}
