#include <QAction>
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include "core/dialogs.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/urlopener.h"
#include "testsupport.h"

using core::Decimal;
using platform::Result;
using platform::report::Report;
using platform::report::TableData;
using testsupport::lines;

namespace {

// A4 with 10 mm margins: 277 mm for the bands. With a page header and a
// footer of 10 mm each, 25 bands of 10 mm fit a page.
const char* kListe = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="liste" title="Testliste">
  <variable name="vonbis1"/>
  <page size="A4" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10"/>
  <band type="reportTitle" name="ReportTitle1" height="10">
    <text name="MemoTitel" x="0" y="0" width="150" height="8" size="12">Liste [vonbis1]</text>
  </band>
  <band type="pageHeader" name="PageHeader1" height="10">
    <text x="0" y="0" width="40" height="5">Name</text>
    <text x="100" y="0" width="40" height="5" align="right">Betrag</text>
  </band>
  <band type="groupHeader" name="GroupHeader1" condition="BDETable1.Personal_Nr" height="10" reprint="true">
    <text name="MemoGruppe" x="0" y="0" width="150" height="5">Personal [BDETable1.Personal_Nr] [BDETable1.Name]</text>
  </band>
  <band type="masterData" name="MasterData1" dataset="BDETable1" height="10">
    <text x="0" y="0" width="40" height="5">Zeile [Line]</text>
    <field name="MemoBetrag" x="100" y="0" width="40" height="5" value="BDETable1.Betrag" format="decimal:2" align="right"/>
  </band>
  <band type="groupFooter" name="GroupFooter1" group="GroupHeader1" height="10">
    <text x="0" y="0" width="60" height="5">Summe Personal [BDETable1.Personal_Nr]:</text>
    <sum x="100" y="0" width="40" height="5" data="MasterData1" value="BDETable1.Betrag" format="decimal:2" align="right"/>
  </band>
  <band type="summary" name="ReportSummary1" height="10">
    <text x="0" y="0" width="40" height="5">Gesamt:</text>
    <sum x="100" y="0" width="40" height="5" data="MasterData1" value="BDETable1.Betrag" format="decimal:2" align="right"/>
    <sum x="150" y="0" width="20" height="5" data="MasterData1" function="count"/>
  </band>
  <band type="pageFooter" name="PageFooter1" height="10">
    <text x="0" y="2" width="50" height="5">Seitensumme</text>
    <sum x="100" y="2" width="40" height="5" data="MasterData1" value="BDETable1.Betrag" format="decimal:2" align="right"/>
    <text x="140" y="2" width="50" height="5" align="right">Seite [Page] von [TotalPages]</text>
  </band>
</report>
)";

class Bericht : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureApp();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    Result load(const char* xml) {
        testsupport::writeFile(path(QStringLiteral("t.xml")), xml);
        return m_report.loadFromFile(path(QStringLiteral("t.xml")));
    }

    // Rows of (Personal_Nr, Name, Betrag): count rows per employee, amounts as text.
    static std::shared_ptr<TableData> rows(const std::vector<std::tuple<int, const char*, int, const char*>>& groups) {
        auto t = std::make_shared<TableData>(QStringList{"Personal_Nr", "Name", "Betrag"});
        for (const auto& [nr, name, count, betrag] : groups)
            for (int i = 0; i < count; ++i) t->addRow({nr, QString::fromUtf8(name), QString::fromUtf8(betrag)});
        return t;
    }

    QStringList pdf(const QString& password = {}) {
        const QString file = path(QStringLiteral("out.pdf"));
        const Result r = m_report.exportPdf(file, password);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return testsupport::pdfPages(file, password);
    }

    QTemporaryDir m_dir;
    Report m_report;
};

