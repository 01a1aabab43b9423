#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "tools/milvane/starter.h"
#include "tools/milvane/ui/tform1.h"
#include "zido_testpfade.h"
#include "werkzeugtest.h"

namespace {

using namespace tools::milvane;

// A program folder with fake programs and a recording of what the launcher did.
struct Launcher {
    Launcher() {
        u.laeuft = [this](const QString& t) { return laufend.contains(t); };
        u.nachVorne = [this](const QString& t) { protokoll << QStringLiteral("vorne ") + t; };
        u.bitteSchliessen = [this](const QString& t) { protokoll << QStringLiteral("schliessen ") + t; };
        u.warteBisBeendet = [this](const QString& t, int) {
            if (beendetSich) laufend.removeAll(t);
            return !laufend.contains(t);
        };
        u.starte = [this](const QString& datei) {
            protokoll << QStringLiteral("start ") + QDir(ordner.path()).relativeFilePath(datei);
            return true;
        };
        u.oeffne = [this](const QUrl& url) {
            protokoll << QStringLiteral("öffne ") + url.toString();
            return true;
        };
    }
    void programm(const QString& exeName) {
        QFile f(ProgrammDatei(ordner.path(), exeName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeUser);
    }
    QTemporaryDir ordner;
    core::ScriptedDialogs dialogs;
    StarterUmgebung u{dialogs, ordner.path()};
    QStringList laufend, protokoll;
    bool beendetSich = true;
};

TEST(Milvane, StartOrRaise) {
    Launcher l;
    EXPECT_EQ(StarteOderNachVorne(l.u, QStringLiteral("Ravolta"), QStringLiteral("zido.exe")), StartAusgang::Fehlt);
    EXPECT_TRUE(l.protokoll.isEmpty());
    l.programm(QStringLiteral("zido.exe"));
    EXPECT_EQ(StarteOderNachVorne(l.u, QStringLiteral("Ravolta"), QStringLiteral("zido.exe")), StartAusgang::Gestartet);
    l.laufend << QStringLiteral("Ravolta");
    EXPECT_EQ(StarteOderNachVorne(l.u, QStringLiteral("Ravolta"), QStringLiteral("zido.exe")), StartAusgang::NachVorne);
    EXPECT_EQ(l.protokoll, (QStringList{QStringLiteral("start zido"), QStringLiteral("vorne Ravolta")}));
    EXPECT_TRUE(l.dialogs.texts().isEmpty());
}

TEST(Milvane, AProgramOnlyInTheWorkingFolderIsNotStarted) {
    Launcher l;
    QTemporaryDir arbeit;
    const QString vorher = QDir::currentPath();
    QDir::setCurrent(arbeit.path());
    QFile f(arbeit.filePath(QStringLiteral("telvaru")));
    f.open(QIODevice::WriteOnly);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeUser);
    EXPECT_EQ(StarteTelvaru(l.u), StartAusgang::Fehlt);
    QDir::setCurrent(vorher);
    EXPECT_EQ(l.dialogs.texts(), QStringList{kNichtInstalliert});
    l.programm(QStringLiteral("Telvaru.exe"));
    l.dialogs.clear();
    EXPECT_EQ(StarteTelvaru(l.u), StartAusgang::Gestartet);
    EXPECT_TRUE(l.dialogs.texts().isEmpty());
}

TEST(Milvane, TheBackupStartClosesThePayrollProgramFirst) {
    struct Fall {
        const char* name;
        bool sulvero;
        bool zidoLaeuft;
        bool beendetSich;
        StartAusgang ausgang;
        QStringList protokoll;
    };
    const Fall faelle[] = {
        {"ohne_sulvero", false, true, true, StartAusgang::Fehlt, {}},
        {"zido_laeuft_nicht", true, false, true, StartAusgang::Gestartet, {QStringLiteral("start sulvero")}},
        {"zido_schliesst", true, true, true, StartAusgang::Gestartet,
         {QStringLiteral("schliessen Ravolta"), QStringLiteral("start sulvero")}},
        {"zido_bleibt", true, true, false, StartAusgang::Abgelehnt, {QStringLiteral("schliessen Ravolta")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Launcher l;
        if (f.sulvero) l.programm(QStringLiteral("Sulvero.exe"));
        if (f.zidoLaeuft) l.laufend << QStringLiteral("Ravolta");
        l.beendetSich = f.beendetSich;
        EXPECT_EQ(StarteSicherung(l.u), f.ausgang);
        EXPECT_EQ(l.protokoll, f.protokoll);
        EXPECT_EQ(l.dialogs.texts().isEmpty(), f.ausgang != StartAusgang::Abgelehnt);
    }
}

TEST(Milvane, Window) {
    Launcher l;
    l.programm(QStringLiteral("Qendra.exe"));
    core::MemoryActionLog log;
    core::ZidoIni ini(l.ordner.filePath(QStringLiteral("zido.ini")), l.ordner.path(), log);
    TForm1 fenster(l.u, ini);
    fenster.show();
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("Milvane"));
    werkzeugtest::pruefeHilfe(fenster, "milvane.html");
    for (const char* name : {"SpeedButton12", "SpeedButton3", "SpeedButton2", "SpeedButton7", "SpeedButton14"})
        QTest::mouseClick(fenster.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    EXPECT_EQ(l.protokoll, (QStringList{QStringLiteral("start qendra"), QStringLiteral("öffne https://sv-meldeportal.de"),
                                        QStringLiteral("öffne https://mein-unternehmenskonto.de/mup/start")}));
    EXPECT_FALSE(fenster.findChild<QPushButton*>(QStringLiteral("SpeedButton10"))->toolTip().isEmpty());
    EXPECT_TRUE(fenster.grab().save(testpfade::ausgabe("/milvane.png")));
}

}  // namespace
