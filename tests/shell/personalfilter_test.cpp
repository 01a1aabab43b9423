// The employee filter of "Personal anzeigen" kept in Datei_Ini: at start the
// chooser shows the employees of the stored level before any menu is touched.

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include "shell/listen_logik.h"
#include "shell/ui/listen.h"

#include "fenstertest.h"

namespace {

using fenstertest::Hauptfenster;

class Personalfilter : public Hauptfenster {
protected:
    // Berger (1) as made by MitArbeitnehmer, Albers (2) suppressed; the stored level.
    void starteMitStufe(int level) {
        starte([this, level](session::Session& s) {
            QSqlQuery q(s.lohn());
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Datei_Ini")));
            ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO Datei_Ini (AustrittArbeitnehmerLevel, SofortAusdrucken, "
                                                 "EreignisAbfragen) VALUES (?, 0, 0)")));
            q.addBindValue(level);
            ASSERT_TRUE(q.exec());
            if (angelegt) return;
            angelegt = true;
            fenstertest::MitArbeitnehmer(s);
            masterdata::NeuerArbeitnehmer e;
            e.Mandanten_Nr = 1;
            e.Personal_Nr = 2;
            e.Nachname = QStringLiteral("Albers");
            e.Vorname = QStringLiteral("Tom");
            e.Eintritt = QDate(2025, 1, 1);
            e.Geburtsdatum = QDate(1980, 2, 1);
            e.Krankenkasse = 5;
            const auto r = masterdata::LegeArbeitnehmerAn(s, e);
            ASSERT_TRUE(r.angelegt) << r.fehler.toStdString();
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE datei_personal SET unterdrueckt = 1 WHERE Personal_Nr = 2")));
        });
    }
    // The surnames the employee chooser shows.
    QStringList auswahl() {
        QStringList namen;
        auto* liste = kind<QTableView>("DBGrid18");
        if (!liste) return namen;
        for (int z = 0; z < liste->model()->rowCount(); ++z)
            for (int sp = 0; sp < liste->model()->columnCount(); ++sp) {
                const QString t = liste->model()->index(z, sp).data().toString();
                if (t == QLatin1String("Berger") || t == QLatin1String("Albers")) namen << t;
            }
        namen.sort();
        return namen;
    }
    bool angelegt = false;
};

TEST_F(Personalfilter, GespeicherteStufeFiltertDieAuswahlSchonBeimStart) {
    struct Fall {
        const char* name;
        int level;
        QStringList erwartet;
        const char* geprueft;
    };
    const Fall faelle[] = {
        {"nicht_unterdrueckt", 1, {QStringLiteral("Berger")}, "AlleohneAustrittsdatum1"},
        {"alle", 2, {QStringLiteral("Albers"), QStringLiteral("Berger")}, "AllemitundohneAustrittsdatum1"},
        {"nur_unterdrueckt", 3, {QStringLiteral("Albers")}, "AllenurmitAustrittsdatum1"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        fenster.reset();
        starteMitStufe(f.level);
        ASSERT_TRUE(fenster);
        bisNachDemErstenBild();
        auto* eintrag = kind<QAction>(f.geprueft);
        ASSERT_NE(eintrag, nullptr);
        EXPECT_TRUE(eintrag->isChecked());
        EXPECT_EQ(auswahl(), f.erwartet);
        // The current employee is the company step's, the first one not
        // suppressed, also where the chooser lists another one first.
        EXPECT_EQ(s().personalNr(), 1);
        // Choosing the same entry again keeps the same employees: the start did what the menu does.
        eintrag->trigger();
        EXPECT_EQ(auswahl(), f.erwartet);
        fenster->close();
    }
}

// A level without a menu entry leaves the chooser as the start made it.
TEST_F(Personalfilter, UnbekannteStufeLaesstDieAuswahl) {
    starteMitStufe(7);
    ASSERT_TRUE(fenster);
    QCoreApplication::processEvents();
    EXPECT_EQ(auswahl(), QStringList{QStringLiteral("Berger")});
}

// The stored level changed after the window was built (another program, a
// test): the shown window reads the chooser of the level it finds then.
TEST_F(Personalfilter, StufeBeimZeigenGiltAuchNachAenderung) {
    fenster = shell::TForm_Hauptformular_QZ_ZUND::erzeuge(umgebung);
    ASSERT_TRUE(fenster);
    fenstertest::MitArbeitnehmer(s());
    QSqlQuery q(s().lohn());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Datei_Ini")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Datei_Ini (AustrittArbeitnehmerLevel, SofortAusdrucken, "
                                      "EreignisAbfragen) VALUES (3, 0, 0)")));
    oberflaeche = shell::BaueOberflaeche(*fenster);
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Datei_Ini SET AustrittArbeitnehmerLevel = 2")));
    fenster->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(kind<QAction>("AllemitundohneAustrittsdatum1")->isChecked());
    EXPECT_EQ(auswahl(), QStringList{QStringLiteral("Berger")});
    EXPECT_EQ(s().personalNr(), 1);
}

