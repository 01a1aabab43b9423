// The lists and choosers of the main window on a small database: three
// companies (2 suppressed, 3 without employees), three employees of company 1
// (12 suppressed).
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <sqlite3.h>
#include <tuple>

#include "db/anweisungen.h"
#include "hilfen.h"
#include "sessiontest.h"
#include "shell/listen_logik.h"
#include "shell/ui/listen.h"
#include "shell/ui/modaldialog.h"
#include "shell/ui/tdbgridplus.h"
#include "shell/ui/tformpersonalpicker.h"
#include "shell/ui/tformsuchen.h"

namespace {

using shell::Anzeigestufe;
using shell::Hauptlisten;

class ListenTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1, unterdrueckt) VALUES (1, 'Bäckerei', 0), "
                            "(2, 'Alt GmbH', 1), (3, 'Leer KG', 0)"));
        firma(1, QDate(2024, 1, 1), QStringLiteral("Bäckerei"), QStringLiteral("2024-01-01 08:00:00"));
        for (const auto& [nr, name, aus] : {std::tuple{10, "Zander", 0}, std::tuple{11, "Abel", 0}, std::tuple{12, "Moser", 1}})
            exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr, Nachname, Vorname, unterdrueckt) "
                                "VALUES (1, ?, ?, 'X', ?)"),
                 {nr, QString::fromLatin1(name), aus});
        personal(1, 10, QDate(2024, 1, 1), QStringLiteral("Zander"), QStringLiteral("2024-01-01 08:00:00"));
        personal(1, 10, QDate(2025, 1, 1), QStringLiteral("Zander"), QStringLiteral("2025-01-01 08:00:00"));
        personal(1, 11, QDate(2024, 1, 1), QStringLiteral("Abel"), QStringLiteral("2024-01-01 08:00:00"));
        for (int monat : {1, 2})
            exec(QStringLiteral("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, "
                                "Abrechnungs_Jahr, Abrechnungs_Monat) VALUES (?, 1, 10, 2025, ?)"),
                 {100 + monat, monat});
        exec(QStringLiteral("INSERT INTO kinder (Mandanten_Nr, Personal_Nr) VALUES ('1', '11')"));
        s->zeitraum.von = sessiontest::am(2025, 3, 1);
        s->zeitraum.bis = sessiontest::am(2025, 3, 31);
        s->monat.ComboBoxJahr1 = 2025;
    }

    QStringList spalte(const shell::Tabelle& t, const char* name) {
        QStringList werte;
        for (int i = 0; i < static_cast<int>(t.zeilen.size()); ++i) werte << t.wert(i, QLatin1String(name)).toString();
        return werte;
    }
};

