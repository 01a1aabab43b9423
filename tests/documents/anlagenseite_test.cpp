#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "documents/anlagen.h"
#include "documents/ui/anlagenseite.h"
#include "dokumenttest.h"
#include "platform/urlopener.h"

namespace {

QString schreibe(const QString& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(inhalt);
    return pfad;
}

class KeinOpener : public platform::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        geoeffnet << url;
        return true;
    }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    QList<QUrl> geoeffnet;
};

// Sends a drop of the files to the window as the desktop does.
bool lasseFallen(QWidget& fenster, const QStringList& dateien) {
    QMimeData daten;
    QList<QUrl> urls;
    for (const QString& d : dateien) urls << QUrl::fromLocalFile(d);
    daten.setUrls(urls);
    QDragEnterEvent hinein(QPoint(10, 10), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&fenster, &hinein);
    if (!hinein.isAccepted()) return false;
    QDropEvent fallen(QPointF(10, 10), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&fenster, &fallen);
    return fallen.isAccepted();
}

class Anlagenseite : public dokumenttest::DokumentTest {};

// Drops count only while one of the document grids has the focus; the
// target is that of the grid entered last.
TEST_F(Anlagenseite, DropNurMitFokusImGrid) {
    QWidget fenster;
    fenster.resize(600, 400);
    auto* grid = new QTableView(&fenster);
    auto* kinder = new QTableView(&fenster);
    auto* anderes = new QTableView(&fenster);
    grid->move(0, 0);
    kinder->move(200, 0);
    anderes->move(400, 0);
    QStringList gefallen;
    documents::Dateiablage ablage(&fenster, [&](const QString& ziel, const QStringList& dateien) {
        gefallen << ziel + QLatin1Char(':') + dateien.join(QLatin1Char(','));
    });
    ablage.beobachte(grid, QStringLiteral("Personal"));
    ablage.beobachte(kinder, QStringLiteral("Kinder"));
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    const QString datei = schreibe(dir.filePath(QStringLiteral("d/a.pdf")), "a");

    anderes->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(lasseFallen(fenster, {datei}));
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(lasseFallen(fenster, {datei, datei}));
    kinder->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(lasseFallen(fenster, {datei}));
    anderes->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(lasseFallen(fenster, {datei}));
    EXPECT_EQ(ablage.DropZiel(), QStringLiteral("Kinder"));
    EXPECT_EQ(gefallen, (QStringList{QStringLiteral("Personal:") + datei + QLatin1Char(',') + datei,
                                     QStringLiteral("Kinder:") + datei}));
}

TEST_F(Anlagenseite, HinzufuegenUndOeffnen) {
    const QString datei = schreibe(dir.filePath(QStringLiteral("q/arbeitsvertrag.pdf")), "%PDF-1.4\n");
    const QString ablageOrdner = dir.filePath(QStringLiteral("ablage"));
    QDir().mkpath(ablageOrdner);
    exec(QStringLiteral("UPDATE Datei_Margin SET formularebackuppfad = ?"), {ablageOrdner});
    if (wert(QStringLiteral("SELECT COUNT(*) FROM Datei_Margin")).toInt() == 0)
        exec(QStringLiteral("INSERT INTO Datei_Margin (formularebackuppfad) VALUES (?)"), {ablageOrdner});

    QStandardItemModel modell(0, 3);
    modell.setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bezeichnung"), QStringLiteral("Datei")});
    auto* grid = new QTableView;
    grid->setModel(&modell);
    int neuGeladen = 0;
    documents::AnlagenseiteDienste d;
    d.dialog = [&] {
        return std::optional<documents::AnlageEingabe>({datei, QStringLiteral("Vertrag"), QDate(2025, 6, 1)});
    };
    d.mandantPersonal = [] { return std::pair<qint64, qint64>{1, 7}; };
    d.aktualisieren = [&] {
        ++neuGeladen;
        modell.setRowCount(0);
        QSqlQuery q(s->lohn());
        q.exec(QStringLiteral("SELECT Datum, Bezeichnung, URL FROM anlagen"));
        while (q.next())
            modell.appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(q.value(1).toString()),
                              new QStandardItem(q.value(2).toString())});
    };
    d.aktuelleUrl = [&] { return modell.rowCount() ? modell.item(0, 2)->text() : QString(); };
    KeinOpener opener;
    documents::Anlagenseite seite(documents::Anlagenliste::Personal, grid, s->lohn(), opener, dialogs, d);
    seite.resize(1366, 768);
    seite.show();

    seite.findChild<QPushButton*>(QStringLiteral("JLabel5"))->click();
    EXPECT_EQ(neuGeladen, 1);
    ASSERT_EQ(modell.rowCount(), 1);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Die Datei ") + datei + QStringLiteral(" wurde in den Ordner ") +
                                           ablageOrdner + QStringLiteral(" kopiert."));
    EXPECT_TRUE(modell.item(0, 2)->text().startsWith(QDir::toNativeSeparators(ablageOrdner)));

    // The commands not built here stay off.
    for (const char* name : {"SpeedButton258", "JLabel25"}) {
        auto* k = seite.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(k) << name;
        EXPECT_FALSE(k->isEnabled());
        EXPECT_EQ(k->toolTip(), QStringLiteral("noch nicht verfügbar"));
    }

    // The employee's list opens on the file column only.
    grid->doubleClicked(modell.index(0, 1));
    EXPECT_TRUE(opener.geoeffnet.isEmpty());
    grid->doubleClicked(modell.index(0, 2));
    ASSERT_EQ(opener.geoeffnet.size(), 1);
    seite.findChild<QPushButton*>(QStringLiteral("JLabel7"))->click();
    EXPECT_EQ(opener.geoeffnet.size(), 2);

    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDORDNER"); !bilder.isEmpty())
        seite.grab().save(bilder + QStringLiteral("/anlagenseite.png"));
}

