// The program's help: every context leads to a page and anchor that exist,
// the controls a page names are on its window, and F1, the help buttons, the
// help menu and a question's "Hilfe" open the right page.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QLineEdit>
#include <QListWidget>
#include <set>

#include "durchgang.h"
#include "fenstertest.h"
#include "hilfen.h"
#include "core/fragehilfe.h"
#include "platform/hilfe.h"
#include "masterdata/ui/personallohnarten.h"
#include "shell/ui/qtdialogs.h"
#include "shell/ui/tformabrechnungsliste.h"
#include "shell/ui/tformlohnsteuerbescheinigungfrage.h"
#include "shell/ui/zeitraumdialog.h"
#include "zido_testpfade.h"

namespace {

// Folder of the help pages in the source tree. The page tests read it directly, and the fixtures
// set it as the help folder, so both look at the same files.
const QString kSeiten = testpfade::quelle("/data/html");

// Returns an empty string when the file cannot be opened. The callers therefore take an empty text
// as a missing page, and an empty file counts as missing too.
QString lies(const QString& datei) {
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Full paths of the pages directly in the folder, without subfolders. QDirIterator promises no
// order, so the list is sorted to report failures in the same order on each run.
QStringList seitenDateien() {
    QStringList out;
    QDirIterator it(kSeiten, {QStringLiteral("*.html")}, QDir::Files);
    while (it.hasNext()) out << it.next();
    out.sort();
    return out;
}

// Stands in for the help window and records instead of showing. A shown page is kept as file name
// and anchor: firma.html with the anchor steuer becomes "firma.html#steuer", and without an anchor
// just the file name. A missing page keeps its full path, because one test compares the folder as
// well.
struct AufzeichnendeHilfe : platform::HilfeAnzeige {
    void zeige(const QString& datei, const QString& anker) override {
        gezeigt.push_back(QFileInfo(datei).fileName() + (anker.isEmpty() ? QString() : QLatin1Char('#') + anker));
    }
    void fehlt(const QString& datei) override { fehlend << datei; }
    // Empty when nothing has been shown, so that a test which got no help fails in its comparison
    // instead of reading from an empty vector.
    QString letzte() const { return gezeigt.empty() ? QString() : gezeigt.back(); }
    std::vector<QString> gezeigt;
    QStringList fehlend;
};

// For help tests that need no main window: the pages of the source tree, the recorder as display
// and the F1 key installed on the application.
class HilfeAnzeigeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setzeHilfeordner(kSeiten);
        platform::setzeHilfeAnzeige(&anzeige);
        platform::installiereHilfetaste(*qApp);
    }
    // The display is a global pointer to a member of this fixture. It has to be reset before the
    // member goes, or the next request for help would reach a destroyed object.
    void TearDown() override { platform::setzeHilfeAnzeige(nullptr); }
    AufzeichnendeHilfe anzeige;
};

// Every context a window, page, button or question of the programs names.
const int kKontexte[] = {1,    3,    85,   2006, 2010,  4012,   4021,   4081,   4611,    4911,    5005,     6005,
                         6388, 6633, 7005, 7006, 9010, 12001, 100001, 332211, 600021, 786543, 2000010, 2009001,
                         20090002, 20090122, 20091101, 229399321,
                         // The working times, the time sheet and the special function of the schedule.
                         7013, 80000, 20090004, 20090008};

TEST(Hilfeseiten, JederKontextHatSeiteUndAnker) {
    // Checks the way from context to page. The list above is kept by hand, so a new context is
    // covered here only once it has been added there.
    for (int k : kKontexte) EXPECT_TRUE(platform::hilfeFuerKontext(k)) << "Kontext ohne Seite: " << k;
    for (const platform::HilfeEintrag& e : platform::hilfeTabelle()) {
        const QString html = lies(QDir(kSeiten).filePath(QLatin1String(e.seite)));
        // Stops at a missing page, since looking for anchors in an empty text would just add
        // follow-up failures.
        ASSERT_FALSE(html.isEmpty()) << "Seite fehlt: " << e.seite;
        // An empty anchor in the table means the page as a whole, so there is nothing to look for.
        if (*e.anker) {
            EXPECT_TRUE(platform::ankerDerSeite(html).contains(QLatin1String(e.anker)))
                << e.seite << " hat keinen Anker " << e.anker;
        }
    }
    // The contents page is where unknown contexts end up, so it is checked by itself, whether or
    // not a table entry names it.
    EXPECT_FALSE(lies(QDir(kSeiten).filePath(QLatin1String(platform::kInhaltsseite))).isEmpty());
}