TEST_F(Bericht, GruppenSummenUndSeitenumbrueche) {
    ASSERT_TRUE(load(kListe).ok());
    m_report.setDataset(QStringLiteral("BDETable1"), rows({{1, "Meier", 30, "1000.01"}, {2, "Özdemir", 2, "0.10"}, {3, "Schulz", 1, "-5"}}));
    m_report.setVariable(QStringLiteral("vonbis1"), QStringLiteral("1/2025 bis 3/2025"));
    ASSERT_TRUE(m_report.prepare().ok());
    ASSERT_EQ(m_report.prepared().pages.size(), 2u);

    const QStringList pages = pdf();
    ASSERT_EQ(pages.size(), 2);
    const QStringList p1 = lines(pages[0]), p2 = lines(pages[1]);
    // Page 1: title, header, group 1 with rows 1 to 23.
    EXPECT_EQ(p1.first(), QStringLiteral("Liste 1/2025 bis 3/2025"));
    EXPECT_EQ(p1[1], QStringLiteral("Name Betrag"));
    EXPECT_EQ(p1[2], QStringLiteral("Personal 1 Meier"));
    EXPECT_EQ(p1[3], QStringLiteral("Zeile 1 1.000,01"));
    EXPECT_EQ(p1[25], QStringLiteral("Zeile 23 1.000,01"));
    EXPECT_EQ(p1[26], QStringLiteral("Seitensumme 23.000,23 Seite 1 von 2"));
    EXPECT_EQ(p1.size(), 27);
    // Page 2: the group header again, the rest of group 1, its sum, groups 2 and 3, the total.
    const QStringList expected2 = {
        QStringLiteral("Name Betrag"),
        QStringLiteral("Personal 1 Meier"),
        QStringLiteral("Zeile 24 1.000,01"),
        QStringLiteral("Zeile 25 1.000,01"),
        QStringLiteral("Zeile 26 1.000,01"),
        QStringLiteral("Zeile 27 1.000,01"),
        QStringLiteral("Zeile 28 1.000,01"),
        QStringLiteral("Zeile 29 1.000,01"),
        QStringLiteral("Zeile 30 1.000,01"),
        QStringLiteral("Summe Personal 1: 30.000,30"),
        QStringLiteral("Personal 2 Özdemir"),
        QStringLiteral("Zeile 1 0,10"),
        QStringLiteral("Zeile 2 0,10"),
        QStringLiteral("Summe Personal 2: 0,20"),
        QStringLiteral("Personal 3 Schulz"),
        QStringLiteral("Zeile 1 -5,00"),
        QStringLiteral("Summe Personal 3: -5,00"),
        QStringLiteral("Gesamt: 29.995,50 33"),
        QStringLiteral("Seitensumme 6.995,27 Seite 2 von 2"),
    };
    EXPECT_EQ(p2, expected2);
}

// A long report is written to its file as it is painted, a protected one by
// way of a temporary file: both must hold every page and replace an old file,
// and the protected one must open only with its password.
TEST_F(Bericht, LangerBerichtMitUndOhnePasswort) {
    ASSERT_TRUE(load(kListe).ok());
    std::vector<std::tuple<int, const char*, int, const char*>> gruppen;
    for (int nr = 1; nr <= 40; ++nr) gruppen.emplace_back(nr, "Groß", 20, "12.5");
    m_report.setDataset(QStringLiteral("BDETable1"), rows(gruppen));
    m_report.setVariable(QStringLiteral("vonbis1"), QStringLiteral("1/2026"));
    ASSERT_TRUE(m_report.prepare().ok());
    const int seiten = static_cast<int>(m_report.prepared().pages.size());
    ASSERT_GT(seiten, 30);
    const QString ende = QStringLiteral("Seite %1 von %1").arg(seiten);

    struct Fall {
        const char* name;
        const char* passwort;
    };
    for (const Fall& f : {Fall{"ohne", ""}, Fall{"mit", "Geheim äß"}}) {
        SCOPED_TRACE(f.name);
        const QString passwort = QString::fromUtf8(f.passwort);
        testsupport::writeFile(path(QStringLiteral("out.pdf")), "alt");
        const QStringList pages = pdf(passwort);
        ASSERT_EQ(pages.size(), seiten);
        EXPECT_TRUE(lines(pages.last()).last().endsWith(ende)) << pages.last().toStdString();
        EXPECT_TRUE(lines(pages[10]).contains(QStringLiteral("Zeile 1 12,50")));
        const auto enc = testsupport::run(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"),
                                                                   QStringLiteral("--password=") + passwort, path(QStringLiteral("out.pdf"))});
        EXPECT_EQ(enc.exitCode, 0);
        EXPECT_EQ(enc.out.contains(QStringLiteral("File is not encrypted")), passwort.isEmpty()) << enc.out.toStdString();
        if (!passwort.isEmpty()) {
            EXPECT_TRUE(enc.out.contains(QStringLiteral("R = 6"))) << enc.out.toStdString();
            EXPECT_TRUE(testsupport::pdfPages(path(QStringLiteral("out.pdf"))).isEmpty());
        }
        // Nothing but the template and the file beside them.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("out.pdf"), QStringLiteral("t.xml")}));
    }
    for (const Fall& f : {Fall{"ohne", ""}, Fall{"mit", "Geheim"}}) {
        SCOPED_TRACE(f.name);
        const QString ziel = path(QStringLiteral("fehlt/x.pdf"));
        EXPECT_EQ(m_report.exportPdf(ziel, QString::fromUtf8(f.passwort)).error,
                  QStringLiteral("Die Datei ") + ziel + QStringLiteral(" konnte nicht geschrieben werden"));
        EXPECT_FALSE(QFile::exists(ziel));
    }
}

