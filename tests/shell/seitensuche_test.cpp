// On the started main window: the windows of the open events reached from the
// employee's "Ereignisse", the "suchen" buttons of the data pages, "eTIN
// berechnen" on the tax page, the program password from the settings and the
// database maintenance that ends the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "fenstertest.h"
#include "platform/passwort.h"
#include "shell/feldsuche.h"
#include "shell/offeneereignisse.h"
#include "shell/ui/listen.h"
#include "shell/ui/feldsuchknoepfe.h"
#include "shell/ui/startfolge.h"
#include "shell/ui/tformoffeneereignisse.h"
#include "shell/ui/tformsuchen.h"
#include "warten.h"

namespace {

class Seitensuche : public fenstertest::Hauptfenster {
protected:
    // Company 1 with Lena Berger (1) and Tom Abel (2); company 2 with Eva Wurst (3).
    void starteMitZweiFirmen() {
        starte([this](session::Session& s) {
            fenstertest::MitArbeitnehmer(s);
            masterdata::NeuerArbeitnehmer abel;
            abel.Mandanten_Nr = 1;
            abel.Personal_Nr = 2;
            abel.Nachname = QStringLiteral("Abel");
            abel.Vorname = QStringLiteral("Tom");
            abel.Eintritt = QDate(2025, 1, 1);
            abel.Geburtsdatum = QDate(1990, 6, 1);
            abel.Krankenkasse = 5;
            ASSERT_TRUE(masterdata::LegeArbeitnehmerAn(s, abel).angelegt);
            exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1) VALUES (2, 'Metzgerei Wurst')"));
            exec(QStringLiteral("INSERT INTO mandant_datum (Mandanten_Nr, DatumZeit, Datum, MandantenKey, Firmen_Name1, "
                                "Firmen_Ort) VALUES (2, '2021-01-01 10:00:00.000', '2021-01-01', 'MK2', "
                                "'Metzgerei Wurst', 'Kassel')"));
            exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr, Nachname, Vorname) "
                                "VALUES (2, 3, 'Wurst', 'Eva')"));
            exec(QStringLiteral("INSERT INTO datei_krankenkasse (Krankenkassen_Nr, Krankenkassen_Name1) "
                                "VALUES (6, 'BKK Nord')"));
            exec(QStringLiteral("INSERT INTO datei_krankenkasse_datum (Krankenkassen_Nr, DatumZeit, DATUM, "
                                "KrankenkassenKey, Krankenkassen_Name1) VALUES (6, '2020-01-01 10:00:00.000', "
                                "'2020-01-01', 'KK6', 'BKK Nord')"));
        });
        ASSERT_EQ(s().mandantenNr(), 1);
        ASSERT_EQ(s().personalNr(), 1);
        fenster->activateWindow();
        QApplication::setActiveWindow(fenster.get());
    }
    void ereignis(int mandant, int personal, int monat, const char* grund, const char* status) {
        exec(QStringLiteral("INSERT INTO Datei_Ereigniss (Mandanten_Nr, Personal_Nr, Monat, Jahr, Datum, Was_A, Was_B, "
                            "Status, ZumDatum, Krankenkassen_Nr) VALUES (?, ?, ?, '2025', '02.01.2025', 'Meldung SV', "
                            "?, ?, '31.1.2025', '5')"),
             {QString::number(mandant), QString::number(personal), QString::number(monat), QLatin1String(grund),
              QLatin1String(status)});
    }
    QStringList spalte(QTableWidget* liste, int c) {
        QStringList werte;
        for (int r = 0; r < liste->rowCount(); ++r) werte << liste->item(r, c)->text();
        return werte;
    }
    // Focus in `feld`, then the button with the text typed into the search dialog.
    void sucheIn(QWidget* feld, const char* knopf, const QString& text, bool suchen = true) {
        ASSERT_NE(feld, nullptr);
        zeigeSeiteVon(feld);
        // The search dialog of the last search was the active window.
        QApplication::setActiveWindow(fenster.get());
        feld->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), feld);
        beimNaechstenModalenFenster([text, suchen](QWidget* dialog) {
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("suchen nach..."));
            auto* eingabe = dialog->findChild<QLineEdit*>(QStringLiteral("SuchenText"));
            eingabe->setText(text);
            QTest::mouseClick(dialog->findChild<QPushButton*>(suchen ? QStringLiteral("ButtonSuchen")
                                                                    : QStringLiteral("ButtonAbbrechen")),
                              Qt::LeftButton);
        });
        auto* k = kind<QToolButton>(knopf);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->toolTip(), QStringLiteral("suchen"));
        QTest::mouseClick(k, Qt::LeftButton);
    }
    void bild(QWidget* w, const QString& name) {
        w->resize(std::min(w->width(), 1366), std::min(w->height(), 768));
        w->grab().save(QDir(testpfade::ausgabe()).filePath(name));
    }
};

