// The time-recording window offscreen against the local service: fetching,
// adding and correcting an entry, deleting, the sums and the picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QFileInfo>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include "documents/berichtsrahmen.h"
#include "onlinetest.h"
#include "onlinezeit/ausweis.h"
#include "onlinezeit/listen.h"
#include "onlinezeit/ui/tformzeiterfassungdb.h"
#include "onlinezeit/ui/zeitdialoge.h"
#include "platform/hilfe.h"
#include "zido_testpfade.h"

namespace onlinezeittest {
namespace {

using namespace Qt::StringLiterals;

using onlinezeit::ui::TFormZeiterfassungDB;

class Fenster : public OnlineTest {
protected:
    std::unique_ptr<TFormZeiterfassungDB> oeffne() {
        onlinezeit::ui::Zeiterfassungsumgebung u;
        u.session = s.get();
        u.box = box.get();
        u.dienst = dienst.get();
        u.jetzt = [] { return QDateTime(QDate(2024, 1, 15), QTime(9, 30, 12)); };
        u.oeffne = [this](const QString& a) { geoeffnet.push_back(a); };
        u.anleitung = [this] { ++anleitungen; };
        u.gibAus = [this](platform::report::Report& r) {
            ausgegeben.push_back(r.templatePath());
            if (!pdfZiel.isEmpty()) return r.exportPdf(pdfZiel, {});
            return platform::Result{};
        };
        u.zeigeModal = [this](QDialog& d) { return fuelle ? fuelle(d) : int(QDialog::Rejected); };
        u.zeigeQrBild = [this](const QImage& b) { qrBild = b; };
        u.berichtsLauf = [this](const std::function<void(documents::Berichtsumgebung&)>& lauf) {
            documents::Berichtsumgebung b{*s, pdfAusgabe, schalter, false, {}, true, {}};
            b.einstellungen = documents::LeseBerichtseinstellungen(*s);
            b.sendeInfoMail = [this](const QString& an, const QString& link, const QString& hinweis) {
                infoMails.push_back(an + QLatin1Char('|') + link + QLatin1Char('|') + hinweis);
            };
            lauf(b);
        };
        u.exportiere = [this](const QString& kopf, const QStringList& spalten, const std::vector<QStringList>& zeilen,
                              const QString& vorschlag) {
            exportKopf = kopf;
            exportSpalten = spalten;
            exportZeilen = zeilen;
            exportVorschlag = vorschlag;
        };
        u.maileBericht = [this](platform::report::Report& r, const QString& datei, const QString& betreff) {
            gemailt.push_back(datei + QLatin1Char('|') + betreff + QLatin1Char('|') + QFileInfo(r.templatePath()).fileName());
        };
        auto f = std::make_unique<TFormZeiterfassungDB>(u);
        f->resize(1366, 768);
        return f;
    }
    template <typename W>
    static W* finde(QWidget& f, const char* name) {
        W* w = f.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void klick(QWidget& f, const char* name) { QTest::mouseClick(finde<QPushButton>(f, name), Qt::LeftButton); }
    // The settings' cloud option (Datei_Ini, one row).
    void cloudOption(bool an) {
        if (wert(QStringLiteral("SELECT count(*) FROM Datei_Ini")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO Datei_Ini (DokumenteCloudLaden) VALUES (?)"), {an ? 1 : 0});
        else
            exec(QStringLiteral("UPDATE Datei_Ini SET DokumenteCloudLaden = ?"), {an ? 1 : 0});
    }
    QString letzteMeldung() const { return dialogs.shown().empty() ? QString() : dialogs.shown().back().text; }

    // Writes the PDF of the frame as the shell's export does.
    struct PdfAusgabe : documents::Berichtsausgabe {
        QString arbeitsordner;
        platform::Result entwerfe(platform::report::Report&) override { return platform::Result::failure(u"Designer"_s); }
        platform::Result druckeSofort(platform::report::Report&) override { return platform::Result::failure(u"Druck"_s); }
        platform::Result schreibePdf(platform::report::Report& r, const QString& ordner, const QString& datei) override {
            const QString o = QDir::isAbsolutePath(ordner) ? ordner : QDir(arbeitsordner).filePath(ordner);
            return r.exportPdf(QDir(o).filePath(datei), {});
        }
        platform::Result zeigeVorschau(platform::report::Report&) override { return platform::Result::failure(u"Vorschau"_s); }
        bool oeffneDatei(const QString&) override { return false; }
    } pdfAusgabe;
    documents::Berichtsschalter schalter;
    std::vector<QString> infoMails, gemailt;
    int anleitungen = 0;
    QString exportKopf, exportVorschlag;
    QStringList exportSpalten;
    std::vector<QStringList> exportZeilen;

    std::function<int(QDialog&)> fuelle;
    std::vector<QString> geoeffnet, ausgegeben;
    QString pdfZiel;
    QImage qrBild;
};

TEST_F(Fenster, AbrufenListetUndSummiert) {
    stub->eintraege.push_back({1, 7, sek(2024, 1, 8, 8), sek(2024, 1, 8, 16, 30), "Arbeitszeit", "", "", ""});
    stub->eintraege.push_back({2, 7, sek(2024, 1, 8, 12), sek(2024, 1, 8, 12, 30), "Pause", "", "", ""});
    stub->eintraege.push_back({3, 7, sek(2024, 1, 9, 0), sek(2024, 1, 10, 0), "Urlaub", "", "", ""});
    stub->eintraege.push_back({4, 7, sek(2024, 2, 1, 8), sek(2024, 2, 1, 9), "", "", "", ""});
    auto f = oeffne();
    EXPECT_EQ(finde<QLabel>(*f, "Name")->text(), QStringLiteral("Muster, Max"));
    klick(*f, "Button12");
    EXPECT_EQ(finde<QPlainTextEdit>(*f, "MemoZeit")->toPlainText(),
              QStringLiteral("Die Zeiten von Personalnummer 7 wurden abgerufen."));
    auto* grid = finde<QTableView>(*f, "DBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("Mo"));
    EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Start Zeit"));
    EXPECT_EQ(grid->model()->index(2, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(finde<QLineEdit>(*f, "EditSummeOffline")->text(), QStringLiteral("8:0:0"));
    EXPECT_EQ(finde<QLineEdit>(*f, "EditSummeOfflineMinuten")->text(), QStringLiteral("480"));
    // Never the PIN or password on screen.
    for (const QLineEdit* e : f->findChildren<QLineEdit*>()) EXPECT_FALSE(e->text().contains(QLatin1String(kPIN)));

    f->show();
    const QImage bild = f->grab().toImage();
    ASSERT_FALSE(bild.isNull());
    // For a look at the window: ZIDO_BILDER names a folder for the picture.
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDER"); !ordner.isEmpty())
        bild.save(ordner + QStringLiteral("/onlinezeit_fenster.png"));
}

// The first entry of a new installation: zeiten is empty and the entry still goes online.
TEST_F(Fenster, ErsterEintragWirdHinzugefuegt) {
    ASSERT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM zeiten")).toInt(), 0);
    auto f = oeffne();
    fuelle = [](QDialog& d) {
        auto* art = d.findChild<QComboBox*>(QStringLiteral("ComboBoxFehlzeitTyp"));
        art->setCurrentText(QStringLiteral("Urlaub"));
        EXPECT_EQ(d.findChild<QTimeEdit*>(QStringLiteral("TimePickerAnfang"))->time(), QTime(0, 0));
        d.findChild<QDateEdit*>(QStringLiteral("DatePickerEnde"))->setDate(QDate(2024, 1, 16));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        return d.result();
    };
    dialogs.queueButton(core::Button::Yes);
    klick(*f, "Button10");
    ASSERT_EQ(stub->eintraege.size(), 1u);
    EXPECT_EQ(stub->eintraege[0].typ, "Urlaub");
    EXPECT_EQ(stub->eintraege[0].anfang, sek(2024, 1, 15));
    EXPECT_EQ(stub->eintraege[0].ende, sek(2024, 1, 16));
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM zeiten")).toInt(), 1);
    EXPECT_EQ(finde<QTableView>(*f, "DBGrid1")->model()->rowCount(), 1);
}

TEST_F(Fenster, NeinFragtTrotzdemAbUndAbbrechenSendetNichts) {
    auto f = oeffne();
    fuelle = [](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        return d.result();
    };
    dialogs.queueButton(core::Button::No);
    klick(*f, "Button10");
    ASSERT_EQ(stub->anfragen().size(), 1u);
    EXPECT_EQ(stub->anfragen()[0].pfad, "/zeit/zeitenAuswerten.php");
    fuelle = [](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        return d.result();
    };
    klick(*f, "Button10");
    EXPECT_EQ(stub->anfragen().size(), 1u);
}

TEST_F(Fenster, KorrigierenHoltDenEintragNeu) {
    stub->eintraege.push_back({1, 7, sek(2024, 1, 8, 8), sek(2024, 1, 8, 16, 30), "", "", "", ""});
    auto f = oeffne();
    klick(*f, "Button12");
    fuelle = [](QDialog& d) {
        EXPECT_EQ(d.findChild<QTimeEdit*>(QStringLiteral("TimePickerEnde"))->time(), QTime(16, 30));
        d.findChild<QTimeEdit*>(QStringLiteral("TimePickerEnde"))->setTime(QTime(17, 0));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        return d.result();
    };
    dialogs.queueButton(core::Button::Yes);
    klick(*f, "Button3");
    EXPECT_EQ(stub->eintraege[0].ende, sek(2024, 1, 8, 17));
    EXPECT_EQ(stub->anfragen()[1].felder.at("userAnfangEnde"), "Ende");
    EXPECT_EQ(wert(QStringLiteral("SELECT UnixEndeZeit FROM zeiten WHERE ZeitenID = 1")).toLongLong(), sek(2024, 1, 8, 17));
    EXPECT_EQ(finde<QLineEdit>(*f, "EditSummeOfflineMinuten")->text(), QStringLiteral("540"));
}

TEST_F(Fenster, LoeschenHierFragtDenDienstNicht) {
    stub->eintraege.push_back({1, 7, sek(2024, 1, 8, 8), sek(2024, 1, 8, 9), "", "", "", ""});
    auto f = oeffne();
    klick(*f, "Button12");
    const auto vorher = stub->anfragen().size();
    dialogs.queueButton(core::Button::Yes);  // "Hier"
    klick(*f, "Button1");
    EXPECT_EQ(stub->anfragen().size(), vorher);
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM zeiten")).toInt(), 0);
    EXPECT_EQ(dialogs.shown().back().buttonCaptions, (QStringList{QStringLiteral("Hier"), QStringLiteral("Hier + Online"),
                                                                    QStringLiteral("Abbrechen")}));
}

TEST_F(Fenster, SechsMonateUndKarte) {
    stub->eintraege.push_back({1, 7, sek(2023, 12, 4, 8), sek(2023, 12, 4, 18), "", "", "", ""});
    auto f = oeffne();
    klick(*f, "Button11");
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Die Arbeitszeit der letzten 6 Monate (ausgehend von Monat 1) war 0 Stunden "
                                              "und liegt unterhalb der max. gesetzlichen Arbeitszeit von 1152 Stunden."));
    exec(QStringLiteral("INSERT INTO zeiten (ZeitenID, Mandanten_Nr, Personal_Nr, UnixAnfangZeit, UnixEndeZeit, "
                        "AnfangLat, AnfangLon) VALUES (5, 1, 7, ?, ?, '52,52', '13,40')"),
         {sek(2024, 1, 3, 8), sek(2024, 1, 3, 9)});
    f->SpinEditMonatChange();
    klick(*f, "Button4");
    ASSERT_EQ(geoeffnet.size(), 1u);
    EXPECT_EQ(geoeffnet[0], QStringLiteral("https://www.openstreetmap.org/?mlat=52.52&mlon=13.40&zoom=17"));
    exec(QStringLiteral("UPDATE zeiten SET AnfangLat = '' WHERE ZeitenID = 5"));
    f->SpinEditMonatChange();
    klick(*f, "Button4");
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Es wurden keine GPS Daten erfasst"));
}

TEST_F(Fenster, ZeitenlisteAlsBericht) {
    stub->eintraege.push_back({1, 7, sek(2024, 1, 8, 8), sek(2024, 1, 8, 9), "", "", "Grüße", ""});
    auto f = oeffne();
    klick(*f, "Button12");
    pdfZiel = dir.filePath(QStringLiteral("liste.pdf"));
    klick(*f, "Button13");
    ASSERT_EQ(ausgegeben.size(), 1u);
    EXPECT_TRUE(ausgegeben[0].endsWith(QLatin1String("zeiten.xml")));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdfZiel, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(-1));
    const QString inhalt = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(inhalt.contains(QLatin1String("Arbeitszeitenliste 1/2024"))) << inhalt.toStdString();
    EXPECT_TRUE(inhalt.contains(QStringLiteral("Grüße")));
    EXPECT_TRUE(inhalt.contains(QLatin1String("Summe: 1:0:0")));
}

// The sum of both lists stands in the highlight colour of the settings.
TEST_F(Fenster, SummeInDerHervorhebungsfarbe) {
    // The colour numbers the settings store for "Rot", "Blau" and "Gelb".
    struct Fall { const char* name; const char* gespeichert; QColor farbe; };
    const Fall faelle[] = {{"rot", "255", QColor(255, 0, 0)},
                           {"blau", "16711680", QColor(0, 0, 255)},
                           {"gelb", "65535", QColor(255, 255, 0)}};
    exec(QStringLiteral("INSERT INTO projekte (ProjektID, Mandanten_Nr, FirmenID, Bezeichnung) VALUES ('P-12', 1, 'FIRMA1', 'Bau')"));
    exec(QStringLiteral("INSERT INTO zeiten (ZeitenID, Mandanten_Nr, Personal_Nr, UnixAnfangZeit, UnixEndeZeit, ProjektID) "
                        "VALUES (5, 1, 7, ?, ?, 'P-12')"),
         {sek(2024, 1, 3, 8), sek(2024, 1, 3, 12)});
    const QString bilder = qEnvironmentVariable("ZIDO_BILDORDNER");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (wert(QStringLiteral("SELECT count(*) FROM Datei_Margin")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO Datei_Margin (a_hintergrund_farbe) VALUES (?)"), {QString::fromLatin1(f.gespeichert)});
        else
            exec(QStringLiteral("UPDATE Datei_Margin SET a_hintergrund_farbe = ?"), {QString::fromLatin1(f.gespeichert)});
        std::vector<QColor> farben;
        auto gibAus = [&](platform::report::Report& r) {
            const auto [band, item] = r.currentTemplate().findItem(QStringLiteral("MemoSumme"));
            farben.push_back(band < 0 ? QColor() : r.currentTemplate().bands[band].items[item].style.highlight);
            if (!bilder.isEmpty())
                (void)r.exportPdf(bilder + QStringLiteral("/liste_%1_%2.pdf").arg(QLatin1String(f.name)).arg(farben.size()), {});
            return platform::Result{};
        };
        onlinezeit::ui::Zeiterfassungsumgebung u;
        u.session = s.get();
        u.box = box.get();
        u.dienst = dienst.get();
        u.jetzt = [] { return QDateTime(QDate(2024, 1, 15), QTime(9, 30, 12)); };
        u.gibAus = gibAus;
        TFormZeiterfassungDB fenster(u);
        klick(fenster, "Button13");
        fenster.aktualisiereProjekte();
        finde<QSpinBox>(fenster, "SpinEditMonatVon")->setValue(1);
        klick(fenster, "Button6");
        ASSERT_EQ(farben.size(), 2u);
        EXPECT_EQ(farben[0], f.farbe);
        EXPECT_EQ(farben[1], f.farbe);
    }
}

// The access card only after the question; its QR code reads back as the access data.
TEST_F(Fenster, ZugangskarteMitProjektAlsPdfMitLesbaremCode) {
    exec(QStringLiteral("INSERT INTO projekte (ProjektID, Mandanten_Nr, FirmenID, Bezeichnung) VALUES ('P-12', 1, 'FIRMA1', 'Bau')"));
    auto f = oeffne();
    f->aktualisiereProjekte();
    dialogs.queueButton(core::Button::No);
    klick(*f, "Button9");
    EXPECT_TRUE(ausgegeben.empty());
    EXPECT_EQ(dialogs.shown().back().text, onlinezeit::KarteFrageText());
    pdfZiel = dir.filePath(QStringLiteral("karte.pdf"));
    dialogs.queueButton(core::Button::Yes);
    klick(*f, "Button9");
    ASSERT_EQ(ausgegeben.size(), 1u);
    EXPECT_FALSE(qrBild.isNull());
    QProcess bild;
    bild.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdfZiel, dir.filePath(QStringLiteral("karte"))});
    ASSERT_TRUE(bild.waitForFinished(-1));
    QProcess lesen;
    lesen.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("karte.png"))});
    ASSERT_TRUE(lesen.waitForFinished(-1));
    EXPECT_EQ(QString::fromUtf8(lesen.readAllStandardOutput()).trimmed(), QStringLiteral("FIRMA1*7*4711x*P-12"));
}

// The file name of a time list: names made fit for a file name, date and time of the moment.
TEST(Zeitenlistendatei, NameDatumUndZeit) {
    const QDateTime jetzt(QDate(2026, 12, 14), QTime(20, 30, 15));
    struct Fall {
        const char* nachname;
        const char* vorname;
        const char* datei;
    };
    const Fall faelle[] = {
        {"Muster", "Max", "Arbeitszeitenliste_Muster_Max_14122026_203015.pdf"},
        {"Weiß", "Jürgen", "Arbeitszeitenliste_Weiß_Jürgen_14122026_203015.pdf"},
        {"../etc", "a/b", "Arbeitszeitenliste_.._etc_a_b_14122026_203015.pdf"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nachname);
        const QString datei = onlinezeit::ZeitenlistenDatei(QString::fromUtf8(f.nachname), QString::fromUtf8(f.vorname), jetzt);
        EXPECT_EQ(datei, QString::fromUtf8(f.datei));
        EXPECT_FALSE(datei.contains(QLatin1Char('/')));
    }
}

// "Exportieren" hands the list as the grid shows it to the export wizard.
TEST_F(Fenster, ExportierenGibtDieSichtbarenSpalten) {
    stub->eintraege.push_back({1, 7, sek(2024, 1, 8, 8), sek(2024, 1, 8, 9), "", "", "Grüße", ""});
    auto f = oeffne();
    klick(*f, "Button12");
    klick(*f, "Button5");
    EXPECT_EQ(exportKopf, QStringLiteral("Arbeitszeiten Export"));
    EXPECT_EQ(exportSpalten.join(QLatin1Char('|')),
              QStringLiteral("Tag|i|ProjektID|Start Zeit|Stop Zeit|Arbeitszeit|Start Nachricht|Stop Nachricht|"
                             "Start Adresse|Stop Adresse|Pausen in Min."));
    ASSERT_EQ(exportZeilen.size(), 1u);
    EXPECT_EQ(exportZeilen[0].size(), exportSpalten.size());
    EXPECT_EQ(exportZeilen[0][0], QStringLiteral("Mo"));
    EXPECT_EQ(exportZeilen[0][3], QStringLiteral("08.01.2024 08:00:00"));
    EXPECT_EQ(exportZeilen[0][6], QStringLiteral("Grüße"));
    EXPECT_EQ(exportVorschlag, QDir(installation.programFolder()).filePath(QStringLiteral("export/export")));
    EXPECT_TRUE(QDir(installation.programFolder()).exists(QStringLiteral("export")));
}

TEST_F(Fenster, ZeitenlisteSendenOhneMailzugangSendetNichts) {
    auto f = oeffne();
    klick(*f, "Button8");
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Es wurden unter Einstellungen noch keine E-Mail Zugangsdaten hinterlegt."));
    EXPECT_TRUE(gemailt.empty());
    EXPECT_TRUE(ausgegeben.empty());
}

// With a mail server the list goes as PDF to the employee; the next list is printed again.
TEST_F(Fenster, ZeitenlisteAnArbeitnehmerSenden) {
    exec(QStringLiteral("UPDATE Datei_Margin SET emailhost = 'smtp.example.org'"));
    ASSERT_EQ(wert(QStringLiteral("SELECT count(*) FROM Datei_Margin WHERE emailhost = 'smtp.example.org'")).toInt(), 1);
    auto f = oeffne();
    klick(*f, "Button8");
    ASSERT_EQ(gemailt.size(), 1u);
    EXPECT_EQ(gemailt[0], QStringLiteral("Arbeitszeitenliste_Muster_Max_15012024_093012.pdf|Arbeitszeiten Liste|zeiten.xml"));
    EXPECT_TRUE(ausgegeben.empty());
    klick(*f, "Button13");
    EXPECT_EQ(gemailt.size(), 1u);
    EXPECT_EQ(ausgegeben.size(), 1u);
}

TEST_F(Fenster, CloudOhneCloudOptionFragtNicht) {
    cloudOption(false);
    auto f = oeffne();
    klick(*f, "SpeedButton259");
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(ausgegeben.empty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("PDF Lohnkonto"))).exists());
}