TEST_F(Bericht, SummenSindExaktAuchBeiRealSpalten) {
    ASSERT_TRUE(load(kListe).ok());
    // 0.1 + 0.2 in doubles is 0.30000000000000004; 100,000 times 0.01 drifts in doubles.
    auto t = std::make_shared<TableData>(QStringList{"Personal_Nr", "Name", "Betrag"});
    for (int i = 0; i < 3; ++i) t->addRow({1, QStringLiteral("A"), QVariant(0.1)});
    t->addRow({2, QStringLiteral("B"), QVariant::fromValue(Decimal::of("123456789012345.67"))});
    t->addRow({2, QStringLiteral("B"), QVariant(QStringLiteral("0,005"))});
    m_report.setDataset(QStringLiteral("BDETable1"), t);
    m_report.setVariable(QStringLiteral("vonbis1"), QString());
    ASSERT_TRUE(m_report.prepare().ok());
    const QStringList p = lines(pdf().value(0));
    EXPECT_TRUE(p.contains(QStringLiteral("Summe Personal 1: 0,30")));
    // 123456789012345.675 rounds half-up to ...67,68 only when summed exactly.
    EXPECT_TRUE(p.contains(QStringLiteral("Summe Personal 2: 123.456.789.012.345,68"))) << p.join('\n').toStdString();
}

TEST_F(Bericht, NeueSeiteJeGruppeUndUnsichtbareBaender) {
    QByteArray xml(kListe);
    xml.replace("reprint=\"true\"", "newPage=\"true\"");
    ASSERT_TRUE(load(xml.constData()).ok());
    m_report.setDataset(QStringLiteral("BDETable1"), rows({{1, "A", 2, "1"}, {2, "B", 2, "2"}, {3, "C", 1, "3"}}));
    m_report.setVariable(QStringLiteral("vonbis1"), QString());
    ASSERT_TRUE(m_report.setBandVisible(QStringLiteral("ReportSummary1"), false));
    EXPECT_FALSE(m_report.setBandVisible(QStringLiteral("GroupFooter3"), false));
    ASSERT_TRUE(m_report.prepare().ok());
    const QStringList pages = pdf();
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lines(pages[i]).contains(QStringLiteral("Personal %1 %2").arg(i + 1).arg(QChar('A' + i))));
        EXPECT_TRUE(lines(pages[i]).last().endsWith(QStringLiteral("Seite %1 von 3").arg(i + 1)));
        EXPECT_FALSE(pages[i].contains(QStringLiteral("Gesamt")));
    }
}

TEST_F(Bericht, LeereDatenquelleGibtEineSeite) {
    ASSERT_TRUE(load(kListe).ok());
    m_report.setDataset(QStringLiteral("BDETable1"), rows({}));
    m_report.setVariable(QStringLiteral("vonbis1"), QString());
    ASSERT_TRUE(m_report.prepare().ok());
    const QStringList p = lines(pdf().value(0));
    EXPECT_TRUE(p.contains(QStringLiteral("Gesamt: 0,00 0")));
    EXPECT_FALSE(p.join(' ').contains(QStringLiteral("Personal")));
}

TEST_F(Bericht, FehlendeNamenWerdenBeimVorbereitenGemeldet) {
    struct Fall {
        const char* name;
        std::function<void(Report&)> setzen;
        const char* meldung;
    };
    const std::vector<Fall> faelle = {
        {"datenquelle", [](Report& r) { r.setVariable(QStringLiteral("vonbis1"), QString()); },
         "Datenquelle BDETable1 wurde nicht gefunden"},
        {"feld",
         [](Report& r) {
             r.setDataset(QStringLiteral("BDETable1"),
                          std::make_shared<TableData>(QStringList{"Personal_Nr", "Nachname", "Betrag"}));
             r.setVariable(QStringLiteral("vonbis1"), QString());
         },
         "Feld BDETable1.Name wurde nicht gefunden"},
        {"variable",
         [](Report& r) { r.setDataset(QStringLiteral("BDETable1"), rows({{1, "A", 1, "1"}})); },
         "Variable vonbis1 wurde nicht gefunden"},
        {"keine_zahl",
         [](Report& r) {
             r.setDataset(QStringLiteral("BDETable1"), rows({{1, "A", 1, "1"}, {1, "A", 1, "zwölf"}}));
             r.setVariable(QStringLiteral("vonbis1"), QString());
         },
         "Der Wert \"zwölf\" von BDETable1.Betrag ist keine Zahl"},
    };
    QByteArray xml(kListe);
    // Without a declared default the variable must be set.
    xml.replace("<variable name=\"vonbis1\"/>", "");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(load(xml.constData()).ok());
        m_report.clearDatasets();
        m_report.clearVariables();
        f.setzen(m_report);
        const Result r = m_report.prepare();
        EXPECT_EQ(r.error, QString::fromUtf8(f.meldung));
        EXPECT_FALSE(m_report.isPrepared());
        EXPECT_EQ(m_report.exportPdf(path(QStringLiteral("x.pdf")), {}).error,
                  QStringLiteral("Der Bericht ist nicht vorbereitet"));
    }
}