TEST(Hilfeseiten, VerweiseFuehrenZuSeiteUndAnker) {
    // Group 1 is the file, group 2 the anchor after the #. "firma.html#steuer" gives firma.html
    // and steuer. The file part excludes the colon, so a link with a scheme such as https: does
    // not match and is not followed.
    static const QRegularExpression verweis(QStringLiteral("href=\"([^\"#:]*)(?:#([^\"]*))?\""));
    for (const QString& datei : seitenDateien()) {
        const QString html = lies(datei);
        for (auto it = verweis.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            // A link that begins with # has an empty file part and points into the page it stands
            // on.
            const QString ziel = m.captured(1).isEmpty() ? datei : QDir(kSeiten).filePath(m.captured(1));
            const QString zielHtml = lies(ziel);
            EXPECT_FALSE(zielHtml.isEmpty()) << QFileInfo(datei).fileName().toStdString() << " -> " << m.captured(0).toStdString();
            // Links without an anchor are done once their page has been found.
            if (!m.captured(2).isEmpty()) {
                EXPECT_TRUE(platform::ankerDerSeite(zielHtml).contains(m.captured(2)))
                    << QFileInfo(datei).fileName().toStdString() << " -> " << m.captured(0).toStdString();
            }
        }
    }
}

TEST(Hilfeseiten, AnkerSindJeSeiteEindeutig) {
    for (const QString& datei : seitenDateien()) {
        const QStringList anker = platform::ankerDerSeite(lies(datei));
        // The set drops repeats, the list keeps them: the anchors a, b, a would give 2 against 3.
        EXPECT_EQ(std::set<QString>(anker.begin(), anker.end()).size(), std::size_t(anker.size()))
            << QFileInfo(datei).fileName().toStdString();
        // A page without this attribute would belong to no window, and the check of its controls
        // would pass it over.
        EXPECT_TRUE(lies(datei).contains(QStringLiteral("data-window=\""))) << QFileInfo(datei).fileName().toStdString();
    }
}