// The list as PDF into "PDF Lohnkonto" and its checked copy into the employee's cloud folder.
TEST_F(Fenster, ZeitenlisteInDieCloud) {
    const QString cloud = dir.filePath(QStringLiteral("wolke"));
    cloudOption(true);
    exec(QStringLiteral("UPDATE Datei_Margin SET cloudOrdner = ?"), {cloud});
    exec(QStringLiteral("UPDATE datei_personal SET email = 'max@example.org', cloudOrdner = 'https://wolke/max' "
                        "WHERE Personal_Nr = 7"));
    stub->eintraege.push_back({1, 7, sek(2024, 1, 8, 8), sek(2024, 1, 8, 9), "", "", "Grüße", ""});
    pdfAusgabe.arbeitsordner = s->programmOrdner();
    auto f = oeffne();
    klick(*f, "Button12");
    dialogs.queueButton(core::Button::No);
    klick(*f, "SpeedButton259");
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Soll die Arbeitszeitliste in der ArbeitnehmerInnen Cloud hinterlegt werden?"));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("PDF Lohnkonto"))).exists());

    dialogs.queueButton(core::Button::Yes);
    klick(*f, "SpeedButton259");
    const QString datei = QStringLiteral("Arbeitszeitenliste_Muster_Max_15012024_093012.pdf");
    const QString pdf = QDir(s->programmOrdner()).filePath(QStringLiteral("PDF Lohnkonto/") + datei);
    const QString kopie = cloud + QStringLiteral("/Zido/Firma 1/Personalnummer 7/") + datei;
    ASSERT_TRUE(QFile::exists(pdf));
    ASSERT_TRUE(QFile::exists(kopie));
    QFile a(pdf), b(kopie);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(schalter.LohnkontoOrdner, QStringLiteral("PDF Lohnkonto"));
    const QStringList zeilen = log.lines();
    ASSERT_GE(zeilen.size(), 2);
    EXPECT_TRUE(zeilen[zeilen.size() - 2].startsWith(QStringLiteral("Arbeitszeitenliste im PDF Ordner hinterlegt. ")));
    EXPECT_EQ(zeilen.last(), QStringLiteral("Arbeitszeitenliste wurde in der Cloud hinterlegt. ") +
                                 QDir::toNativeSeparators(cloud + QStringLiteral("/Zido/Firma 1/Personalnummer 7")));
    ASSERT_EQ(infoMails.size(), 1u);
    EXPECT_EQ(infoMails[0],
              QStringLiteral("max@example.org|https://wolke/max|Ihre neue Arbeitszeitenliste liegt in Ihrem Postfach."));
    // The switches were for that one list: the next one is printed.
    klick(*f, "Button13");
    EXPECT_EQ(ausgegeben.size(), 1u);
}

