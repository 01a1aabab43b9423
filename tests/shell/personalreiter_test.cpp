// The employee tab of the main window as a clerk reaches it at 1366×768: the
// employee list's columns, the caption of the validity list, the employee sheet
// from the tab "Lohnarten" (the plain one without ELStAM data), that tab's room
// beside the fields, and the move/copy dialog with its steps and names.
#include <QAbstractScrollArea>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "fenstertest.h"
#include "shell/ui/listen.h"
#include "hilfen.h"

namespace {

class Personalreiter : public fenstertest::Hauptfenster {
protected:
    void SetUp() override {
        starte([](session::Session& s) { fenstertest::MitArbeitnehmer(s); });
        fenster->setGeometry(0, 0, 1366, 768);
        QApplication::processEvents();
    }
    // The tab "Lohnarten" below the employee's fields, shown.
    QWidget* zeigeLohnarten() {
        auto* reiter = kind<QWidget>("TabSheetPersonalLohnarten");
        if (reiter) zeigeSeiteVon(reiter);
        // The splitter shares the height after the layout of the built page.
        QApplication::processEvents();
        QTest::qWait(0);
        QApplication::processEvents();
        return reiter;
    }
    // The picture beside the test programs, to look at.
    void bild(const QString& name) {
        fenster->grab().save(testpfade::ausgabe() + QStringLiteral("/personalreiter_") + name +
                             QStringLiteral(".png"));
    }
};

// The employee list shows the company number, the birth date and the
// suppression as "Ja"/"Nein"; the validity list says what a double click does.
TEST_F(Personalreiter, PersonallisteMitAllenSpaltenUndUeberschrift) {
    exec(QStringLiteral("UPDATE datei_personal SET unterdrueckt = 0 WHERE Personal_Nr = 1"));
    oberflaeche.listen->logik().ZeigeAllePersonal();
    auto* liste = kind<QTableView>("DBGrid18");
    ASSERT_NE(liste, nullptr);
    QAbstractItemModel* m = liste->model();
    ASSERT_EQ(m->rowCount(), 1);
    auto wertUnter = [&](const QString& titel) -> QString {
        for (int c = 0; c < m->columnCount(); ++c)
            if (!liste->isColumnHidden(c) && m->headerData(c, Qt::Horizontal).toString() == titel)
                return m->index(0, c).data().toString();
        return QStringLiteral("<keine Spalte>");
    };
    EXPECT_EQ(wertUnter(QStringLiteral("Mand.-Nr.")), QStringLiteral("1"));
    EXPECT_EQ(wertUnter(QStringLiteral("Nr.")), QStringLiteral("1"));
    EXPECT_EQ(wertUnter(QStringLiteral("Geb.datum")), QStringLiteral("03.04.1985"));
    EXPECT_EQ(wertUnter(QStringLiteral("Nachname")), QStringLiteral("Berger"));
    EXPECT_EQ(wertUnter(QStringLiteral("Vorname")), QStringLiteral("Lena"));
    EXPECT_EQ(wertUnter(QStringLiteral("Unterdrückt")), QStringLiteral("Nein"));
    exec(QStringLiteral("UPDATE datei_personal SET unterdrueckt = 1 WHERE Personal_Nr = 1"));
    oberflaeche.listen->logik().ZeigeAllePersonal();
    EXPECT_EQ(wertUnter(QStringLiteral("Unterdrückt")), QStringLiteral("Ja"));

    zeigeSeiteVon(kind<QWidget>("DBGrid23"));
    QApplication::processEvents();
    auto* titel = kind<QLabel>("LabelGueltigkeitDoppelklick");
    ASSERT_NE(titel, nullptr);
    EXPECT_EQ(titel->text(),
              QStringLiteral("Gültigkeit per Doppelklick anklicken, die bearbeitet oder angeschaut werden soll:"));
    EXPECT_TRUE(titel->isVisible());
    EXPECT_LT(titel->geometry().bottom(), kind<QWidget>("DBGrid23")->geometry().top());
    bild(QStringLiteral("personalliste"));
}

// Both buttons of the tab print the sheet with the wage types; an employee
// without ELStAM data gets the plain sheet, even when personalblatt.sql is missing.
TEST_F(Personalreiter, PersonalblattOhneElstamIstDasEinfacheBlatt) {
    ASSERT_NE(zeigeLohnarten(), nullptr);
    auto* einfach = kind<QAction>("Personalblatt1");
    ASSERT_NE(einfach, nullptr);
    QSignalSpy einfachGedruckt(einfach, &QAction::triggered);
    // The sheets' query files are missing, so each says which one it wanted.
    for (const char* d : {"personalblatt.sql", "personalblatt_ohneElstam.sql"})
        QFile::remove(s().abfragen().pfad(QLatin1String(d)));
    struct Fall {
        const char* name;
        bool elstam;
        const char* knopf;
        const char* datei;  // the query file the message names
    };
    const Fall faelle[] = {
        {"ohne_elstam_werkzeug", false, "ToolButtonPersonalblatt", "personalblatt_ohneElstam.sql"},
        {"ohne_elstam_knopf", false, "ButtonPersonalblattLohnarten", "personalblatt_ohneElstam.sql"},
        {"mit_elstam", true, "ButtonPersonalblattLohnarten", "/personalblatt.sql wurde nicht gefunden"},
    };
    int einfachErwartet = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        exec(QStringLiteral("DELETE FROM datei_elstam"));
        if (f.elstam)
            exec(QStringLiteral("INSERT INTO datei_elstam (Mandanten_Nr, Personal_Nr, gueltig_ab, Steuerklasse) "
                                "VALUES (1, 1, '2025-01-01', 1)"));
        auto* knopf = kind<QAbstractButton>(f.knopf);
        ASSERT_NE(knopf, nullptr);
        ASSERT_TRUE(knopf->isEnabled());
        ASSERT_TRUE(knopf->isVisible());
        dialogs.clear();
        QTest::mouseClick(knopf, Qt::LeftButton);
        if (!f.elstam) ++einfachErwartet;
        EXPECT_EQ(einfachGedruckt.count(), einfachErwartet);
        EXPECT_TRUE(dialogs.letzteMeldung().contains(QLatin1String(f.datei))) << dialogs.letzteMeldung().toStdString();
    }
}

