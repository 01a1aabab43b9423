// Menus, tool bar and tabs of the main window on a bare QMainWindow.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "hilfen.h"
#include "sessiontest.h"
#include "shell/companion.h"
#include "shell/info.h"
#include "shell/ui/hauptmenue.h"
#include "shell/ui/zeitraumdialog.h"

namespace {

using shell::Hauptmenue;

// Fixture that builds the menu on a bare window with the session of SessionTest. A test looks an
// action up by name, triggers it and reads the effect from the tabs, the panel, the recorded opens
// or the recorded dialogs. The menu made here gets neither info sources nor companion programs, so
// the tests that need those build a second Hauptmenue on the same window.
class HauptmenueTest : public sessiontest::SessionTest {
protected:
    // The order matters: the base class provides the session that is dereferenced here, the window
    // must exist before the widgets that take it as parent, and the menu comes last because it is
    // handed pointers to all of them.
    void SetUp() override {
        SessionTest::SetUp();
        fenster = std::make_unique<QMainWindow>();
        zeitraum = new shell::TFormDlgAbrechnungsZeitraum(*s, fenster.get());
        tabs = shell::BaueSeiten(fenster.get());
        fenster->setCentralWidget(tabs);
        panel = new QWidget(fenster.get());
        // 250 is the open width that the panel test expects to see again after closing and
        // reopening.
        panel->setFixedWidth(250);
        // The recording opener is passed by address, so a test can change its answer after the
        // menu has been built.
        menue = new Hauptmenue({.fenster = fenster.get(), .session = s.get(), .zeitraum = zeitraum,
                                .PageControlHaupt = tabs, .Panel7 = panel, .listen = nullptr, .opener = &opener});
    }
    // Finds an action by its exact name. Names such as bersichtffnen1 are spelled without the
    // umlaut and must be written that way here. Most callers use the result at once, so a renamed
    // entry breaks them directly.
    QAction* a(const char* name) { return menue->eintrag(QLatin1String(name)); }

