#include "shell/ui/qtdialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "hilfen.h"
#include "shell/ui/qtactionlog.h"

namespace {

using core::Button;
using core::MessageKind;
using shell::QtDialogs;

struct Gesehen {
    QString titel, text;
    QStringList knoepfe;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Reads the box as the user sees it and presses the button captioned druecke
// (or Escape when druecke is empty).
void liesUndDruecke(Gesehen& gesehen, const QString& druecke) {
    beimNaechstenModalenFenster([&gesehen, druecke](QWidget* fenster) {
        auto* box = qobject_cast<QMessageBox*>(fenster);
        ASSERT_NE(box, nullptr);
        gesehen.titel = box->windowTitle();
        gesehen.text = box->text();
        gesehen.icon = box->icon();
        QAbstractButton* ziel = nullptr;
        for (QAbstractButton* knopf : box->buttons()) {
            gesehen.knoepfe << knopf->text();
            if (knopf->text() == druecke) ziel = knopf;
        }
        if (druecke.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        ASSERT_NE(ziel, nullptr);
        QTest::mouseClick(ziel, Qt::LeftButton);
    });
}

TEST(QtDialogs, AMessageShowsItsTextTitleAndAGermanOk) {
    QtDialogs dialogs;
    struct Fall {
        const char* name;
        MessageKind kind;
        QString caption, titel;
        QMessageBox::Icon icon;
    };
    const Fall faelle[] = {
        {"information", MessageKind::Information, {}, QStringLiteral("Information"), QMessageBox::Information},
        {"warnung", MessageKind::Warning, {}, QStringLiteral("Warnung"), QMessageBox::Warning},
        {"fehler", MessageKind::Error, {}, QStringLiteral("Fehler"), QMessageBox::Critical},
        {"eigener_titel", MessageKind::Error, QStringLiteral("Ravolta"), QStringLiteral("Ravolta"), QMessageBox::Critical},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Gesehen gesehen;
        liesUndDruecke(gesehen, QStringLiteral("OK"));
        dialogs.message(f.kind, QStringLiteral("Die Datei wurde gespeichert."), f.caption);
        EXPECT_EQ(gesehen.text, QStringLiteral("Die Datei wurde gespeichert."));
        EXPECT_EQ(gesehen.titel, f.titel);
        EXPECT_EQ(gesehen.icon, f.icon);
        EXPECT_EQ(gesehen.knoepfe, QStringList{QStringLiteral("OK")});
    }
}

TEST(QtDialogs, AQuestionReturnsThePressedButtonAndEscapeTheLast) {
    QtDialogs dialogs;
    const std::vector<Button> knoepfe = {Button::Yes, Button::No, Button::Cancel};
    Gesehen gesehen;
    liesUndDruecke(gesehen, QStringLiteral("Nein"));
    EXPECT_EQ(dialogs.ask(MessageKind::Confirmation, QStringLiteral("Weiter ?"), knoepfe, Button::Yes), Button::No);
    EXPECT_EQ(gesehen.knoepfe.size(), 3);
    for (const char* erwartet : {"Ja", "Nein", "Abbrechen"}) EXPECT_TRUE(gesehen.knoepfe.contains(QString::fromUtf8(erwartet)));
    EXPECT_EQ(gesehen.titel, QStringLiteral("Bestätigen"));

    Gesehen abgebrochen;
    liesUndDruecke(abgebrochen, QString());
    EXPECT_EQ(dialogs.ask(MessageKind::Confirmation, QStringLiteral("Weiter ?"), knoepfe, Button::Yes), Button::Cancel);
}

TEST(QtDialogs, EveryButtonHasItsGermanCaption) {
    QtDialogs dialogs;
    const std::vector<Button> alle = {Button::Ok,    Button::Cancel, Button::Yes,    Button::No,
                                      Button::All,   Button::NoToAll, Button::YesToAll, Button::Abort,
                                      Button::Retry, Button::Ignore, Button::Close,  Button::Help};
    Gesehen gesehen;
    liesUndDruecke(gesehen, QStringLiteral("Wiederholen"));
    EXPECT_EQ(dialogs.ask(MessageKind::Warning, QStringLiteral("?"), alle, Button::Ok), Button::Retry);
    for (const char* erwartet : {"OK", "Abbrechen", "Ja", "Nein", "Alle", "Nein für alle", "Ja für alle", "Abbruch",
                                 "Wiederholen", "Ignorieren", "Schließen", "Hilfe"}) {
        SCOPED_TRACE(erwartet);
        EXPECT_TRUE(gesehen.knoepfe.contains(QString::fromUtf8(erwartet)));
    }
}

TEST(QtDialogs, CaptionsOfTheCallerLabelTheButtonsInOrder) {
    QtDialogs dialogs;
    Gesehen gesehen;
    liesUndDruecke(gesehen, QStringLiteral("MS Copilot"));
    EXPECT_EQ(dialogs.askWithCaptions(MessageKind::Confirmation, QStringLiteral("Welcher?"),
                                      {Button::Yes, Button::No, Button::Cancel},
                                      {QStringLiteral("ChatCPT"), QStringLiteral("MS Copilot")}, Button::Yes),
              Button::No);
    EXPECT_EQ(gesehen.knoepfe.size(), 3);
    EXPECT_TRUE(gesehen.knoepfe.contains(QStringLiteral("ChatCPT")));
    EXPECT_TRUE(gesehen.knoepfe.contains(QStringLiteral("Abbrechen")));
}

TEST(QtDialogs, LineBreaksOfTheTextsShowAsLineBreaks) {
    QtDialogs dialogs;
    Gesehen gesehen;
    liesUndDruecke(gesehen, QStringLiteral("OK"));
    dialogs.information(QStringLiteral("Hinweis:\n\r\n\rText\r\nzwei\rdrei"));
    EXPECT_EQ(gesehen.text, QStringLiteral("Hinweis:\n\nText\nzwei\ndrei"));
}

TEST(QtDialogs, APromptReturnsTheTypedTextOrNothingWhenCancelled) {
    QtDialogs dialogs;
    beimNaechstenModalenFenster([](QWidget* fenster) {
        auto* dialog = qobject_cast<QInputDialog*>(fenster);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Neuer Name:"));
        auto* zeile = dialog->findChild<QLineEdit*>();
        ASSERT_NE(zeile, nullptr);
        zeile->clear();
        QTest::keyClicks(zeile, QStringLiteral("Meier"));
        QPushButton* ok = nullptr;
        for (auto* knopf : dialog->findChildren<QPushButton*>())
            if (knopf->text() == QStringLiteral("OK")) ok = knopf;
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.prompt(QStringLiteral("Umbenennen"), QStringLiteral("Neuer Name:"), QStringLiteral("Alt")),
              std::optional<QString>(QStringLiteral("Meier")));

    beimNaechstenModalenFenster([](QWidget* fenster) {
        ASSERT_NE(fenster, nullptr);
        bool abbrechenDa = false;
        for (auto* knopf : fenster->findChildren<QPushButton*>()) {
            if (knopf->text() != QStringLiteral("Abbrechen")) continue;
            abbrechenDa = true;
            QTest::mouseClick(knopf, Qt::LeftButton);
        }
        EXPECT_TRUE(abbrechenDa);
    });
    EXPECT_EQ(dialogs.prompt(QStringLiteral("Umbenennen"), QStringLiteral("Neuer Name:")), std::nullopt);
}

// The holiday days of an absence come through their own form, not the plain
// input line: a typed point becomes the decimal comma, the close box gives nothing.
TEST(QtDialogs, HolidayDaysAreAskedInTheirForm) {
    QtDialogs dialogs;
    beimNaechstenModalenFenster([](QWidget* fenster) {
        ASSERT_NE(fenster, nullptr);
        EXPECT_EQ(fenster->objectName(), QStringLiteral("TFormUrlaubstageEingeben"));
        EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Urlaubstage eingeben"));
        auto* zeile = fenster->findChild<QLineEdit*>(QStringLiteral("EditUrlaubstage"));
        ASSERT_NE(zeile, nullptr);
        EXPECT_EQ(zeile->text(), QStringLiteral("0"));
        zeile->clear();
        QTest::keyClicks(zeile, QStringLiteral("2.5"));
        auto* ok = fenster->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.prompt(QStringLiteral("Urlaubstage eingeben"), QStringLiteral("Geben Sie die Tage ein:"),
                             QStringLiteral("0")),
              std::optional<QString>(QStringLiteral("2,5")));

    beimNaechstenModalenFenster([](QWidget* fenster) {
        ASSERT_NE(fenster, nullptr);
        QTest::keyClick(fenster, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.prompt(QStringLiteral("Urlaubstage eingeben"), QString(), QStringLiteral("0")), std::nullopt);
}

TEST(QtDialogs, FiltersInTheOldFormBecomeQtFilters) {
    struct Fall {
        const char* name;
        QString ein, aus;
    };
    const Fall faelle[] = {
        {"alle_dateien", QStringLiteral("Alle Dateien (*.*)|*.*"), QStringLiteral("Alle Dateien (*.*)")},
        {"zwei", QStringLiteral("PDF (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*"),
         QStringLiteral("PDF (*.pdf);;Alle Dateien (*.*)")},
        {"muster_ohne_klammer", QStringLiteral("Bilder|*.jpg;*.png"), QStringLiteral("Bilder (*.jpg *.png)")},
        {"schon_qt", QStringLiteral("Texte (*.txt)"), QStringLiteral("Texte (*.txt)")},
        {"leer", QString(), QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(QtDialogs::qtFilter(f.ein), f.aus);
    }
}

TEST(QtActionLog, LinesGoToTheMemoAndStayInMemory) {
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("Letzte Aktionen:"));
    shell::QtActionLog log(&memo);
    log.add(QStringLiteral("Datenbank geöffnet"));
    log.add(QStringLiteral("zwei\nZeilen"));
    const QStringList erwartet = {QStringLiteral("Letzte Aktionen:"), QStringLiteral("Datenbank geöffnet"),
                                  QStringLiteral("zwei"), QStringLiteral("Zeilen")};
    EXPECT_EQ(log.lines(), erwartet);
    EXPECT_EQ(memo.toPlainText().split(QLatin1Char('\n')), erwartet);
}

TEST(QtActionLog, AListWidgetShowsOneItemPerLine) {
    QListWidget liste;
    liste.addItem(QStringLiteral("Letzte Aktionen:"));
    shell::QtActionLog log(&liste);
    log.add(QStringLiteral("Kasse nicht gefunden. "));
    ASSERT_EQ(liste.count(), 2);
    EXPECT_EQ(liste.item(1)->text(), QStringLiteral("Kasse nicht gefunden. "));
    EXPECT_EQ(log.lines().size(), 2);
}

TEST(QtActionLog, TheLinesOutliveTheWidgetAndReplaceZidoLog) {
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("zido.log"));
    {
        QFile alt(datei);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("alte Zeilen\nvom letzten Lauf\nund mehr\n");
    }
    auto* memo = new QPlainTextEdit;
    memo->setPlainText(QStringLiteral("Letzte Aktionen:"));
    shell::QtActionLog log(memo);
    log.add(QStringLiteral("Zeile ä"));
    delete memo;
    log.add(QStringLiteral("Datenbank wird geschlossen..."));
    ASSERT_TRUE(log.writeTo(datei));
    QFile file(datei);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("Letzte Aktionen:\nZeile ä\nDatenbank wird geschlossen...\n"));
}

TEST(QtActionLog, SetTextReplacesTheWholeList) {
    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("Letzte Aktionen:\nalt"));
    shell::QtActionLog log(&memo);
    log.setText(QStringLiteral("Urlaub im August\nBitte Resturlaub prüfen"));
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Urlaub im August"), QStringLiteral("Bitte Resturlaub prüfen")}));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Urlaub im August\nBitte Resturlaub prüfen"));
}

}  // namespace