// A cloud folder that cannot be made: the PDF stays, no copy, no cloud line, no notice.
TEST_F(Fenster, CloudOrdnerNichtAnlegbar) {
    const QString datei = dir.filePath(QStringLiteral("keinordner"));
    QFile sperre(datei);
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    cloudOption(true);
    exec(QStringLiteral("UPDATE Datei_Margin SET cloudOrdner = ?"), {datei});
    pdfAusgabe.arbeitsordner = s->programmOrdner();
    auto f = oeffne();
    dialogs.queueButton(core::Button::Yes);
    klick(*f, "SpeedButton259");
    EXPECT_EQ(dialogs.shown().back().kind, core::MessageKind::Warning);
    EXPECT_TRUE(infoMails.empty());
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().last().startsWith(QStringLiteral("Arbeitszeitenliste im PDF Ordner hinterlegt. ")));
}

TEST_F(Fenster, ZeitenlisteOhneAbfragedatei) {
    loescheAbfrage(QStringLiteral("zeitenliste.sql"));
    auto f = oeffne();
    klick(*f, "Button13");
    ASSERT_GE(dialogs.shown().size(), 2u);
    const auto& warnung = dialogs.shown()[dialogs.shown().size() - 2];
    EXPECT_EQ(warnung.kind, core::MessageKind::Warning);
    EXPECT_TRUE(warnung.text.endsWith(QStringLiteral("\\zeitenliste.sql nicht gefunden !"))) << warnung.text.toStdString();
    EXPECT_EQ(letzteMeldung(), QStringLiteral("Temp Datei Zeiten konnte nicht erstellt werden"));
    EXPECT_TRUE(ausgegeben.empty());
}