TEST_F(Seitensuche, OffeneEreignisseDerFirmaUndAllerFirmen) {
    starteMitZweiFirmen();
    ereignis(1, 2, 3, "50", "offen");
    ereignis(1, 1, 1, "10", "offen");
    ereignis(1, 1, 2, "10", "erledigt");
    ereignis(2, 3, 2, "92", "offen");
    auto* knopf = kind<QPushButton>("SpeedButtonOffeneEreignisse");
    ASSERT_NE(knopf, nullptr);
    ASSERT_NE(knopf->menu(), nullptr);
    EXPECT_EQ(knopf->text(), QStringLiteral("Offene Ereignisse"));
    ASSERT_TRUE(waehle("OffeneEreignissePersonal1"));
    auto* personal = shell::Formulare::von(*fenster).FormOffeneEreignisse.data();
    ASSERT_NE(personal, nullptr);
    EXPECT_TRUE(personal->isVisible());
    EXPECT_EQ(personal->windowTitle(), QStringLiteral("Offene Ereignisse  (Personalstamm)"));
    auto* liste = personal->DBGridOffeneEreignisse();
    // Company 1 only, the done one left out, oldest month first.
    EXPECT_EQ(spalte(liste, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(spalte(liste, 1), (QStringList{"Berger, Lena", "Abel, Tom"}));
    EXPECT_EQ(spalte(liste, 5), (QStringList{"10", "50"}));
    EXPECT_EQ(personal->findChild<QLabel*>(QStringLiteral("LabelAnzahl"))->text(), QStringLiteral("2 offene Ereignisse"));
    bild(personal, QStringLiteral("offene_ereignisse_personal.png"));

    ASSERT_TRUE(waehle("OffeneEreignisseMandant1"));
    auto* alle = shell::Formulare::von(*fenster).FormOffeneEreignisseMandant.data();
    ASSERT_NE(alle, nullptr);
    EXPECT_EQ(alle->windowTitle(), QStringLiteral("Offene Ereignisse / Mandantenstamm / Beitragsnachweise"));
    auto* alleListe = alle->DBGridOffeneEreignisse();
    EXPECT_EQ(spalte(alleListe, 0), (QStringList{"1", "2", "1"}));
    EXPECT_EQ(spalte(alleListe, 1), (QStringList{"Bäckerei Korn", "Metzgerei Wurst", "Bäckerei Korn"}));
    bild(alle, QStringLiteral("offene_ereignisse_mandanten.png"));

    // "Zum Arbeitnehmer": company 2 and Eva Wurst become current, her logbook is shown.
    alleListe->selectRow(1);
    QTest::mouseClick(alle->findChild<QPushButton*>(QStringLiteral("ButtonZumArbeitnehmer")), Qt::LeftButton);
    EXPECT_EQ(s().mandantenNr(), 2);
    EXPECT_EQ(s().personalNr(), 3);
    EXPECT_EQ(fenster->pageControl()->currentWidget()->objectName(), QStringLiteral("TabSheetPersonal"));
    EXPECT_EQ(kind<QTabWidget>("PageControl2")->currentWidget()->objectName(), QStringLiteral("TabSheetEreigniss"));
    EXPECT_EQ(oberflaeche.listen->logik().ereignisse.zeilen.size(), 1u);

    // The company window follows the current company at its next show.
    personal->close();
    ASSERT_TRUE(waehle("OffeneEreignissePersonal1"));
    EXPECT_EQ(spalte(personal->DBGridOffeneEreignisse(), 1), QStringList{"Wurst, Eva"});
    bild(fenster.get(), QStringLiteral("ereignisse_seite_knoepfe.png"));

    // An entry of an employee who is gone: told, nothing moves.
    ereignis(2, 99, 1, "10", "offen");
    alle->aktualisiere();
    ASSERT_EQ(alleListe->rowCount(), 4);
    alleListe->selectRow(1);
    EXPECT_EQ(alleListe->item(1, 2)->text(), QStringLiteral("99"));
    alle->geheZuAuswahl();
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Die ArbeitnehmerIn dieses Ereignisses ist nicht mehr vorhanden."));
    EXPECT_EQ(s().personalNr(), 3);
    EXPECT_TRUE(dialogs.texts().size() == 1) << dialogs.texts().join('\n').toStdString();
}

TEST(OffeneEreignisse, EinLesefehlerWirdGemeldet) {
    QSqlDatabase leer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("offene_ereignisse_leer"));
    leer.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(leer.open());
    const auto e = shell::LeseOffeneEreignisse(leer, std::nullopt);
    EXPECT_TRUE(e.zeilen.empty());
    EXPECT_TRUE(e.fehler.contains(QStringLiteral("Datei_Ereigniss"))) << e.fehler.toStdString();
    leer.close();
    leer = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("offene_ereignisse_leer"));
}

