#include "shell/companion.h"
#include "shell/info.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/dialogs.h"
#include "hilfen.h"
#include "shell/ui/tformabout.h"

namespace {

using shell::InfoQuellen;
using shell::InfoTexte;

class InfoBox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ordner.isValid());
        quellen.programmDatei = QCoreApplication::applicationFilePath();
        quellen.programmVersion = QStringLiteral("2025.7.0");
        quellen.datenbankOrdner = ordner.path() + QStringLiteral("/daten/");
        quellen.programmOrdner = ordner.path();
        quellen.berichtVersion = QStringLiteral("Berichte 1.0");
        quellen.dezimaltrenner = QStringLiteral(",");
        quellen.sqliteVersion = QStringLiteral("3.40.1");
    }
    void lege(const QString& name, const char* inhalt = "x") {
        QFile file(ordner.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(inhalt);
    }
    // An ELSTER library with a version: the real file carries the numbers.
    void legeBibliothek(const QString& name, const char* version) {
        const QString echt = name + QLatin1Char('.') + QString::fromLatin1(version);
        lege(echt);
        ASSERT_TRUE(QFile::link(ordner.filePath(echt), ordner.filePath(name)));
    }

    QTemporaryDir ordner;
    InfoQuellen quellen;
};

TEST_F(InfoBox, WithoutTheElsterLibraryTheBoxSaysSo) {
    const InfoTexte texte = shell::ErmittleInfoTexte(quellen);
    EXPECT_EQ(texte.label22, std::optional<QString>(QStringLiteral("Elster Modul ist nicht installiert")));
    EXPECT_EQ(texte.labelSQLite, std::optional<QString>(QStringLiteral("sqlite3.dll Version 3.40")));
    EXPECT_EQ(texte.label6, std::optional<QString>(ordner.path() + QStringLiteral("/daten/lohndatenbank.s3db")));
    EXPECT_EQ(texte.label19, std::optional<QString>(QStringLiteral("Version: 2025.7.0")));
    EXPECT_EQ(texte.label9, std::optional<QString>(ordner.path()));
    EXPECT_EQ(texte.label13, std::optional<QString>(QStringLiteral("Berichte 1.0")));
    const QString datum = QFileInfo(quellen.programmDatei).lastModified().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(texte.label2, std::optional<QString>(QStringLiteral("Revision ") + datum + QStringLiteral(" (Build:2025.7.0.0)")));
}

TEST_F(InfoBox, BothElsterLibrariesWithTheirVersions) {
    legeBibliothek(shell::ericBibliothek, "40.2.8");
    legeBibliothek(shell::ottoBibliothek, "2.1.6");
    const InfoTexte texte = shell::ErmittleInfoTexte(quellen);
    EXPECT_EQ(texte.label22, std::optional<QString>(QStringLiteral("ERIC: 2.8.0, OTTO: 1.6.0")));
    EXPECT_TRUE(texte.labelSQLite.has_value());
}

TEST_F(InfoBox, AnElsterLibraryWithoutVersionLeavesItsLineAndTheSqliteLine) {
    lege(shell::ericBibliothek);
    const InfoTexte texte = shell::ErmittleInfoTexte(quellen);
    EXPECT_FALSE(texte.label22.has_value());
    EXPECT_FALSE(texte.labelSQLite.has_value());
    // The steps before it and everything done on showing still ran.
    EXPECT_TRUE(texte.label6.has_value());
    EXPECT_TRUE(texte.label16.has_value());

    core::ScriptedDialogs dialogs;
    shell::TFormAbout box(quellen, dialogs);
    box.show();
    EXPECT_EQ(box.label(QStringLiteral("Label22"))->text(), QStringLiteral("Label22"));
    EXPECT_EQ(box.label(QStringLiteral("LabelSQLite"))->text(), QStringLiteral("Version:"));
}

TEST_F(InfoBox, TheDecimalSeparatorInWords) {
    struct Fall {
        const char* trenner;
        std::optional<QString> wort;
    };
    const Fall faelle[] = {{",", QStringLiteral("Komma")}, {".", QStringLiteral("Punkt")}, {";", std::nullopt}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.trenner);
        quellen.dezimaltrenner = QString::fromLatin1(f.trenner);
        EXPECT_EQ(shell::ErmittleInfoTexte(quellen).label16, f.wort);
    }
}