class AnlageInCloud : public dokumenttest::DokumentTest {
protected:
    QString wolke() const { return dir.filePath(QStringLiteral("Wolke")); }
    QString kopie(const QString& name) const {
        return wolke() + QStringLiteral("/Zido/Firma 1/Personalnummer 7/") + name;
    }
};

TEST_F(AnlageInCloud, PruefungVorMeldungUndMail) {
    const QString datei = schreibe(dir.filePath(QStringLiteral("q/nachweis.pdf")), "erste Fassung");
    auto u = umgebung();
    QStringList mails;
    u.sendeInfoMail = [&](const QString& an, const QString& link, const QString&) { mails << an + QLatin1Char('|') + link; };
    const QString meldung = QStringLiteral("Das Dokument wurde in die Cloud hinterlegt");

    // Switch off: nothing at all.
    u.einstellungen.cloudOrdner = wolke();
    documents::LegeAnlageInCloudAb(u, 1, 7, datei);
    EXPECT_FALSE(QFile::exists(kopie(QStringLiteral("nachweis.pdf"))));
    EXPECT_TRUE(dialogs.shown().empty());

    u.einstellungen.DokumenteCloudLaden = true;
    documents::LegeAnlageInCloudAb(u, 1, 7, datei);
    EXPECT_TRUE(QFile::exists(kopie(QStringLiteral("nachweis.pdf"))));
    EXPECT_EQ(log.lines().count(meldung), 1);
    EXPECT_EQ(mails.size(), 1);

    // The second time the first copy stays, and nobody is told again.
    schreibe(datei, "zweite Fassung");
    documents::LegeAnlageInCloudAb(u, 1, 7, datei);
    QFile f(kopie(QStringLiteral("nachweis.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "erste Fassung");
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("liegt bereits im Cloud Ordner")));
    EXPECT_EQ(log.lines().count(meldung), 1);
    EXPECT_EQ(mails.size(), 1);
}

// A cloud folder that cannot be written (here a file in its place): the user
// is told, and neither "Letzte Aktionen" nor the employee hears of a copy.
TEST_F(AnlageInCloud, OrdnerNichtBeschreibbar) {
    const QString datei = schreibe(dir.filePath(QStringLiteral("q/nachweis.pdf")), "x");
    schreibe(wolke(), "keine Ablage");
    auto u = umgebung();
    int mails = 0;
    u.sendeInfoMail = [&](const QString&, const QString&, const QString&) { ++mails; };
    u.einstellungen.DokumenteCloudLaden = true;
    u.einstellungen.cloudOrdner = wolke();
    documents::LegeAnlageInCloudAb(u, 1, 7, datei);
    EXPECT_TRUE(dialogs.letzteMeldung().contains(QStringLiteral("konnte nicht angelegt werden")))
        << dialogs.letzteMeldung().toStdString();
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(mails, 0);
}

}  // namespace
