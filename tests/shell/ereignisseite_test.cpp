// The employee page's "Ereignisse" on the started main window: the logbook of
// the current employee, its colours, reloading, the manual entry and the navigator.
#include <gtest/gtest.h>

#include <QBrush>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "fenstertest.h"
#include "session/logbuch.h"
#include "shell/ui/ereignisseite.h"
#include "shell/ui/hauptmenue.h"
#include "shell/ui/listen.h"

namespace {

class Ereignisseite : public fenstertest::Hauptfenster {
protected:
    // One company with the employee 7, and three entries of his logbook.
    void starteMitArbeitnehmer() {
        starte([this](session::Session&) {
            exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1, unterdrueckt) VALUES (1, 'Bäckerei', 0)"));
            exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr, Nachname, Vorname, unterdrueckt) "
                                "VALUES (1, 7, 'Zander', 'Anna', 0)"));
            for (const auto& [monat, was, status] : {std::tuple{1, "Meldung SV", "offen"},
                                                     std::tuple{2, "SV-Meldung versendet", "erledigt"},
                                                     std::tuple{3, "Meldung SV", "Fehler"}})
                exec(QStringLiteral("INSERT INTO Datei_Ereigniss (Mandanten_Nr, Personal_Nr, Monat, Jahr, Was_A, "
                                    "Was_B, Status) VALUES ('1', '7', ?, '2025', ?, '10', ?)"),
                     {QString::number(monat), QString::fromUtf8(was), QString::fromUtf8(status)});
        });
        ASSERT_EQ(s().mandantenNr(), 1);
        ASSERT_EQ(s().personalNr(), 7);
        seite = fenster->findChild<shell::EreignisSeite*>();
        ASSERT_NE(seite, nullptr);
    }
    QTableView* grid() { return seite->DBGridPlus6(); }
    // The status of each row as the list shows it, newest month first.
    QStringList status() {
        QStringList werte;
        const auto* m = grid()->model();
        const int c = oberflaeche.listen->logik().ereignisse.spalte(QStringLiteral("Status"));
        for (int r = 0; r < m->rowCount(); ++r) werte << m->index(r, c).data().toString();
        return werte;
    }
    QVariant farbe(int zeile) { return grid()->model()->index(zeile, 1).data(Qt::ForegroundRole); }

    shell::EreignisSeite* seite = nullptr;
};

