#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "tools/qendra/beitragssatzdatei.h"
#include "tools/qendra/import.h"
#include "tools/qendra/lauf.h"
#include "tools/qendra/ui/tform1.h"
#include "tools/qendra/ui/tformmemo.h"
#include "tools/vorsk/suche.h"
#include "tools/vorsk/ui/tform1.h"
#include "platform/hilfe.h"
#include "werkzeugtest.h"
#include "zido_testpfade.h"

namespace {

class KeinOpener : public platform::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        geoeffnet << url;
        return true;
    }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    QList<QUrl> geoeffnet;
};

void bild(QWidget& w, const char* name) {
    const QString pfad = QDir(testpfade::ausgabe()).filePath(QLatin1String(name));
    EXPECT_TRUE(w.grab().save(pfad));
}

struct QendraFenster {
    QendraFenster() : ini(arbeit.filePath(QStringLiteral("zido.ini")), arbeit.path(), log) {}
    std::unique_ptr<tools::qendra::TForm1> baue(bool lohnprogrammLaeuft = false) {
        tools::qendra::FensterUmgebung u{dialogs, ini, http, opener, schluessel, arbeit.path(),
                                         werkzeugtest::abfrageOrdner(), db.datei()};
        u.laeuft = [lohnprogrammLaeuft](const QString&) { return lohnprogrammLaeuft; };
        u.drucke = [this](const QStringList& z) {
            gedruckt << z;
            return QString();
        };
        return std::make_unique<tools::qendra::TForm1>(std::move(u));
    }
    QTemporaryDir arbeit;
    core::MemoryActionLog log;
    core::ZidoIni ini;
    werkzeugtest::Lohndatenbank db;
    core::ScriptedDialogs dialogs;
    platform::HttpClient http;
    KeinOpener opener;
    core::Schluesselgenerator schluessel;
    QList<QStringList> gedruckt;
};