TEST_F(Fenster, ProjektsummeUndAuswertung) {
    exec(QStringLiteral("INSERT INTO projekte (ProjektID, Mandanten_Nr, FirmenID, Bezeichnung) VALUES ('P-12', 1, 'FIRMA1', 'Bau')"));
    exec(QStringLiteral("INSERT INTO zeiten (ZeitenID, Mandanten_Nr, Personal_Nr, UnixAnfangZeit, UnixEndeZeit, ProjektID, "
                        "Fehlzeittyp) VALUES (5, 1, 7, ?, ?, 'P-12', 'Pause')"),
         {sek(2024, 1, 3, 12), sek(2024, 1, 3, 12, 30)});
    auto f = oeffne();
    f->aktualisiereProjekte();
    klick(*f, "Button7");
    EXPECT_EQ(finde<QLineEdit>(*f, "EditProjektZeitSumme")->text(), QStringLiteral("0:30:0"));
    EXPECT_EQ(finde<QLineEdit>(*f, "EditProjektZeitSummeMinuten")->text(), QStringLiteral("30"));
    // From March back to February selects nothing.
    finde<QSpinBox>(*f, "SpinEditMonatVon")->setValue(3);
    finde<QSpinBox>(*f, "SpinEditMonatBis")->setValue(2);
    klick(*f, "Button7");
    EXPECT_EQ(finde<QLineEdit>(*f, "EditProjektZeitSumme")->text(), QStringLiteral("0:0:0"));
    EXPECT_EQ(finde<QLineEdit>(*f, "EditProjektZeitSummeMinuten")->text(), QStringLiteral("0"));
    finde<QSpinBox>(*f, "SpinEditMonatVon")->setValue(1);
    klick(*f, "Button6");
    ASSERT_EQ(ausgegeben.size(), 1u);
    EXPECT_TRUE(ausgegeben[0].endsWith(QLatin1String("projekte.xml")));
}