TEST_F(ListenTest, FirmenwahlFiltertUnterdrueckte) {
    Hauptlisten l(*s);
    const std::pair<Anzeigestufe, QStringList> faelle[] = {
        {Anzeigestufe::NichtUnterdrueckt, {QStringLiteral("1"), QStringLiteral("3")}},
        {Anzeigestufe::Alle, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {Anzeigestufe::NurUnterdrueckt, {QStringLiteral("2")}},
    };
    for (const auto& [stufe, erwartet] : faelle) {
        l.firmenStufe = stufe;
        ASSERT_TRUE(l.LadeFirmen());
        EXPECT_EQ(spalte(l.firmen, "Mandanten_Nr"), erwartet) << static_cast<int>(stufe);
    }
}

TEST_F(ListenTest, FirmaWaehlenBewegtSessionUndLaedtListen) {
    Hauptlisten l(*s);
    ASSERT_TRUE(l.LadeFirmen());
    l.FirmaGewaehlt(0);
    EXPECT_EQ(s->mandantenNr(), 1);
    // The chooser shows the company's not suppressed employees by number; the first becomes current.
    EXPECT_EQ(spalte(l.abc(), "Personal_Nr"), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(s->personalNr(), 10);
    EXPECT_EQ(l.pliste.zeilen.size(), 2u);
    EXPECT_EQ(l.mliste.zeilen.size(), 1u);
    // The payroll list ends on the last payroll, which becomes the Session's.
    EXPECT_EQ(spalte(l.abrechnungen, "Abrechnungs_Nr"), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_EQ(l.abrechnungen.aktuell, 1);
    EXPECT_EQ(s->abrechnungsNr(), 102);
    ASSERT_TRUE(s->personal().has_value());
    EXPECT_EQ(s->personal()->Nachname, QStringLiteral("Zander"));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
}

TEST_F(ListenTest, LeereFirmenwahlTutNichts) {
    Hauptlisten l(*s);
    l.FirmaGewaehlt(0);
    EXPECT_EQ(s->mandantenNr(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ListenTest, FirmaOhnePersonalBehaeltDieListenDesPersonals) {
    Hauptlisten l(*s);
    ASSERT_TRUE(l.LadeFirmen());
    l.FirmaGewaehlt(0);
    l.abc().aktuell = 1;
    l.PersonalSchritt();
    ASSERT_EQ(l.kinder.zeilen.size(), 1u);
    l.FirmaGewaehlt(1);  // company 3
    EXPECT_EQ(s->mandantenNr(), 3);
    EXPECT_TRUE(l.abc().leer());
    EXPECT_TRUE(l.pliste.leer());  // P_Akt ran
    EXPECT_EQ(l.kinder.zeilen.size(), 1u);
    EXPECT_EQ(l.abrechnungen.zeilen.size(), 0u);  // from the employee 11, who has none
}

TEST_F(ListenTest, AnzeigeKnoepfeWaehlenDatei) {
    Hauptlisten l(*s);
    s->setzeMandant(1);
    l.ZeigeUnterdruecktPN();
    EXPECT_EQ(spalte(l.abc(), "Personal_Nr"), QStringList{QStringLiteral("12")});
    EXPECT_EQ(l.personalStufe, Anzeigestufe::NurUnterdrueckt);
    l.ZeigeAllePersonal();
    EXPECT_EQ(spalte(l.abc(), "Personal_Nr"),
              (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    l.ZeigeNichtUnterdruecktABC();
    EXPECT_EQ(spalte(l.abc(), "Nachname"), (QStringList{QStringLiteral("Abel"), QStringLiteral("Zander")}));
    l.ZeigeUnterdruecktABC();
    EXPECT_EQ(spalte(l.abc(), "Nachname"), QStringList{QStringLiteral("Moser")});
}

TEST_F(ListenTest, FehlendeAbcDateiEineMeldungAlteListeBleibt) {
    Hauptlisten l(*s);
    s->setzeMandant(1);
    l.ZeigeNichtUnterdrucktPN();
    loescheAbfrage(QStringLiteral("SQL_ABC.TXT"));
    l.ZeigeNichtUnterdruecktABC();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.letzteMeldung(), installation.queryFolder() + QStringLiteral("/SQL_ABC.TXT fehlerhaft"));
    EXPECT_EQ(l.abc().zeilen.size(), 2u);
}

// Each refresher's box when its query file is broken.
TEST_F(ListenTest, FehlertexteDerAktualisierer) {
    struct Fall {
        const char* datei;
        bool (Hauptlisten::*aufruf)();
        QString text;  // after the query folder; "*" stands for the database's message
    };
    const Fall faelle[] = {
        {"SQL_PListe.TXT", &Hauptlisten::P_Akt, QStringLiteral("/SQL_PListe.TXT P_Akt fehlerhaft")},
        {"SQL_PListe.TXT", &Hauptlisten::P_Aktuallisieren, QStringLiteral("/SQL_PListe.TXT P_Aktuallisieren fehlerhaft")},
        {"SQL_Abrechnungen_auflisten.TXT", &Hauptlisten::A_Akt, QStringLiteral("/SQL_Abrechnungen_auflisten.TXT fehlerhaft")},
        {"SQL_Lite_Ereignisse.txt", &Hauptlisten::E_Akt, QStringLiteral("/SQL_Lite_Ereignisse.txt fehlerhaft")},
        {"SQL_Lite_Personal_Lohnarten.txt", &Hauptlisten::Personal_Lohnarten_Akt,
         QStringLiteral("/SQL_Lite_Personal_Lohnarten.txt fehlerhaft")},
        {"SQL_Lite_Anlagen.txt", &Hauptlisten::Anlagen_Akt, QStringLiteral("/SQL_Lite_Anlagen.txt fehlerhaft")},
        {"SQL_Lite_Anlagen_Mandant.txt", &Hauptlisten::Anlagen_Mandant_Akt,
         QStringLiteral("/SQL_Lite_Anlagen_Mandant.txt fehlerhaft")},
        {"SQL_Lite_Protokoll.txt", &Hauptlisten::Protokoll_Akt, QStringLiteral("/SQL_Lite_Protokoll.txt fehlerhaft")},
        {"SQL_MListe.TXT", &Hauptlisten::M_Aktuallisieren, QStringLiteral("/SQL_MListe.TXT fehlerhaft bei M_Aktuallisieren")},
        {"SQL_KListe.TXT", &Hauptlisten::KListeAktualisieren, QStringLiteral("/SQL_KListe.TXT fehlerhaft")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        schreibeAbfrage(QLatin1String(f.datei), "SELECT * FROM gibt_es_nicht");
        Hauptlisten l(*s);
        dialogs.clear();
        EXPECT_FALSE((l.*f.aufruf)());
        EXPECT_EQ(dialogs.letzteMeldung(), installation.queryFolder() + f.text);
        EXPECT_FALSE(l.lohnartenGesperrt);
    }
}

TEST_F(ListenTest, DatenbankfehlerNennenDieMeldungDerDatenbank) {
    schreibeAbfrage(QStringLiteral("SQL_Lite_Kinder.txt"), "SELECT * FROM gibt_es_nicht");
    schreibeAbfrage(QStringLiteral("SQL_MListe.TXT"), "SELECT * FROM gibt_es_nicht");
    Hauptlisten l(*s);
    EXPECT_FALSE(l.Kinder_Akt());
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Fehler bei SQL_Lite_Kinder.txt : ")));
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("gibt_es_nicht")));
    EXPECT_FALSE(l.M_Akt());
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("M_Akt : ") + installation.queryFolder() +
                                                    QStringLiteral("/SQL_MListe.TXT M_Akt fehlerhaft ")));
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("gibt_es_nicht")));
}

TEST_F(ListenTest, KlickInDenWahlgridsBewegtDieSession) {
    QWidget fenster;
    shell::HauptlistenAnsicht ansicht(*s, &fenster);
    ansicht.Start();
    EXPECT_EQ(s->mandantenNr(), 1);
    EXPECT_EQ(s->personalNr(), 10);

    QTableView* personal = ansicht.grid(QStringLiteral("DBGrid18"));
    ASSERT_NE(personal, nullptr);
    ASSERT_EQ(personal->model()->rowCount(), 2);
    auto* layout = new QVBoxLayout(&fenster);
    layout->addWidget(ansicht.personalAuswaehlen());
    fenster.resize(500, 400);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    const QModelIndex zweite = personal->model()->index(1, 0);
    QTest::mouseClick(personal->viewport(), Qt::LeftButton, {}, personal->visualRect(zweite).center());
    EXPECT_EQ(s->personalNr(), 11);
    EXPECT_EQ(ansicht.grid(QStringLiteral("DBGridKinder"))->model()->rowCount(), 1);
    QTableView* pliste = ansicht.grid(QStringLiteral("DBGrid23"));
    ASSERT_EQ(pliste->model()->rowCount(), 1);
    const int nachname = shell::spalteNamens(pliste->model(), QStringLiteral("Nachname"));
    EXPECT_EQ(pliste->model()->index(0, nachname).data().toString(), QStringLiteral("Abel"));

    auto* alle = ansicht.personalAuswaehlen()->findChild<QToolButton*>(QStringLiteral("SpeedButton292"));
    ASSERT_NE(alle, nullptr);
    EXPECT_EQ(alle->toolTip(), QStringLiteral("Alle ArbeitnehmerInnen anzeigen, auch die unterdrückten Datensätze"));
    QTest::mouseClick(alle, Qt::LeftButton);
    EXPECT_EQ(personal->model()->rowCount(), 3);
    // The suppressed employee's row is drawn in red, the others in the grid's colour.
    const int nummer = shell::spalteNamens(personal->model(), QStringLiteral("Personal_Nr"));
    QStringList rot;
    for (int r = 0; r < personal->model()->rowCount(); ++r) {
        const QVariant farbe = personal->model()->index(r, 0).data(Qt::ForegroundRole);
        if (farbe.isValid()) {
            EXPECT_EQ(farbe.value<QBrush>().color(), QColor(Qt::red));
            rot << personal->model()->index(r, nummer).data().toString();
        }
    }
    QSqlQuery unterdrueckt(s->lohn());
    ASSERT_TRUE(unterdrueckt.exec(QStringLiteral("SELECT Personal_Nr FROM datei_personal WHERE unterdrueckt = 1")));
    QStringList erwartet;
    while (unterdrueckt.next()) erwartet << unterdrueckt.value(0).toString();
    EXPECT_EQ(rot, erwartet);
    EXPECT_EQ(rot.size(), 1);
    EXPECT_TRUE(ansicht.grid(QStringLiteral("DBGridPersonalLohnarten"))->isEnabled());
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
}

}  // namespace