// The window a page describes, by the data-window of its body.
QString fensterDerSeite(const QString& html) {
    // Takes the first data-window in the text and gives an empty string when there is none.
    static const QRegularExpression f(QStringLiteral("data-window=\"([^\"]*)\""));
    const auto m = f.match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Help tests on the real main window with the data of MitArbeitnehmer. Help is set up first, so
// the recorder is in place before the window is built.
class HilfeImHauptfenster : public fenstertest::Hauptfenster {
protected:
    void SetUp() override {
        platform::setzeHilfeordner(kSeiten);
        platform::setzeHilfeAnzeige(&anzeige);
        platform::installiereHilfetaste(*qApp);
        starte(fenstertest::MitArbeitnehmer);
    }
    // As in the fixture above, the global pointer must not outlive the recorder.
    void TearDown() override { platform::setzeHilfeAnzeige(nullptr); }
    // Checks the controls of every page whose window is root; returns the pages checked.
    QStringList pruefeSteuerelemente(QWidget* root) {
        QStringList geprueft;
        for (const QString& datei : seitenDateien()) {
            const QString html = lies(datei);
            // Several pages can describe the same window, so the search goes on after a match.
            if (fensterDerSeite(html) != root->objectName()) continue;
            geprueft << QFileInfo(datei).fileName();
            // A name counts if it belongs to a child at whatever depth or to the window itself.
            // The search is for QObject and not QWidget, so that actions are found as well.
            for (const QString& name : platform::steuerelementeDerSeite(html))
                EXPECT_TRUE(root->findChild<QObject*>(name) || root->objectName() == name)
                    << QFileInfo(datei).fileName().toStdString() << " nennt " << name.toStdString()
                    << ", das es im Fenster " << root->objectName().toStdString() << " nicht gibt";
        }
        return geprueft;
    }
    AufzeichnendeHilfe anzeige;
};

// Gathers the names of the checked pages over several windows; the last loop then looks at the
// pages left over. A new window has to be added to this walk before its page may name controls.
TEST_F(HilfeImHauptfenster, SteuerelementeDerSeitenGibtEsImFenster) {
    // The controls of the pages built at their first use are there once they are.
    fenster->baueAusstehendeSeiten();
    QStringList geprueft = pruefeSteuerelemente(fenster.get());
    // Guards against an empty run: if the window's name no longer matched the pages, nothing would
    // be compared and the test would still pass.
    EXPECT_TRUE(geprueft.contains(QStringLiteral("firma.html"))) << geprueft.join(u' ').toStdString();
    // Windows without a name are left out, because an empty name would match a page that has no
    // data-window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != fenster.get() && !w->objectName().isEmpty()) geprueft << pruefeSteuerelemente(w);
    // A window may turn up in both loops. Its pages are then listed twice, which does not matter,
    // as the list is only searched.
    for (QWidget* w : fenster->findChildren<QWidget*>())
        if (w->isWindow() && !w->objectName().isEmpty()) geprueft << pruefeSteuerelemente(w);
    // This dialog and the next are created here just for the check; their controls exist after
    // construction, so they need not be shown.
    shell::TFormAbrechnungsListe liste;
    geprueft << pruefeSteuerelemente(&liste);
    shell::TFormLohnsteuerbescheinigungFrage frage;
    geprueft << pruefeSteuerelemente(&frage);
    // Set up before the trigger, because the settings open as a modal dialog and trigger() returns
    // only once the dialog has been rejected.
    beimModalenFenster([&](QWidget* dialog) {
        geprueft << pruefeSteuerelemente(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    fenster->findChild<QAction*>(QStringLiteral("Einstellungen1"))->trigger();
    // A page whose window is not built here names no control, as none could be
    // checked; a page whose window another suite builds says so in data-suite.
    for (const QString& datei : seitenDateien())
        if (!geprueft.contains(QFileInfo(datei).fileName()) && !lies(datei).contains(QStringLiteral("data-suite=\""))) {
            // The remaining pages must not name controls, as a wrong name there would go
            // unnoticed.
            EXPECT_TRUE(platform::steuerelementeDerSeite(lies(datei)).isEmpty())
                << QFileInfo(datei).fileName().toStdString() << " nennt Steuerelemente eines ungeprüften Fensters";
        }
}

TEST_F(HilfeImHauptfenster, F1OeffnetDieSeiteDessenWasDerBenutzerSieht) {
    struct Fall { const char* seite; const char* erwartet; };
    for (const Fall& f : {Fall{"TabSheetMandant", "firma.html#firma"}, Fall{"TabSheetPersonal", "personal.html#personal"},
                          Fall{"TabSheetAbrechnung", "abrechnung.html#abrechnung"},
                          Fall{"TabSheetGlobal", "global.html#global"}, Fall{"TabSheetTermine", "termine.html#termine"},
                          // A sub-page opens its own section.
                          Fall{"TabSheetPositionen", "abrechnung.html#positionen"},
                          Fall{"TabSheet17", "personal.html#adresse"},
                          Fall{"TabSheetMandantSteuer", "firma.html#steuer"}}) {
        auto* seite = kind<QWidget>(f.seite);
        ASSERT_NE(seite, nullptr);
        // Brings the page to the front before the key is sent. keyClick delivers to the given
        // widget, so the test does not depend on the keyboard focus.
        zeigeSeiteVon(seite);
        QTest::keyClick(seite, Qt::Key_F1);
        // The record is not cleared between the cases. The expected places all differ, so a key
        // without effect leaves the former one and fails.
        EXPECT_EQ(anzeige.letzte(), QLatin1String(f.erwartet)) << f.seite;
    }
    // A field of a page opens the page it stands on.
    auto* feld = kind<QWidget>("DBEditDL_Name");
    ASSERT_NE(feld, nullptr);
    // The key goes to the field itself; the page is found from there through its parents.
    QTest::keyClick(feld, Qt::Key_F1);
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("global.html#global"));
    // Outside the pages, the main window's own context.
    QTest::keyClick(fenster.get(), Qt::Key_F1);
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("hauptfenster.html#hauptfenster"));
}

TEST_F(HilfeImHauptfenster, F1ImZeitraumUndInDenEinstellungen) {
    // The dialog may be a child of the main window or stand by itself among the top-level windows,
    // so both places are searched.
    auto* zeitraum = fenster->findChild<shell::TFormDlgAbrechnungsZeitraum*>();
    if (!zeitraum)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* z = qobject_cast<shell::TFormDlgAbrechnungsZeitraum*>(w)) zeitraum = z;
    ASSERT_NE(zeitraum, nullptr);
    // Sent to a date field inside the dialog, so the help has to be found from the field and not
    // from the dialog alone.
    QTest::keyClick(zeitraum->findChild<QWidget*>(QStringLiteral("DateTimePickerVon")), Qt::Key_F1);
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("zeitraum.html#zeitraum"));

    // F1 is pressed while the modal dialog is open, and reject() then lets the trigger below
    // return. The recorder keeps the page, so it can be checked afterwards.
    beimModalenFenster([&](QWidget* dialog) {
        QTest::keyClick(dialog, Qt::Key_F1);
        static_cast<QDialog*>(dialog)->reject();
    });
    fenster->findChild<QAction*>(QStringLiteral("Einstellungen1"))->trigger();
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("einstellungen.html#einstellungen"));
}