// The legend names the employee's regular hours per day.
TEST_F(Fenster, LegendeMitRegelmaessigerArbeitszeit) {
    auto f = oeffne();
    auto* legende = finde<QLabel>(*f, "LabelLegende");
    EXPECT_TRUE(legende->text().contains(QStringLiteral("Blau : Arbeitszeit über regelmäßiger Arbeitszeit von 8 Stunden")))
        << legende->text().toStdString();
    EXPECT_TRUE(legende->text().contains(QStringLiteral("Rot : Arbeitszeit über 10 Stunden pro Tag")));
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        f->grab().save(ordner + QStringLiteral("/zeiterfassung_fenster.png"));
}

// While an unattended run is in progress, fetching all employees asks nothing.
TEST_F(Fenster, AlleArbeitnehmerOhneRueckfragen) {
    stub->eintraege.push_back({1, 7, sek(2024, 1, 8, 8), sek(2024, 1, 8, 9), "", "", "", ""});
    onlinezeit::ui::Zeiterfassungsumgebung u;
    u.session = s.get();
    u.box = box.get();
    u.dienst = dienst.get();
    u.jetzt = [] { return QDateTime(QDate(2024, 1, 15), QTime(9, 30, 12)); };
    u.ohneRueckfragen = [] { return true; };
    TFormZeiterfassungDB f(u);
    f.findChild<QAction*>(QStringLiteral("VonallenArbeitnehmerInnendieZeitenabrufen1"))->trigger();
    for (const auto& m : dialogs.shown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("abrufen?"))) << m.text.toStdString();
    EXPECT_GT(wert(QStringLiteral("SELECT count(*) FROM zeiten WHERE Personal_Nr = 7")).toInt(), 0);
}