    // Owns the window and with it the tabs and the panel, which are its children; the raw pointers
    // to them are valid as long as this one holds the window.
    std::unique_ptr<QMainWindow> fenster;
    shell::TFormDlgAbrechnungsZeitraum* zeitraum = nullptr;
    QTabWidget* tabs = nullptr;
    QWidget* panel = nullptr;
    Hauptmenue* menue = nullptr;
    AufzeichnenderOpener opener;
};

TEST_F(HauptmenueTest, JederEintragMitCaptionSichtbarkeitUndHinweis) {
    // Lives outside the loop because MenueName needs to know which names were given before. With a
    // fresh map per entry, the second of two equal captions would get the name of the first.
    std::map<QString, int> vergeben;
    for (const shell::MenueEintrag& e : shell::MenueEintraege()) {
        const QString caption = QString::fromUtf8(e.caption);
        // A name in the table wins over one made from the caption. The walk follows the order of
        // the table, so that repeated captions are counted as they come.
        const QString name = e.name ? QString::fromLatin1(e.name) : shell::MenueName(caption, vergeben);
        SCOPED_TRACE(name.toStdString());
        QAction* aktion = menue->eintrag(name);
        ASSERT_NE(aktion, nullptr);
        EXPECT_EQ(aktion->text(), caption);
        EXPECT_EQ(aktion->isVisible(), !e.versteckt);
        // The hint is asked of disabled entries without a submenu; an action that merely carries a
        // submenu is left out.
        if (!aktion->menu() && !aktion->isEnabled()) {
            EXPECT_EQ(aktion->toolTip(), shell::nochNichtVerfuegbar);
        }
    }
    // The ampersand marks the mnemonic and is part of text(), so moving it to another letter fails
    // this test as well.
    const QStringList oben{QStringLiteral("&Datei"), QStringLiteral("Übersicht"), QStringLiteral("&Ansicht"),
                           QStringLiteral("D&rucken"), QStringLiteral("&Tools"), QStringLiteral("&Bearbeiten"),
                           QStringLiteral("One&Step"), QStringLiteral("Datu&m"), QStringLiteral("Arbeits&zeiterfassung"),
                           QStringLiteral("&WebServices"), QStringLiteral("&Passwort"), QStringLiteral("Einstellungen"),
                           QStringLiteral("&Hilfe")};
    QStringList gefunden;
    // actions() gives the entries in menu bar order, so comparing the two lists checks order and
    // number along with the captions.
    for (QAction* aktion : fenster->menuBar()->actions()) gefunden << aktion->text();
    EXPECT_EQ(gefunden, oben);
}

TEST_F(HauptmenueTest, NamenKuerzelUndGesperrteEintraege) {
    // A hidden entry can still be found by its name. The assertion stands first because the next
    // line dereferences the result.
    ASSERT_NE(a("Arbeitnehmerauswhlen2"), nullptr);
    EXPECT_FALSE(a("Arbeitnehmerauswhlen2")->isVisible());
    EXPECT_EQ(a("Info1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(a("Einstellungen1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    // Two entries of one caption get two names; the employee-list entries keep theirs.
    EXPECT_NE(a("Personal2"), nullptr);
    EXPECT_NE(a("AllenichtunterdrcktenDatenstze1"), nullptr);
    for (const char* name : {"AlleohneAustrittsdatum1", "AllemitundohneAustrittsdatum1", "AllenurmitAustrittsdatum1"}) {
        ASSERT_NE(a(name), nullptr) << name;
        EXPECT_TRUE(a(name)->isCheckable()) << name;
    }
    // One check mark among them.
    a("AlleohneAustrittsdatum1")->setChecked(true);
    // Checking the second entry has to clear the first, which was checked just before.
    a("AllenurmitAustrittsdatum1")->setChecked(true);
    EXPECT_FALSE(a("AlleohneAustrittsdatum1")->isChecked());
    // Taking the mark away from the checked entry does not pass it on to this neighbour.
    a("AllenurmitAustrittsdatum1")->setChecked(false);
    EXPECT_FALSE(a("AllemitundohneAustrittsdatum1")->isChecked());
    EXPECT_FALSE(a("Einstellungen1")->isEnabled());
    // The text is spelled out here, while the table test compares with the constant; a changed
    // constant therefore shows up in this line.
    EXPECT_EQ(a("Einstellungen1")->toolTip(), QStringLiteral("noch nicht verfügbar"));
    // The payroll pages enable these; attaching the function keeps them off until then.
    int aufrufe = 0;
    menue->aktiviere(QStringLiteral("NeueAbrechnungerstellen1"), [&] { ++aufrufe; });
    EXPECT_FALSE(a("NeueAbrechnungerstellen1")->isEnabled());
    // The same call as above with the other outcome: this entry becomes usable as soon as it has a
    // function.
    menue->aktiviere(QStringLiteral("Einstellungen1"), [&] { ++aufrufe; });
    EXPECT_TRUE(a("Einstellungen1")->isEnabled());
    a("Einstellungen1")->trigger();
    // Both functions raise the same counter, so 1 means that the trigger ran its function once and
    // that attaching the first one did not run it.
    EXPECT_EQ(aufrufe, 1);
}

TEST_F(HauptmenueTest, ElsterEintraegeDesElstamModuls) {
    // The names the main window enables the ELStAM module and the protocol folder by.
    ASSERT_NE(a("ElsterModulELStAMPosteingangPostausgang1"), nullptr);
    EXPECT_EQ(a("ElsterModulELStAMPosteingangPostausgang1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    ASSERT_NE(a("ElsterOrdnermitdenProtokollDateienffnen1"), nullptr);
}

TEST_F(HauptmenueTest, DatumSetzenZeigtDenZeitraumdialogOhneWarten) {
    ASSERT_TRUE(a("Datumsetzen1")->isEnabled());
    // trigger() has to return while the dialog is open. A dialog run with exec() would hold the
    // test here until someone closed it.
    a("Datumsetzen1")->trigger();
    EXPECT_TRUE(zeitraum->isVisible());
    EXPECT_FALSE(zeitraum->isModal());
    // Hidden again so that the last check can only be met by the click on the tool button.
    zeitraum->hide();
    // Looks for the real button widget on the tool bar instead of going through a(), so that
    // click() takes the way of a mouse click.
    auto* knopf = menue->ToolBar1()->findChild<QToolButton*>(QStringLiteral("ToolButton3"));
    ASSERT_NE(knopf, nullptr);
    EXPECT_EQ(knopf->toolTip(), QStringLiteral("Datum setzen"));
    knopf->click();
    EXPECT_TRUE(zeitraum->isVisible());
}

TEST_F(HauptmenueTest, Uebersichtspanel) {
    a("bersichtffnen1")->trigger();  // open already: nothing
    EXPECT_EQ(panel->width(), 250);
    // This entry toggles: the panel stands at 250, so it closes to 1. The next trigger of the
    // opening entry brings back 250.
    a("ffnenSchlieen1")->trigger();
    EXPECT_EQ(panel->width(), 1);
    a("bersichtffnen1")->trigger();
    EXPECT_EQ(panel->width(), 250);
    // 180 is neither the open nor the closed width. It tells a toggle that asks for 1 from one
    // that asks for 250, which would open the panel here instead of closing it.
    panel->setFixedWidth(180);
    a("ToolButton5")->trigger();  // any width but 1 closes
    EXPECT_EQ(panel->width(), 1);
}

TEST_F(HauptmenueTest, SeitenUndTabwechsel) {
    const QStringList captions{QStringLiteral("Startseite"), QStringLiteral("Global"), QStringLiteral("Krankenkasse"),
                               QStringLiteral("Firma"), QStringLiteral("Personal"), QStringLiteral("Abrechnung"),
                               QStringLiteral("Lohnkonto"), QStringLiteral("Weitere Daten"), QStringLiteral("Termine")};
    // Must hold before the loop, because captions is indexed with the number of the tab.
    ASSERT_EQ(tabs->count(), captions.size());
    for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);
    // Pages are told apart by object name, as that can differ from the menu's wording: Firma1
    // leads to TabSheetMandant.
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("TabSheetService"));
    int eintritte = 0;
    // Set after the menu was built and before the first change of page, so that it counts the
    // entries caused by the triggers below.
    menue->TabSheetKrankenkasseEnter = [&] { ++eintritte; };
    a("Firma1")->trigger();
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("TabSheetMandant"));
    a("Krankenkasse1")->trigger();
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("TabSheetKrankenkasse"));
    EXPECT_GE(eintritte, 2);  // the menu's entry handling and the tab change's
    // Index 2 is Krankenkasse, the current page, and index 0 is Startseite; the current tab has to
    // stand out by its text colour.
    EXPECT_NE(tabs->tabBar()->tabTextColor(2), tabs->tabBar()->tabTextColor(0));
}

TEST_F(HauptmenueTest, OrdnerOeffnen) {
    a("ExportiertePDFLohnkontenOrdner1")->trigger();
    ASSERT_EQ(opener.geoeffnet.size(), 1u);
    // The opener records URLs; toLocalFile() turns them back into paths that can be compared with
    // the program folder.
    EXPECT_EQ(opener.geoeffnet[0].toLocalFile(), installation.programFolder() + QStringLiteral("/PDF Lohnkonto"));
    // The record is not cleared in between, so the second folder is the last element and no longer
    // element 0.
    a("ExportiertePDFAbrechnungenOrdner1")->trigger();
    EXPECT_EQ(opener.geoeffnet.back().toLocalFile(), installation.programFolder() + QStringLiteral("/PDF Abrechnungen"));
    EXPECT_TRUE(dialogs.shown().empty());

    // From here on the opener reports failure. It still records what it was asked to open, which
    // the check of the protocol folder below relies on.
    opener.oeffnenGelingt = false;
    a("ExportiertePDFLohnkontenOrdner1")->trigger();
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Konnte die Anwendung nicht starten"));
    // Without this the list compared at the end would also hold the message of the entry before.
    dialogs.clear();
    a("ToolButton12")->trigger();  // the tool bar tells its failures too
    EXPECT_EQ(opener.geoeffnet.back().toLocalFile(), installation.programFolder() + QStringLiteral("/protokoll"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Konnte die Anwendung nicht starten")});
}

// The folders of the program folder are made when they are missing, so that
// the file manager has something to open; the folders of the settings are
// told when they are not set or not there. Nothing is silent.
TEST_F(HauptmenueTest, OrdnerDerWerkzeugleisteOeffnenOderSagenWarumNicht) {
    const QString programm = installation.programFolder();
    struct Eigener {
        const char* aktion;
        const char* ordner;
    };
    // The first and third action share one folder. Each must be able to make it alone, which is
    // why the folder is removed in every pass.
    for (const Eigener& e : {Eigener{"ToolButton11", "PDF Lohnkonto"}, Eigener{"ToolButton12", "protokoll"},
                             Eigener{"ExportiertePDFLohnkontenOrdner1", "PDF Lohnkonto"},
                             Eigener{"ExportiertePDFAbrechnungenOrdner1", "PDF Abrechnungen"}}) {
        SCOPED_TRACE(e.aktion);
        const QString ordner = programm + QLatin1Char('/') + QLatin1String(e.ordner);
        // Makes sure the folder is missing, so that isDir() after the trigger proves that the
        // action made it. If it did not exist, nothing happens here.
        QDir(ordner).removeRecursively();
        opener.geoeffnet.clear();
        dialogs.clear();
        ASSERT_TRUE(a(e.aktion)->isEnabled());
        a(e.aktion)->trigger();
        EXPECT_TRUE(QFileInfo(ordner).isDir());
        ASSERT_EQ(opener.geoeffnet.size(), 1u);
        EXPECT_EQ(opener.geoeffnet[0].toLocalFile(), ordner);
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
    }

    struct Eingestellt {
        const char* knopf;
        const char* spalte;
    };
    for (const Eingestellt& e : {Eingestellt{"ToolButton8", "formularebackuppfad"},
                                 Eingestellt{"ToolButton9", "pdfabrechnungenbackuppfad"},
                                 Eingestellt{"ToolButton10", "cloudOrdner"}}) {
        SCOPED_TRACE(e.knopf);
        // A bound parameter can stand for a value but not for a column, so the column name is put
        // into the text and the path is bound. There is no WHERE, so the statement sets the path
        // in every row of the table.
        const QString setze = QStringLiteral("UPDATE Datei_Margin SET %1 = ?").arg(QLatin1String(e.spalte));
        opener.geoeffnet.clear();
        dialogs.clear();
        // First case, no path set: a null string is written, nothing may be opened and exactly one
        // message has to appear.
        exec(setze, {QString()});
        a(e.knopf)->trigger();
        EXPECT_TRUE(opener.geoeffnet.empty());
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Für diesen Ordner ist in den Einstellungen kein Pfad eingetragen.")});

        // Second case, a path that leads nowhere. The message shows it with the separators of the
        // platform, so the expected text is converted in the same way.
        const QString fehlt = programm + QStringLiteral("/gibt es nicht");
        dialogs.clear();
        exec(setze, {fehlt});
        a(e.knopf)->trigger();
        EXPECT_TRUE(opener.geoeffnet.empty());
        EXPECT_FALSE(QFileInfo::exists(fehlt));  // a folder of the settings is not made here
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Der Ordner ") + QDir::toNativeSeparators(fehlt) +
                                               QStringLiteral(" ist nicht vorhanden. Bitte den Pfad in den "
                                                              "Einstellungen prüfen.")});

        // Third case, an existing folder. mkpath also succeeds when the folder is there already,
        // as it is from the second pass on.
        const QString da = programm + QStringLiteral("/Anlagen");
        QDir().mkpath(da);
        dialogs.clear();
        exec(setze, {da});
        a(e.knopf)->trigger();
        // Exactly one, because the record was cleared at the start of the pass and the two cases
        // before opened nothing.
        ASSERT_EQ(opener.geoeffnet.size(), 1u);
        EXPECT_EQ(opener.geoeffnet[0].toLocalFile(), da);
        EXPECT_TRUE(dialogs.shown().empty());

        opener.oeffnenGelingt = false;
        a(e.knopf)->trigger();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Konnte die Anwendung nicht starten")});
        // The opener is shared by the passes. Left at false, it would make the third case of the
        // next button report a failure.
        opener.oeffnenGelingt = true;
    }
}

TEST_F(HauptmenueTest, InfoZeigtDieInformationsbox) {
    // Handed over by address, so it is declared before the menu that uses it and outlives it.
    shell::InfoQuellen quellen;
    quellen.programmVersion = QStringLiteral("1.2.3.4");
    quellen.programmOrdner = installation.programFolder();
    quellen.datenbankOrdner = installation.programFolder() + QLatin1Char('/');
    Hauptmenue mitInfo({.fenster = fenster.get(), .session = s.get(), .info = &quellen});
    // Asked of the second menu and not through a(), which would return the entry of the fixture's
    // menu.
    QAction* info = mitInfo.eintrag(QStringLiteral("Info1"));
    ASSERT_TRUE(info->isEnabled());
    QString titel;
    // Has to be set up before the trigger: the box is modal, and trigger() comes back only after
    // this function has closed it. The name is copied out for the check that follows.
    beimNaechstenModalenFenster([&](QWidget* box) {
        ASSERT_NE(box, nullptr);
        titel = box->objectName();
        box->close();
    });
    info->trigger();
    EXPECT_EQ(titel, QStringLiteral("TFormAbout"));
}

TEST_F(HauptmenueTest, BegleitprogrammeAusDenTools) {
    QStringList gestartet;
    // The two functions set below replace starting a program and opening a folder, so the test
    // launches nothing. Both write to one list, which makes an unwanted start visible whichever
    // way it was taken.
    shell::ProgrammUmgebung programme{.dialogs = dialogs, .programmOrdner = installation.programFolder()};
    programme.start = [&](const QString& programm, const QStringList&, const QString&) {
        gestartet << programm;
        return true;
    };
    programme.ordnerOeffnen = [&](const QString& ordner) {
        gestartet << ordner;
        return true;
    };
    // The menu gets the address of programme and not a copy; a function exchanged later, such as
    // isRunning below, therefore takes effect in this menu too.
    Hauptmenue mitProgrammen({.fenster = fenster.get(), .session = s.get(), .programme = &programme});
    for (const char* name : {"Editor1", "Taschenrechner1", "ZidoOrdner1"}) {
        ASSERT_NE(mitProgrammen.eintrag(QLatin1String(name)), nullptr) << name;
        EXPECT_TRUE(mitProgrammen.eintrag(QLatin1String(name))->isEnabled()) << name;
    }
    mitProgrammen.eintrag(QStringLiteral("ZidoOrdner1"))->trigger();
    EXPECT_EQ(gestartet, QStringList{installation.programFolder()}) << dialogs.letzteMeldung().toStdString();
    // A companion program missing from the program folder is told, nothing starts.
    gestartet.clear();
    mitProgrammen.eintrag(QStringLiteral("ExterneDatensicherungbzwWiederherstellung1"))->trigger();
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Die Datei Sulvero.exe wurde nicht im Lohnverzeichnis gefunden"));
    EXPECT_TRUE(gestartet.isEmpty());
    // One that is there starts from the program folder.
    QFile datei(shell::programmDatei(installation.programFolder(), QStringLiteral("Vorsk.exe")));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    // An empty file is enough because nothing is really started; the execute permission is added
    // so that it can pass for a program.
    datei.setPermissions(datei.permissions() | QFileDevice::ExeOwner);
    mitProgrammen.eintrag(QStringLiteral("Betriebsnummerdateianzeigen1"))->trigger();
    EXPECT_EQ(gestartet, QStringList{datei.fileName()});
    // The key-file program starts from the Tools menu too.
    gestartet.clear();
    QFile penthar(shell::programmDatei(installation.programFolder(), QStringLiteral("Penthar.exe")));
    ASSERT_TRUE(penthar.open(QIODevice::WriteOnly));
    penthar.close();
    penthar.setPermissions(penthar.permissions() | QFileDevice::ExeOwner);
    ASSERT_TRUE(mitProgrammen.eintrag(QStringLiteral("ElsterSchluesselErstellen1"))->isEnabled());
    mitProgrammen.eintrag(QStringLiteral("ElsterSchluesselErstellen1"))->trigger();
    EXPECT_EQ(gestartet, QStringList{penthar.fileName()});
    // The certificate transmission program: missing, then there, then running already.
    gestartet.clear();
    QAction* telvar = mitProgrammen.eintrag(QStringLiteral("ElsterModulLohnsteuerbescheinigungen1"));
    ASSERT_TRUE(telvar && telvar->isEnabled());
    // While the file is missing, this entry writes its message to the session log, unlike the
    // backup entry above, which shows a dialog.
    telvar->trigger();
    EXPECT_TRUE(gestartet.isEmpty());
    EXPECT_EQ(s->log().lines().last(), QStringLiteral("Elster Modul Lohnsteuerbescheinigung wurde nicht gefunden."));
    QFile telvarDatei(shell::programmDatei(installation.programFolder(), QStringLiteral("Telvar.exe")));
    ASSERT_TRUE(telvarDatei.open(QIODevice::WriteOnly));
    telvarDatei.close();
    telvarDatei.setPermissions(telvarDatei.permissions() | QFileDevice::ExeOwner);
    telvar->trigger();
    EXPECT_EQ(gestartet, QStringList{telvarDatei.fileName()});
    // Answers yes for exactly this title, so the trigger that follows meets a program that is
    // running already.
    programme.isRunning = [](const QString& titel) { return titel == QLatin1String("Elster Lohnsteuerbescheinigung"); };
    telvar->trigger();
    // The list was not cleared after the first start: still one element means that the second
    // trigger started nothing.
    EXPECT_EQ(gestartet.size(), 1);
    EXPECT_EQ(s->log().lines().last(), QStringLiteral("Elster Lohnsteuerbescheinigung ist schon geöffnet."));
    // The ELSTER tools of the menu are on: the certificate-file search and the
    // system check say when their program is missing.
    for (const char* name : {"ElsterZertifikatsdateisuchenundfinden1", "ElsterSystemtestdurchfhren1",
                             "ElsterFehlerprotokolldateianSupportsenden1"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(mitProgrammen.eintrag(QLatin1String(name)), nullptr);
        EXPECT_TRUE(mitProgrammen.eintrag(QLatin1String(name))->isEnabled());
    }
    // Cleared once for both tools below; the check for an empty list after them covers the two
    // triggers together.
    gestartet.clear();
    mitProgrammen.eintrag(QStringLiteral("ElsterZertifikatsdateisuchenundfinden1"))->trigger();
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Mevrin.exe wurde nicht gefunden."));
    mitProgrammen.eintrag(QStringLiteral("ElsterSystemtestdurchfhren1"))->trigger();
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("ericSystemCheck.exe wurde nicht gefunden."));
    EXPECT_TRUE(gestartet.isEmpty());
    EXPECT_FALSE(menue->eintrag(QStringLiteral("Editor1"))->isEnabled());  // without programs
}

TEST_F(HauptmenueTest, BeendenSchliesstDasFenster) {
    // Shown first, because a window that was never shown is invisible anyway and the check would
    // prove nothing.
    fenster->show();
    a("Zidobeenden1")->trigger();
    EXPECT_FALSE(fenster->isVisible());
}

}  // namespace
