// The PIN dialog, offscreen: OK, the consent box, Cancel and the stored PIN.
#include <QCheckBox>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "elster/ui/tpindialog.h"
#include "elstertest.h"
#include "zido_testpfade.h"

namespace {

using namespace elster;

class PinDialog : public elstertest::Installation {
protected:
    void SetUp() override {
        Installation::SetUp();
        dialog = std::make_unique<TPINDialog>(*ini, *box, zustand, [this] { ++datenschutz; });
    }
    template <typename T>
    T* feld(const char* name) {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Runs schritt once the dialog is shown.
    std::optional<QString> frageMit(std::function<void()> schritt) {
        QTimer::singleShot(0, dialog.get(), [schritt] { schritt(); });
        return dialog->frage(QStringLiteral("Soft-Zertifikat"));
    }
    QString gespeichertePin() const {
        const platform::SecretText t = platform::readIniSecret(ini->file(), *box, platform::secretini::NEUPINELSTER);
        return t.text;
    }

    PinZustand zustand;
    int datenschutz = 0;
    std::unique_ptr<TPINDialog> dialog;
};

TEST_F(PinDialog, OkStoresThePinProtectedAndEmptiesTheOldKey) {
    schreibeRoh("ELSTER", "PIN", QStringLiteral("alt"));
    const auto pin = frageMit([this] {
        EXPECT_EQ(feld<QLabel>("Label2")->text(), QStringLiteral("Soft-Zertifikat"));
        EXPECT_EQ(feld<QLineEdit>("Edit1")->echoMode(), QLineEdit::Password);
        QTest::keyClicks(feld<QLineEdit>("Edit1"), QStringLiteral("4711"));
        feld<QCheckBox>("CheckBoxDSGVO")->setChecked(true);
        QTest::mouseClick(feld<QPushButton>("Button1"), Qt::LeftButton);
    });
    ASSERT_TRUE(pin);
    EXPECT_EQ(*pin, QStringLiteral("4711"));
    EXPECT_TRUE(zustand.PinBestaetigt);
    EXPECT_TRUE(platform::SecretBox::isProtected(roh("ELSTER", "NEUPINELSTER")));
    EXPECT_EQ(gespeichertePin(), QStringLiteral("4711"));
    EXPECT_TRUE(roh("ELSTER", "PIN").isEmpty());
}

TEST_F(PinDialog, OkWithoutConsentKeepsTheDialogOpen) {
    const auto pin = frageMit([this] {
        QTest::keyClicks(feld<QLineEdit>("Edit1"), QStringLiteral("4711"));
        QTest::mouseClick(feld<QPushButton>("Button1"), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(roh("ELSTER", "NEUPINELSTER").isEmpty());
        QTest::mouseClick(feld<QPushButton>("Button2"), Qt::LeftButton);
    });
    EXPECT_FALSE(pin);
}

TEST_F(PinDialog, CancelLeavesTheCurrentPin) {
    zustand.ElsterPIN = QStringLiteral("vorher");
    zustand.PinBestaetigt = true;
    const auto pin = frageMit([this] { QTest::mouseClick(feld<QPushButton>("Button2"), Qt::LeftButton); });
    EXPECT_FALSE(pin);
    EXPECT_FALSE(zustand.PinBestaetigt);
    EXPECT_EQ(zustand.ElsterPIN, QStringLiteral("vorher"));
    // Closing the window counts as cancel.
    zustand.PinBestaetigt = true;
    EXPECT_FALSE(frageMit([this] { dialog->close(); }));
    EXPECT_FALSE(zustand.PinBestaetigt);
    EXPECT_EQ(zustand.ElsterPIN, QStringLiteral("vorher"));
}

// Telvar: each showing makes the stored PIN the current one, and a cancel keeps
// it; the ini file still holds it only protected.
TEST_F(PinDialog, TelvarShowingMakesTheStoredPinCurrent) {
    dialog->alsTelvar();
    ASSERT_TRUE(platform::writeIniSecret(ini->file(), *box, platform::secretini::NEUPINELSTER, QStringLiteral("9999"))
                    .ok());
    EXPECT_FALSE(frageMit([this] {
        EXPECT_EQ(zustand.ElsterPIN, QStringLiteral("9999"));
        QTest::mouseClick(feld<QPushButton>("Button2"), Qt::LeftButton);
    }));
    EXPECT_FALSE(zustand.PinBestaetigt);
    EXPECT_EQ(zustand.ElsterPIN, QStringLiteral("9999"));
    EXPECT_TRUE(platform::SecretBox::isProtected(roh("ELSTER", "NEUPINELSTER")));
    EXPECT_FALSE(roh("ELSTER", "NEUPINELSTER").contains(QStringLiteral("9999")));
}

// The payroll program's and Brastel's dialog ask every time: a showing does not
// make the stored PIN current.
TEST_F(PinDialog, WithoutTelvarShowingLeavesTheCurrentPin) {
    ASSERT_TRUE(platform::writeIniSecret(ini->file(), *box, platform::secretini::NEUPINELSTER, QStringLiteral("9999"))
                    .ok());
    EXPECT_FALSE(frageMit([this] { QTest::mouseClick(feld<QPushButton>("Button2"), Qt::LeftButton); }));
    EXPECT_TRUE(zustand.ElsterPIN.isEmpty());
}

TEST_F(PinDialog, StoredPinIsOfferedButNeverRevealed) {
    ASSERT_TRUE(platform::writeIniSecret(ini->file(), *box, platform::secretini::NEUPINELSTER, QStringLiteral("9999"))
                    .ok());
    const auto pin = frageMit([this] {
        QLineEdit* edit = feld<QLineEdit>("Edit1");
        EXPECT_EQ(edit->text(), QStringLiteral("9999"));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        feld<QCheckBox>("CheckBox1")->click();
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
        QTest::keyClicks(edit, QStringLiteral("1111"));
        feld<QCheckBox>("CheckBox1")->click();
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        feld<QCheckBox>("CheckBox1")->click();
        EXPECT_EQ(edit->text(), QStringLiteral("1111"));  // typed here: may be shown
        feld<QCheckBox>("CheckBoxDSGVO")->setChecked(true);
        QTest::mouseClick(feld<QPushButton>("Button1"), Qt::LeftButton);
    });
    ASSERT_TRUE(pin);
    EXPECT_EQ(*pin, QStringLiteral("1111"));
}

TEST_F(PinDialog, StoredPinUnchangedIsUsedAndAskedAgainNextTime) {
    ASSERT_TRUE(platform::writeIniSecret(ini->file(), *box, platform::secretini::NEUPINELSTER, QStringLiteral("9999"))
                    .ok());
    auto okKlick = [this] {
        feld<QCheckBox>("CheckBoxDSGVO")->setChecked(true);
        QTest::mouseClick(feld<QPushButton>("Button1"), Qt::LeftButton);
    };
    EXPECT_EQ(frageMit(okKlick), std::optional<QString>(QStringLiteral("9999")));
    // The next showing starts unconfirmed and offers the stored PIN again.
    EXPECT_EQ(frageMit([this] {
                  EXPECT_FALSE(zustand.PinBestaetigt);
                  EXPECT_EQ(feld<QLineEdit>("Edit1")->text(), QStringLiteral("9999"));
                  QTest::mouseClick(feld<QPushButton>("Button2"), Qt::LeftButton);
              }),
              std::nullopt);
}

TEST_F(PinDialog, StoredPinInClearIsProtectedAtShowing) {
    schreibeRoh("ELSTER", "NEUPINELSTER", QStringLiteral("klar"));
    const auto pin = frageMit([this] {
        EXPECT_EQ(feld<QLineEdit>("Edit1")->text(), QStringLiteral("klar"));
        EXPECT_TRUE(platform::SecretBox::isProtected(roh("ELSTER", "NEUPINELSTER")));
        QTest::mouseClick(feld<QPushButton>("Button2"), Qt::LeftButton);
    });
    EXPECT_FALSE(pin);
}

TEST_F(PinDialog, ConsentLinkOpensTheInformation) {
    dialog->FormShow(QStringLiteral("Elster-Stick"));
    emit feld<QLabel>("Label3")->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(datenschutz, 1);
}

// The return program's dialog also links the local copy of the information.
TEST_F(PinDialog, PdfLinkOnlyWhereAProgramOffersIt) {
    dialog->FormShow(QStringLiteral("Elster-Stick"));
    EXPECT_TRUE(feld<QLabel>("Label4")->isHidden());
    int pdf = 0;
    dialog->zeigePdfVerweis([&pdf] { ++pdf; });
    EXPECT_FALSE(feld<QLabel>("Label4")->isHidden());
    EXPECT_EQ(feld<QLabel>("Label4")->text(), QStringLiteral("<a href=\"#\">PDF öffnen</a>"));
    emit feld<QLabel>("Label4")->linkActivated(QStringLiteral("#"));
    EXPECT_EQ(pdf, 1);
    EXPECT_EQ(datenschutz, 0);
    dialog->FormShow(QStringLiteral("G&D StarSign USB Token für ELSTER: bitte Ihre PIN für die Authentifizierung eingeben."));
    dialog->show();
    dialog->grab().save(testpfade::ausgabe("/tpindialog_brastel.png"));
    EXPECT_EQ(feld<QLabel>("Label2")->text(),
              QStringLiteral("G&D StarSign USB Token für ELSTER: bitte Ihre PIN für die Authentifizierung eingeben."));
    dialog->hide();
}

TEST_F(PinDialog, Picture) {
    dialog->FormShow(QStringLiteral("G&D StarSign Crypto  USB Token für ELSTER"));
    dialog->show();
    QTest::keyClicks(feld<QLineEdit>("Edit1"), QStringLiteral("12345"));
    const QImage bild = dialog->grab().toImage();
    EXPECT_TRUE(bild.save(testpfade::ausgabe("/tpindialog.png")));
    EXPECT_GE(bild.width(), feld<QLabel>("Label3")->sizeHint().width());
    dialog->hide();
}

// Telvar's variant: red with white texts, no title bar, its own texts, and
// from its second showing on placed beside the mouse pointer.
TEST_F(PinDialog, TelvarsVariante) {
    dialog->alsTelvar();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PIN"));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog->naechsterOrt());  // the first showing is centred
    const auto pin = frageMit([this] {
        EXPECT_EQ(feld<QLabel>("Label2")->text(), QStringLiteral("Ihre PIN für die Elster Authentifizierung eingeben"));
        auto* zustimmung = feld<QLabel>("Label3");
        EXPECT_TRUE(zustimmung->text().contains(QStringLiteral(">Die Datenschutzbestimmungen der Finanzverwaltung wurden gelesen<")))
            << zustimmung->text().toStdString();
        EXPECT_EQ(feld<QPushButton>("Button1")->text(), QStringLiteral("Ok"));
        EXPECT_EQ(feld<QPushButton>("Button2")->text(), QStringLiteral("Abbrechen"));
        // Red ground, white letters, as the user sees them.
        const QImage bild = dialog->grab().toImage();
        EXPECT_EQ(QColor(bild.pixel(2, 2)), QColor(Qt::red));
        EXPECT_EQ(feld<QLabel>("Label1")->palette().color(QPalette::WindowText), QColor(Qt::white));
        if (const QString ordner = qEnvironmentVariable("ZIDO_BILDER"); !ordner.isEmpty())
            bild.save(ordner + QStringLiteral("/pin_telvar.png"));
        QTest::keyClicks(feld<QLineEdit>("Edit1"), QStringLiteral("4711"));
        feld<QCheckBox>("CheckBoxDSGVO")->setChecked(true);
        QTest::mouseClick(feld<QPushButton>("Button1"), Qt::LeftButton);
    });
    ASSERT_TRUE(pin);
    EXPECT_EQ(*pin, QStringLiteral("4711"));
    // From the second showing on: 10 pixels right of and below the pointer.
    const auto ort = dialog->naechsterOrt();
    ASSERT_TRUE(ort);
    EXPECT_EQ(*ort, QCursor::pos() + QPoint(10, 10));
    const auto zweite = frageMit([this] {
        EXPECT_EQ(dialog->pos(), QCursor::pos() + QPoint(10, 10));
        QTest::mouseClick(feld<QPushButton>("Button2"), Qt::LeftButton);
    });
    EXPECT_FALSE(zweite);
}

// The payroll program's and Brastel's dialog keep their frame and texts.
TEST_F(PinDialog, OhneTelvarMitRahmenUndEigenenTexten) {
    EXPECT_FALSE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(feld<QPushButton>("Button1")->text(), QStringLiteral("OK"));
    EXPECT_EQ(feld<QPushButton>("Button2")->text(), QStringLiteral("Abbruch"));
    EXPECT_FALSE(dialog->naechsterOrt());
}

}  // namespace
