// The report preview on the 1366×768 screen: every button of its tool bar in
// sight, none behind the bar's overflow "»".
#include <gtest/gtest.h>

#include <QAction>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/dialogs.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"
#include "testsupport.h"

namespace {

const char* kVorlage = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="liste" title="Testliste">
  <page size="A4" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10"/>
  <band type="masterData" name="MasterData1" dataset="BDETable1" height="10">
    <field x="0" y="0" width="40" height="5" value="BDETable1.Name"/>
  </band>
</report>
)";

TEST(Vorschau, AlleKnoepfeDerWerkzeugleisteSichtbar) {
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    testsupport::writeFile(ordner.filePath(QStringLiteral("t.xml")), kVorlage);
    platform::report::Report bericht;
    ASSERT_TRUE(bericht.loadFromFile(ordner.filePath(QStringLiteral("t.xml"))).ok());
    auto zeilen = std::make_shared<platform::report::TableData>(QStringList{QStringLiteral("Name")});
    for (int i = 0; i < 60; ++i) zeilen->addRow({QStringLiteral("Zeile %1").arg(i)});
    bericht.setDataset(QStringLiteral("BDETable1"), zeilen);
    ASSERT_TRUE(bericht.prepare().ok());
    core::ScriptedDialogs dialogs;
    auto fenster = bericht.createPreview(dialogs);
    ASSERT_TRUE(fenster);
    fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get()));
    QApplication::processEvents();
    EXPECT_TRUE(fenster->screen()->availableGeometry().contains(fenster->frameGeometry()));
    auto* leiste = fenster->findChild<QToolBar*>();
    ASSERT_NE(leiste, nullptr);
    auto* ueberlauf = leiste->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!ueberlauf || !ueberlauf->isVisible());
    const QStringList namen{"ActionDrucken",         "ActionPdf",           "ActionCsv",         "ActionText",
                            "ActionVergroessern",    "ActionVerkleinern",   "ActionSeitenbreite", "ActionErsteSeite",
                            "ActionVorherigeSeite",  "ActionNaechsteSeite", "ActionLetzteSeite", "ActionSchliessen"};
    for (const QString& name : namen) {
        SCOPED_TRACE(name.toStdString());
        auto* aktion = fenster->findChild<QAction*>(name);
        ASSERT_NE(aktion, nullptr);
        QWidget* knopf = leiste->widgetForAction(aktion);
        ASSERT_NE(knopf, nullptr);
        EXPECT_TRUE(knopf->isVisible());
        EXPECT_TRUE(leiste->rect().contains(knopf->geometry()));
    }
    QWidget* seite = fenster->findChild<QWidget*>(QStringLiteral("LabelSeite"));
    ASSERT_NE(seite, nullptr);
    EXPECT_TRUE(seite->isVisible());
    // With ZIDO_BILDER set, the window's picture goes into that folder for a look.
    if (const QString bilder = qEnvironmentVariable("ZIDO_BILDER"); !bilder.isEmpty())
        fenster->grab().save(bilder + QStringLiteral("/vorschau.png"));
}

}  // namespace
