// The employee filter of "Personal anzeigen" kept in Datei_Ini: at start the
// chooser shows the employees of the stored level before any menu is touched.

#include <QSqlQuery>
#include <QTableView>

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
        QCoreApplication::processEvents();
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

}  // namespace
