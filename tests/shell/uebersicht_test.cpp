// The overview panel: its date fields and the period dialog follow each other.
#include <QDateTimeEdit>
#include <QTest>
#include <QToolButton>

#include "sessiontest.h"
#include "shell/ui/listen.h"
#include "shell/ui/uebersicht.h"
#include "shell/ui/zeitraumdialog.h"

namespace {

using sessiontest::am;

class UebersichtTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        s->monat.LabelMonat2 = s->monat.LabelMonat = QStringLiteral("3");
        s->monat.LabelJahr2 = s->monat.LabelJahr = QStringLiteral("2025");
        fenster = std::make_unique<QWidget>();
        listen = new shell::HauptlistenAnsicht(*s, fenster.get());
        dialog = new shell::TFormDlgAbrechnungsZeitraum(*s, fenster.get());
        dialog->FormCreate();
        panel = new shell::Uebersichtspanel(*s, *listen, *dialog, fenster.get());
    }
    std::unique_ptr<QWidget> fenster;
    shell::HauptlistenAnsicht* listen = nullptr;
    shell::TFormDlgAbrechnungsZeitraum* dialog = nullptr;
    shell::Uebersichtspanel* panel = nullptr;
};

TEST_F(UebersichtTest, DatumsfelderInBeideRichtungen) {
    EXPECT_EQ(panel->DateTimePickerVon()->date(), QDate(2025, 3, 1));
    EXPECT_EQ(panel->DateTimePickerBis()->date(), QDate(2025, 3, 31));
    panel->DateTimePickerVon()->setDate(QDate(2025, 4, 1));
    EXPECT_EQ(dialog->DateTimePickerVon()->date(), QDate(2025, 4, 1));
    EXPECT_EQ(s->zeitraumdialog.von, am(2025, 4, 1));
    dialog->DateTimePickerBis()->setDate(QDate(2025, 4, 30));
    EXPECT_EQ(panel->DateTimePickerBis()->date(), QDate(2025, 4, 30));
    EXPECT_EQ(s->zeitraum.bis, am(2025, 4, 30));
}

TEST_F(UebersichtTest, VerlassenDesVonFeldesBestaetigt) {
    fenster->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    panel->DateTimePickerVon()->setFocus();
    panel->DateTimePickerVon()->setDate(QDate(2025, 6, 1));
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("3"));
    panel->findChild<QToolButton*>(QStringLiteral("SpeedButtonUebersichtSchliessen"))->setFocus();
    EXPECT_EQ(s->zeitraumdialog.AbMonat, QStringLiteral("6"));
}

TEST_F(UebersichtTest, XSchliesstDasPanel) {
    auto* x = panel->findChild<QToolButton*>(QStringLiteral("SpeedButtonUebersichtSchliessen"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->toolTip(), QStringLiteral("Übersicht schließen"));
    int angefordert = 0;
    QObject::connect(panel, &shell::Uebersichtspanel::schliessenAngefordert, [&] { ++angefordert; });
    QTest::mouseClick(x, Qt::LeftButton);
    EXPECT_EQ(angefordert, 1);
}

}  // namespace
