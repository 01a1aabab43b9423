// The children rows with their documents, the employee's picture and the
// churches offered for the confession.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "masterdata/kinder.h"
#include "masterdata/kirche.h"
#include "personaltest.h"

using namespace masterdata;

namespace {

void schreibe(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
    f.write(inhalt);
}

QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LegeDokumentAb, OrdnerDerEinstellungen) {
    QTemporaryDir tmp;
    const QString quelle = tmp.filePath(QStringLiteral("nachweis.pdf"));
    schreibe(quelle, "neu");
    const QString ordner = tmp.filePath(QStringLiteral("formulare"));

    // No folder set: the row names the chosen file.
    Ablage a = LegeDokumentAb(quelle, QString());
    EXPECT_EQ(a.url, quelle);
    EXPECT_FALSE(a.kopiert);

    // A folder that is not there: the row names the target all the same, nothing is copied.
    a = LegeDokumentAb(quelle, ordner);
    EXPECT_EQ(a.url, QDir::toNativeSeparators(ordner + QStringLiteral("/nachweis.pdf")));
    EXPECT_FALSE(a.kopiert);

    ASSERT_TRUE(QDir().mkpath(ordner));
    a = LegeDokumentAb(quelle, ordner);
    EXPECT_TRUE(a.kopiert);
    EXPECT_EQ(lies(ordner + QStringLiteral("/nachweis.pdf")), QByteArray("neu"));

    // A file of that name in the folder stays as it is.
    schreibe(ordner + QStringLiteral("/nachweis.pdf"), "alt");
    a = LegeDokumentAb(quelle, ordner);
    EXPECT_FALSE(a.kopiert);
    EXPECT_EQ(lies(ordner + QStringLiteral("/nachweis.pdf")), QByteArray("alt"));

    // Only the file-name part of the chosen path goes below the folder.
    const QString tiefer = tmp.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(QDir().mkpath(tiefer));
    schreibe(tiefer + QStringLiteral("/urkunde.pdf"), "x");
    a = LegeDokumentAb(tiefer + QStringLiteral("/../b/urkunde.pdf"), ordner);
    EXPECT_TRUE(a.kopiert);
    EXPECT_EQ(a.url, QDir::toNativeSeparators(ordner + QStringLiteral("/urkunde.pdf")));
}

class Kinder : public personaltest::PersonalTest {
protected:
    void SetUp() override {
        PersonalTest::SetUp();
        if (HasFatalFailure()) return;
        neuerArbeitnehmer(7);
    }
    QString v(const QString& sql) { return wert(sql).toString(); }
    QTemporaryDir tmp;
};

TEST_F(Kinder, KindOhneDokument) {
    const KindErgebnis e = FuegeKindHinzu(s->lohn(), 1, 7, {QDate(2019, 4, 3), QStringLiteral("Mia"), {}}, {}, false);
    EXPECT_TRUE(e.gespeichert);
    EXPECT_TRUE(e.meldungen.isEmpty());
    EXPECT_EQ(v(QStringLiteral("SELECT Mandanten_Nr || '/' || Personal_Nr || '/' || Datum || '/' || Bezeichnung "
                               "FROM kinder")),
              QStringLiteral("1/7/03.04.2019/Mia"));
    EXPECT_TRUE(wert(QStringLiteral("SELECT URL FROM kinder")).isNull());
}