TEST_F(HilfeImHauptfenster, HilfeKnoepfeUndMenueOeffnenIhreSeite) {
    struct Fall { const char* knopf; const char* erwartet; };
    for (const Fall& f : {Fall{"SpeedButton150", "global.html#steuerdaten"}, Fall{"SpeedButton87", "firma.html#kirchensteuer"},
                          Fall{"SpeedButton103", "firma.html#steuernummer"},
                          Fall{"SpeedButton140", "firma.html#beitragsnachweis"},
                          Fall{"SpeedButton141", "personal.html#adresse"},
                          Fall{"SpeedButton138", "personal.html#midijob"},
                          Fall{"SpeedButton19", "personal.html#versorgungsbezuege"}}) {
        auto* k = kind<QAbstractButton>(f.knopf);
        ASSERT_NE(k, nullptr) << f.knopf;
        EXPECT_TRUE(k->isEnabled()) << f.knopf;
        // Cleared so that a button without effect yields an empty string and not the page of the
        // button before.
        anzeige.gezeigt.clear();
        k->click();
        EXPECT_EQ(anzeige.letzte(), QLatin1String(f.erwartet)) << f.knopf;
    }
    auto* monat = kind<QAbstractButton>("SpeedButton155");
    ASSERT_NE(monat, nullptr);
    EXPECT_TRUE(monat->isEnabled());
    monat->click();
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("hauptfenster.html#monatsarbeit"));

    // The menu title and the entry inside it can carry the same text. The title is the action with
    // a submenu, so the condition picks the entry.
    QAction* hilfe = nullptr;
    for (QAction* a : fenster->findChildren<QAction*>())
        if (a->text() == QStringLiteral("&Hilfe") && !a->menu()) hilfe = a;
    ASSERT_NE(hilfe, nullptr);
    ASSERT_TRUE(hilfe->isEnabled());
    hilfe->trigger();
    // No anchor here: the entry leads to the contents page as a whole.
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("inhalt.html"));
}

TEST_F(HilfeAnzeigeTest, DialogeMitHilfeknopf) {
    shell::TFormAbrechnungsListe liste;
    // click() works on a dialog that was never shown, as long as the button is enabled.
    liste.findChild<QPushButton*>(QStringLiteral("BitBtnHilfe"))->click();
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("korrekturabrechnung.html#korrekturabrechnung"));
    shell::TFormLohnsteuerbescheinigungFrage frage;
    frage.findChild<QPushButton*>(QStringLiteral("BitBtnHilfe"))->click();
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("lohnsteuerbescheinigung.html#korrektur"));
}

TEST_F(HilfeAnzeigeTest, AltersteilzeitMitHilfeknopfUndF1) {
    masterdata::TFormAltersteilzeitExperte dialog;
    dialog.resize(1366, 768);
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("HelpBtn"))->click();
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("lohnartexperte.html#altersteilzeit"));
    // The button and F1 lead to the same place. Without clearing, the second check would be met by
    // the first result.
    anzeige.gezeigt.clear();
    QTest::keyClick(dialog.findChild<QWidget*>(QStringLiteral("BitBtn3")), Qt::Key_F1);
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("lohnartexperte.html#altersteilzeit"));
    // The picture is for looking at; the result of saving is not checked and does not decide the
    // test.
    dialog.grab().save(testpfade::ausgabe("/altersteilzeit_hilfe.png"));
}

