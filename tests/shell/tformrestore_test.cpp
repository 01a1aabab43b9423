// "Restore" of the payroll program ("Daten Wiederherstellung...") offscreen:
// its memo and buttons, the target folder and the file choice, the checked
// restore of a system archive with the current files kept in the safety
// folder, and the refusals (another program open, an archive of another
// kind, a damaged archive) that leave every file as it was.

#include "shell/ui/tformrestore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "shell/backup.h"
#include "shelltest.h"

namespace {

using core::Button;

const QDateTime gesichert(QDate(2025, 3, 31), QTime(9, 15, 0));
const QDateTime zurueck(QDate(2025, 4, 2), QTime(10, 30, 5));

class Restore : public ::testing::Test {
protected:
    Restore() {
        shelltest::writeFile(inst.file(QStringLiteral("zido.ini")), "[ZIDO]\r\nstyle=Silver\r\n");
        shelltest::exec(inst.lohn(), QStringLiteral("INSERT INTO protokoll (Mandanten_Nr, Personal_Nr, Datum, Bezeichnung, "
                                                    "URL) VALUES ('1', '7', '31.03.2025', 'gesichert', '')"));
        core::ScriptedDialogs still;
        core::MemoryActionLog log;
        shell::SicherungsUmgebung u{.dialogs = still, .log = log, .programmOrdner = inst.folder(),
                                    .datenbankordner = inst.folder(), .AutomatischBackup = true,
                                    .jetzt = [] { return gesichert; }};
        EXPECT_EQ(shell::MacheMalEineDatensicherung(u, QString()).ausgang, shell::SicherungsAusgang::Vollstaendig);
        // What was done after the backup, and is to be undone.
        shelltest::exec(inst.lohn(), QStringLiteral("UPDATE protokoll SET Bezeichnung = 'danach'"));
    }
    QString archiv() const {
        return QDir(inst.file(QStringLiteral("backup"))).filePath(QStringLiteral("zido_systemdatenbank_31032025_091500.zip"));
    }
    std::unique_ptr<shell::TFormRestore> dialog(const QString& datenbankordner) {
        shell::RestoreUmgebung u{.dialogs = dialogs,
                                 .programmOrdner = inst.folder(),
                                 .datenbankordner = datenbankordner,
                                 .laeuft = [this](const QString& titel) { return laufend.contains(titel); },
                                 .jetzt = [] { return zurueck; }};
        auto d = std::make_unique<shell::TFormRestore>(std::move(u));
        d->resize(1366, 768);
        d->show();
        return d;
    }
    // The protocol rows of the database file as a new connection reads it.
    QStringList zeilen(const QString& datei) {
        return shelltest::rows(inst.open(datei), QStringLiteral("protokoll"));
    }
    static void klicke(QWidget* d, const char* name) {
        auto* k = d->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(k, nullptr) << name;
        QTest::mouseClick(k, Qt::LeftButton);
    }

    shelltest::Installation inst;
    core::ScriptedDialogs dialogs;
    QStringList laufend;
};

TEST_F(Restore, MemoKnoepfeUndZiel) {
    auto d = dialog(inst.folder());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Restore"));
    auto* memo = d->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    const QStringList memoZeilen = memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(memoZeilen.size(), 20);
    EXPECT_EQ(memoZeilen[0], QStringLiteral("Sehr wichtig:"));
    EXPECT_EQ(memoZeilen[2], QStringLiteral("Durch den Restore/Datenwiederherstellung werden die aktuellen Daten überschrieben !"));
    EXPECT_EQ(memoZeilen[10], QStringLiteral("zido_systemdatenbank_XXX.zip  wobei XXX für das Datum steht, wann die Sicherung "
                                         "erstellt wurde."));
    EXPECT_EQ(memoZeilen[19], QStringLiteral("zido_PSE_Dateien_XXX.zip"));
    auto* start = d->findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("Datenwiederherstellung (Restore) starten"));
    EXPECT_EQ(start->toolTip(), QStringLiteral("Datenwiederherstellung starten"));
    if (const QString ordner = qEnvironmentVariable("ZIDO_BILDORDNER"); !ordner.isEmpty())
        d->grab().save(ordner + QStringLiteral("/tformrestore.png"));