TEST_F(Kinder, KinderlosUndKopieFehlgeschlagen) {
    const QString quelle = tmp.filePath(QStringLiteral("geburtsurkunde.pdf"));
    schreibe(quelle, "pdf");
    const QString ordner = tmp.filePath(QStringLiteral("fehlt"));
    const KindErgebnis e = FuegeKindHinzu(s->lohn(), 1, 7, {QDate(2021, 1, 31), QStringLiteral("Ben"), quelle},
                                          ordner, true);
    EXPECT_TRUE(e.gespeichert);
    ASSERT_EQ(e.meldungen.size(), 2);
    EXPECT_EQ(e.meldungen[0], QStringLiteral("Die Datei ") + quelle +
                                  QStringLiteral(" konnte nicht in den unter Einstellungen hinterlegten Ordner ") +
                                  ordner + QStringLiteral(" kopiert werden."));
    EXPECT_EQ(e.meldungen[1], QStringLiteral("Es wurden Kinder angelegt. Prüfen Sie, ob zur nächsten Abrechnung, oben "
                                             "die Einstellung \"Kinderlos\" noch stimmt."));
    EXPECT_EQ(v(QStringLiteral("SELECT URL FROM kinder")),
              QDir::toNativeSeparators(ordner + QStringLiteral("/geburtsurkunde.pdf")));
}

TEST_F(Kinder, OrdnerAusDenEinstellungen) {
    exec(QStringLiteral("DELETE FROM Datei_Margin"));
    exec(QStringLiteral("INSERT INTO Datei_Margin (formularebackuppfad) VALUES (' /daten/formulare ')"));
    EXPECT_EQ(FormularOrdner(s->lohn()), QStringLiteral("/daten/formulare"));
}

TEST_F(Kinder, BildSetzenUndEntfernen) {
    const QString png = tmp.filePath(QStringLiteral("foto.PNG"));
    QImage bild(8, 10, QImage::Format_RGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(png, "PNG"));
    QString fehler;
    ASSERT_TRUE(SetzeBildAusDatei(s->lohn(), 1, 7, png, &fehler)) << fehler.toStdString();
    const QByteArray gespeichert = wert(QStringLiteral("SELECT Bild FROM datei_personal WHERE Personal_Nr = 7")).toByteArray();
    EXPECT_EQ(gespeichert, lies(png));
    EXPECT_EQ(QImage::fromData(gespeichert).size(), QSize(8, 10));

    // A file that is no picture, or of another kind, leaves the picture as it was.
    const struct {
        const char* name;
        QByteArray inhalt;
    } falsch[] = {{"kaputt.png", "kein Bild"}, {"notiz.txt", lies(png)}, {"leer.jpg", {}}};
    for (const auto& f : falsch) {
        SCOPED_TRACE(f.name);
        const QString pfad = tmp.filePath(QString::fromLatin1(f.name));
        schreibe(pfad, f.inhalt);
        EXPECT_FALSE(SetzeBildAusDatei(s->lohn(), 1, 7, pfad, &fehler));
        EXPECT_EQ(fehler, QStringLiteral("Die Datei ") + pfad + QStringLiteral(" ist kein Bild (BMP, JPG oder PNG)."));
        EXPECT_EQ(wert(QStringLiteral("SELECT Bild FROM datei_personal WHERE Personal_Nr = 7")).toByteArray(), gespeichert);
    }

    ASSERT_TRUE(EntferneBild(s->lohn(), 1, 7, &fehler));
    EXPECT_TRUE(wert(QStringLiteral("SELECT Bild FROM datei_personal WHERE Personal_Nr = 7")).isNull());
}

TEST_F(Kinder, KirchenDesBundeslands) {
    const auto bayern = KirchenDesLandes(s->lohn(), QStringLiteral("Bayern"));
    ASSERT_TRUE(bayern);
    QStringList kuerzel;
    for (const Kirche& k : *bayern) {
        EXPECT_EQ(k.Land, QStringLiteral("Bayern"));
        kuerzel << k.Kuerzel;
    }
    EXPECT_EQ(kuerzel, (QStringList{QStringLiteral("ev"), QStringLiteral("rk"), QStringLiteral("is"), QStringLiteral("ak")}));
    // A name that is no state gives no church; a quote in it is only a value.
    const auto keins = KirchenDesLandes(s->lohn(), QStringLiteral("Bayern' OR '1'='1"));
    ASSERT_TRUE(keins);
    EXPECT_TRUE(keins->empty());
}

}  // namespace