TEST_F(Bericht, BenannteObjekteWerdenGefuellt) {
    ASSERT_TRUE(load(kListe).ok());
    m_report.setDataset(QStringLiteral("BDETable1"), rows({{1, "A", 1, "1"}}));
    m_report.setVariable(QStringLiteral("vonbis1"), QString());
    EXPECT_TRUE(m_report.hasObject(QStringLiteral("MemoTitel")));
    EXPECT_FALSE(m_report.hasObject(QStringLiteral("Memo3")));
    // Text set from outside is taken literally, brackets and all.
    ASSERT_TRUE(m_report.setObjectText(QStringLiteral("MemoTitel"), QStringLiteral("Monat 3 / 2025 [vonbis1]")));
    ASSERT_TRUE(m_report.setObjectHighlight(QStringLiteral("MemoBetrag"), QColor(0xF0, 0xF0, 0xF0)));
    EXPECT_FALSE(m_report.setObjectText(QStringLiteral("Memo3"), QStringLiteral("x")));
    ASSERT_TRUE(m_report.prepare().ok());
    const auto& items = m_report.prepared().pages[0].items;
    const auto betrag = std::find_if(items.begin(), items.end(), [](const auto& d) { return d.text == QStringLiteral("1,00"); });
    ASSERT_NE(betrag, items.end());
    EXPECT_EQ(betrag->fill, QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(lines(pdf().value(0)).first(), QStringLiteral("Monat 3 / 2025 [vonbis1]"));
    // Loading the template again forgets the changes.
    ASSERT_TRUE(m_report.loadFromFile(path(QStringLiteral("t.xml"))).ok());
    ASSERT_TRUE(m_report.prepare().ok());
    EXPECT_EQ(lines(pdf().value(0)).first(), QStringLiteral("Liste"));
}

const char* kStammblatt = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="blatt">
  <variable name="pBMP"/>
  <page size="A5" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10"
        offsetLeft="frxDBDataset1.IBMLinks" offsetTop="frxDBDataset1.IBMOben"/>
  <band type="masterData" name="MasterData1" dataset="Personal" height="12" stretch="true">
    <text name="MemoName" x="0" y="0" width="40" height="5" bold="true">[Personal.Nachname], [Personal.Vorname]</text>
    <field name="MemoNotiz" x="45" y="0" width="60" height="5" value="Personal.Notiz" wrap="true"/>
    <field x="110" y="0" width="20" height="5" value="Personal.Eintritt" format="date"/>
  </band>
  <band type="detailData" name="DetailData1" dataset="Lohnarten" link="Personal_Nr=Personal_Nr" height="6">
    <text x="5" y="0" width="60" height="5">[Lohnarten.Lohnart_Nr] [Lohnarten.Bezeichnung]</text>
    <field x="70" y="0" width="30" height="5" value="Lohnarten.Betrag" format="decimal:2" align="right"/>
  </band>
  <band type="summary" name="ReportSummary1" height="40">
    <picture x="0" y="0" width="30" height="30" source="pBMP"/>
    <qrcode x="40" y="0" width="30" height="30">[Personal.Nachname]*4711</qrcode>
  </band>
</report>
)";