namespace {

TEST_F(ListenTest, ArbeitnehmerPickerOeffnetAuchOhneAbcDatei) {
    QWidget fenster;
    shell::HauptlistenAnsicht ansicht(*s, &fenster);
    ansicht.Start();
    ansicht.Arbeitnehmerauswaehlen();
    ASSERT_NE(ansicht.picker(), nullptr);
    EXPECT_TRUE(ansicht.picker()->isVisible());
    EXPECT_FALSE(ansicht.picker()->isModal());
    // By name: Abel before Zander; a pick makes that employee current.
    EXPECT_EQ(ansicht.logik().abc().wert(0, QStringLiteral("Nachname")).toString(), QStringLiteral("Abel"));
    emit ansicht.picker()->personalGewaehlt(QVariant(qlonglong(11)));
    EXPECT_EQ(s->personalNr(), 11);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();

    ansicht.picker()->hide();
    loescheAbfrage(QStringLiteral("SQL_ABC.TXT"));
    ansicht.Arbeitnehmerauswaehlen();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.letzteMeldung(), installation.queryFolder() + QStringLiteral("/SQL_ABC.TXT fehlerhaft"));
    EXPECT_TRUE(ansicht.picker()->isVisible());
    EXPECT_EQ(ansicht.picker()->grid()->model()->rowCount(), 2);
}

}  // namespace