    // Without a target folder nothing else happens; cancelling the file choice ends quietly.
    auto ohne = dialog(QString());
    klicke(ohne.get(), "Button1");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Bitte das Ziellaufwerk angeben")});
    dialogs.clear();
    dialogs.queueText(std::nullopt);
    klicke(d.get(), "Button1");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Restore"));
    EXPECT_TRUE(d->isVisible());
    klicke(d.get(), "Button2");  // "Ende"
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), shell::mrCancel);
    EXPECT_EQ(zeilen(inst.lohnPath()).join(QLatin1Char('\n')).count(QStringLiteral("danach")), 1);
}

TEST_F(Restore, StelltDieSicherungHerUndBehaeltDenBisherigenStand) {
    auto d = dialog(inst.folder());
    laufend = {QStringLiteral("Ravolta")};  // the payroll program itself does not count
    dialogs.queueText(archiv());
    dialogs.queueButton(Button::Yes);  // "Vorsicht: … wirklich erfolgen?"
    dialogs.queueButton(Button::No);   // zido.ini stays as it is
    klicke(d.get(), "Button1");
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown()[1].text, shell::kWiederherstellenFrage);
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Fertig. Bitte das Lohnprogramm neu starten"))
        << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d->result(), shell::mrOk);
    EXPECT_FALSE(d->isVisible());

    // The restored rows in place; the replaced file kept with its rows.
    EXPECT_TRUE(zeilen(inst.lohnPath()).join(QLatin1Char('\n')).contains(QStringLiteral("gesichert")));
    EXPECT_FALSE(zeilen(inst.lohnPath()).join(QLatin1Char('\n')).contains(QStringLiteral("danach")));
    const QString kopie = inst.file(QStringLiteral("backup/vor_Wiederherstellung_02-04-2025-10-30-05/lohndatenbank.s3db"));
    ASSERT_TRUE(QFile::exists(kopie));
    EXPECT_TRUE(zeilen(kopie).join(QLatin1Char('\n')).contains(QStringLiteral("danach")));
    QFile ini(inst.file(QStringLiteral("zido.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("style=Silver"));
    auto* protokoll = d->findChild<QPlainTextEdit*>(QStringLiteral("MemoProtokoll"));
    ASSERT_NE(protokoll, nullptr);
    EXPECT_TRUE(protokoll->toPlainText().endsWith(shell::kWiederherstellungFertig)) << protokoll->toPlainText().toStdString();
}

// Nothing is replaced while another program has the files open, from an
// archive of another kind, from a damaged archive or after No.
TEST_F(Restore, VerweigerungenLassenAllesWieEsWar) {
    const QString kaputt = inst.file(QStringLiteral("backup/zido_systemdatenbank_01042025_080000.zip"));
    {
        QFile a(archiv());
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        shelltest::writeFile(kaputt, a.read(a.size() / 2));
    }
    const QString fremd = inst.file(QStringLiteral("backup/zido_anlagen_31032025_091500.zip"));
    ASSERT_TRUE(QFile::copy(archiv(), fremd));
    struct Fall {
        const char* name;
        QString datei;
        QStringList laufend;
        Button antwort;
        const char* meldung;  // in the last text shown
    };
    const Fall faelle[] = {
        {"Telvar offen", archiv(), {QStringLiteral("Elster Lohnsteuerbescheinigung")}, Button::Yes,
         "Die Datenwiederherstellung kann nicht erfolgen, solange diese Programme geöffnet sind:\nElster Lohnsteuerbescheinigung"},
        {"andere Sicherung", fremd, {}, Button::Yes, " ist keine Zido Sicherungsdatei; es wird nichts wiederhergestellt."},
        {"beschädigt", kaputt, {}, Button::Yes, ""},
        {"Nein", archiv(), {}, Button::No, "Vorsicht: Die Datenrücksicherung"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto d = dialog(inst.folder());
        laufend = f.laufend;
        dialogs.clear();
        dialogs.queueText(f.datei);
        dialogs.queueButton(f.antwort);
        klicke(d.get(), "Button1");
        EXPECT_TRUE(dialogs.letzteMeldung().contains(QString::fromUtf8(f.meldung))) << dialogs.letzteMeldung().toStdString();
        EXPECT_NE(dialogs.letzteMeldung(), QStringLiteral("Fertig. Bitte das Lohnprogramm neu starten"));
        EXPECT_TRUE(d->isVisible());  // the program goes on
        EXPECT_TRUE(zeilen(inst.lohnPath()).join(QLatin1Char('\n')).contains(QStringLiteral("danach")));
        EXPECT_FALSE(QFileInfo::exists(inst.file(QStringLiteral("backup/vor_Wiederherstellung_02-04-2025-10-30-05"))));
    }
}

}  // namespace
