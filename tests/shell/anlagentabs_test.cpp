// The document tabs of the main window: the employee's and the company's
// attachments, the register, and files dropped on the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

#include "fenstertest.h"
#include "hilfen.h"
#include "masterdata/neuer_arbeitnehmer.h"
#include "shell/ui/hauptformular.h"
#include "shell/ui/oberflaeche.h"

namespace {

class Anlagentabs : public fenstertest::Hauptfenster {
protected:
    void SetUp() override {
        starte(fenstertest::MitArbeitnehmer);
        fenster->setGeometry(0, 0, 1366, 768);
    }

    QString schreibe(const QString& name, const QByteArray& inhalt) {
        QFile f(datei(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return f.fileName();
    }

    bool lasseFallen(const QString& pfad) {
        QMimeData daten;
        daten.setUrls({QUrl::fromLocalFile(pfad)});
        QDragEnterEvent hinein(QPoint(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fenster.get(), &hinein);
        if (!hinein.isAccepted()) return false;
        QDropEvent fallen(QPointF(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fenster.get(), &fallen);
        return fallen.isAccepted();
    }
};

TEST_F(Anlagentabs, AnlageFallenLassenUndOeffnen) {
    QTabWidget* haupt = fenster->pageControl();
    haupt->setCurrentWidget(haupt->findChild<QWidget*>(QStringLiteral("TabSheetPersonal")));
    auto* seiten = kind<QTabWidget>("PageControl2");
    ASSERT_TRUE(seiten);
    auto* tab = kind<QWidget>("TabSheetAnlagenLohnkonto");
    ASSERT_TRUE(tab);
    EXPECT_EQ(seiten->tabText(seiten->indexOf(tab)), QStringLiteral("Anlagen Lohnkonto"));
    seiten->setCurrentWidget(tab);
    auto* grid = kind<QTableView>("DBGridAnlagen");
    ASSERT_TRUE(grid);
    EXPECT_TRUE(tab->isAncestorOf(grid));

    const QString pdf = schreibe(QStringLiteral("lohnsteuerkarte.pdf"), "%PDF-1.4\n");
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(lasseFallen(pdf));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    QStringList zeile;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) zeile << grid->model()->index(0, c).data().toString();
    EXPECT_TRUE(zeile.contains(QStringLiteral("lohnsteuerkarte.pdf"))) << zeile.join(QLatin1Char('|')).toStdString();

    grid->setCurrentIndex(grid->model()->index(0, 0));
    klicke("JLabel7");
    ASSERT_EQ(opener.geoeffnet.size(), 1u);
    EXPECT_EQ(opener.geoeffnet[0].toLocalFile(), QFileInfo(pdf).canonicalFilePath());

    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDORDNER"); !bilder.isEmpty())
        fenster->grab().save(bilder + QStringLiteral("/anlagen_lohnkonto.png"));

    // Away from the document grids the window takes no file.
    kind<QPushButton>("JLabel7")->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(lasseFallen(pdf));
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

TEST_F(Anlagentabs, FirmaHatAnlagenUndProtokoll) {
    auto* firma = kind<QTabWidget>("PageControl4");
    ASSERT_TRUE(firma);
    QStringList titel;
    for (int i = 0; i < firma->count(); ++i) titel << firma->tabText(i);
    EXPECT_TRUE(titel.contains(QStringLiteral("Anlagen")));
    EXPECT_TRUE(titel.contains(QStringLiteral("Protokoll der Datenverarbeitungsvorgänge")));
    EXPECT_TRUE(kind<QWidget>("TabSheetAnlagenMandant")->isAncestorOf(kind<QTableView>("DBGridAnlagenMandant")));
    EXPECT_TRUE(kind<QWidget>("TabSheetProtokoll")->isAncestorOf(kind<QTableView>("DBGridProtokoll")));
}

// A payroll without levy assignment leads to the company page that makes it.
TEST_F(Anlagentabs, UmlagezuordnungWirdGezeigt) {
    ASSERT_TRUE(s().dienste.zeigeUmlagezuordnung);
    s().dienste.zeigeUmlagezuordnung();
    auto* firma = kind<QTabWidget>("PageControl4");
    ASSERT_TRUE(firma);
    EXPECT_EQ(firma->currentWidget(), kind<QWidget>("TabSheetKassen"));
    EXPECT_EQ(firma->tabText(firma->currentIndex()), QStringLiteral("Umlagesätze zuordnen"));
    EXPECT_TRUE(kind<QWidget>("TabSheetMandant")->isAncestorOf(firma));
    EXPECT_EQ(fenster->pageControl()->currentWidget(), kind<QWidget>("TabSheetMandant"));
}

// Double-clicks on the contact fields open links with the text the field shows.
TEST_F(Anlagentabs, KontaktfelderPerDoppelklick) {
    struct Fall {
        const char* seite;
        const char* feld;
        const char* text;
        const char* link;  // empty: nothing is opened
    };
    const Fall faelle[] = {
        {"PersonalSeiten", "Feld_Telefon", "0171 / 123-45", "tel:+4917112345"},
        {"PersonalSeiten", "Feld_Mobil", "lena@example.de", "msteams:/l/chat/0/0?users=lena@example.de"},
        {"PersonalSeiten", "Feld_email", "lena@example.de", "mailto:lena@example.de"},
        {"TabSheetMandantDaten", "DBEditFinanzamt_Fax", "030 1234", ""},
        {"TabSheetMandantDaten", "DBEditFinanzamt_Fax", "fa@example.de", "mailto:fa@example.de"},
        {"TabSheetMandantDaten", "DBEditBerater_Telefonnummer", "+41 44 000 00 00", "tel:+41440000000"},
        {"TabSheetKrankenkasse", "DBEditEmail", "kasse@example.de", "mailto:kasse@example.de"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.feld);
        auto* seite = kind<QWidget>(f.seite);
        ASSERT_TRUE(seite);
        auto* feld = seite->findChild<QLineEdit*>(QString::fromLatin1(f.feld));
        ASSERT_TRUE(feld);
        opener.geoeffnet.clear();
        feld->setText(QString::fromUtf8(f.text));
        QTest::mouseDClick(feld, Qt::LeftButton);
        if (!*f.link) {
            EXPECT_TRUE(opener.geoeffnet.empty());
            continue;
        }
        ASSERT_EQ(opener.geoeffnet.size(), 1u);
        EXPECT_EQ(opener.geoeffnet[0].toString(), QString::fromUtf8(f.link));
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("lena@example.de"));

    // The collective mail of the company's address group.
    exec(QStringLiteral("UPDATE datei_personal_datum SET email = 'lena@example.de'"));
    opener.geoeffnet.clear();
    klicke("Label482");
    ASSERT_EQ(opener.geoeffnet.size(), 1u);
    EXPECT_EQ(opener.geoeffnet[0].toString(), QStringLiteral("mailto:lena@example.de"));
}

// "Anlage öffnen" on "Pflegeversicherung" opens the selected child's proof
// document, with a folder in the settings only one inside that folder.
TEST_F(Anlagentabs, KindAnlageOeffnen) {
    QTabWidget* haupt = fenster->pageControl();
    haupt->setCurrentWidget(haupt->findChild<QWidget*>(QStringLiteral("TabSheetPersonal")));
    // Every tab on the way to the page shows it.
    QWidget* seite = kind<QWidget>("TabSheetPflegeversicherung");
    ASSERT_TRUE(seite);
    for (QWidget* w = seite; w && w->parentWidget(); w = w->parentWidget())
        if (auto* reiter = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()); reiter && reiter->indexOf(w) >= 0)
            reiter->setCurrentWidget(w);
    QApplication::processEvents();
    auto* oeffnen = kind<QPushButton>("JLabel20");
    ASSERT_TRUE(oeffnen);
    EXPECT_EQ(oeffnen->text(), QStringLiteral("Anlage öffnen"));
    EXPECT_TRUE(oeffnen->isVisible());

    const QString ordner = datei(QStringLiteral("anlagen"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    const QString drinnen = schreibe(QStringLiteral("anlagen/geburtsurkunde.pdf"), "%PDF-1.4\n");
    const QString draussen = schreibe(QStringLiteral("ausweis.pdf"), "%PDF-1.4\n");
    const QString mandant = QString::number(s().mandantenNr()), personal = QString::number(s().personalNr());
    // The link inside the folder leads out of it.
    ASSERT_TRUE(QFile::link(draussen, QDir(ordner).filePath(QStringLiteral("verweis.pdf"))));
    for (const auto& [name, url] : {std::pair{"Paul", drinnen}, std::pair{"Emma", draussen}, std::pair{"Lisa", QString()},
                                    std::pair{"Tom", QDir(ordner).filePath(QStringLiteral("verweis.pdf"))},
                                    std::pair{"Ida", QDir(ordner).filePath(QStringLiteral("fehlt.pdf"))}})
        exec(QStringLiteral("INSERT INTO kinder (Mandanten_Nr, Personal_Nr, Datum, Bezeichnung, URL) VALUES (?, ?, "
                            "'01.02.2015', ?, ?)"),
             {mandant, personal, QString::fromLatin1(name), url});
    exec(QStringLiteral("UPDATE Datei_Margin SET formularebackuppfad = ?"), {ordner});
    klicke("SpeedButton281");
    auto* grid = kind<QTableView>("DBGridKinder");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->model()->rowCount(), 5);
    // The file column tells the clerk that a proof can be dropped there.
    QStringList titel;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) titel << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titel, (QStringList{QStringLiteral("Geburtsdatum"), QStringLiteral("Name"),
                                  QStringLiteral("Anlage, z.B. Nachweis (Optional), Drag+Drop")}));
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDER"); !bilder.isEmpty())
        grid->window()->grab().save(bilder + QStringLiteral("/kinder.png"));
    const auto waehleKind = [grid](int zeile) { grid->setCurrentIndex(grid->model()->index(zeile, 0)); };

    waehleKind(0);
    dialogs.clear();
    klicke("JLabel20");
    ASSERT_EQ(opener.geoeffnet.size(), 1u);
    EXPECT_EQ(opener.geoeffnet[0].toLocalFile(), QFileInfo(drinnen).canonicalFilePath());
    EXPECT_TRUE(dialogs.shown().empty());

    // Outside the folder, also through a link: named and not opened; an empty
    // document opens nothing; a missing one says so.
    for (int zeile : {1, 3}) {
        waehleKind(zeile);
        dialogs.clear();
        klicke("JLabel20");
        EXPECT_EQ(opener.geoeffnet.size(), 1u);
        EXPECT_TRUE(dialogs.letzteMeldung().endsWith(QStringLiteral(" liegt nicht im Anlagenordner ") +
                                                       QDir::toNativeSeparators(ordner) +
                                                       QStringLiteral(" und wird nicht geöffnet.")))
            << dialogs.letzteMeldung().toStdString();
    }
    waehleKind(2);
    dialogs.clear();
    klicke("JLabel20");
    EXPECT_TRUE(dialogs.shown().empty());
    waehleKind(4);
    klicke("JLabel20");
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Die Datei konnte nicht geöffnet, oder gefunden werden."));
    EXPECT_EQ(opener.geoeffnet.size(), 1u);

    // Without a folder in the settings the document opens where it lies.
    exec(QStringLiteral("UPDATE Datei_Margin SET formularebackuppfad = ''"));
    waehleKind(1);
    klicke("JLabel20");
    ASSERT_EQ(opener.geoeffnet.size(), 2u);
    EXPECT_EQ(opener.geoeffnet[1].toLocalFile(), QFileInfo(draussen).canonicalFilePath());
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDORDNER"); !bilder.isEmpty())
        fenster->grab().save(bilder + QStringLiteral("/pflegeversicherung.png"));
}

}  // namespace