TEST_F(Seitensuche, KrankenkasseFirmaUndPersonalNachFeld) {
    starteMitZweiFirmen();
    // The fund page: the fund whose first name line is "BKK Nord".
    sucheIn(kind<QWidget>("DBEditKrankenkassen_Name1"), "SpeedButton190", QStringLiteral("BKK Nord"));
    EXPECT_EQ(s().krankenkassenNr(), 6);
    EXPECT_TRUE(text("LabelKrankenkassenNameAnzeigen").startsWith(QStringLiteral("BKK Nord"))) << text("LabelKrankenkassenNameAnzeigen").toStdString();
    // Nothing equal (case counts): the page stays.
    sucheIn(kind<QWidget>("DBEditKrankenkassen_Name1"), "SpeedButton190", QStringLiteral("aok"));
    EXPECT_EQ(s().krankenkassenNr(), 6);
    bild(fenster.get(), QStringLiteral("feldsuche_krankenkasse.png"));

    // The company page: the company in Kassel, another company than the current one.
    sucheIn(kind<QWidget>("DBEditFirmen_Ort"), "SpeedButton191", QStringLiteral("Kassel"));
    EXPECT_EQ(s().mandantenNr(), 2);
    EXPECT_TRUE(text("LabelMandantNameAnzeige").contains(QStringLiteral("Metzgerei Wurst")))
        << text("LabelMandantNameAnzeige").toStdString();
    bild(fenster.get(), QStringLiteral("feldsuche_firma.png"));

    // The employee page: back in company 1, the employee by surname, then by birth date as shown.
    sucheIn(kind<QWidget>("DBEditFirmen_Name1"), "SpeedButton191", QStringLiteral("Bäckerei Korn"));
    ASSERT_EQ(s().mandantenNr(), 1);
    sucheIn(kind<QWidget>("Feld_Nachname"), "SpeedButton184", QStringLiteral("Abel"));
    EXPECT_EQ(s().personalNr(), 2);
    sucheIn(kind<QWidget>("DateTimePickerPersonalGeburtsdatum"), "SpeedButton184", QStringLiteral("03.04.1985"));
    EXPECT_EQ(s().personalNr(), 1);
    // Cancelled: nothing searched.
    sucheIn(kind<QWidget>("Feld_Nachname"), "SpeedButton184", QStringLiteral("Abel"), false);
    EXPECT_EQ(s().personalNr(), 1);
    bild(fenster.get(), QStringLiteral("feldsuche_personal.png"));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_NE(kind<QToolButton>("SpeedButton193"), nullptr);
}