TEST_F(Bericht, DetailbaenderUmbruchVersatzBildUndQrCode) {
    ASSERT_TRUE(load(kStammblatt).ok());
    auto personal = std::make_shared<TableData>(QStringList{"Personal_Nr", "Nachname", "Vorname", "Notiz", "Eintritt"});
    const QString notiz = QStringLiteral("Ein langer Hinweis, der in der schmalen Spalte auf mehrere Zeilen umbrochen werden muss, "
                                         "weil er nicht in eine Zeile passt");
    personal->addRow({7, QStringLiteral("Groß"), QStringLiteral("Jürgen"), notiz, QStringLiteral("2024-04-01")});
    personal->addRow({8, QStringLiteral("Klein"), QStringLiteral("Eva"), QString(), QVariant()});
    auto lohnarten = std::make_shared<TableData>(QStringList{"Personal_Nr", "Lohnart_Nr", "Bezeichnung", "Betrag"});
    lohnarten->addRow({8, 1000, QStringLiteral("Gehalt"), QStringLiteral("3100")});
    lohnarten->addRow({7, 1000, QStringLiteral("Gehalt"), QStringLiteral("2500.5")});
    lohnarten->addRow({7, 2000, QStringLiteral("Zuschlag"), QStringLiteral("12")});
    auto margin = std::make_shared<TableData>(QStringList{"IBMOben", "IBMLinks"});
    margin->addRow({QStringLiteral("6"), QStringLiteral("3")});
    m_report.setDataset(QStringLiteral("Personal"), personal);
    m_report.setDataset(QStringLiteral("Lohnarten"), lohnarten);
    m_report.setDataset(QStringLiteral("frxDBDataset1"), margin);
    QImage bild(20, 10, QImage::Format_RGB32);
    bild.fill(Qt::blue);
    m_report.setVariable(QStringLiteral("pBMP"), bild);
    ASSERT_TRUE(m_report.prepare().ok());

    const auto& page = m_report.prepared().pages.at(0);
    // The first band grew for the wrapped note; the offsets move every item.
    ASSERT_GE(page.bands.size(), 6u);
    EXPECT_GT(page.bands[0].height, 12);
    EXPECT_DOUBLE_EQ(page.bands[0].top, 16);
    EXPECT_DOUBLE_EQ(page.items[0].rect.left(), 13);
    const auto qr = std::find_if(page.items.begin(), page.items.end(),
                                 [](const auto& d) { return d.kind == platform::report::DrawItem::Kind::QrCode; });
    ASSERT_NE(qr, page.items.end());
    EXPECT_FALSE(qr->image.isNull());

    const QString text = pdf().value(0);
    const QStringList l = lines(text);
    EXPECT_EQ(l.value(0).left(12), QStringLiteral("Groß, Jürgen"));
    EXPECT_TRUE(l.value(0).endsWith(QStringLiteral("01.04.2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("umbrochen")));
    const int gehalt7 = l.indexOf(QStringLiteral("1000 Gehalt 2.500,50"));
    const int zuschlag = l.indexOf(QStringLiteral("2000 Zuschlag 12,00"));
    const int klein = l.indexOf(QStringLiteral("Klein, Eva"));
    const int gehalt8 = l.indexOf(QStringLiteral("1000 Gehalt 3.100,00"));
    EXPECT_TRUE(gehalt7 > 0 && zuschlag > gehalt7 && klein > zuschlag && gehalt8 > klein) << l.join('\n').toStdString();
}

TEST_F(Bericht, CsvUndTextExport) {
    ASSERT_TRUE(load(kListe).ok());
    auto t = std::make_shared<TableData>(QStringList{"Personal_Nr", "Name", "Betrag"});
    t->addRow({1, QStringLiteral("Meier; Hans"), QStringLiteral("1234.5")});
    t->addRow({1, QStringLiteral("Meier; Hans"), QStringLiteral("-1")});
    t->addRow({2, QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("2")});
    m_report.setDataset(QStringLiteral("BDETable1"), t);
    m_report.setVariable(QStringLiteral("vonbis1"), QStringLiteral("2025"));
    ASSERT_TRUE(m_report.prepare().ok());

    ASSERT_TRUE(m_report.exportCsv(path(QStringLiteral("l.csv"))).ok());
    const QByteArray csv = testsupport::readFile(path(QStringLiteral("l.csv")));
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QString expected = QStringLiteral(
        "Liste 2025\r\n"
        "Name;Betrag\r\n"
        "\"Personal 1 Meier; Hans\"\r\n"
        "Zeile 1;1.234,50\r\n"
        "Zeile 2;-1,00\r\n"
        "Summe Personal 1:;1.233,50\r\n"
        "\"Personal 2 =HYPERLINK(\"\"x\"\")\"\r\n"
        "Zeile 1;2,00\r\n"
        "Summe Personal 2:;2,00\r\n"
        "Gesamt:;1.235,50;3\r\n");
    EXPECT_EQ(QString::fromUtf8(csv.mid(3)), expected);

    ASSERT_TRUE(m_report.exportText(path(QStringLiteral("l.txt"))).ok());
    const QStringList text = QString::fromUtf8(testsupport::readFile(path(QStringLiteral("l.txt")))).split('\n');
    ASSERT_GE(text.size(), 10);
    EXPECT_EQ(text[0], QStringLiteral("Liste 2025"));
    // Right-aligned amounts end at the same column.
    const int z1 = text.indexOf(QRegularExpression(QStringLiteral("^Zeile 1 +1\\.234,50$")));
    ASSERT_GE(z1, 0);
    EXPECT_EQ(text[z1].size(), text[z1 + 2].size());
    EXPECT_TRUE(text[z1 + 2].endsWith(QStringLiteral("-1,00")));
    EXPECT_TRUE(text.last().isEmpty());
    EXPECT_TRUE(text[text.size() - 2].contains(QStringLiteral("Seite 1 von 1")));
}

// Painting keeps the glyphs of repeated one-line texts; wherever it takes
// them from, every text must land exactly where QPainter::drawText puts it.
TEST(Seitenmalen, TexteWieMitDrawText) {
    testsupport::ensureApp();
    using platform::report::DrawItem;
    using platform::report::Style;
    struct Fall {
        const char* text;
        Qt::Alignment align;
        double size;
        bool bold, italic, underline, wrap;
    };
    const Qt::Alignment links = Qt::AlignLeft | Qt::AlignTop;
    const Fall faelle[] = {
        {"Gehalt", links, 9, false, false, false, false},
        {"3.200,00", Qt::AlignRight | Qt::AlignTop, 9, false, false, false, false},
        {"3.200,00", Qt::AlignRight | Qt::AlignVCenter, 9, true, false, false, false},
        {"Summe ", Qt::AlignRight | Qt::AlignBottom, 10, true, false, false, false},
        {" Jürgen Groß", Qt::AlignHCenter | Qt::AlignVCenter, 12, false, true, false, false},
        {"Überstunden 25 % (§ 3b EStG)", Qt::AlignHCenter | Qt::AlignBottom, 7, false, false, false, false},
        {"AV Beitrag AG", links, 9, false, false, true, false},
        {"zwei\nZeilen", links, 9, false, false, false, false},
        {"Tab\tEnde & mehr", Qt::AlignRight | Qt::AlignTop, 9, false, false, false, false},
        {"ein langer Text, der in seinem Feld umbricht", links, 9, false, false, false, true},
        {"Ärger mit Öl – “Anführung”", Qt::AlignRight | Qt::AlignBottom, 8, false, true, false, false},
    };
    platform::report::PreparedPage page;
    std::vector<QRectF> boxes;
    for (int wiederholung = 0; wiederholung < 2; ++wiederholung)
        for (const Fall& f : faelle) {
            auto style = std::make_shared<Style>();
            style->align = f.align;
            style->fontSize = f.size;
            style->bold = f.bold;
            style->italic = f.italic;
            style->underline = f.underline;
            style->wrap = f.wrap;
            DrawItem d;
            const int n = static_cast<int>(page.items.size());
            d.rect = QRectF(3 + (n % 2) * 95, 3 + (n / 2) * 7.5, 90 - (n % 3) * 7.3, 6.2);
            d.text = QString::fromUtf8(f.text);
            d.shared = style;
            page.items.push_back(d);
        }
    // The same style object for several items, as a prepared report has it.
    for (int i = 0; i < 6; ++i) {
        DrawItem d = page.items[1 + (i % 2) * 4];
        d.rect.translate(0, 90 + i * 0.37);
        page.items.push_back(d);
    }
    const auto bild = [] {
        QImage img(2400, 1250, QImage::Format_ARGB32);
        const int dpm = qRound(300 / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        img.fill(Qt::white);
        return img;
    };
    QImage gemalt = bild(), erwartet = bild();
    {
        QPainter painter(&gemalt);
        platform::report::paintPage(painter, page);
    }
    {
        QPainter painter(&erwartet);
        const double s = 300 / 25.4;
        for (const DrawItem& d : page.items) {
            const Style& st = d.style();
            painter.setFont(platform::report::fontFor(st));
            painter.setPen(st.color);
            int flags = static_cast<int>(st.align) | Qt::TextDontClip;
            if (st.wrap) flags |= Qt::TextWordWrap;
            painter.drawText(QRectF(d.rect.x() * s, d.rect.y() * s, d.rect.width() * s, d.rect.height() * s), flags, d.text);
        }
    }
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDER"); !bilder.isEmpty())
        gemalt.save(bilder + QStringLiteral("/seitenmalen.png"));
    int anders = 0;
    for (int y = 0; y < gemalt.height(); ++y)
        for (int x = 0; x < gemalt.width(); ++x) anders += gemalt.pixel(x, y) != erwartet.pixel(x, y);
    EXPECT_EQ(anders, 0);
    // Something was painted at all.
    int dunkel = 0;
    for (int y = 0; y < gemalt.height(); ++y)
        for (int x = 0; x < gemalt.width(); ++x) dunkel += qGray(gemalt.pixel(x, y)) < 128;
    EXPECT_GT(dunkel, 5000);
}

// The texts laid out for one PDF serve the next PDFs of the thread: each of them
// embeds its fonts and shows every text, the first as the second, on the thread
// that laid them out and on another.
TEST(Seitenmalen, TexteInJedemWeiterenPdf) {
    testsupport::ensureApp();
    const QTemporaryDir dir;
    platform::report::PreparedReport report;
    report.pageSize = QPageSize(QPageSize::A4);
    report.pages.emplace_back();
    const QStringList texte = {QStringLiteral("Verdienstabrechnung"), QStringLiteral("Gehalt"),
                               QStringLiteral("3.200,00"), QStringLiteral("Jürgen Weiß"), QStringLiteral("Auszahlung")};
    for (int i = 0; i < texte.size(); ++i) {
        auto style = std::make_shared<platform::report::Style>();
        style->fontSize = 10;
        style->bold = i == 0;
        platform::report::DrawItem d;
        d.rect = QRectF(20, 20 + i * 8, 120, 6);
        d.text = texte[i];
        d.shared = style;
        report.pages[0].items.push_back(d);
    }
    const auto schreibe = [&](const QString& name) {
        const QString pfad = dir.filePath(name);
        testsupport::writeFile(pfad, platform::report::renderPdf(report));
        return pfad;
    };
    QStringList pdfs{schreibe(QStringLiteral("a.pdf")), schreibe(QStringLiteral("b.pdf"))};
    QThread* anderer = QThread::create([&] { pdfs << schreibe(QStringLiteral("c.pdf")) << schreibe(QStringLiteral("d.pdf")); });
    anderer->start();
    anderer->wait();
    delete anderer;
    ASSERT_EQ(pdfs.size(), 4);
    QStringList erste;
    for (const QString& pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        const QStringList seiten = testsupport::pdfPages(pdf);
        ASSERT_EQ(seiten.size(), 1);
        const QStringList zeilen = testsupport::lines(seiten[0]);
        EXPECT_EQ(zeilen, texte);
        if (erste.isEmpty()) erste = zeilen;
        EXPECT_EQ(zeilen, erste);
        // Every font embedded: the column "emb" of pdffonts, fifth from the end.
        const testsupport::ToolRun schriften = testsupport::run(QStringLiteral("pdffonts"), {pdf});
        EXPECT_EQ(schriften.exitCode, 0);
        const QStringList liste = schriften.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        EXPECT_EQ(liste.size(), 2) << schriften.out.toStdString();
        for (const QString& schrift : liste) {
            const QStringList spalten = schrift.simplified().split(QLatin1Char(' '));
            ASSERT_GE(spalten.size(), 5);
            EXPECT_EQ(spalten[spalten.size() - 5], QStringLiteral("yes")) << schrift.toStdString();
        }
    }
}

TEST(CsvZellen, FormelnWerdenEntschaerft) {
    testsupport::ensureApp();
    platform::report::PreparedReport p;
    p.pages.emplace_back();
    auto& page = p.pages[0];
    const QStringList texts = {"=1+1", "+49 30", "-12,50", "-x", "@SUMME", "normal", "zwei\nZeilen"};
    for (int i = 0; i < texts.size(); ++i) {
        platform::report::DrawItem d;
        d.rect = QRectF(i * 10, 0, 10, 5);
        d.text = texts[i];
        page.items.push_back(d);
    }
    page.bands.push_back({0, platform::report::BandType::MasterData, 0, 5, 0, static_cast<int>(texts.size())});
    EXPECT_EQ(platform::report::toCsv(p),
              QStringLiteral("'=1+1;'+49 30;-12,50;'-x;'@SUMME;normal;\"zwei\nZeilen\"\r\n"));
}

TEST_F(Bericht, DruckenAufEinenDruckerUndFehlenderDrucker) {
    ASSERT_TRUE(load(kListe).ok());
    m_report.setDataset(QStringLiteral("BDETable1"), rows({{1, "A", 3, "1"}}));
    m_report.setVariable(QStringLiteral("vonbis1"), QString());
    ASSERT_TRUE(m_report.prepare().ok());
    EXPECT_EQ(m_report.print({QStringLiteral("Gibt es nicht 4711"), 1}).error,
              QStringLiteral("Der Drucker Gibt es nicht 4711 wurde nicht gefunden"));
    // What a printer receives, written to a file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("druck.pdf")));
    m_report.printTo(printer);
    const QStringList p = lines(testsupport::pdfPages(path(QStringLiteral("druck.pdf"))).value(0));
    EXPECT_TRUE(p.contains(QStringLiteral("Zeile 3 1,00")));
}

TEST_F(Bericht, VorschauZeigtSeitenUndExportiert) {
    ASSERT_TRUE(load(kListe).ok());
    m_report.setDataset(QStringLiteral("BDETable1"), rows({{1, "A", 60, "1"}}));
    m_report.setVariable(QStringLiteral("vonbis1"), QString());
    ASSERT_TRUE(m_report.prepare().ok());
    core::ScriptedDialogs dialogs;
    auto window = m_report.createPreview(dialogs);
    auto* preview = qobject_cast<platform::report::PreviewWindow*>(window.get());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->view()->pageCount(), static_cast<int>(m_report.prepared().pages.size()));
    EXPECT_EQ(preview->view()->pageCount(), 3);
    // It fits the screen it opens on.
    const QSize frei = preview->screen()->availableGeometry().size();
    EXPECT_LE(preview->height(), frei.height());
    EXPECT_LE(preview->width(), frei.width());

    dialogs.queueText(path(QStringLiteral("aus_vorschau.csv")));
    preview->exportAs(QStringLiteral("CSV"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("aus_vorschau.csv"))));
    dialogs.queueText(std::nullopt);
    preview->exportAs(QStringLiteral("PDF"));
    dialogs.queueText(path(QStringLiteral("fehlt/x.txt")));
    preview->exportAs(QStringLiteral("Text"));
    EXPECT_EQ(dialogs.letzteMeldung(),
              QStringLiteral("Die Datei ") + path(QStringLiteral("fehlt/x.txt")) + QStringLiteral(" konnte nicht geschrieben werden"));
}

// Keeps the file each save chooser proposed.
class VorschlagDialogs : public core::ScriptedDialogs {
public:
    std::optional<QString> chooseSaveFile(const QString& caption, const QString& folder, const QString& filter) override {
        vorschlaege << folder;
        return core::ScriptedDialogs::chooseSaveFile(caption, folder, filter);
    }
    QStringList vorschlaege;
};

TEST_F(Bericht, PdfSpeichernSchlaegtDateinamenVor) {
    ASSERT_TRUE(load(kListe).ok());
    m_report.setDataset(QStringLiteral("BDETable1"), rows({{1, "A", 3, "1"}}));
    m_report.setVariable(QStringLiteral("vonbis1"), QString());
    ASSERT_TRUE(m_report.prepare().ok());
    ASSERT_FALSE(m_report.prepared().title.trimmed().isEmpty());
    VorschlagDialogs dialogs;
    auto window = m_report.createPreview(dialogs);
    auto* preview = qobject_cast<platform::report::PreviewWindow*>(window.get());
    ASSERT_NE(preview, nullptr);
    // Without a file from the caller: the report's title.
    preview->findChild<QAction*>(QStringLiteral("ActionPdf"))->trigger();
    // With the caller's file (folder and period): that file.
    const QString datei = path(QStringLiteral("pdf/Beitragsliste 2026-11.pdf"));
    m_report.setPreviewPdfFile(datei);
    preview->exportAs(QStringLiteral("PDF"));
    ASSERT_EQ(dialogs.vorschlaege.size(), 2);
    EXPECT_EQ(dialogs.vorschlaege[0], m_report.prepared().title.trimmed() + QStringLiteral(".pdf"));
    EXPECT_EQ(dialogs.vorschlaege[1], datei);
}

class RecordingOpener : public platform::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        urls << url;
        return answer;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        return answer;
    }
    QList<QUrl> urls;
    QStringList started;
    bool answer = true;
};