TEST(QendraFenster, ControlsAndPicture) {
    QendraFenster f;
    auto fenster = f.baue();
    fenster->show();
    for (const char* name : {"GroupBox2", "Button2", "StatusBar1", "ProgressBar2", "LabelFertig", "GroupBox1",
                             "OhneDownload", "Button7", "ButtonAbbrechen"})
        EXPECT_NE(fenster->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Download : Umlagesatz, Zusatzbeitrag, Betriebsnummern"));
    EXPECT_FALSE(fenster->findChild<QLabel*>(QStringLiteral("LabelFertig"))->isVisible());
    EXPECT_TRUE(fenster->findChild<QPushButton*>(QStringLiteral("Button7"))->isDefault());
    bild(*fenster, "qendra.png");
    werkzeugtest::pruefeHilfe(*fenster, "qendra.html");
}

// "Hilfe" in the help menu opens the program's page, beside the proxy display.
TEST(QendraFenster, HilfeImMenue) {
    struct Anzeige : platform::HilfeAnzeige {
        void zeige(const QString& datei, const QString&) override { gezeigt << QFileInfo(datei).fileName(); }
        void fehlt(const QString& datei) override { gezeigt << QStringLiteral("fehlt ") + datei; }
        QStringList gezeigt;
    } anzeige;
    platform::setzeHilfeordner(testpfade::quelle("/data/html"));
    platform::setzeHilfeAnzeige(&anzeige);
    QendraFenster f;
    auto fenster = f.baue();
    auto* hilfe = fenster->findChild<QAction*>(QStringLiteral("Hilfe1"));
    ASSERT_NE(hilfe, nullptr);
    EXPECT_TRUE(hilfe->isEnabled());
    hilfe->trigger();
    platform::setzeHilfeAnzeige(nullptr);
    EXPECT_EQ(anzeige.gezeigt, QStringList{QStringLiteral("qendra.html")});
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST(QendraFenster, UpdateRefusedWhileThePayrollProgramRuns) {
    QendraFenster f;
    auto fenster = f.baue(true);
    fenster->show();
    QTest::mouseClick(fenster->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.letzteMeldung(), tools::qendra::kLohnprogrammOffen);
    EXPECT_FALSE(fenster->findChild<QLabel*>(QStringLiteral("LabelFertig"))->isVisible());
    EXPECT_TRUE(fenster->findChild<QPushButton*>(QStringLiteral("Button2"))->isEnabled());
}

TEST(QendraFenster, ARunWithTheLocalFileShowsTheNotice) {
    QendraFenster f;
    f.db.kasse(1, QStringLiteral("10000001"), QStringLiteral("2024-01-01"), QStringLiteral("AOK"));
    QFile::copy(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML")), f.arbeit.filePath(QStringLiteral("bs2024.XML")));
    auto fenster = f.baue();
    fenster->show();
    fenster->findChild<QCheckBox*>(QStringLiteral("OhneDownload"))->setChecked(true);
    f.dialogs.queueButton(core::Button::Yes);
    QTest::mouseClick(fenster->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    EXPECT_EQ(f.dialogs.texts(), QStringList{tools::qendra::kOhneDownloadFrage});
    auto* fertig = fenster->findChild<QLabel*>(QStringLiteral("LabelFertig"));
    EXPECT_TRUE(fertig->isVisible());
    EXPECT_EQ(fenster->findChild<QLabel*>(QStringLiteral("StatusBar1"))->text(), QStringLiteral("Fertig."));
    bild(*fenster, "qendra_fertig.png");
    // A click on the notice opens the log through the desktop, not a command line.
    QTest::mouseClick(fertig, Qt::LeftButton);
    ASSERT_EQ(f.opener.geoeffnet.size(), 1);
    EXPECT_EQ(f.opener.geoeffnet.front(), QUrl::fromLocalFile(f.arbeit.filePath(QStringLiteral("qzlohn.log"))));
}

TEST(QendraFenster, ProxyNotice) {
    QendraFenster f;
    f.ini.file().writeString(QStringLiteral("PROXI"), QStringLiteral("server"), QStringLiteral("proxy.local"));
    {
        auto fenster = f.baue();
        fenster->Button13Click();
        EXPECT_EQ(f.dialogs.letzteMeldung(), QStringLiteral("NUR falls ein Proxy Server verwendet wird : Es wurden in "
                                                            "der zido.ini keine Proxy Angaben hinterlegt."));
    }
    f.ini.file().writeString(QStringLiteral("PROXI"), QStringLiteral("benutzername"), QStringLiteral("anna"));
    f.ini.file().writeString(QStringLiteral("PROXI"), QStringLiteral("port"), QStringLiteral("3128"));
    f.ini.file().writeString(QStringLiteral("PROXI"), QStringLiteral("passwort"), QStringLiteral("geschuetzt"));
    auto fenster = f.baue();
    fenster->Button13Click();
    EXPECT_EQ(f.dialogs.letzteMeldung(),
              QStringLiteral("Benutzername : anna Server : proxy.local Port : 3128 Passwort : ********"));
}

// "Drucken" prints; "Schließen" prints once more and then closes.
TEST(QendraFenster, TheReportWindowPrintsBeforeItCloses) {
    QendraFenster f;
    auto fenster = f.baue();
    QFile datei(f.arbeit.filePath(QStringLiteral("bericht.txt")));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("Zeile 1\r\nZeile 2\r\n");
    datei.close();
    tools::qendra::TFormMemo* memo = fenster->bericht();
    QTimer::singleShot(0, memo, [&] {
        EXPECT_EQ(memo->findChild<QPlainTextEdit*>(QStringLiteral("MemoErgebnis"))->toPlainText(),
                  QStringLiteral("Zeile 1\nZeile 2\n"));
        bild(*memo, "qendra_bericht.png");
        QTest::mouseClick(memo->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
        QTest::mouseClick(memo->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    memo->zeige(datei.fileName());
    ASSERT_EQ(f.gedruckt.size(), 2);
    for (const QStringList& seite : f.gedruckt) EXPECT_EQ(seite.first(), QStringLiteral("Zeile 1"));
    EXPECT_FALSE(memo->isVisible());
}

class Verzeichnis : public ::testing::Test {
protected:
    void SetUp() override {
        auto b = tools::qendra::LeseBeitragssatzdatei(werkzeugtest::beispiel(QStringLiteral("bs2024_gut.XML")));
        ASSERT_TRUE(b.ok());
        ASSERT_TRUE(tools::qendra::ImportiereBeitragssatzdatei(daten.db(), *b).ok());
        daten.exec(QStringLiteral("INSERT INTO betriebsnummer (Betriebsnummer, FA_Name_1, Adr_PLZ) VALUES "
                                  "('10000008', 'Kasse 100% Süd', '97010'), ('10000009', 'Kasse 100x SÜD', '01701')"));
        auto db = tools::vorsk::OeffneVerzeichnis(daten.datei(), QStringLiteral("vorsk-test"));
        ASSERT_TRUE(db.ok()) << db.fehler().toStdString();
        verzeichnis = *db;
    }
    void TearDown() override {
        verzeichnis = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("vorsk-test"));
    }
    QStringList treffer(const QString& feld, const QString& text) {
        QSqlQuery q(verzeichnis);
        EXPECT_TRUE(tools::vorsk::Suche(q, feld, text).ok());
        QStringList bn;
        while (q.next()) bn << q.value(0).toString();
        return bn;
    }
    werkzeugtest::Lohndatenbank daten;
    QSqlDatabase verzeichnis;
};

TEST_F(Verzeichnis, Search) {
    struct Fall {
        const char* name;
        const char* feld;
        const char* text;
        QStringList bn;
    };
    const Fall faelle[] = {
        {"plz_irgendwo", "Adr_PLZ", "701", {"10000001", "10000007", "10000008", "10000009"}},
        {"ascii_ohne_gross_klein", "FA_Name_1", "aok", {"10000001"}},
        {"umlaut_mit_gross_klein", "FA_Name_1", "süd", {"10000008"}},
        {"umlaut_gross", "FA_Name_1", "SÜD", {"10000009"}},
        {"apostroph", "FA_Name_1", "O'Neill", {"10000002"}},
        {"prozent_ist_kein_platzhalter", "FA_Name_1", "100%", {"10000008"}},
        {"unterstrich_ist_kein_platzhalter", "FA_Name_1", "100_", {}},
        {"platzhaltertext", "FA_Name_1", "suche nach...", {}},
        // Without a chosen field every field is searched.
        {"alle_felder_plz", "", "701", {"10000001", "10000007", "10000008", "10000009"}},
        {"alle_felder_name", "", "aok", {"10000001"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(treffer(QLatin1String(f.feld), QString::fromUtf8(f.text)), f.bn);
    }
    QSqlQuery q(verzeichnis);
    EXPECT_EQ(tools::vorsk::Suche(q, QStringLiteral("Betriebsnummer; DROP TABLE x"), QStringLiteral("1")).fehler(),
              tools::vorsk::kAbfrageFehler);
    EXPECT_TRUE(tools::vorsk::Suche(q, QString(), QStringLiteral("1")));
    EXPECT_EQ(tools::vorsk::Suchfeldtitel(QStringLiteral("Adr_PLZ")), QStringLiteral("PLZ"));
}

TEST_F(Verzeichnis, TheDatabaseIsOpenedReadOnlyAndNeverCreated) {
    QTemporaryDir leer;
    const QString datei = leer.filePath(QStringLiteral("lohndatenbank.s3db"));
    const auto r = tools::vorsk::OeffneVerzeichnis(datei, QStringLiteral("vorsk-leer"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.fehler().startsWith(QStringLiteral("Fehler: Die Datenbank ")));
    EXPECT_FALSE(QFile::exists(datei));
    QSqlQuery q(verzeichnis);
    EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM betriebsnummer")));
}

TEST_F(Verzeichnis, Window) {
    core::ScriptedDialogs dialogs;
    tools::vorsk::TForm1 fenster(verzeichnis, dialogs);
    fenster.show();
    werkzeugtest::pruefeHilfe(fenster, "vorsk.html");
    auto* grid = fenster.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name 1"));
    bild(fenster, "vorsk.png");
    auto* suchen = fenster.findChild<QPushButton*>(QStringLiteral("Button4"));
    auto* feld = fenster.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    auto* text = fenster.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    // The fields by their German titles, all of them at first; no column name shows.
    EXPECT_EQ(feld->currentText(), QStringLiteral("alle Felder"));
    for (int i = 0; i < feld->count(); ++i) EXPECT_FALSE(feld->itemText(i).contains(QLatin1Char('_'))) << i;
    EXPECT_LE(fenster.frameGeometry().height(), QGuiApplication::primaryScreen()->availableGeometry().height());
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_TRUE(text->text().isEmpty());
    QTest::keyClicks(text, QStringLiteral("Atlantis"));
    QTest::mouseClick(suchen, Qt::LeftButton);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Atlantis konnte in keinem Feld gefunden werden."));
    feld->setCurrentIndex(feld->findText(QStringLiteral("Ort")));
    QTest::mouseClick(suchen, Qt::LeftButton);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Atlantis konnte im Feld Ort nicht gefunden werden."));
    text->setText(QStringLiteral("stutt"));
    int zeilen = -1;
    QTimer::singleShot(0, &fenster, [&] {
        zeilen = fenster.ergebnis()->model()->rowCount();
        bild(*fenster.ergebnis(), "vorsk_treffer.png");
        fenster.ergebnis()->accept();
    });
    QTest::mouseClick(suchen, Qt::LeftButton);
    EXPECT_EQ(zeilen, 2);
    EXPECT_EQ(fenster.ergebnis()->windowTitle(), QStringLiteral("Gefundene Datensätze"));
}

}  // namespace