namespace {

TEST_F(ListenTest, PersonalSucheNachNameUndGeburtsdatum) {
    exec(QStringLiteral("UPDATE datei_personal SET Geburtsdatum = '1980-02-28' WHERE Personal_Nr = 11"));
    Hauptlisten l(*s);
    s->setzeMandant(1);
    struct Fall {
        const char* name;
        const char* auswahl;
        const char* text;
        bool gesucht;
        qint64 danach;  // current employee after the search, starting from 10
    };
    const Fall faelle[] = {
        {"nachname", "Nachname", "Abel", true, 11},
        {"gross_klein_zaehlt", "Nachname", "abel", true, 10},
        {"geburtsdatum", "Geburtsdatum", "28.02.1980", true, 11},
        {"kein_datum_31_februar", "Geburtsdatum", "31.02.1980", false, 10},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        s->setzePersonal(10);
        EXPECT_EQ(l.SuchePersonal(QLatin1String(f.auswahl), QLatin1String(f.text)), f.gesucht);
        EXPECT_EQ(s->personalNr(), f.danach);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ListenTest, SuchdialogAuswahlBleibtSichtbar) {
    QWidget fenster;
    shell::HauptlistenAnsicht ansicht(*s, &fenster);
    s->setzeMandant(1);
    EXPECT_EQ(ansicht.SpeedButton194()->toolTip(), QStringLiteral("nach Nachnamen oder Geburtsdatum suchen"));
    beimNaechstenModalenFenster([](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("suchen nach..."));
        dialog->findChild<QLineEdit*>(QStringLiteral("SuchenText"))->setText(QStringLiteral("Abel"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ButtonSuchen")), Qt::LeftButton);
    });
    QTest::mouseClick(ansicht.SpeedButton194(), Qt::LeftButton);
    EXPECT_EQ(s->personalNr(), 11);
    EXPECT_EQ(ansicht.logik().pliste.wert(0, QStringLiteral("Nachname")).toString(), QStringLiteral("Abel"));
    EXPECT_FALSE(ansicht.suchen()->Auswahl()->isHidden());
}

TEST(Feldsuche, FeldAusDemFokusUndErsteGleicheZeile) {
    QPushButton knopf;
    knopf.setObjectName(QStringLiteral("SpeedButton191"));
    EXPECT_EQ(shell::FeldnameAusFokus(&knopf).fehler,
              QStringLiteral("Der Feldname kann nicht ermittelt werden\n\nGrund: Es sollte hier gesucht werden und das "
                             "geht nicht : SpeedButton191 Klicken Sie in ein Feld, in dem gesucht werden soll."));
    QLineEdit feld;
    feld.setProperty("dataField", QStringLiteral("Nachname"));
    EXPECT_EQ(shell::FeldnameAusFokus(&feld).feld, QStringLiteral("Nachname"));
    shell::Tabelle t{{QStringLiteral("Nachname")}, {{QStringLiteral("Abel")}, {QStringLiteral("Moser")}, {QStringLiteral("Moser")}}};
    EXPECT_EQ(shell::SucheZeile(t, QStringLiteral("Nachname"), QStringLiteral("Moser")), 1);
    EXPECT_EQ(shell::SucheZeile(t, QStringLiteral("Nachname"), QStringLiteral("moser")), -1);
}

}  // namespace

namespace {

// The employee list draws the ELStAM registration state in its colours and
// leaves any other value and the other columns alone.
TEST_F(ListenTest, ElstamStatusInFarbe) {
    exec(QStringLiteral("UPDATE datei_personal SET ELStAMStatus = 'Angemeldet' WHERE Personal_Nr = 10"));
    exec(QStringLiteral("UPDATE datei_personal SET ELStAMStatus = 'Abgemeldet' WHERE Personal_Nr = 11"));
    exec(QStringLiteral("UPDATE datei_personal SET ELStAMStatus = 'offen' WHERE Personal_Nr = 12"));
    QWidget fenster;
    shell::HauptlistenAnsicht ansicht(*s, &fenster);
    ansicht.Start();
    QTableView* personal = ansicht.grid(QStringLiteral("DBGrid18"));
    ASSERT_NE(personal, nullptr);
    ansicht.personalAuswaehlen()->findChild<QToolButton*>(QStringLiteral("SpeedButton292"))->click();
    ASSERT_EQ(personal->model()->rowCount(), 3);
    const int status = shell::spalteNamens(personal->model(), QStringLiteral("ELStAMStatus"));
    const int nummer = shell::spalteNamens(personal->model(), QStringLiteral("Personal_Nr"));
    ASSERT_GE(status, 0);
    EXPECT_EQ(personal->model()->headerData(status, Qt::Horizontal).toString(), QStringLiteral("ELStAM"));
    for (int r = 0; r < personal->model()->rowCount(); ++r) {
        const QModelIndex zelle = personal->model()->index(r, status);
        const QVariant hinten = zelle.data(Qt::BackgroundRole), vorn = zelle.data(Qt::ForegroundRole);
        const QString nr = personal->model()->index(r, nummer).data().toString();
        SCOPED_TRACE(nr.toStdString());
        EXPECT_FALSE(personal->model()->index(r, nummer).data(Qt::BackgroundRole).isValid());
        if (nr == QLatin1String("10")) {
            EXPECT_EQ(hinten.value<QBrush>().color(), QColor(Qt::green));
            EXPECT_EQ(vorn.value<QBrush>().color(), QColor(Qt::white));
        } else if (nr == QLatin1String("11")) {
            EXPECT_EQ(hinten.value<QBrush>().color(), QColor(Qt::red));
            EXPECT_FALSE(vorn.isValid());
        } else {
            EXPECT_FALSE(hinten.isValid());
            // The suppressed employee keeps the red font of the row.
            EXPECT_EQ(vorn.value<QBrush>().color(), QColor(Qt::red));
        }
    }
}

// The company list of "Firma" > "Übersicht": its filters and order, deactivated
// companies in red, and the popup that switches a company's state.
TEST_F(ListenTest, FirmenlisteFilterUndUnterdrueckt) {
    exec(QStringLiteral("INSERT INTO mandant (Mandanten_Nr, Firmen_Name1, unterdrueckt) VALUES (4, 'Anker AG', 0)"));
    QWidget fenster;
    shell::HauptlistenAnsicht ansicht(*s, &fenster);
    ansicht.Start();
    QWidget* uebersicht = ansicht.firmenUebersicht();
    ASSERT_NE(uebersicht, nullptr);
    auto* liste = uebersicht->findChild<QTableView*>(QStringLiteral("DBGrid13"));
    ASSERT_NE(liste, nullptr);
    QStringList titel;
    for (int c = 0; c < liste->model()->columnCount(); ++c)
        if (!liste->isColumnHidden(c)) titel << liste->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titel, (QStringList{QStringLiteral("Nr."), QStringLiteral("Name")}));
    auto nummern = [liste] {
        QStringList n;
        for (int r = 0; r < liste->model()->rowCount(); ++r) n << liste->model()->index(r, 0).data().toString();
        return n;
    };
    auto knopf = [uebersicht](const char* name) {
        auto* k = uebersicht->findChild<QToolButton*>(QLatin1String(name));
        EXPECT_NE(k, nullptr) << name;
        return k;
    };
    EXPECT_EQ(nummern(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));

    struct Fall {
        const char* knopf;
        const char* hint;
        QStringList erwartet;
    };
    const Fall faelle[] = {
        {"SpeedButton249", "ABC sortiert anzeigen", {QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3")}},
        {"SpeedButton146", "Alle unterdrückten MandantInnen anzeigen", {QStringLiteral("2")}},
        // Back to the number order.
        {"SpeedButton145", "Alle nicht unterdrückten MandantInnen anzeigen",
         {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.knopf);
        QToolButton* k = knopf(f.knopf);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->toolTip(), QString::fromUtf8(f.hint));
        k->click();
        EXPECT_EQ(nummern(), f.erwartet);
    }

    // Every company: the deactivated one in red, in this list and in the chooser.
    ansicht.firmaAuswaehlen()->findChild<QToolButton*>(QStringLiteral("BitBtn3"))->click();
    ASSERT_EQ(nummern(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    for (QTableView* grid : {liste, ansicht.grid(QStringLiteral("DBGrid17"))})
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QVariant farbe = grid->model()->index(r, 0).data(Qt::ForegroundRole);
            SCOPED_TRACE(grid->objectName().toStdString() + " " + std::to_string(r));
            if (r == 1)
                EXPECT_EQ(farbe.value<QBrush>().color(), QColor(Qt::red));
            else
                EXPECT_FALSE(farbe.isValid());
        }

    // "Unterdrückt Status ändern" on the row of company 3, twice: the state goes and comes back.
    QAction* status = nullptr;
    for (QAction* a : liste->actions())
        if (a->objectName() == QLatin1String("Unterdrcktndern2")) status = a;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Unterdrückt Status ändern"));
    auto unterdrueckt = [this] {
        QSqlQuery q(s->lohn());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT unterdrueckt FROM mandant WHERE Mandanten_Nr = 3")) && q.next());
        return q.value(0).toInt();
    };
    liste->setCurrentIndex(liste->model()->index(2, 0));
    status->trigger();
    EXPECT_EQ(unterdrueckt(), 1);
    EXPECT_EQ(liste->model()->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    liste->setCurrentIndex(liste->model()->index(2, 0));
    status->trigger();
    EXPECT_EQ(unterdrueckt(), 0);
    // Read-only mode changes nothing.
    s->laufzeit.NurLesezugriff = true;
    liste->setCurrentIndex(liste->model()->index(2, 0));
    status->trigger();
    EXPECT_EQ(unterdrueckt(), 0);
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.letzteMeldung().toStdString();
}

}  // namespace

namespace {

// Choosing a company reloads eight lists; the forms redraw once, and a list's
// message comes after the lists shown were redrawn, so that no window paints a
// list that changed under it.
TEST_F(ListenTest, FirmaWaehlenZeichnetEinmalUndVorEinerMeldung) {
    Hauptlisten l(*s);
    ASSERT_TRUE(l.LadeFirmen());
    std::vector<std::size_t> meldungenBeimZeichnen;
    l.geaendert = [&] { meldungenBeimZeichnen.push_back(dialogs.shown().size()); };
    l.FirmaGewaehlt(0);
    EXPECT_EQ(meldungenBeimZeichnen, std::vector<std::size_t>{0});
    EXPECT_EQ(l.abc().zeilen.size(), 2u);
    EXPECT_TRUE(dialogs.shown().empty());

    schreibeAbfrage(QStringLiteral("SQL_Lite_Kinder.txt"), "SELECT * FROM gibt_es_nicht");
    meldungenBeimZeichnen.clear();
    l.PersonalGewaehlt(1);
    // Redrawn before the box about the children's list, and once more after the last list.
    EXPECT_EQ(meldungenBeimZeichnen, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(s->personalNr(), 11);
    EXPECT_FALSE(l.lohnartenGesperrt);
}

// The width a grid over a list gives a column: measured when a hidden grid is
// first shown, and taken over while the rows stay, it is the width Qt's
// measuring gives at once; a changed row is measured again.
TEST(ListenBreiten, VersteckteListeMisstWieSofortUndNachAenderungNeu) {
    shell::Tabelle tabelle;
    tabelle.spalten = {QStringLiteral("Personal_Nr"), QStringLiteral("Nachname"), QStringLiteral("Vorname")};
    for (int i = 0; i < 1500; ++i)
        tabelle.zeilen.push_back({i + 1, QStringLiteral("Name%1").arg(i) + QString(i % 97, QLatin1Char('x')),
                                  i == 1200 ? QStringLiteral("Ein sehr langer Vorname hinter der Messgrenze")
                                            : QStringLiteral("V")});
    const shell::GridSpalte inhaltsbreit[] = {{"Nachname", "Nachname"},
                                              {"Vorname", "Vorname"},
                                              {"Personal_Nr", "Pers.-Nr", shell::SpaltenFormat::Zahl}};
    const std::span<const shell::GridSpalte> spalten = inhaltsbreit;

    // As a grid measured before: the columns fitted at once while hidden.
    shell::TabellenModell sofortQuelle(tabelle);
    shell::TDBGridPlus sofort;
    auto* sofortModell = new shell::GridSpaltenModell(spalten, &sofort);
    sofortModell->setSourceModel(&sofortQuelle);
    sofort.setModel(sofortModell);
    // Name and first name; the number is the grid's last column, stretched to its width.
    const std::vector<int> gemessen{1, 2};
    auto breitenSofort = [&] {
        std::vector<int> b;
        for (int c : gemessen) {
            sofort.resizeColumnToContents(c);
            b.push_back(sofort.columnWidth(c));
        }
        return b;
    };

    shell::TabellenModell quelle(tabelle);
    QWidget fenster;
    auto* layout = new QVBoxLayout(&fenster);
    auto* grid = new shell::TDBGridPlus(&fenster);
    layout->addWidget(grid);
    shell::ZeigeSpalten(grid, &quelle, spalten);
    quelle.neuLaden();
    auto breiten = [&] {
        std::vector<int> b;
        for (int c : gemessen) b.push_back(grid->columnWidth(c));
        return b;
    };
    fenster.resize(600, 400);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    const std::vector<int> erste = breitenSofort();
    EXPECT_EQ(breiten(), erste);

    // The same rows read again: the widths stay.
    quelle.neuLaden();
    EXPECT_EQ(breiten(), erste);

    // A longer name among the first rows widens its column.
    tabelle.zeilen[3][1] = QString(150, QLatin1Char('W'));
    quelle.neuLaden();
    sofortQuelle.neuLaden();
    const std::vector<int> zweite = breitenSofort();
    EXPECT_GT(zweite[0], erste[0]);
    EXPECT_EQ(zweite[1], erste[1]);
    EXPECT_EQ(breiten(), zweite);
}

// The lists read their rows natively; a query file's column names must be
// the ones Qt gives, whatever the file calls them (quoted, dotted, computed).
TEST(Spaltenname, WieQtsFeldname) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spaltenname"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (a INTEGER, \"b c\" TEXT, Nachname TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (1, 'x', 'Müller')")));
        const char* abfragen[] = {
            "SELECT a, \"b c\", Nachname FROM t",
            "SELECT t.a, t.Nachname AS Name, a AS \"x.y\", a AS 'q r', a AS [e f], a AS \"\"\"z\"\"\" FROM t",
            "SELECT a + 1, upper(Nachname), COUNT(*) AS Anzahl, 'Größe' AS Größe FROM t",
            "SELECT * FROM t WHERE a = 2",
        };
        db::Anweisungen anweisungen(db);
        for (const char* sql : abfragen) {
            SCOPED_TRACE(sql);
            QSqlQuery qt(db);
            ASSERT_TRUE(qt.exec(QString::fromUtf8(sql)));
            const QSqlRecord satz = qt.record();
            QString fehler;
            db::Anweisung a = anweisungen.hole(QString::fromUtf8(sql), &fehler);
            ASSERT_TRUE(a) << fehler.toStdString();
            ASSERT_EQ(sqlite3_column_count(a.stmt()), satz.count());
            for (int i = 0; i < satz.count(); ++i) EXPECT_EQ(shell::Spaltenname(a.stmt(), i), satz.fieldName(i)) << i;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("spaltenname"));
}

}  // namespace