TEST_F(Bericht, EntwurfOeffnetDieVorlage) {
    RecordingOpener opener;
    EXPECT_EQ(m_report.design(opener).error, QStringLiteral("Es ist kein Bericht geladen"));
    ASSERT_TRUE(load(kListe).ok());
    ASSERT_TRUE(m_report.design(opener).ok());
    ASSERT_EQ(opener.urls.size(), 1);
    EXPECT_EQ(opener.urls[0], QUrl::fromLocalFile(path(QStringLiteral("t.xml"))));
    opener.answer = false;
    EXPECT_EQ(m_report.design(opener).error,
              QStringLiteral("Die Vorlage ") + path(QStringLiteral("t.xml")) + QStringLiteral(" konnte nicht geöffnet werden"));
}

// A run loads the same template for every payslip: a changed file is read
// anew, and what one report changes in its template reaches no other.
TEST_F(Bericht, VorlageJeInhaltGelesen) {
    ASSERT_TRUE(load(kListe).ok());
    EXPECT_EQ(m_report.currentTemplate().title, QStringLiteral("Testliste"));
    ASSERT_TRUE(m_report.setObjectText(QStringLiteral("MemoTitel"), QStringLiteral("geändert")));
    Report zweiter;
    ASSERT_TRUE(zweiter.loadFromFile(path(QStringLiteral("t.xml"))).ok());
    zweiter.setDataset(QStringLiteral("BDETable1"), rows({{1, "Anna", 1, "1.00"}}));
    zweiter.setVariable(QStringLiteral("vonbis1"), QStringLiteral("1/2025"));
    ASSERT_TRUE(zweiter.prepare().ok());
    EXPECT_TRUE(lines(platform::report::toText(zweiter.prepared())).contains(QStringLiteral("Liste 1/2025")));

    // The same length, another title.
    QString anders = QString::fromUtf8(kListe);
    anders.replace(QStringLiteral("title=\"Testliste\""), QStringLiteral("title=\"Testlist2\""));
    ASSERT_TRUE(load(anders.toUtf8().constData()).ok());
    EXPECT_EQ(m_report.currentTemplate().title, QStringLiteral("Testlist2"));
    // A file that no longer parses fails, however often it was read before.
    ASSERT_FALSE(load("<report name=\"liste\">").ok());
}