// The start reads the chooser's first row only and the rest later. Each way
// to the list finds it whole: the chooser shown before the event loop turned,
// a caller of abc(), and the event loop once the window is shown; a click in
// the list then picks that employee.
TEST_F(Personalfilter, AuswahlBeimZeigenVorDerEreignisschleifeVollstaendig) {
    for (const int level : {1, 2}) {
        starteMitStufe(level);
        ASSERT_TRUE(fenster);
        auto* liste = fenster->findChild<QTableView*>(QStringLiteral("DBGrid18"));
        ASSERT_NE(liste, nullptr);
        auto* seiten = qobject_cast<QTabWidget*>(
            fenster->findChild<QWidget*>(QStringLiteral("TabSheetPersonalAuswaehlen"))->parentWidget()->parentWidget());
        ASSERT_NE(seiten, nullptr);
        seiten->setCurrentWidget(fenster->findChild<QWidget*>(QStringLiteral("TabSheetPersonalAuswaehlen")));
        EXPECT_TRUE(liste->isVisible());
        EXPECT_EQ(auswahl(), level == 1 ? QStringList{QStringLiteral("Berger")}
                                        : (QStringList{QStringLiteral("Albers"), QStringLiteral("Berger")}))
            << level;
        EXPECT_EQ(liste->currentIndex().row(), 0) << level;
        EXPECT_EQ(liste->selectionModel()->selectedRows().size(), 1) << level;
        fenster->close();
        fenster.reset();
    }
}

TEST_F(Personalfilter, AuswahlFuerAbcVorDerEreignisschleifeVollstaendig) {
    starteMitStufe(2);
    ASSERT_TRUE(fenster);
    shell::Hauptlisten& l = oberflaeche.listen->logik();
    // The step's employee is the first by number; the list is not read whole yet.
    EXPECT_EQ(s().personalNr(), 1);
    EXPECT_EQ(l.abcGelesen().zeilen.size(), 1u);
    EXPECT_EQ(l.abc().zeilen.size(), 2u);
    EXPECT_EQ(l.abc().aktuell, 0);
    EXPECT_EQ(auswahl(), (QStringList{QStringLiteral("Albers"), QStringLiteral("Berger")}));
    // An employee past the first row is found and picked.
    ASSERT_TRUE(shell::WaehleArbeitnehmer(l, 1, 2));
    EXPECT_EQ(s().personalNr(), 2);
}

// Rows put before the current employee between the start's first row and
// the rest (another program's write) do not move the current row to them.
TEST_F(Personalfilter, AuswahlBehaeltDenAktuellenArbeitnehmerBeimNachlesen) {
    starteMitStufe(2);
    ASSERT_TRUE(fenster);
    shell::Hauptlisten& l = oberflaeche.listen->logik();
    ASSERT_EQ(l.abcGelesen().zeilen.size(), 1u);
    QSqlQuery q(s().lohn());
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE datei_personal SET Personal_Nr = 0 WHERE Personal_Nr = 2")));
    ASSERT_EQ(l.abc().zeilen.size(), 2u);
    EXPECT_EQ(l.abc().aktuell, 1);
    EXPECT_EQ(l.abc().aktuellerWert(QStringLiteral("Personal_Nr")).toLongLong(), 1);
    EXPECT_EQ(s().personalNr(), 1);
}

TEST_F(Personalfilter, AuswahlNachDemZeigenAusDerEreignisschleife) {
    starteMitStufe(2);
    ASSERT_TRUE(fenster);
    // Not before the first picture: the chooser is hidden there.
    EXPECT_EQ(oberflaeche.listen->logik().abcGelesen().zeilen.size(), 1u);
    bisNachDemErstenBild();
    shell::Hauptlisten& l = oberflaeche.listen->logik();
    EXPECT_EQ(l.abcGelesen().zeilen.size(), 2u);
    auto* liste = fenster->findChild<QTableView*>(QStringLiteral("DBGrid18"));
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->model()->rowCount(), 2);
    EXPECT_EQ(liste->currentIndex().row(), 0);
    // A click on the second row makes that employee current.
    const QModelIndex zweite = liste->model()->index(1, 0);
    ASSERT_TRUE(zweite.isValid());
    emit liste->clicked(zweite);
    EXPECT_EQ(s().personalNr(), l.abcGelesen().wert(1, QStringLiteral("Personal_Nr")).toLongLong());
    EXPECT_NE(s().personalNr(), 1);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
}

}  // namespace
