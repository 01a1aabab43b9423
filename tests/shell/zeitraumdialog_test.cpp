// The period dialog on a Session; today is 14.03.2025.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "sessiontest.h"
#include "session/zeitraum.h"
#include "shell/ui/zeitraumdialog.h"

namespace {

using sessiontest::am;
using shell::TFormDlgAbrechnungsZeitraum;

class ZeitraumdialogTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        s->monat.LabelMonat2 = QStringLiteral("2");
        s->monat.LabelJahr2 = QStringLiteral("2024");
        s->monat.LabelMonat = QStringLiteral("2");
        s->monat.LabelJahr = QStringLiteral("2024");
        dialog = std::make_unique<TFormDlgAbrechnungsZeitraum>(*s);
        dialog->FormCreate();
    }
    QPushButton* knopf(const char* name) { return dialog->findChild<QPushButton*>(QLatin1String(name)); }

    std::unique_ptr<TFormDlgAbrechnungsZeitraum> dialog;
};

TEST_F(ZeitraumdialogTest, StartAufDemArbeitsmonatImSchaltjahr) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zeitraum"));
    EXPECT_EQ(dialog->DateTimePickerVon()->date(), QDate(2024, 2, 1));
    EXPECT_EQ(dialog->DateTimePickerBis()->date(), QDate(2024, 2, 29));
    EXPECT_EQ(s->zeitraum.von, am(2024, 2, 1));
    EXPECT_EQ(s->zeitraum.bis, am(2024, 2, 29));
    // AbMonat keeps today's month until the first confirmation.
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("3"));
    EXPECT_EQ(s->zeitraumdialog.AbJahr, QStringLiteral("2025"));
    EXPECT_EQ(s->statusMonat, QStringLiteral("Monat:2 Jahr:2024"));
    ASSERT_NE(knopf("BitBtn1"), nullptr);
    EXPECT_EQ(knopf("BitBtn1")->text(), QStringLiteral("&Setzen"));
    ASSERT_NE(knopf("BitBtn2"), nullptr);
    EXPECT_TRUE(knopf("BitBtn2")->isHidden());
}

TEST_F(ZeitraumdialogTest, SetzenImGezeigtenDialog) {
    dialog->show();
    dialog->DateTimePickerVon()->setDate(QDate(2024, 5, 1));
    dialog->DateTimePickerBis()->setDate(QDate(2024, 5, 31));
    QTest::mouseClick(knopf("BitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), shell::mrOk);
    EXPECT_EQ(s->zeitraum.von, am(2024, 5, 1));
    EXPECT_EQ(s->zeitraum.bis, am(2024, 5, 31));
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("5"));
    EXPECT_EQ(s->zeitraumdialog.AbJahr, QStringLiteral("2024"));
}

TEST_F(ZeitraumdialogTest, AbbrechenStelltDasHauptfensterNichtZurueck) {
    dialog->show();
    dialog->DateTimePickerVon()->setDate(QDate(2024, 7, 1));
    QTest::mouseClick(knopf("BitBtn4"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), shell::mrCancel);
    // The change handler already copied the date.
    EXPECT_EQ(s->zeitraum.von, am(2024, 7, 1));
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("7"));
    EXPECT_EQ(s->statusMonat, QStringLiteral("Monat:2 Jahr:2024"));
}

TEST_F(ZeitraumdialogTest, BestaetigenOhneFensterUndVerschobenerMonat) {
    int meldungen = 0;
    QObject::connect(dialog.get(), &TFormDlgAbrechnungsZeitraum::zeitraumGeaendert, [&] { ++meldungen; });
    dialog->setzeDaten(am(2024, 4, 1), am(2024, 4, 30));
    // The arrows moved the month without "Monat setzen": the confirmation shows the moved month.
    s->monat.LabelMonat = QStringLiteral("4");
    dialog->BitBtn1Click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(s->zeitraum.bis, am(2024, 4, 30));
    EXPECT_EQ(s->statusMonat, QStringLiteral("Monat:4 Jahr:2024"));
    EXPECT_GE(meldungen, 1);
}

TEST_F(ZeitraumdialogTest, HauptfensterAenderungFolgtImDialog) {
    dialog->HauptVonGeaendert(am(2024, 9, 1));
    dialog->HauptBisGeaendert(am(2024, 9, 30));
    EXPECT_EQ(dialog->DateTimePickerVon()->date(), QDate(2024, 9, 1));
    EXPECT_EQ(dialog->DateTimePickerBis()->date(), QDate(2024, 9, 30));
    EXPECT_EQ(s->zeitraumdialog.von, am(2024, 9, 1));
}

// Shown as "Datum setzen" shows it: nothing of it cut off at its bottom or right.
TEST_F(ZeitraumdialogTest, GezeigtGanzImFenster) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QApplication::processEvents();
    EXPECT_GE(dialog->height(), dialog->minimumSizeHint().height());
    EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->parentWidget() != dialog.get()) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(dialog->rect().contains(w->geometry()));
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
    }
}

}  // namespace