// The PDF of a report laid out and written on another thread is the one of
// the main thread: the payslip run writes its files on a pool.
TEST_F(Bericht, PdfAufEinemAnderenThread) {
    ASSERT_TRUE(load(kListe).ok());
    m_report.setDataset(QStringLiteral("BDETable1"), rows({{1, "Anna Müller", 30, "12.50"}, {2, "Ötzi", 4, "-3.00"}}));
    m_report.setVariable(QStringLiteral("vonbis1"), QStringLiteral("1/2025"));
    m_report.setNow(QDateTime(QDate(2025, 3, 14), QTime(8, 15)));
    ASSERT_TRUE(m_report.prepare().ok());
    const QStringList hier = pdf();
    ASSERT_FALSE(hier.isEmpty());
    const QString datei = path(QStringLiteral("thread.pdf"));
    Result r = Result::failure(QStringLiteral("nicht gelaufen"));
    std::unique_ptr<QThread> t(QThread::create([&] {
        Report b;
        if (!(r = b.loadFromFile(path(QStringLiteral("t.xml")))).ok()) return;
        b.setDataset(QStringLiteral("BDETable1"), rows({{1, "Anna Müller", 30, "12.50"}, {2, "Ötzi", 4, "-3.00"}}));
        b.setVariable(QStringLiteral("vonbis1"), QStringLiteral("1/2025"));
        b.setNow(QDateTime(QDate(2025, 3, 14), QTime(8, 15)));
        if (!(r = b.prepare()).ok()) return;
        r = b.exportPdf(datei, QString());
    }));
    t->start();
    t->wait();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(testsupport::pdfPages(datei), hier);
}

}  // namespace
