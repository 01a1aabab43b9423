// The module's prints: text lines over pages, and a fetched file whose
// content is never read as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "elstam/druck.h"

using namespace elstam;

namespace {

void app() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test_elstam";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

int seitenDerPdf(const QString& datei) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression seite(QStringLiteral("/Type\\s*/Page(?!s)"));
    int n = 0;
    for (auto it = seite.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext(); it.next()) ++n;
    return n;
}

}  // namespace

TEST(ElstamDruck, ZeilenLaufenUeberDieSeiten) {
    app();
    QTemporaryDir dir;
    QStringList viele;
    for (int i = 0; i < 400; ++i) viele << QStringLiteral("Zeile %1 der Änderungsliste").arg(i);
    const struct {
        const char* name;
        QStringList zeilen;
        bool mitRand;
        int mindestens, hoechstens;
    } faelle[] = {
        {"leer", {}, false, 1, 1},
        {"eine_zeile", {QStringLiteral("Steuerklasse : 1")}, false, 1, 1},
        {"viele_zeilen", viele, false, 3, 40},
        {"viele_mit_rand", viele, true, 3, 40},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString datei = dir.filePath(QLatin1String(f.name) + QStringLiteral(".pdf"));
        int seiten = 0;
        {
            QPdfWriter pdf(datei);
            seiten = f.mitRand ? PrintWithBorder(pdf, f.zeilen) : PrintTStrings(pdf, f.zeilen);
        }
        EXPECT_GE(seiten, f.mindestens);
        EXPECT_LE(seiten, f.hoechstens);
        EXPECT_EQ(seitenDerPdf(datei), seiten);
    }
}

TEST(ElstamDruck, AbgerufeneDateiWirdAlsTextGezeigt) {
    const QByteArray xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><Elster><Hinweis>&lt;script&gt;alert(1)&lt;/script&gt; &amp; "
        "<b>fett</b></Hinweis></Elster>";
    const QString html = XmlDruckHtml(xml, QStringLiteral("abholung_<1>.xml"));
    // Neither the document's own elements nor its escaped values become markup.
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<Elster")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;Elster&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("&amp;lt;script&amp;gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("abholung_&lt;1&gt;.xml")));
    EXPECT_FALSE(html.contains(QChar(0xFEFF)));
}

TEST(ElstamDruck, HtmlSeiteWirdGedruckt) {
    app();
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("xml.pdf"));
    {
        QPdfWriter pdf(datei);
        EXPECT_TRUE(DruckeHtml(pdf, XmlDruckHtml("<Elster/>", QStringLiteral("Nachricht"))));
    }
    EXPECT_GE(seitenDerPdf(datei), 1);
}
