#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "tools/osmira/datenbankordner.h"
#include "tools/osmira/ui/tform1.h"
#include "zido_testpfade.h"
#include "werkzeugtest.h"

namespace {

using namespace tools::osmira;

struct Installation {
    Installation() : ini(programm.filePath(QStringLiteral("zido.ini")), programm.path(), log) {
        QDir(programm.path()).mkpath(QStringLiteral("daten"));
        QFile f(programm.filePath(QStringLiteral("daten/lohndatenbank.s3db")));
        f.open(QIODevice::WriteOnly);
    }
    QString gespeichert() { return ini.file().value(QStringLiteral("ZIDO"), QStringLiteral("datenbankordner")).value_or(QString()); }
    QTemporaryDir programm;
    core::MemoryActionLog log;
    core::ZidoIni ini;
};

TEST(Osmira, OnlyAFolderWithTheDatabaseIsStored) {
    Installation i;
    auto keiner = [](const QString&) { return false; };
    auto r = SetzeDatenbankordner(i.ini, i.programm.path(), keiner);
    EXPECT_EQ(r.fehler(), kKeineDatenbank);
    EXPECT_TRUE(i.gespeichert().isEmpty());
    const QString daten = i.programm.filePath(QStringLiteral("daten"));
    r = SetzeDatenbankordner(i.ini, daten, keiner);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(i.gespeichert(), QDir::toNativeSeparators(daten) + QDir::separator());
    EXPECT_EQ(*r, QStringLiteral("Der Datenbankordner ist jetzt : \r\n") + i.gespeichert());
    // Readers find the folder again.
    EXPECT_EQ(QDir::cleanPath(GespeicherterOrdner(i.ini)), QDir::cleanPath(daten));
}

TEST(Osmira, RefusedWhileAProgramHasTheDatabasesOpen) {
    for (const char* titel : {"Ravolta", "Elster Lohnsteuerbescheinigung"}) {
        SCOPED_TRACE(titel);
        Installation i;
        const auto r = SetzeDatenbankordner(i.ini, i.programm.filePath(QStringLiteral("daten")),
                                            [titel](const QString& t) { return t == QLatin1String(titel); });
        EXPECT_EQ(r.fehler(), kProgrammeOffen);
        EXPECT_TRUE(i.gespeichert().isEmpty());
    }
}

TEST(Osmira, Window) {
    Installation i;
    core::ScriptedDialogs dialogs;
    TForm1 fenster(i.ini, dialogs, [](const QString&) { return false; });
    fenster.show();
    werkzeugtest::pruefeHilfe(fenster, "osmira.html");
    // Without the key the program folder is selected.
    EXPECT_EQ(QDir::cleanPath(fenster.gewaehlt()), QDir::cleanPath(i.programm.path()));
    QTest::mouseClick(fenster.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    EXPECT_EQ(dialogs.letzteMeldung(), kKeineDatenbank);
    fenster.waehle(i.programm.filePath(QStringLiteral("daten")));
    EXPECT_EQ(fenster.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QDir::toNativeSeparators(i.programm.filePath(QStringLiteral("daten"))));
    QTest::mouseClick(fenster.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    EXPECT_TRUE(dialogs.letzteMeldung().startsWith(QStringLiteral("Der Datenbankordner ist jetzt : ")));
    EXPECT_TRUE(fenster.grab().save(testpfade::ausgabe("/osmira.png")));
}

}  // namespace
