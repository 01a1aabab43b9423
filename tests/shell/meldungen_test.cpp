// The main window's hook of the social-insurance notices: the page
// "Meldungen" under "Lohnkonto", and the year-end run's annual notices.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "elster/schluesselpin.h"
#include "fenstertest.h"
#include "masterdata/neuer_arbeitnehmer.h"
#include "shell/companion.h"

namespace {

class Meldungen : public fenstertest::Hauptfenster {};

TEST_F(Meldungen, SeiteMeldungenUnterLohnkonto) {
    starte();
    auto* reiter = kind<QTabWidget>("PageControlLohnkonto");
    ASSERT_NE(reiter, nullptr);
    auto* seite = kind<QWidget>("TabSheetMeldungen");
    ASSERT_NE(seite, nullptr);
    const int index = reiter->indexOf(seite);
    ASSERT_GE(index, 0);
    EXPECT_EQ(reiter->tabText(index), QStringLiteral("Meldungen"));
    auto* formular = kind<QPushButton>("SpeedButton10");
    ASSERT_NE(formular, nullptr);
    EXPECT_TRUE(formular->isEnabled());
    EXPECT_EQ(formular->text(), QStringLiteral("Meldung zur Sozialversicherung"));
    // The applications, the questionnaire, the notice to a pension scheme and
    // the period lists, with the choices they read.
    for (const char* name : {"SpeedButton49", "Label244", "Label181", "Label374", "Label362", "Label353", "Label371"}) {
        auto* k = kind<QPushButton>(name);
        ASSERT_NE(k, nullptr) << name;
        EXPECT_TRUE(k->isEnabled()) << name;
    }
    for (const char* name : {"CheckBoxBG_Jahr", "CheckBoxUVJahresmeldungAlle", "CheckBoxLKJahresauswertung", "CheckBox4"})
        EXPECT_NE(kind<QCheckBox>(name), nullptr) << name;
    EXPECT_TRUE(kind<QCheckBox>("CheckBoxBG_Jahr")->isChecked());
    EXPECT_FALSE(kind<QCheckBox>("CheckBox4")->isChecked());
    // The wage-tax certificate: printing, the runs for the transmission program and its start.
    ASSERT_NE(kind<QWidget>("PanelLohnsteuerbescheinigung"), nullptr);
    for (const char* name : {"SpeedButton180", "SpeedButton289", "SpeedButton348", "Image6"})
        EXPECT_TRUE(kind<QToolButton>(name)->isEnabled()) << name;
    // Without an employee the form says so instead of opening.
    klicke("SpeedButton10");
    EXPECT_EQ(dialogs.letzteMeldung(), QStringLiteral("Es ist kein Arbeitnehmer ausgewählt."));
}

// The year-end run offers the annual notices and the accounting evaluation and
// runs the notices of the page "Meldungen" when only they are chosen.
TEST_F(Meldungen, JahresabschlussMitSVJahresmeldungen) {
    starte();
    bool gezeigt = false;
    QTimer::singleShot(0, fenster.get(), [&gezeigt] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        gezeigt = dialog->objectName() == QLatin1String("TFormOneStep");
        for (auto* box : dialog->findChildren<QCheckBox*>()) box->setChecked(false);
        for (const char* name : {"CheckBoxSVMeldung50", "CheckBoxFiBu"}) {
            auto* box = dialog->findChild<QCheckBox*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            EXPECT_TRUE(box->isEnabled()) << name;
        }
        dialog->findChild<QCheckBox*>(QStringLiteral("CheckBoxSVMeldung50"))->setChecked(true);
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    EXPECT_TRUE(waehle("OneStep1"));
    EXPECT_TRUE(gezeigt);
    const QString aktionen = kind<QPlainTextEdit>("MemoLetzteAktionen")->toPlainText();
    EXPECT_TRUE(aktionen.contains(QStringLiteral("SV Jahresmeldungen erstellt: 0, übersprungen: 0"))) << aktionen.toStdString();
}

// The certificate run without the key file: when the key-file program is
// installed (its file under this system's program name in the program folder)
// it is started and the run ends, so that the user first makes the key; only
// when it is missing does the run go on without a key.
TEST_F(Meldungen, BescheinigungOhneSchluesselStartetDasSchluesselprogramm) {
    starte([](session::Session& s) {
        fenstertest::MitArbeitnehmer(s);
        QSqlQuery q(s.lohn());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE mandant_datum SET Bundesland = 'Bayern' WHERE Mandanten_Nr = 1")));
    });
    s().setzeMandant(1);
    s().setzePersonal(1);
    ASSERT_TRUE(s().GeheZuMandantPersonal(QDateTime(QDate(2026, 1, 1), QTime(0, 0))));
    const QString programmOrdner = s().installation().programFolder();
    ASSERT_FALSE(QFile::exists(elster::schluesselDatei(programmOrdner)));
    // A stand-in for the key-file program that ends at once.
    const QString penthar = shell::programmDatei(programmOrdner, QStringLiteral("Penthar.exe"));
    {
        QFile f(penthar);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    ASSERT_TRUE(QFile::setPermissions(penthar, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString info = QStringLiteral("Information:\r\n Es existiert noch kein Schlüssel für das sichere Versenden der "
                                        "Bescheinigungen.\r\n Dieser muss jetzt einmalig erzeugt werden.\r\n\r\n Wichtig: "
                                        "Es müssen zuvor unter Global zuerst die Daten eingetragen werden.");
    auto aktionen = [this] { return kind<QPlainTextEdit>("MemoLetzteAktionen")->toPlainText(); };
    const QString lauf = QStringLiteral("Erstelle Lohnsteuerbescheinigung für den Zeitraum");

    klicke("SpeedButton289");
    EXPECT_TRUE(dialogs.texts().contains(info)) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(dialogs.texts().contains(QStringLiteral("Penthar.exe wurde nicht gefunden")));
    // The run stopped at the key: no period, no certificate.
    EXPECT_FALSE(aktionen().contains(lauf)) << aktionen().toStdString();
    QSqlQuery q(s().xml());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM xmlfiles")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);

    // A program file that cannot be started is told; the run stops all the same.
    ASSERT_TRUE(QFile::setPermissions(penthar, QFile::ReadOwner | QFile::WriteOwner));
    dialogs.clear();
    klicke("SpeedButton289");
    EXPECT_TRUE(dialogs.texts().contains(
        QStringLiteral("The penthar file is invalid (non-Win32 .EXE or error in .EXE image).")))
        << dialogs.texts().join(u'\n').toStdString();
    EXPECT_FALSE(aktionen().contains(lauf)) << aktionen().toStdString();

    // Without the program the user is told, and the run goes on without a key.
    ASSERT_TRUE(QFile::remove(penthar));
    dialogs.clear();
    klicke("SpeedButton289");
    const QStringList texte = dialogs.texts();
    ASSERT_GE(texte.size(), 2);
    EXPECT_EQ(texte.at(0), info);
    EXPECT_EQ(texte.at(1), QStringLiteral("Penthar.exe wurde nicht gefunden"));
    EXPECT_TRUE(aktionen().contains(lauf)) << aktionen().toStdString();
}

}  // namespace