// Another employee while the window is open: one not activated gets the hint,
// an activated one clears it and shows his month under his name.
TEST_F(Fenster, PersonalwechselSetztDieInfozeile) {
    const QString hinweis = QStringLiteral("ArbeitnehmerIn ist noch nicht in der Online Zeiterfassung Datenbank "
                                           "freigeschaltet. Das im Personalstamm unter Zeit tun.");
    exec(QStringLiteral("UPDATE datei_personal SET emz = 0 WHERE Personal_Nr = 7"));
    auto f = oeffne();
    auto* info = finde<QLabel>(*f, "LabelInfo");
    f->PersonalGewechselt();
    EXPECT_EQ(info->text(), hinweis);
    exec(QStringLiteral("UPDATE datei_personal SET emz = 1 WHERE Personal_Nr = 7"));
    f->PersonalGewechselt();
    EXPECT_EQ(info->text(), QString());
    EXPECT_EQ(finde<QLabel>(*f, "Name")->text(), QStringLiteral("Muster, Max"));
}

// "Von allen ArbeitnehmerInnen die Zeiten abrufen": employees not activated are skipped silently.
TEST_F(Fenster, AlleArbeitnehmerAbrufen) {
    exec(QStringLiteral("INSERT INTO datei_personal (Mandanten_Nr, Personal_Nr, Vorname, Nachname, emz) "
                        "VALUES (1, 8, 'Ben', 'Berg', 0)"));
    stub->eintraege.push_back({1, 7, sek(2024, 1, 8, 8), sek(2024, 1, 8, 9), "", "", "", ""});
    auto f = oeffne();
    dialogs.queueButton(core::Button::Yes);
    f->findChild<QAction*>(QStringLiteral("VonallenArbeitnehmerInnendieZeitenabrufen1"))->trigger();
    EXPECT_EQ(dialogs.shown().front().text, QStringLiteral("Alle online erfassten Zeiten im Monat 1/2024 abrufen?"));
    EXPECT_EQ(finde<QPlainTextEdit>(*f, "MemoZeit")->toPlainText(),
              QStringLiteral("Die Zeiten von Personalnummer 7 wurden abgerufen."));
    EXPECT_EQ(stub->anfragen().size(), 1u);
    EXPECT_EQ(s->personalNr(), 7);
    EXPECT_EQ(log.lines().back(), QStringLiteral("Fertig"));
    EXPECT_EQ(finde<QTableView>(*f, "DBGrid1")->model()->rowCount(), 1);
}