TEST_F(InfoBox, TheInstalledModulesAndThePartnerEdition) {
    InfoTexte texte = shell::ErmittleInfoTexte(quellen);
    EXPECT_FALSE(texte.label14 || texte.label15 || texte.label23);
    EXPECT_FALSE(texte.label1.has_value());
    EXPECT_TRUE(texte.label3Sichtbar);

    // Placed the way the program starts them, so both sides agree on the file name.
    for (const QString& programm : {shell::brastelProgramm, shell::telvarProgramm, shell::sulveroProgramm})
        lege(QFileInfo(shell::programmDatei(ordner.path(), programm)).fileName());
    quellen.partnerAusgabe = true;
    texte = shell::ErmittleInfoTexte(quellen);
    EXPECT_EQ(texte.label14, std::optional<QString>(QStringLiteral("Elster Lohnsteuer-Anmeldung")));
    EXPECT_EQ(texte.label15, std::optional<QString>(QStringLiteral("Elster Lohnsteuerbescheinigung")));
    EXPECT_EQ(texte.label23, std::optional<QString>(QStringLiteral("Externe Datensicherung")));
    EXPECT_EQ(texte.label1, std::optional<QString>(QStringLiteral("Orvat-Ravolta 2025")));
    EXPECT_FALSE(texte.label3Sichtbar);
}

TEST_F(InfoBox, TheBoxShowsTheTextsCopiesTheFolderAndPrints) {
    lege(QFileInfo(shell::programmDatei(ordner.path(), shell::telvarProgramm)).fileName());
    core::ScriptedDialogs dialogs;
    shell::TFormAbout box(quellen, dialogs);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Info"));
    box.show();
    EXPECT_EQ(box.label(QStringLiteral("Label1"))->text(), QStringLiteral("Ravolta QZ-Zido 2025 SQL"));
    EXPECT_TRUE(box.label(QStringLiteral("Label3"))->isVisible());
    EXPECT_EQ(box.label(QStringLiteral("Label16"))->text(), QStringLiteral("Komma"));
    EXPECT_EQ(box.label(QStringLiteral("Label15"))->text(), QStringLiteral("Elster Lohnsteuerbescheinigung"));
    EXPECT_EQ(box.label(QStringLiteral("Label14"))->text(), QStringLiteral("Elster: "));
    EXPECT_EQ(box.label(QStringLiteral("Label22"))->text(), QStringLiteral("Elster Modul ist nicht installiert"));
    // Every label is found by its name.
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Label9")), box.label(QStringLiteral("Label9")));

    QTest::mouseClick(box.label(QStringLiteral("Label9")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ordner.path());

    const QString pdf = ordner.filePath(QStringLiteral("info.pdf"));
    auto drucker = pdfDrucker(pdf);
    box.setDrucker(drucker.get());
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("ButtonDrucken")), Qt::LeftButton);
    EXPECT_EQ(pdfSeiten(pdf), 1);
    EXPECT_TRUE(dialogs.shown().empty());

    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("ButtonOk")), Qt::LeftButton);
    EXPECT_EQ(box.result(), shell::mrOk);
}

TEST_F(InfoBox, ThePartnerEditionShowsItsTitleWithoutTheMakerLine) {
    quellen.partnerAusgabe = true;
    core::ScriptedDialogs dialogs;
    shell::TFormAbout box(quellen, dialogs);
    box.show();
    EXPECT_EQ(box.label(QStringLiteral("Label1"))->text(), QStringLiteral("Orvat-Ravolta 2025"));
    EXPECT_FALSE(box.label(QStringLiteral("Label3"))->isVisible());
}

TEST(SqliteVersion, TheLibraryInUseHasAThreePartVersion) {
    const QStringList teile = shell::SqliteVersion().split(QLatin1Char('.'));
    ASSERT_EQ(teile.size(), 3);
    EXPECT_EQ(teile[0], QStringLiteral("3"));
}

}  // namespace