TEST_F(Seitensuche, FokusAufEinemKnopfNenntDenKnopf) {
    starteMitZweiFirmen();
    auto* jetzt = kind<QPushButton>("Label299");
    ASSERT_NE(jetzt, nullptr);
    sucheIn(jetzt, "SpeedButton190", QStringLiteral("BKK Nord"));
    EXPECT_NE(s().krankenkassenNr(), 6);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().back().kind, core::MessageKind::Error);
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Der Feldname kann nicht ermittelt werden\n\nGrund: Es sollte hier gesucht werden und das "
                             "geht nicht : Label299 Klicken Sie in ein Feld, in dem gesucht werden soll."));
    // A field of another page names that field.
    sucheIn(kind<QWidget>("Feld_Nachname"), "SpeedButton190", QStringLiteral("Abel"));
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral(": Feld_Nachname Klicken"))) << dialogs.letzteMeldung().toStdString();
    EXPECT_EQ(s().personalNr(), 1);
}

// "suchen" of the payroll positions: the grid's rows in the column of its current cell.
TEST_F(Seitensuche, PositionenImRasterDerAbrechnung) {
    starteMitZweiFirmen();
    fenster->pageControl()->setCurrentWidget(kind<QWidget>("TabSheetAbrechnung"));
    kind<QTabWidget>("PageControll")->setCurrentWidget(kind<QWidget>("TabSheetPositionen"));
    auto* g = kind<QTableWidget>("DBGridPosition");
    ASSERT_NE(g, nullptr);
    {
        // Rows as the page shows them; the page's own handlers stay out of it.
        const QSignalBlocker still(g);
        g->setRowCount(3);
        const char* texte[3][2] = {{"1000", "Gehalt"}, {"2000", "Urlaubsgeld"}, {"3000", "Weihnachtsgeld"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) g->setItem(r, c, new QTableWidgetItem(QLatin1String(texte[r][c])));
        g->setCurrentCell(0, 1);
    }
    sucheIn(g, "SpeedButton193", QStringLiteral("Weihnachtsgeld"));
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->currentColumn(), 1);
    bild(fenster.get(), QStringLiteral("feldsuche_positionen.png"));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join('\n').toStdString();
    {
        const QSignalBlocker still(g);
        g->setRowCount(0);
    }
}

// A grid of the page: its rows are searched in the focused column, the first equal one selected.
TEST(Feldsuche, ImGridDieErsteGleicheZeileDerSpalte) {
    QWidget seite;
    auto* grid = new QTableWidget(3, 2, &seite);
    grid->setObjectName(QStringLiteral("DBGridPosition"));
    const char* texte[3][2] = {{"1000", "Gehalt"}, {"2000", "Urlaubsgeld"}, {"3000", "Gehalt"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) grid->setItem(r, c, new QTableWidgetItem(QLatin1String(texte[r][c])));
    grid->setCurrentCell(2, 1);
    core::ScriptedDialogs dialogs;
    shell::TFormSuchen dialog;
    auto suche = [&](const QString& text) {
        beimNaechstenModalenFenster([text](QWidget* d) {
            d->findChild<QLineEdit*>(QStringLiteral("SuchenText"))->setText(text);
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("ButtonSuchen")), Qt::LeftButton);
        });
        shell::Feldsuche(dialog, dialogs, grid, {&seite, {}, {}});
    };
    suche(QStringLiteral("Gehalt"));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 1);
    suche(QStringLiteral("gehalt"));
    EXPECT_EQ(grid->currentRow(), 0);
    suche(QStringLiteral("Urlaubsgeld"));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(Feldsuche, GespeicherteWerteWieSieDieSeiteZeigt) {
    EXPECT_TRUE(shell::FeldGleich(QStringLiteral("1985-04-03"), QStringLiteral("03.04.1985")));
    EXPECT_TRUE(shell::FeldGleich(QStringLiteral("1985-04-03T00:00:00"), QStringLiteral("03.04.1985")));
    EXPECT_TRUE(shell::FeldGleich(14.6, QStringLiteral("14,6")));
    EXPECT_TRUE(shell::FeldGleich(QStringLiteral("Abel"), QStringLiteral("Abel")));
    EXPECT_FALSE(shell::FeldGleich(QStringLiteral("Abel"), QStringLiteral("Abe")));
    EXPECT_FALSE(shell::FeldGleich(QVariant(), QString()));
    EXPECT_EQ(shell::SpalteAusFeldname(QStringLiteral("DBEditKrankenkassen_Name1")), QStringLiteral("Krankenkassen_Name1"));
    EXPECT_EQ(shell::SpalteAusFeldname(QStringLiteral("DBEdit111")), QString());
    EXPECT_EQ(shell::SpalteAusFeldname(QStringLiteral("Label299")), QString());
}

