#include "shell/kleinedialoge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/hilfe.h"

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "hilfen.h"
#include "shell/ui/tdbgridplus.h"
#include "shell/ui/tformabrechnungsliste.h"
#include "shell/ui/tformanlagehinzufuegen.h"
#include "shell/ui/tformarbeitnehmerverschieben.h"
#include "shell/ui/tformfibuexport.h"
#include "shell/ui/tformkinder.h"
#include "shell/ui/tformlohnsteuerbescheinigungfrage.h"
#include "shell/ui/tformmemomanager.h"
#include "shell/ui/tformnachschlagememo.h"
#include "shell/ui/tformpersonalpicker.h"
#include "shell/ui/tformruvezadezidiraendern.h"
#include "shell/ui/tformshowmessage.h"
#include "shell/ui/tformtaghinzufuegen.h"
#include "shell/ui/tformurlaubstageeingeben.h"
#include "shell/ui/tformverdiensterhebung.h"

namespace {

using namespace shell;

template <class T>
T* finde(QWidget& fenster, const char* name) {
    T* kind = fenster.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(kind, nullptr) << name;
    return kind;
}

void klicke(QWidget& fenster, const char* name) {
    if (auto* knopf = finde<QAbstractButton>(fenster, name)) QTest::mouseClick(knopf, Qt::LeftButton);
}

// A temporary payroll database with the tables these dialogs touch.
class DialogDatenbank : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        name = QUuid::createUuid().toString();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(ordner.filePath(QStringLiteral("lohndatenbank.s3db")));
        ASSERT_TRUE(db.open());
        fuehreAus("CREATE TABLE datei_personal (Personal_Nr INTEGER, Mandanten_Nr INTEGER, Nachname char(30), "
                  "kstelle char(10))");
        fuehreAus("CREATE TABLE datei_abrechnung (Mandanten_Nr INTEGER, Personal_Nr INTEGER, Abrechnungs_Jahr "
                  "INTEGER, Abrechnungs_Monat INTEGER, Ruvezadezidir char(15), BetriebsnummerGTS char(15))");
        fuehreAus("CREATE TABLE Datei_Memo (id INTEGER PRIMARY KEY, Bezeichnung varchar(100), Memo text, "
                  "Datum varchar(10))");
    }
    void TearDown() override {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    void fuehreAus(const char* sql) {
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QString::fromUtf8(sql))) << query.lastError().text().toStdString();
    }
    QStringList zeilen(const char* sql) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QString::fromUtf8(sql)));
        QStringList out;
        while (query.next()) {
            QStringList felder;
            for (int i = 0; i < query.record().count(); ++i) felder << query.value(i).toString();
            out << felder.join(QLatin1Char('|'));
        }
        return out;
    }

    QTemporaryDir ordner;
    QString name;
    QSqlDatabase db;
    core::ScriptedDialogs dialogs;
    core::MemoryActionLog log;
};

TEST(Urlaubstage, ADotBecomesACommaAndTextThatIsNoNumberZero) {
    struct Fall {
        const char* ein;
        const char* aus;
    };
    const Fall faelle[] = {{"2.5", "2,5"}, {"abc", "0"}, {"3", "3"}, {"1,5", "1,5"}, {"", "0"},
                           {"1.000.5", "0"}, {" 4 ", " 4 "}, {"-1", "-1"}, {"2,", "2,"}, {"0.5e1", "0,5e1"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ein);
        EXPECT_EQ(NormalisiereUrlaubstage(QString::fromUtf8(f.ein)), QString::fromUtf8(f.aus));
    }
}

TEST(Urlaubstage, TheDialogNormalisesOnOk) {
    TFormUrlaubstageEingeben form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Urlaubstage eingeben"));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.show();
    auto* tage = finde<QLineEdit>(form, "EditUrlaubstage");
    ASSERT_NE(tage, nullptr);
    EXPECT_EQ(tage->text(), QStringLiteral("0"));
    tage->clear();
    QTest::keyClicks(tage, QStringLiteral("2.5"));
    klicke(form, "ButtonOk");
    EXPECT_EQ(tage->text(), QStringLiteral("2,5"));
    EXPECT_EQ(form.result(), mrOk);
}