TEST_F(Ereignisseite, SteheAufDerPersonalseiteMitDerListeDesArbeitnehmers) {
    starteMitArbeitnehmer();
    auto* unterseiten = kind<QTabWidget>("PageControl2");
    ASSERT_NE(unterseiten, nullptr);
    EXPECT_TRUE(kind<QWidget>("TabSheetPersonal")->isAncestorOf(unterseiten));
    const int i = unterseiten->indexOf(kind<QWidget>("TabSheetEreigniss"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(unterseiten->tabText(i), QStringLiteral("Ereignisse"));
    EXPECT_EQ(status(), (QStringList{"Fehler", "erledigt", "offen"}));
    // The row id is not shown.
    const int rowid = oberflaeche.listen->logik().ereignisse.spalte(QStringLiteral("rowid"));
    ASSERT_GE(rowid, 0);
    EXPECT_TRUE(grid()->isColumnHidden(rowid));
}

TEST_F(Ereignisseite, OffeneBlauFehlerRotSonstUnveraendert) {
    starteMitArbeitnehmer();
    EXPECT_EQ(farbe(0).value<QBrush>().color(), QColor(Qt::red));   // Fehler
    EXPECT_FALSE(farbe(1).isValid());                                // erledigt
    EXPECT_EQ(farbe(2).value<QBrush>().color(), QColor(Qt::blue));  // offen
}

TEST_F(Ereignisseite, AktualisierenZeigtNeueEintraege) {
    starteMitArbeitnehmer();
    exec(QStringLiteral("INSERT INTO Datei_Ereigniss (Mandanten_Nr, Personal_Nr, Monat, Jahr, Was_A, Status) "
                        "VALUES ('1', '7', '4', '2025', 'Cloud', 'erledigt')"));
    EXPECT_EQ(grid()->model()->rowCount(), 3);
    klicke("SpeedButton217");
    EXPECT_EQ(grid()->model()->rowCount(), 4);
}

// "Arbeitnehmerdaten - Übertragung zufügen": a preset goes into the text, the
// day is today unless changed, and the entry is in the list at once.
TEST_F(Ereignisseite, UebertragungVonHandEintragen) {
    starteMitArbeitnehmer();
    QString titel;
    QDate vorgeschlagen;
    beimModalenFenster([&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->objectName(), QStringLiteral("TFormUebertragung"));
        titel = dialog->windowTitle();
        auto* vorgaben = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        ASSERT_EQ(vorgaben->count(), 7);
        EXPECT_EQ(vorgaben->itemText(0), QStringLiteral("ELStAM Anmeldung "));
        emit vorgaben->textActivated(vorgaben->itemText(2));
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("Lohnsteuerbescheinigung"));
        auto* datum = dialog->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"));
        vorgeschlagen = datum->date();
        datum->setDate(QDate(2024, 12, 30));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    klicke("SpeedButton177");
    EXPECT_EQ(titel, QStringLiteral("Ereignis : Arbeitnehmerdaten Übertragung hinzufügen"));
    EXPECT_EQ(vorgeschlagen, s().heute());
    QSqlQuery q(s().lohn());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Was_A, Was_B, Status, Datum, Monat, Jahr, ZumDatum FROM Datei_Ereigniss "
                                      "WHERE Was_A = 'Lohnsteuerbescheinigung'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Arbeitnehmerdaten"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("erledigt"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("30.12.2024"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("12"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("2024"));
    q.finish();
    EXPECT_EQ(grid()->model()->rowCount(), 4);

    // "Abbruch" writes nothing.
    beimModalenFenster([](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
    });
    klicke("SpeedButton177");
    EXPECT_EQ(grid()->model()->rowCount(), 4);
}

TEST_F(Ereignisseite, NavigatorBlaettertUndLoeschtNachRueckfrage) {
    starteMitArbeitnehmer();
    grid()->selectRow(0);
    klicke("DBNavigatorEreignisseNaechster");
    klicke("DBNavigatorEreignisseNaechster");
    klicke("DBNavigatorEreignisseNaechster");  // stays on the last
    EXPECT_EQ(grid()->selectionModel()->selectedRows().value(0).row(), 2);
    klicke("DBNavigatorEreignisseVorheriger");
    EXPECT_EQ(grid()->selectionModel()->selectedRows().value(0).row(), 1);

    dialogs.queueButton(core::Button::No);
    klicke("DBNavigatorEreignisseLoeschen");
    EXPECT_EQ(status(), (QStringList{"Fehler", "erledigt", "offen"}));
    dialogs.queueButton(core::Button::Yes);
    klicke("DBNavigatorEreignisseLoeschen");
    EXPECT_EQ(status(), (QStringList{"Fehler", "offen"}));
}

// "SV Meldung" prints the notice of the marked entry; an entry without a
// notice date says so and keeps its status.
TEST_F(Ereignisseite, SVMeldungOhneDatumBleibtOffen) {
    starteMitArbeitnehmer();
    auto* k = kind<QPushButton>("SpeedButton115");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->isEnabled());
    EXPECT_EQ(k->text(), QStringLiteral("SV Meldung"));
    EXPECT_EQ(k->toolTip(), QStringLiteral("Vom ausgewählten Datensatz die SV Meldung erstellen"));
    grid()->selectRow(2);  // January's open notice
    klicke("SpeedButton115");
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Das Ereignis hat kein gültiges Datum (\"\"). Die Meldung wurde nicht erstellt."));
    EXPECT_EQ(status(), (QStringList{"Fehler", "erledigt", "offen"}));
}

// The data-transmission list prints.
TEST_F(Ereignisseite, UebertragungslisteDruckbar) {
    starteMitArbeitnehmer();
    auto* liste = kind<QPushButton>("SpeedButton176");
    ASSERT_NE(liste, nullptr);
    EXPECT_TRUE(liste->isEnabled());
    EXPECT_EQ(liste->toolTip(), QStringLiteral("Vom eingestellten Jahr die Liste drucken"));
}

// At 1366 x 768 every button of the page is on screen, none cut off by another.
TEST_F(Ereignisseite, AlleKnoepfeSichtbarBei1366x768) {
    starteMitArbeitnehmer();
    fenster->resize(1366, 768);
    fenster->pageControl()->setCurrentWidget(kind<QWidget>("TabSheetPersonal"));
    QCoreApplication::processEvents();
    for (QPushButton* k : seite->findChildren<QPushButton*>()) {
        SCOPED_TRACE(k->objectName().toStdString());
        EXPECT_TRUE(k->isVisible());
        EXPECT_EQ(k->visibleRegion().boundingRect().size(), k->size());
        EXPECT_GE(k->width(), k->sizeHint().width());
    }
}

TEST_F(Ereignisseite, NurLesezugriffSchreibtNichts) {
    starte([this](session::Session& sitzung) {
        exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1, unterdrueckt) VALUES (1, 'Bäckerei', 0)"));
        sitzung.laufzeit.NurLesezugriff = true;
    });
    EXPECT_FALSE(kind<QPushButton>("SpeedButton177")->isEnabled());
    EXPECT_FALSE(kind<QPushButton>("DBNavigatorEreignisseLoeschen")->isEnabled());
}

}  // namespace