TEST_F(Seitensuche, EinUnbekanntesFeldWirdNichtGesucht) {
    starteMitZweiFirmen();
    const auto z = shell::SucheErsteZeile(s().lohn(), QStringLiteral("mandant_datum"),
                                          QStringLiteral("Ort; DROP TABLE mandant"), QStringLiteral("x"));
    EXPECT_FALSE(z.rowid);
    EXPECT_FALSE(z.fehler.isEmpty());
    const auto ok = shell::SucheErsteZeile(s().lohn(), QStringLiteral("mandant_datum"), QStringLiteral("firmen_ort"),
                                           QStringLiteral("Kassel"));
    EXPECT_TRUE(ok.rowid);
    EXPECT_TRUE(ok.fehler.isEmpty());
}

TEST_F(Seitensuche, EtinBerechnenStartetDenRechner) {
    starteMitZweiFirmen();
    auto* knopf = kind<QPushButton>("ButtonEtinBerechnen");
    ASSERT_NE(knopf, nullptr);
    EXPECT_EQ(knopf->text(), QStringLiteral("eTIN berechnen"));
    zeigeSeiteVon(knopf);
    if (auto* steuer = kind<QScrollArea>("TabSheetLohnsteuerdaten")) steuer->ensureWidgetVisible(knopf);
    bild(fenster.get(), QStringLiteral("etin_berechnen.png"));
    // Not installed: the start's message.
    knopf->click();
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("etin.exe wurde nicht gefunden."));
    // Installed: started from the program folder.
    const QString programm = QDir(installation.programFolder()).filePath(QStringLiteral("etin"));
    const QString marke = datei(QStringLiteral("etin_lief"));
    {
        QFile f(programm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marke).toUtf8());
    }
    QFile::setPermissions(programm, QFile::permissions(programm) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    const auto meldungen = dialogs.shown().size();
    knopf->click();
    testwarten::bis([&] { return QFile::exists(marke); });
    EXPECT_EQ(dialogs.shown().size(), meldungen);
}