// At 1366×768 the tab "Lohnarten" gets the height it needs when it is chosen:
// every command on screen, two rows of the list at least, whole column titles.
TEST_F(Personalreiter, LohnartenReiterPasstAuf1366x768) {
    exec(QStringLiteral("INSERT INTO Datei_Personal_Lohnart (Mandanten_Nr, Personal_Nr, Lohnart_Nr, Lohnart_Bezeichnung, "
                        "Stunden_Tage_Stueck, Faktor, LohnsatzEur) VALUES (1, 1, 10000, 'Gehalt', 1, 100, 2500), "
                        "(1, 1, 18000, 'Fahrgeld', 20, 100, 0.3), (1, 1, 93106, 'Vorschuss', 1, 100, -100)"));
    QWidget* reiter = zeigeLohnarten();
    ASSERT_NE(reiter, nullptr);

    auto* grid = kind<QTableView>("DBGridPersonal_Lohnart");
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->model()->rowCount(), 3);
    auto* flaeche = reiter->findChild<QScrollArea*>(QStringLiteral("ScrollBoxPersonalLohnarten"));
    ASSERT_NE(flaeche, nullptr);
    const QRect sichtbar(flaeche->viewport()->mapTo(fenster.get(), QPoint(0, 0)), flaeche->viewport()->size());
    for (const char* name : {"SpeedButtonLohnartNachschlagen", "SMDBNavigator8Post", "SMDBNavigator8Delete",
                             "SMDBNavigator8Refresh", "ToolButtonPersonalblatt", "ButtonPersonalblattLohnarten",
                             "Label517", "LabelKugExperte", "SpeedButton28", "SpeedButton50", "SpeedButton93",
                             "Label474", "SpeedButton244"}) {
        SCOPED_TRACE(name);
        auto* b = reiter->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        const QRect ort(b->mapTo(fenster.get(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(sichtbar.contains(ort)) << ort.y() << " " << sichtbar.bottom();
    }
    // The list's first rows are in sight too, not scrolled below: two of them
    // beside the fields, which keep three fifths of the height.
    const QRect liste(grid->viewport()->mapTo(fenster.get(), QPoint(0, 0)), grid->viewport()->size());
    EXPECT_GE(sichtbar.intersected(liste).height(), 2 * grid->verticalHeader()->defaultSectionSize())
        << liste.y() << " " << sichtbar.bottom();
    for (int c = 0; c + 1 < grid->model()->columnCount(); ++c)
        EXPECT_GE(grid->horizontalHeader()->sectionSize(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
    // The fields keep their room above, and the splitter still moves both ways.
    auto* teiler = kind<QSplitter>("SplitterPersonal");
    ASSERT_NE(teiler, nullptr);
    EXPECT_GE(teiler->widget(0)->height(), teiler->widget(0)->minimumSizeHint().height());
    const QList<int> vorher = teiler->sizes();
    teiler->setSizes({vorher[0] + 40, vorher[1] - 40});
    EXPECT_EQ(teiler->sizes()[0], vorher[0] + 40);
    bild(QStringLiteral("lohnarten_1366"));
}

// Choosing "Lohnarten" below leaves the employee's page above a useful height,
// and another tab below gives it back the height it had before.
TEST_F(Personalreiter, LohnartenLaesstDerSeiteObenIhreHoehe) {
    auto* personal = kind<QWidget>("TabSheetPersonal");
    ASSERT_NE(personal, nullptr);
    zeigeSeiteVon(personal);
    // The fields are built when first shown; their height after the layout.
    QApplication::processEvents();
    QTest::qWait(0);
    QApplication::processEvents();
    auto* teiler = kind<QSplitter>("SplitterPersonal");
    ASSERT_NE(teiler, nullptr);
    auto* unten = teiler->widget(1);
    ASSERT_NE(unten, nullptr);
    ASSERT_EQ(unten->objectName(), QStringLiteral("PageControl2"));
    const int vorher = teiler->widget(0)->height();
    EXPECT_GE(vorher, 250);
    ASSERT_NE(zeigeLohnarten(), nullptr);
    // The splitter shares the height after the page's layout.
    QTest::qWait(0);
    QApplication::processEvents();
    EXPECT_GE(teiler->widget(0)->height(), 250) << teiler->sizes()[0] << " / " << teiler->sizes()[1];
    bild(QStringLiteral("lohnarten_oben"));
    auto* reiter = static_cast<QTabWidget*>(unten);
    reiter->setCurrentIndex(0);
    QTest::qWait(0);
    QApplication::processEvents();
    EXPECT_EQ(teiler->widget(0)->height(), vorher) << reiter->tabText(0).toStdString();
}

// The employee's pages at 1366 × 768: every tab in sight, none behind scroll
// arrows; a shortened caption is whole in its tool tip.
TEST_F(Personalreiter, AlleSeitenreiterSichtbar) {
    QWidget* reiter = zeigeLohnarten();
    ASSERT_NE(reiter, nullptr);
    QTabWidget* seiten = nullptr;  // the fields' pages, not the lists below of the same name
    for (auto* t : fenster->findChildren<QTabWidget*>(QStringLiteral("PageControl2")))
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i) == QStringLiteral("Pflegeversicherung")) seiten = t;
    ASSERT_NE(seiten, nullptr);
    seiten->setCurrentIndex(seiten->count() - 1);
    QApplication::processEvents();
    QTabBar* leiste = seiten->tabBar();
    EXPECT_FALSE(leiste->usesScrollButtons());
    for (int i = 0; i < leiste->count(); ++i) {
        SCOPED_TRACE(leiste->tabText(i).toStdString());
        EXPECT_TRUE(leiste->rect().contains(leiste->tabRect(i))) << leiste->tabRect(i).x() << " " << leiste->width();
        EXPECT_EQ(leiste->tabToolTip(i), leiste->tabText(i));
    }
    bild(QStringLiteral("seitenreiter_1366"));
}

// The move/copy dialog from the menu: the backup warning in red, the two steps,
// both ways with their explanations, and the company and employee it works on.
TEST_F(Personalreiter, VerschiebenDialogMitSchrittenUndNamen) {
    bool gesehen = false;
    beimModalenFenster([&](QWidget* w) {
        gesehen = true;
        auto text = [w](const char* name) {
            auto* l = w->findChild<QLabel*>(QLatin1String(name));
            return l ? l->text() : QStringLiteral("<fehlt>");
        };
        EXPECT_EQ(text("Label4"), QStringLiteral("Wichtig: Machen Sie zuvor unbedingt eine Datensicherung."));
        EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("Label4"))->styleSheet().contains(QStringLiteral("red")));
        EXPECT_EQ(text("Label10"), QStringLiteral("1. Schritt : MandantIn wählen"));
        EXPECT_EQ(text("Label11"), QStringLiteral("2. Schritt : Verfahren und ArbeitnehmerIn wählen"));
        EXPECT_EQ(text("Label14"), QStringLiteral("ArbeitnehmerIn wird beim alten MandantIn gelöscht und mit den "
                                                  "Abrechnungen zum neuen MandantIn verschoben"));
        EXPECT_EQ(text("Label3"), QStringLiteral("ArbeitnehmerIn und Abrechnungen bleiben bei alter MandantIn erhalten"));
        auto* firma = w->findChild<QLineEdit*>(QStringLiteral("DBEditFirmen_Name1"));
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("DBEditNachname"));
        ASSERT_TRUE(firma && name);
        EXPECT_EQ(firma->text(), QStringLiteral("Bäckerei Korn"));
        EXPECT_EQ(name->text(), QStringLiteral("Berger"));
        EXPECT_TRUE(firma->isReadOnly() && name->isReadOnly());
        w->grab().save(testpfade::ausgabe("/personalreiter_verschieben.png"));
        static_cast<QDialog*>(w)->done(0);
    });
    ASSERT_TRUE(waehle("ArbeitnehmerInzuneuemMandantInverschiebenkopieren1"));
    EXPECT_TRUE(gesehen);
}

}  // namespace