TEST_F(HilfeAnzeigeTest, HilfeInDerFrageOeffnetDieSeiteUndFragtWeiter) {
    shell::QtDialogs dialogs;
    // Counts the message boxes that have come up. It chooses the button to press and shows at the
    // end how often the question was asked.
    int runde = 0;
    // A std::function held in a named variable, because the function has to call itself to be
    // ready for the second box.
    std::function<void()> klicke = [&] {
        beimModalenFenster([&](QWidget* box) {
            auto* mb = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(mb, nullptr);
            // The comparison sees the old value: 0 looks for "Hilfe" and leaves 1, the next round
            // looks for "Ja" and leaves 2.
            const QString gesucht = runde++ == 0 ? QStringLiteral("Hilfe") : QStringLiteral("Ja");
            for (QAbstractButton* b : mb->buttons())
                if (b->text() == gesucht) {
                    // Prepares for the next box before clicking, since the click on "Hilfe" brings
                    // the question up again. runde is 1 only in the first round, so the second
                    // does not wait for a third box.
                    if (runde == 1) klicke();
                    b->click();
                    return;
                }
        });
    };
    klicke();
    {
        // Sets the help context for questions asked within this block. The block ends before the
        // last check, which expects the context to be back at 0.
        const core::FragenHilfe hilfe(332211);
        const core::Button antwort =
            dialogs.ask(core::MessageKind::Confirmation, QStringLiteral("Jahresausgleich?"),
                        {core::Button::Yes, core::Button::No, core::Button::Help}, core::Button::Yes);
        // ask() deals with Help by itself: the caller gets the final answer and does not see that
        // help was opened in between.
        EXPECT_EQ(antwort, core::Button::Yes);
        EXPECT_EQ(runde, 2);
    }
    ASSERT_EQ(anzeige.gezeigt.size(), 1u);
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("abrechnung.html#jahresausgleich"));
    EXPECT_EQ(core::FragenHilfe::aktuell(), 0);
}

TEST_F(HilfeAnzeigeTest, FehlendeSeiteWirdEinmalMitPfadGemeldet) {
    QTemporaryDir leer;
    // An empty folder makes the page of every context missing. The second call below asks for the
    // same page and must not be reported again.
    platform::setzeHilfeordner(leer.path());
    platform::zeigeHilfe(1);
    platform::zeigeHilfe(1);
    // The help folder is global, so it is put back before the assertion, which could leave the
    // test early.
    platform::setzeHilfeordner(kSeiten);
    ASSERT_EQ(anzeige.fehlend.size(), 1);
    EXPECT_EQ(anzeige.fehlend[0], QDir(leer.path()).filePath(QStringLiteral("hauptfenster.html")));
    EXPECT_TRUE(anzeige.gezeigt.empty());
}

TEST_F(HilfeAnzeigeTest, UnbekannterKontextUndFremderPfadFuehrenZumInhalt) {
    // No table entry exists for this number, so the contents page is shown instead of nothing.
    platform::zeigeHilfe(424242);
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("inhalt.html"));
    platform::zeigeHilfeSeite(QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(anzeige.fehlend.size(), 1);  // only html/passwd was looked for
    EXPECT_TRUE(anzeige.fehlend[0].startsWith(kSeiten));
}