TEST_F(Seitensuche, PasswortAusDenEinstellungenWirdBeimStartAbgefragt) {
    starteMitZweiFirmen();
    bool gezeigt = false;
    beimModalenFenster([&](QWidget* einstellungen) {
        ASSERT_NE(einstellungen, nullptr);
        auto* knopf = einstellungen->findChild<QPushButton*>(QStringLiteral("Button8"));
        ASSERT_NE(knopf, nullptr);
        EXPECT_EQ(knopf->text(), QStringLiteral("Beim Programmstart ein Passwort abfragen"));
        EXPECT_TRUE(knopf->isEnabled());
        einstellungen->resize(std::min(einstellungen->width(), 1366), std::min(einstellungen->height(), 768));
        einstellungen->grab().save(QDir(testpfade::ausgabe()).filePath(QStringLiteral("einstellungen_passwort.png")));
        beimModalenFenster([&](QWidget* passwort) {
            ASSERT_NE(passwort, nullptr);
            ASSERT_NE(passwort, einstellungen);
            QTest::keyClicks(passwort->findChild<QLineEdit*>(QStringLiteral("Password")), QStringLiteral("Kasse2025"));
            QTest::keyClicks(passwort->findChild<QLineEdit*>(QStringLiteral("PasswordWiederholung")),
                             QStringLiteral("Kasse2025"));
            QTest::mouseClick(passwort->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
            gezeigt = true;
            static_cast<QDialog*>(einstellungen)->reject();
        });
        knopf->click();
    });
    ASSERT_TRUE(waehle("Einstellungen1"));
    EXPECT_TRUE(gezeigt);
    QSqlQuery q(s().lohn());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Pwd FROM Datei_QZ_Zund")) && q.next());
    const QString gespeichert = q.value(0).toString();
    EXPECT_TRUE(platform::istPasswortHash(gespeichert)) << gespeichert.toStdString();
    EXPECT_EQ(platform::pruefePasswort(QStringLiteral("Kasse2025"), gespeichert), platform::PasswortPruefung::Richtig);
    EXPECT_FALSE(gespeichert.contains(QStringLiteral("Kasse2025")));
}

// The maintenance after both questions: the program closes as at its end (no
// backup), the VACUUM runs on a connection of its own, "Fertig" only after it
// worked, and the program ends.
TEST_F(Seitensuche, DatenbankWartungSchliesstVacuumtUndBeendet) {
    bool beendet = false;
    umgebung.beenden = [&] { beendet = true; };
    starteMitZweiFirmen();
    const QString lohn = s().lohn().databaseName();
    exec(QStringLiteral("CREATE TABLE wartung_probe (x)"));
    exec(QStringLiteral("INSERT INTO wartung_probe VALUES (randomblob(400000))"));
    exec(QStringLiteral("DELETE FROM wartung_probe"));
    const qint64 vorher = QFileInfo(lohn).size();
    beimModalenFenster([](QWidget* einstellungen) {
        ASSERT_NE(einstellungen, nullptr);
        QTest::mouseClick(einstellungen->findChild<QPushButton*>(QStringLiteral("Button19")), Qt::LeftButton);
    });
    dialogs.queueButton(core::Button::Yes);
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(waehle("Einstellungen1"));
    EXPECT_TRUE(beendet);
    EXPECT_FALSE(fenster->hatSitzung());
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fertig. Jetzt ist ein Neustart notwendig."));
    EXPECT_LT(QFileInfo(lohn).size(), vorher);
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("zido_datenbankwartung")));
    QFile protokoll(datei(QStringLiteral("zido.log")));
    ASSERT_TRUE(protokoll.open(QIODevice::ReadOnly));
    const QString zeilen = QString::fromUtf8(protokoll.readAll());
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Datenbank wird geschlossen...")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Datenbank Wartung beendet.")));
}

TEST_F(Seitensuche, DatenbankWartungFehlerIstNieFertigUndBeendetTrotzdem) {
    bool beendet = false;
    umgebung.beenden = [&] { beendet = true; };
    starteMitZweiFirmen();
    const QString lohn = s().lohn().databaseName();
    // The file is gone from its place (the open connection keeps it): the
    // maintenance's own connection cannot open it.
    ASSERT_TRUE(QFile::rename(lohn, lohn + QStringLiteral(".weg")));
    ASSERT_TRUE(QDir().mkdir(lohn));
    beimModalenFenster([](QWidget* einstellungen) {
        ASSERT_NE(einstellungen, nullptr);
        QTest::mouseClick(einstellungen->findChild<QPushButton*>(QStringLiteral("Button19")), Qt::LeftButton);
    });
    dialogs.queueButton(core::Button::Yes);
    dialogs.queueButton(core::Button::Yes);
    ASSERT_TRUE(waehle("Einstellungen1"));
    EXPECT_TRUE(beendet);
    EXPECT_FALSE(fenster->hatSitzung());
    ASSERT_FALSE(dialogs.shown().empty());
    for (const QString& t : dialogs.texts()) EXPECT_FALSE(t.startsWith(QLatin1String("Fertig"))) << t.toStdString();
    EXPECT_EQ(dialogs.shown().back().kind, core::MessageKind::Error);
    QFile protokoll(datei(QStringLiteral("zido.log")));
    ASSERT_TRUE(protokoll.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(protokoll.readAll()).contains(QStringLiteral("Fehler: Datenbank Wartung: ")));
}

}  // namespace