TEST(MemoInAbrechnung, LinesFillTheThreeTextsOfThePayroll) {
    struct Fall {
        const char* name;
        QString memo;
        std::array<QString, 3> texte;
    };
    const Fall faelle[] = {
        {"eine_zeile", QStringLiteral("Urlaubsgeld"), {QStringLiteral("Urlaubsgeld"), {}, {}}},
        {"vier_zeilen", QStringLiteral("eins\r\nzwei\r\ndrei\r\nvier"),
         {QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")}},
        {"zeilenende_am_schluss", QStringLiteral("eins\nzwei\n"), {QStringLiteral("eins"), QStringLiteral("zwei"), {}}},
        {"leere_mittelzeile", QStringLiteral("eins\n\ndrei"), {QStringLiteral("eins"), {}, QStringLiteral("drei")}},
        {"leer", QString(), {QString(), QString(), QString()}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(AbrechnungstexteAusMemo(f.memo), f.texte);
    }
}

TEST_F(DialogDatenbank, CostCentresOfTheCompanyFollowAllCostCentres) {
    fuehreAus("INSERT INTO datei_personal VALUES (1, 1, 'A', 'K200'), (2, 1, 'B', 'K100'), (3, 1, 'C', 'K200'), "
              "(4, 1, 'D', ''), (5, 1, 'E', NULL), (6, 2, 'F', 'K900')");
    EXPECT_EQ(KostenstellenAuswahl(db, 1),
              (QStringList{alleKostenstellen, QStringLiteral("K100"), QStringLiteral("K200")}));
    // A company without cost centres.
    EXPECT_EQ(KostenstellenAuswahl(db, 3), QStringList{alleKostenstellen});

    TFormFiBuExport form(db, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("FiBu Auswertung exportieren"));
    form.show();
    auto* combo = finde<QComboBox>(form, "ComboBoxExport");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Alle Kostenstellen"));
    EXPECT_EQ(combo->currentText(), QString());
    EXPECT_EQ(finde<QCheckBox>(form, "CheckBoxSollHaben")->text(),
              QStringLiteral("Soll/Haben  Kennzeichen getrennt vom Betrag darstellen"));
    EXPECT_EQ(finde<QCheckBox>(form, "CheckBoxFirmenanschrift")->text(),
              QStringLiteral("Firmenanschrift mit in die Export Datei übernehmen"));
    klicke(form, "ButtonAbbrechen");
    EXPECT_EQ(form.result(), mrCancel);
}

TEST_F(DialogDatenbank, CostCentresOfABrokenDatabaseLeaveOnlyTheFirstEntry) {
    fuehreAus("DROP TABLE datei_personal");
    QString fehler;
    EXPECT_EQ(KostenstellenAuswahl(db, 1, &fehler), QStringList{alleKostenstellen});
    EXPECT_FALSE(fehler.isEmpty());
}

TEST_F(DialogDatenbank, RuvezadezidirGoesIntoThePayrollsOfTheChosenYearOnly) {
    fuehreAus("INSERT INTO datei_abrechnung VALUES (1, 7, 2021, 1, 'alt', '111'), (1, 7, 2021, 2, 'alt', '111'), "
              "(1, 7, 2022, 1, 'alt', '111'), (1, 8, 2021, 1, 'alt', '111'), (2, 7, 2021, 1, 'alt', '111')");
    TFormRuvezadezidirAendern form(db, dialogs, log);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ruvezadezidir und Betriebsnummer ändern"));
    form.setArbeitnehmer({7, 1, QStringLiteral("UV Nord"), QStringLiteral("99887766"), 0});
    form.show();
    auto* jahr = finde<QSpinBox>(form, "ComboBoxJahr");
    ASSERT_NE(jahr, nullptr);
    EXPECT_EQ(jahr->value(), 2021);
    EXPECT_EQ(jahr->minimum(), 2000);
    EXPECT_EQ(jahr->maximum(), 2080);
    // Typing is off: only the arrows change the year.
    QTest::keyClicks(jahr, QStringLiteral("1999"));
    EXPECT_EQ(jahr->value(), 2021);

    klicke(form, "ButtonJetztAendern");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Die Änderung in den Abrechnungen wurde durchgeführt.")});
    EXPECT_EQ(zeilen("SELECT Mandanten_Nr, Personal_Nr, Abrechnungs_Jahr, Abrechnungs_Monat, Ruvezadezidir, "
                     "BetriebsnummerGTS FROM datei_abrechnung ORDER BY rowid"),
              (QStringList{QStringLiteral("1|7|2021|1|UV Nord|99887766"), QStringLiteral("1|7|2021|2|UV Nord|99887766"),
                           QStringLiteral("1|7|2022|1|alt|111"), QStringLiteral("1|8|2021|1|alt|111"),
                           QStringLiteral("2|7|2021|1|alt|111")}));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(DialogDatenbank, AFailedChangeChangesNothingAndSaysNoSuccess) {
    fuehreAus("CREATE TABLE alt AS SELECT * FROM datei_abrechnung");
    fuehreAus("DROP TABLE datei_abrechnung");
    // Without BetriebsnummerGTS the second statement fails after the first one ran.
    fuehreAus("CREATE TABLE datei_abrechnung (Mandanten_Nr INTEGER, Personal_Nr INTEGER, Abrechnungs_Jahr INTEGER, "
              "Ruvezadezidir char(15))");
    fuehreAus("INSERT INTO datei_abrechnung VALUES (1, 7, 2021, 'alt')");
    TFormRuvezadezidirAendern form(db, dialogs, log);
    form.setArbeitnehmer({7, 1, QStringLiteral("UV Nord"), QStringLiteral("99887766"), 0});
    form.show();
    klicke(form, "ButtonJetztAendern");
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(zeilen("SELECT Ruvezadezidir FROM datei_abrechnung"), QStringList{QStringLiteral("alt")});
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Ruvezadezidir und Betriebsnummer konnten nicht geändert werden")));
}

class MemoManager : public DialogDatenbank {
protected:
    void SetUp() override {
        DialogDatenbank::SetUp();
        fuehreAus("INSERT INTO Datei_Memo (Bezeichnung, Memo, Datum) VALUES "
                  "('Urlaub', 'Urlaubsgeld mit Juni\nBitte prüfen', '01.06.2025'), ('Weihnachten', 'Frohes Fest', '')");
    }
};

TEST_F(MemoManager, TheTakeOverButtonOnlyWhereAPayrollIsAtHand) {
    TFormMemoManager manager(db, dialogs);
    EXPECT_EQ(manager.windowTitle(), QStringLiteral("Memo-Manager"));
    manager.show();
    auto* uebernehmen = finde<QPushButton>(manager, "ButtonUebernehmen");
    ASSERT_NE(uebernehmen, nullptr);
    EXPECT_EQ(uebernehmen->text(), QStringLiteral("Ausgewähltes Memo in die Abrechnung übernehmen"));
    manager.setUebernahmeSichtbar(false);
    EXPECT_FALSE(uebernehmen->isVisible());
    manager.setUebernahmeSichtbar(true);
    EXPECT_TRUE(uebernehmen->isVisible());
    // The grid shows name, memo and date, the name 250 pixels wide.
    auto* grid = finde<TDBGridPlus>(manager, "DBGrid1");
    ASSERT_NE(grid, nullptr);
    const int bezeichnung = spalteNamens(grid->model(), QStringLiteral("Bezeichnung"));
    EXPECT_EQ(grid->columnWidth(bezeichnung), 250);
    EXPECT_TRUE(grid->isColumnHidden(spalteNamens(grid->model(), QStringLiteral("id"))));
    EXPECT_FALSE(grid->isColumnHidden(spalteNamens(grid->model(), QStringLiteral("Datum"))));
}

TEST_F(MemoManager, NeuAddsAPostedMemo) {
    TFormMemoManager manager(db, dialogs);
    manager.show();
    klicke(manager, "ButtonNeu");
    klicke(manager, "ToolButtonNeu");
    EXPECT_EQ(zeilen("SELECT Bezeichnung FROM Datei_Memo ORDER BY id"),
              (QStringList{QStringLiteral("Urlaub"), QStringLiteral("Weihnachten"), QStringLiteral("Ein neues Memo"),
                           QStringLiteral("Ein neues Memo")}));
}

TEST_F(MemoManager, ADoubleClickEditsTheMemoAndUebernehmenPostsIt) {
    TFormMemoManager manager(db, dialogs);
    manager.show();
    auto* grid = manager.grid();
    const int memo = spalteNamens(grid->model(), QStringLiteral("Memo"));
    grid->setCurrentIndex(grid->model()->index(1, memo));
    beimNaechstenModalenFenster([](QWidget* fenster) {
        ASSERT_NE(fenster, nullptr);
        EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Memo"));
        auto* text = fenster->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo1"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Frohes Fest"));
        text->setPlainText(QStringLiteral("Frohes Fest\nund ein gutes neues Jahr"));
        QTest::mouseClick(fenster->findChild<QAbstractButton*>(QStringLiteral("ToolButtonUebernehmen")), Qt::LeftButton);
    });
    // A user's double click: press and release, then the double click.
    const QPoint zelle = grid->visualRect(grid->model()->index(1, memo)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zelle);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, zelle);
    EXPECT_EQ(zeilen("SELECT Memo FROM Datei_Memo WHERE Bezeichnung = 'Weihnachten'"),
              QStringList{QStringLiteral("Frohes Fest\nund ein gutes neues Jahr")});

    grid->setCurrentIndex(grid->model()->index(1, memo));
    beimNaechstenModalenFenster([](QWidget* fenster) {
        ASSERT_NE(fenster, nullptr);
        fenster->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo1"))->setPlainText(QStringLiteral("verworfen"));
        QTest::mouseClick(fenster->findChild<QAbstractButton*>(QStringLiteral("ToolButtonAbbrechen")), Qt::LeftButton);
    });
    manager.BearbeiteMemo();
    EXPECT_EQ(zeilen("SELECT Memo FROM Datei_Memo WHERE Bezeichnung = 'Weihnachten'"),
              QStringList{QStringLiteral("Frohes Fest\nund ein gutes neues Jahr")});
}

TEST_F(MemoManager, TakingOverReturnsTheChosenMemoOnlyOnThePayrollTab) {
    auto waehleErstesUndDruecke = [](const char* knopf) {
        beimNaechstenModalenFenster([knopf](QWidget* fenster) {
            ASSERT_NE(fenster, nullptr);
            auto* grid = fenster->findChild<TDBGridPlus*>(QStringLiteral("DBGrid1"));
            grid->setCurrentIndex(grid->model()->index(0, 1));
            auto* ziel = fenster->findChild<QPushButton*>(QString::fromLatin1(knopf));
            ASSERT_NE(ziel, nullptr);
            QTest::mouseClick(ziel, Qt::LeftButton);
        });
    };
    waehleErstesUndDruecke("ButtonUebernehmen");
    EXPECT_EQ(MemoManagerAusfuehren(db, dialogs, true),
              std::optional<QString>(QStringLiteral("Urlaubsgeld mit Juni\nBitte prüfen")));
    waehleErstesUndDruecke("ButtonAbbrechen");
    EXPECT_EQ(MemoManagerAusfuehren(db, dialogs, true), std::nullopt);
    // From another tab the button is hidden; nothing comes back.
    beimNaechstenModalenFenster([](QWidget* fenster) {
        ASSERT_NE(fenster, nullptr);
        EXPECT_FALSE(fenster->findChild<QPushButton*>(QStringLiteral("ButtonUebernehmen"))->isVisible());
        QTest::mouseClick(fenster->findChild<QPushButton*>(QStringLiteral("ButtonAbbrechen")), Qt::LeftButton);
    });
    EXPECT_EQ(MemoManagerAusfuehren(db, dialogs, false), std::nullopt);
}

TEST(ShowMessage, SchliessenClearsAndInfoDruckenPrintsTheLines) {
    QTemporaryDir dir;
    core::ScriptedDialogs dialogs;
    TFormShowMessage form(dialogs);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Wichtige Information"));
    const QString pdf = dir.filePath(QStringLiteral("info.pdf"));
    auto drucker = pdfDrucker(pdf);
    form.setDrucker(drucker.get());
    form.show();
    auto* text = finde<QPlainTextEdit>(form, "MyMessage");
    ASSERT_NE(text, nullptr);
    text->setPlainText(QStringLiteral("Erste Zeile\nZweite Zeile"));
    klicke(form, "ButtonInfoDrucken");
    EXPECT_EQ(pdfSeiten(pdf), 1);
    EXPECT_TRUE(dialogs.shown().empty());
    klicke(form, "ButtonSchliessen");
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(form.isVisible());
}

TEST(PersonalPicker, AClickOnARowChoosesThatEmployee) {
    QStandardItemModel liste;
    liste.setHorizontalHeaderLabels({QStringLiteral("Personal_Nr"), QStringLiteral("Nachname"), QStringLiteral("Vorname"),
                                     QStringLiteral("PLZ"), QStringLiteral("Ort"), QStringLiteral("Mandanten_Nr")});
    liste.appendRow({new QStandardItem(QStringLiteral("12")), new QStandardItem(QStringLiteral("Abel")),
                     new QStandardItem(QStringLiteral("Anna")), new QStandardItem(QStringLiteral("10115")),
                     new QStandardItem(QStringLiteral("Berlin")), new QStandardItem(QStringLiteral("1"))});
    liste.appendRow({new QStandardItem(QStringLiteral("7")), new QStandardItem(QStringLiteral("Bauer")),
                     new QStandardItem(QStringLiteral("Bernd")), new QStandardItem(QStringLiteral("80331")),
                     new QStandardItem(QStringLiteral("München")), new QStandardItem(QStringLiteral("1"))});
    TFormPersonalPicker picker;
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Auswählen"));
    EXPECT_TRUE(picker.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    picker.setModel(&liste);
    picker.show();
    EXPECT_TRUE(picker.grid()->isColumnHidden(5));
    EXPECT_FALSE(picker.grid()->isColumnHidden(4));
    QSignalSpy gewaehlt(&picker, &TFormPersonalPicker::personalGewaehlt);
    const QRect zeile = picker.grid()->visualRect(picker.grid()->model()->index(1, 2));
    QTest::mouseClick(picker.grid()->viewport(), Qt::LeftButton, {}, zeile.center());
    ASSERT_EQ(gewaehlt.count(), 1);
    EXPECT_EQ(gewaehlt[0][0].toString(), QStringLiteral("7"));
    EXPECT_TRUE(picker.grid()->selectionModel()->isRowSelected(1, {}));
}

TEST(ArbeitnehmerVerschieben, AClickOnACompanyFillsBothNumbers) {
    QStandardItemModel firmen;
    firmen.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Mandanten_Nr")});
    firmen.appendRow({new QStandardItem(QStringLiteral("Bäckerei Korn")), new QStandardItem(QStringLiteral("3"))});
    firmen.appendRow({new QStandardItem(QStringLiteral("Metallbau Stahl")), new QStandardItem(QStringLiteral("14"))});
    TFormArbeitnehmerVerschieben form;
    form.setModel(&firmen);
    form.show();
    QTest::mouseClick(form.grid()->viewport(), Qt::LeftButton, {}, form.grid()->visualRect(firmen.index(1, 0)).center());
    EXPECT_EQ(finde<QLineEdit>(form, "EditNeueMandantenNummer")->text(), QStringLiteral("14"));
    EXPECT_EQ(finde<QLineEdit>(form, "EditNeueMandantenNummer2")->text(), QStringLiteral("14"));
    EXPECT_TRUE(finde<QLineEdit>(form, "EditNeueMandantenNummer")->isReadOnly());
}

TEST(KleineDialoge, EachButtonGivesItsResult) {
    core::ScriptedDialogs dialogs;
    struct Fall {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> baue;
        const char* knopf;
        const char* beschriftung;
        int ergebnis;
    };
    const Fall faelle[] = {
        {"verschieben", [] { return std::make_unique<TFormArbeitnehmerVerschieben>(); }, "ButtonVerschieben",
         "jetzt verschieben", mrOk},
        {"kopieren", [] { return std::make_unique<TFormArbeitnehmerVerschieben>(); }, "ButtonKopieren",
         "jetzt kopieren", mrYes},
        {"verschieben_abbrechen", [] { return std::make_unique<TFormArbeitnehmerVerschieben>(); }, "ButtonAbbrechen",
         "Abbrechen", mrClose},
        {"kind_hinzufuegen", [&] { return std::make_unique<TFormKinder>(dialogs); }, "ButtonKindHinzufuegen",
         "Kind hinzufügen", mrOk},
        {"kind_schliessen", [&] { return std::make_unique<TFormKinder>(dialogs); }, "ButtonSchliessen", "Schließen",
         mrAbort},
        {"anlage_eintragen", [&] { return std::make_unique<TFormAnlageHinzufuegen>(dialogs); }, "ButtonEintragen",
         "Eintragen", mrOk},
        {"anlage_abbrechen", [&] { return std::make_unique<TFormAnlageHinzufuegen>(dialogs); }, "ButtonAbbrechen",
         "Abbrechen", mrCancel},
        {"bescheinigung_weiter", [] { return std::make_unique<TFormLohnsteuerbescheinigungFrage>(); }, "BitBtnOk",
         "Ok, weiter", mrOk},
        {"bescheinigung_abbruch", [] { return std::make_unique<TFormLohnsteuerbescheinigungFrage>(); },
         "BitBtnAbbruch", "Abbruch", mrCancel},
        {"aufrollen", [] { return std::make_unique<TFormAbrechnungsListe>(); }, "BitBtnErstellen",
         "Abrechnungen jetzt erstellen / aufrollen", mrOk},
        {"aufrollen_abbruch", [] { return std::make_unique<TFormAbrechnungsListe>(); }, "BitBtnAbbruch", "Abbruch",
         mrCancel},
        {"tag_ok", [] { return std::make_unique<TFormTagHinzufuegen>(); }, "ButtonOk", "Ok", mrOk},
        {"tag_abbrechen", [] { return std::make_unique<TFormTagHinzufuegen>(); }, "ButtonAbbrechen", "Abbrechen",
         mrCancel},
        {"verdienst_ok", [] { return std::make_unique<TFormVerdiensterhebung>(); }, "ButtonOk", "Ok", mrOk},
        {"memo_uebernehmen", [&] { return std::make_unique<TFormNachschlageMemo>(dialogs); }, "ToolButtonUebernehmen",
         "Übernehmen", mrOk},
        {"memo_abbrechen", [&] { return std::make_unique<TFormNachschlageMemo>(dialogs); }, "ToolButtonAbbrechen",
         "Abbrechen", mrCancel},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto dialog = f.baue();
        dialog->show();
        auto* knopf = finde<QAbstractButton>(*dialog, f.knopf);
        ASSERT_NE(knopf, nullptr);
        EXPECT_EQ(knopf->text(), QString::fromUtf8(f.beschriftung));
        QTest::mouseClick(knopf, Qt::LeftButton);
        EXPECT_EQ(dialog->result(), f.ergebnis);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST(KleineDialoge, EscapeCancels) {
    TFormAbrechnungsListe liste;
    liste.show();
    QTest::keyClick(finde<QPushButton>(liste, "BitBtnAbbruch"), Qt::Key_Escape);
    EXPECT_EQ(liste.result(), mrCancel);
}

TEST(KleineDialoge, HelpButtonsAskForTheirTopics) {
    // The pages are not beside the test program: the help is recorded, not shown.
    struct Aufzeichnung : platform::HilfeAnzeige {
        void zeige(const QString& datei, const QString& anker) override { gezeigt << QFileInfo(datei).fileName() + anker; }
        void fehlt(const QString& datei) override { gezeigt << datei; }
        QStringList gezeigt;
    } aufzeichnung;
    platform::setzeHilfeAnzeige(&aufzeichnung);
    struct Zurueck {
        ~Zurueck() { platform::setzeHilfeAnzeige(nullptr); }
    } zurueck;
    TFormLohnsteuerbescheinigungFrage frage;
    QSignalSpy hilfe(&frage, &TFormLohnsteuerbescheinigungFrage::hilfeAngefordert);
    frage.show();
    klicke(frage, "BitBtnHilfe");
    ASSERT_EQ(hilfe.count(), 1);
    EXPECT_EQ(hilfe[0][0].toInt(), 600021);
    EXPECT_TRUE(frage.isVisible());

    TFormAbrechnungsListe liste;
    QSignalSpy listenHilfe(&liste, &TFormAbrechnungsListe::hilfeAngefordert);
    liste.show();
    klicke(liste, "BitBtnHilfe");
    ASSERT_EQ(listenHilfe.count(), 1);
    EXPECT_EQ(listenHilfe[0][0].toInt(), 229399321);
}

TEST(LohnsteuerbescheinigungFrage, ACorrectionIsChosenAtFirst) {
    TFormLohnsteuerbescheinigungFrage frage;
    frage.show();
    EXPECT_EQ(frage.ItemIndex(), 0);
    auto* gruppe = finde<QGroupBox>(frage, "RadioGroup1");
    EXPECT_EQ(gruppe->title(), QStringLiteral("Warum möchten Sie eine neue Lohnsteuerbescheinigung erstellen ?"));
    auto* korrektur = finde<QRadioButton>(frage, "RadioButtonKorrektur");
    auto* storno = finde<QRadioButton>(frage, "RadioButtonStorno");
    EXPECT_TRUE(korrektur->text().startsWith(QStringLiteral("Korrektur:")));
    EXPECT_TRUE(storno->text().startsWith(QStringLiteral("Storno:")));
    QTest::mouseClick(storno, Qt::LeftButton);
    EXPECT_EQ(frage.ItemIndex(), 1);
}

// The clerk reads which to choose: the guidance on each choice, the red
// "Bitte beachten" and the hint of "Ok, weiter".
TEST(LohnsteuerbescheinigungFrage, GuidanceOnWhichToChoose) {
    TFormLohnsteuerbescheinigungFrage frage;
    frage.show();
    struct Fall {
        const char* knopf;
        const char* erklaerung;
        const char* text;
        int index;
    } faelle[] = {
        {"RadioButtonStorno", "LabelStorno",
         "Storno: Es wurden wesentliche Personendaten falsch übermittelt (IdNr, Name, Vorname, Geburtsdatum des "
         "Arbeitnehmers, usw.) oder es wurde ein falscher Zeitraum bescheinigt. Alte Lohnsteuerbescheinigung wird zuerst "
         "storniert, danach kann eine neue LStB erstellt werden.",
         1},
        {"RadioButtonKorrektur", "LabelKorrektur",
         "Korrektur: Es wurden falsche Besteuerungsgrundlagen (Zeile 2 bis 33 auf der Lohnsteuerkarte, z.B. "
         "Steuerbrutto, Lohnsteuer, usw.), oder es wurden falsche Besteuerungsmerkmale (Lohnsteuerklasse, "
         "Kinderfreibetrag, Kirchensteuerkürzel, Freibeträge) übermittelt. Alte Lohnsteuerbescheinigung wird korrigiert.",
         0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.knopf);
        auto* knopf = finde<QRadioButton>(frage, f.knopf);
        auto* erklaerung = finde<QLabel>(frage, f.erklaerung);
        ASSERT_NE(erklaerung, nullptr);
        EXPECT_EQ(knopf->text() + u' ' + erklaerung->text(), QString::fromUtf8(f.text));
        EXPECT_TRUE(erklaerung->wordWrap());
        // A click on the guidance chooses it.
        QTest::mouseClick(erklaerung, Qt::LeftButton);
        EXPECT_EQ(frage.ItemIndex(), f.index);
    }
    auto* titel = finde<QLabel>(frage, "LabelTitel");
    EXPECT_EQ(titel->text(), QStringLiteral("Bitte beachten"));
    EXPECT_EQ(titel->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(finde<QPushButton>(frage, "BitBtnOk")->toolTip(), QStringLiteral("Lohnsteuerbescheinigung jetzt erstellen"));
    // Wrapped, the dialog stays narrower than a screen.
    EXPECT_LT(frage.width(), 1000);
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDER"); !bilder.isEmpty())
        frage.grab().save(bilder + QStringLiteral("/lohnsteuerbescheinigungfrage.png"));
}

TEST(Dokumentwahl, TheChosenFileGoesIntoEditAnlageAndTheCurrentFolderStays) {
    QTemporaryDir dir;
    const QString vorher = QDir::currentPath();
    core::ScriptedDialogs dialogs;
    dialogs.queueText(dir.filePath(QStringLiteral("Mietvertrag.pdf")));
    dialogs.queueText(std::nullopt);
    const QDate vorherDatum = QDate::currentDate();
    TFormAnlageHinzufuegen anlage(dialogs);
    anlage.show();
    klicke(anlage, "SpeedButtonAnlage");
    EXPECT_EQ(finde<QLineEdit>(anlage, "EditAnlage")->text(), dir.filePath(QStringLiteral("Mietvertrag.pdf")));
    // Today, also when midnight passed meanwhile.
    const QDate datum = finde<QDateEdit>(anlage, "DateTimePicker1")->date();
    EXPECT_TRUE(datum == vorherDatum || datum == QDate::currentDate()) << datum.toString(Qt::ISODate).toStdString();
    // A cancelled choice keeps the field.
    klicke(anlage, "SpeedButtonAnlage");
    EXPECT_EQ(finde<QLineEdit>(anlage, "EditAnlage")->text(), dir.filePath(QStringLiteral("Mietvertrag.pdf")));
    EXPECT_EQ(QDir::currentPath(), vorher);

    dialogs.queueText(dir.filePath(QStringLiteral("Geburtsurkunde.jpg")));
    TFormKinder kind(dialogs);
    kind.show();
    klicke(kind, "ButtonDokumentWaehlen");
    EXPECT_EQ(finde<QLineEdit>(kind, "EditAnlage")->text(), dir.filePath(QStringLiteral("Geburtsurkunde.jpg")));
    ASSERT_GE(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.unanswered(), 0);
}

TEST(KindDialog, TheBirthDateRunsFrom1930To2050WithDots) {
    core::ScriptedDialogs dialogs;
    TFormKinder kind(dialogs);
    EXPECT_EQ(kind.windowTitle(), QStringLiteral("Kind hinzufügen"));
    auto* datum = finde<QDateEdit>(kind, "DatePickerKinder");
    EXPECT_EQ(datum->minimumDate(), QDate(1930, 1, 1));
    EXPECT_EQ(datum->maximumDate(), QDate(2050, 12, 31));
    datum->setDate(QDate(2019, 4, 3));
    EXPECT_EQ(datum->text(), QStringLiteral("03.04.2019"));
    EXPECT_NE(finde<QLineEdit>(kind, "Bezeichnung"), nullptr);
}

TEST(TagHinzufuegen, SevenDaysAndTwoTimesWithTheirMask) {
    TFormTagHinzufuegen form;
    form.show();
    for (const char* tag : {"CheckBoxMontag", "CheckBoxDienstag", "CheckBoxMittwoch", "CheckBoxDonnerstag",
                            "CheckBoxFreitag", "CheckBoxSamstag", "CheckBoxSonntag"})
        EXPECT_NE(finde<QCheckBox>(form, tag), nullptr);
    EXPECT_EQ(form.Tag(0)->text(), QStringLiteral("Montag"));
    EXPECT_EQ(form.Tag(6)->text(), QStringLiteral("Sonntag"));
    auto* von = finde<QLineEdit>(form, "MaskEditVon");
    ASSERT_NE(von, nullptr);
    EXPECT_EQ(von->displayText(), QStringLiteral("__:__"));
    QTest::keyClicks(von, QStringLiteral("0730"));
    EXPECT_EQ(von->text(), QStringLiteral("07:30"));
    EXPECT_TRUE(von->hasAcceptableInput());
    auto* bis = finde<QLineEdit>(form, "MaskEditBis");
    QTest::keyClicks(bis, QStringLiteral("16x4"));
    EXPECT_FALSE(bis->hasAcceptableInput());
    EXPECT_EQ(bis->toolTip(), QStringLiteral("Uhrzeit von - bis, kann später noch geändert werden"));
}

TEST(Verdiensterhebung, TheFirstEntryOfEachChoiceIsTaken) {
    TFormVerdiensterhebung form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Angaben zum Betrieb"));
    form.show();
    auto* tarif = finde<QComboBox>(form, "ComboBoxTarifbindung");
    ASSERT_EQ(tarif->count(), 4);
    // The question stands above its choice.
    auto* frage = finde<QLabel>(form, "LabelTarifbindung");
    ASSERT_NE(frage, nullptr);
    EXPECT_EQ(frage->text(), QStringLiteral("Welche Tarifbindung besteht"));
    EXPECT_EQ(frage->buddy(), tarif);
    EXPECT_LT(frage->geometry().bottom(), tarif->geometry().top());
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDER"); !bilder.isEmpty())
        form.grab().save(bilder + QStringLiteral("/verdiensterhebung.png"));
    EXPECT_EQ(tarif->currentText(), QStringLiteral("1 = Branchentarifvertrag"));
    EXPECT_EQ(tarif->itemText(2), QStringLiteral("3 = Kein Tarifvertrag Orientierung an einem Branchentarifvertrag"));
    for (const char* name : {"ComboBoxFusion", "ComboBoxKonjunkturKug", "ComboBoxSaisonKug", "ComboBoxStreik",
                             "ComboBoxSonstige"}) {
        SCOPED_TRACE(name);
        auto* combo = finde<QComboBox>(form, name);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentText(), QStringLiteral("0 = Nein"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("1 = Ja"));
    }
}

}  // namespace