// The program's own help window: the page at its anchor, back and forward, contents and the search.
TEST(HilfeFenster, ZeigtSeiteBlaettertUndSucht) {
    platform::setzeHilfeordner(kSeiten);
    // Without a display set, the program's own help window is used; the recorder of the other
    // tests would keep it from appearing.
    platform::setzeHilfeAnzeige(nullptr);
    platform::zeigeHilfe(100001);
    QWidget* fenster = nullptr;
    // The window is not handed to the caller, so it is looked up by object name among the
    // top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("HilfeFenster")) fenster = w;
    ASSERT_NE(fenster, nullptr);
    auto* text = fenster->findChild<QTextBrowser*>(QStringLiteral("HilfeText"));
    ASSERT_NE(text, nullptr);
    // The source of the browser is a URL: the file name tells the page, the fragment the anchor.
    EXPECT_EQ(QFileInfo(text->source().toLocalFile()).fileName(), QStringLiteral("einstellungen.html"));
    EXPECT_EQ(text->source().fragment(), QStringLiteral("einstellungen"));
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Datenbank Wartung starten")));

    platform::zeigeHilfe(332211);
    EXPECT_EQ(QFileInfo(text->source().toLocalFile()).fileName(), QStringLiteral("abrechnung.html"));
    EXPECT_EQ(fenster->findChildren<QTextBrowser*>().size(), 1);  // one window, not one per call
    // Two pages have been shown, first the settings and then the payroll, so one step back leads
    // to the settings.
    fenster->findChild<QAction*>(QStringLiteral("HilfeZurueck"))->trigger();
    EXPECT_EQ(QFileInfo(text->source().toLocalFile()).fileName(), QStringLiteral("einstellungen.html"));
    fenster->findChild<QAction*>(QStringLiteral("HilfeInhalt"))->trigger();
    EXPECT_EQ(QFileInfo(text->source().toLocalFile()).fileName(), QStringLiteral("inhalt.html"));

    auto* suche = fenster->findChild<QLineEdit*>(QStringLiteral("HilfeSuche"));
    auto* treffer = fenster->findChild<QListWidget*>(QStringLiteral("HilfeTreffer"));
    ASSERT_TRUE(suche && treffer);
    suche->setText(QStringLiteral("Mutterschaftsgeld"));
    // Return starts the search; setting the text alone is not what this test relies on.
    QTest::keyClick(suche, Qt::Key_Return);
    QStringList titel;
    for (int i = 0; i < treffer->count(); ++i) titel << treffer->item(i)->text();
    EXPECT_TRUE(titel.contains(QStringLiteral("Lohnfortzahlung Berechnung"))) << titel.join(u',').toStdString();
    // A page that does not fit has to be absent, otherwise a list of all pages would pass as well.
    EXPECT_FALSE(titel.contains(QStringLiteral("Termine")));

    fenster->resize(1366, 768);
    fenster->grab().save(testpfade::ausgabe("/hilfefenster.png"));
    // Closed so that it is no longer visible; the test with the modal dialog further down searches
    // for a visible window of this name.
    fenster->close();
}

// The help buttons of the positions, the working times, the ELStAM tab, the
// company's insolvency levy, the contribution statement and the certificate
// panel: each is there, usable and opens the page of its context.
TEST_F(HilfeImHauptfenster, HilfeknoepfeDerSeitenOeffnenIhreStelle) {
    // A fixed size, so that the pictures saved below are comparable.
    fenster->resize(1366, 768);
    struct Fall { const char* knopf; const char* erwartet; };
    for (const Fall& f : {Fall{"SpeedButton82", "abrechnung.html#positionen"},
                          Fall{"SpeedButton84", "abrechnung.html#experten"},
                          Fall{"SpeedButton86", "lohnfortzahlung.html#lohnfortzahlung"},
                          Fall{"SpeedButton107", "abrechnung.html#arbeitszeiten"},
                          Fall{"SpeedButton154", "personal.html#wochenarbeitszeit"},
                          Fall{"SpeedButton55", "personal.html#rueckwirkend"},
                          Fall{"SpeedButton98", "personal.html#elstam"},
                          Fall{"SpeedButton152", "firma.html#insolvenzgeldumlage"},
                          Fall{"SpeedButton106", "firma.html#beitragsnachweis"},
                          Fall{"SpeedButton105", "lohnkonto.html#lohnsteuerbescheinigung"}}) {
        auto* k = kind<QAbstractButton>(f.knopf);
        ASSERT_NE(k, nullptr) << f.knopf;
        EXPECT_TRUE(k->isEnabled()) << f.knopf;
        EXPECT_FALSE(k->toolTip().isEmpty()) << f.knopf;
        anzeige.gezeigt.clear();
        // click() does not need the button's page to be in front, so it comes before the change of
        // page that F1 and the picture need.
        k->click();
        EXPECT_EQ(anzeige.letzte(), QLatin1String(f.erwartet)) << f.knopf;
        // F1 on the button opens the same place.
        anzeige.gezeigt.clear();
        // The record was cleared again just above, because the key is expected to open the same
        // place as the click.
        zeigeSeiteVon(k);
        QTest::keyClick(k, Qt::Key_F1);
        EXPECT_EQ(anzeige.letzte(), QLatin1String(f.erwartet)) << "F1 auf " << f.knopf;
        // The page with its new button as the user sees it.
        EXPECT_TRUE(k->isVisibleTo(fenster.get())) << f.knopf;
        // Walks up through all parents, as scroll areas can be nested; each one met scrolls until
        // the button is in view.
        for (QObject* p = k->parent(); p; p = p->parent())
            if (auto* bereich = qobject_cast<QScrollArea*>(p)) bereich->ensureWidgetVisible(k);
        fenster->grab().save(testpfade::ausgabe("/hilfeknopf_") + QLatin1String(f.knopf) + QStringLiteral(".png"));
    }
    // F1 elsewhere on the ELStAM tab and in the weekly schedule.
    for (const Fall& f : {Fall{"DBGridElstam", "personal.html#elstam"}, Fall{"DBGrid14", "personal.html#wochenarbeitszeit"}}) {
        // The struct is used again, but knopf now names a grid, which gets the key and no click.
        auto* w = kind<QWidget>(f.knopf);
        ASSERT_NE(w, nullptr) << f.knopf;
        zeigeSeiteVon(w);
        anzeige.gezeigt.clear();
        QTest::keyClick(w, Qt::Key_F1);
        EXPECT_EQ(anzeige.letzte(), QLatin1String(f.erwartet)) << f.knopf;
    }
}