// The company ID card: the query's employee with the code that ends in "*".
TEST_F(Fenster, FirmenausweisAlsPdfMitLesbaremCode) {
    const QImage bild = onlinezeit::QrBild(onlinezeit::QrNutzlast(QString::fromLatin1(kLogin), 7, QString::fromLatin1(kPIN),
                                                                  std::nullopt));
    platform::report::Report bericht;
    QString hinweis;
    ASSERT_TRUE(onlinezeit::BereiteFirmenausweisVor(bericht, installation.templateFolder(), s->abfragen(), 1, 7, bild,
                                                    &hinweis)
                    .ok());
    EXPECT_TRUE(hinweis.isEmpty());
    const QString pdf = dir.filePath(QStringLiteral("ausweis.pdf"));
    ASSERT_TRUE(bericht.exportPdf(pdf, {}).ok());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(-1));
    const QString inhalt = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(inhalt.contains(QLatin1String("Muster GmbH")));
    EXPECT_TRUE(inhalt.contains(QLatin1String("Max")));
    QProcess png;
    png.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("ausweis"))});
    ASSERT_TRUE(png.waitForFinished(-1));
    QProcess lesen;
    lesen.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("ausweis.png"))});
    ASSERT_TRUE(lesen.waitForFinished(-1));
    EXPECT_EQ(QString::fromUtf8(lesen.readAllStandardOutput()).trimmed(), QStringLiteral("FIRMA1*7*4711x*"));
}