// A page name two windows use leads to the page of the window it stands in.
TEST_F(HilfeAnzeigeTest, SeiteGleichenNamensInEinemAnderenFenster) {
    // Two bare widgets stand in for the real windows. The lookup works with object names along the
    // parents, so names and nesting are all it needs.
    QWidget fenster;
    fenster.setObjectName(QStringLiteral("FormZeiterfassungDB"));
    auto* seite = new QWidget(&fenster);
    seite->setObjectName(QStringLiteral("TabSheetArbeitszeiten"));
    auto* feld = new QLineEdit(seite);
    const auto e = platform::hilfeZu(feld);
    ASSERT_TRUE(e);
    // The entries hold C strings; STREQ compares their text, where EQ would compare addresses.
    EXPECT_STREQ(e->seite, "zeiterfassung.html");
    EXPECT_STREQ(e->anker, "arbeitszeiten");
    QWidget haupt;
    haupt.setObjectName(QStringLiteral("TForm_Hauptformular_QZ_ZUND"));
    auto* reiter = new QWidget(&haupt);
    reiter->setObjectName(QStringLiteral("TabSheetArbeitszeiten"));
    // The same page name as above under another window name has to give another page, which shows
    // that the window decides.
    const auto h = platform::hilfeZu(new QLineEdit(reiter));
    ASSERT_TRUE(h);
    EXPECT_STREQ(h->seite, "abrechnung.html");
}

// Opened from a modal dialog, the help window joins it, so that the dialog
// does not block it; the dialog stays open.
TEST(HilfeFenster, AusEinemModalenDialogBleibtEsBedienbar) {
    platform::setzeHilfeordner(kSeiten);
    platform::setzeHilfeAnzeige(nullptr);
    QWidget* hilfe = nullptr;
    bool dialogOffen = false;
    QDialog dialog;
    // This name is what connects the plain dialog with the page zeitraum.html expected below; the
    // real dialog is not needed.
    dialog.setObjectName(QStringLiteral("TFormDlgAbrechnungsZeitraum"));
    beimModalenFenster([&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_F1);
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QStringLiteral("HilfeFenster") && t->isVisible()) hilfe = t;
        dialogOffen = w->isVisible();
        if (hilfe) {
            // A modal dialog blocks the other windows but not its own children, so the help window
            // has to have the dialog as parent. It must still be a window of its own and not a
            // part of the dialog's surface.
            EXPECT_EQ(hilfe->parentWidget(), w);
            EXPECT_TRUE(hilfe->isWindow());
            auto* text = hilfe->findChild<QTextBrowser*>(QStringLiteral("HilfeText"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(QFileInfo(text->source().toLocalFile()).fileName(), QStringLiteral("zeitraum.html"));
        }
        // Ends exec() below. Whether the dialog was open has been noted before, as it is closed
        // from here on.
        static_cast<QDialog*>(w)->reject();
    });
    platform::installiereHilfetaste(*qApp);
    dialog.exec();
    EXPECT_TRUE(dialogOffen);
    // Also fails if the function above found no help window, in which case its inner checks were
    // skipped.
    EXPECT_NE(hilfe, nullptr);
}

// The time sheet of a payroll: its two help buttons, and F1 on its tab even
// while the sheet is disabled for want of a payroll.
class HilfeImStundenzettel : public durchgang::Durchgang {
protected:
    // Unlike the main window fixture, this one does not start the window: each test calls starte
    // itself, because one needs a payroll in the data and the other must have none.
    void SetUp() override {
        platform::setzeHilfeordner(kSeiten);
        platform::setzeHilfeAnzeige(&anzeige);
        platform::installiereHilfetaste(*qApp);
    }
    void TearDown() override { platform::setzeHilfeAnzeige(nullptr); }
    AufzeichnendeHilfe anzeige;
};

TEST_F(HilfeImStundenzettel, OhneAbrechnungHilftF1AufDemReiter) {
    starte(fenstertest::MitArbeitnehmer);
    auto* zettel = kind<QWidget>("TabSheetArbeitszeiten");
    ASSERT_NE(zettel, nullptr);
    zeigeSeiteVon(zettel);
    // Without a payroll the page is disabled, and a disabled widget takes no keyboard input; the
    // key is therefore sent to the tab bar.
    EXPECT_FALSE(zettel->isEnabled());
    // A QTabWidget keeps its pages in an inner stack, so the tab widget is the parent of the
    // page's parent.
    auto* reiter = qobject_cast<QTabWidget*>(zettel->parentWidget()->parentWidget());
    ASSERT_NE(reiter, nullptr);
    QTest::keyClick(reiter->tabBar(), Qt::Key_F1);
    EXPECT_EQ(anzeige.letzte(), QStringLiteral("abrechnung.html#arbeitszeiten"));
}

TEST_F(HilfeImStundenzettel, HilfeknoepfeMitAbrechnung) {
    // Fills the database before the window starts. The assertion in it leaves just this function,
    // so a failed insert is reported while the test goes on.
    starte([](session::Session& s) {
        fenstertest::MitArbeitnehmer(s);
        QSqlQuery q(s.lohn());
        // One payroll for person 1 of company 1, with a period that covers its month from the
        // first to the last day. It is what makes the sheet usable for the employee chosen below.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, "
                                          "Abrechnungs_Jahr, Abrechnungs_Monat, AbTyp, Abrechnungs_Zeitraum_Von, "
                                          "Abrechnungs_Zeitraum_Bis) VALUES (1, 1, 1, 2026, 2, 'Abrechnung', "
                                          "'2026-02-01', '2026-02-28')")));
    });
    fenster->resize(1366, 768);
    // The employee is chosen first, then the payroll page and its sub-page are opened, so that the
    // sheet is in front with that person's payroll.
    waehlePersonal(QStringLiteral("Berger"));
    zeige("TabSheetAbrechnung");
    zeigeUnterseite("PageControll", "TabSheetArbeitszeiten");
    auto* zettel = kind<QWidget>("TabSheetArbeitszeiten");
    ASSERT_NE(zettel, nullptr);
    ASSERT_TRUE(zettel->isEnabled());
    struct Fall { const char* knopf; const char* erwartet; };
    for (const Fall& f : {Fall{"SpeedButton100", "abrechnung.html#arbeitszeiten"},
                          Fall{"SpeedButton156", "abrechnung.html#zeiten_uebertragen"},
                          Fall{"DBGridPlus2", "abrechnung.html#arbeitszeiten"}}) {
        auto* w = kind<QWidget>(f.knopf);
        ASSERT_NE(w, nullptr) << f.knopf;
        EXPECT_TRUE(w->isEnabled()) << f.knopf;
        anzeige.gezeigt.clear();
        // The table mixes buttons and a grid: a button is clicked, while the grid gets F1 and has
        // to lead to the section of its page.
        if (auto* k = qobject_cast<QAbstractButton*>(w)) k->click();
        else QTest::keyClick(w, Qt::Key_F1);
        EXPECT_EQ(anzeige.letzte(), QLatin1String(f.erwartet)) << f.knopf;
    }
    fenster->grab().save(testpfade::ausgabe("/hilfeknopf_stundenzettel.png"));
}

}  // namespace