TEST_F(Fenster, FirmenausweisOhneAbfragedatei) {
    loescheAbfrage(QStringLiteral("ausweis.sql"));
    platform::report::Report bericht;
    const auto r = onlinezeit::BereiteFirmenausweisVor(bericht, installation.templateFolder(), s->abfragen(), 1, 7,
                                                       QImage(), nullptr);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.endsWith(QStringLiteral("\\ausweis.sql wurde nicht gefunden"))) << r.error.toStdString();
}

TEST(Qrcode, NutzlastUndBild) {
    EXPECT_EQ(onlinezeit::QrNutzlast(QStringLiteral("FIRMA1"), 7, QStringLiteral("1234"), std::nullopt),
              QStringLiteral("FIRMA1*7*1234*"));
    EXPECT_EQ(onlinezeit::QrNutzlast(QStringLiteral("FIRMA1"), 7, QStringLiteral("1234"), QStringLiteral("P-12")),
              QStringLiteral("FIRMA1*7*1234*P-12"));
    EXPECT_EQ(onlinezeit::QrNutzlast({}, 7, {}, std::nullopt), QStringLiteral("*7**"));
    const QImage b = onlinezeit::QrBild(QStringLiteral("FIRMA1*7*1234*"));
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b.width(), b.height());
    EXPECT_EQ(b.pixelColor(0, 0), QColor(Qt::white));  // quiet zone
    EXPECT_EQ(b.pixelColor(4, 4), QColor(Qt::black));  // the finder's corner
}

// The window's help page names only controls it has; F1 on each tab and
// "Anleitung öffnen" open its section.
TEST_F(Fenster, HilfeSeiteUndF1) {
    auto f = oeffne();
    f->show();
    QFile datei(testpfade::quelle("/data/html/zeiterfassung.html"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(datei.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("data-window=\"FormZeiterfassungDB\"")));
    const QStringList namen = platform::steuerelementeDerSeite(html);
    EXPECT_FALSE(namen.isEmpty());
    for (const QString& name : namen)
        EXPECT_NE(f->findChild<QObject*>(name), nullptr) << "zeiterfassung.html nennt " << name.toStdString();

    struct Anzeige : platform::HilfeAnzeige {
        void zeige(const QString& d, const QString& a) override { gezeigt << QFileInfo(d).fileName() + u'#' + a; }
        void fehlt(const QString& d) override { gezeigt << u"fehlt "_s + d; }
        QStringList gezeigt;
    } anzeige;
    platform::setzeHilfeordner(testpfade::quelle("/data/html"));
    platform::setzeHilfeAnzeige(&anzeige);
    platform::installiereHilfetaste(*qApp);
    auto* seiten = finde<QTabWidget>(*f, "PageControl1");
    for (const auto& [feld, anker] : {std::pair{"DBGrid1", "arbeitszeiten"}, std::pair{"DBGrid2", "projekte"},
                                      std::pair{"DBGrid3", "pausen"}}) {
        auto* w = finde<QWidget>(*f, feld);
        for (QWidget* p = w; p; p = p->parentWidget())
            if (seiten->indexOf(p) >= 0) seiten->setCurrentWidget(p);
        QTest::keyClick(w, Qt::Key_F1);
        EXPECT_EQ(anzeige.gezeigt.value(anzeige.gezeigt.size() - 1), u"zeiterfassung.html#"_s + QLatin1String(anker)) << feld;
    }
    auto* anleitung = f->findChild<QAction*>(u"Anleitungffnen1"_s);
    ASSERT_NE(anleitung, nullptr);
    EXPECT_TRUE(anleitung->isEnabled());
    // The leaflet on the time recording, not a page of the local help.
    const qsizetype gezeigt = anzeige.gezeigt.size();
    anleitung->trigger();
    platform::setzeHilfeAnzeige(nullptr);
    EXPECT_EQ(anleitungen, 1);
    EXPECT_EQ(anzeige.gezeigt.size(), gezeigt);
}

}  // namespace
}  // namespace onlinezeittest
