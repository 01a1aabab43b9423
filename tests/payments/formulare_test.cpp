// The window TFormSEPASave and the page "Überweisungen", offscreen: found by
// their object names, clicked as the user would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "payments/ui/tformsepasave.h"
#include "payments/ui/zahlungsseite.h"
#include "platform/urlopener.h"
#include "sozialsession.h"

namespace {

using namespace payments;

template <class W>
W* kind(QWidget* w, const char* name) {
    W* k = w->findChild<W*>(QLatin1String(name));
    EXPECT_NE(k, nullptr) << name;
    return k;
}

SepaVorschlag vorschlag(bool welche) {
    SepaVorschlag v;
    v.info = QStringLiteral("Liste drucken und Überweisungen im SEPA XML Format exportieren. Monat: 3.2025");
    v.dateiname = QStringLiteral("SEPA/SEPA_2025-03-14 Zeit10-22-33-123.XML");
    v.dialogDateiname = QStringLiteral("SEPA_2025-03-14 Zeit10-22-33-123.XML");
    v.startOrdner = QStringLiteral("/opt/zido/SEPA");
    v.arbeitsOrdner = QStringLiteral("/opt/zido");
    v.ausfuehrung = QDate(2025, 3, 15);
    v.welcheZeigen = welche;
    return v;
}

// Runs `schritt` once the window is shown.
void sobaldGezeigt(QWidget* fenster, std::function<void()> schritt) {
    QTimer::singleShot(0, fenster, [fenster, schritt] {
        if (!QTest::qWaitForWindowExposed(fenster)) ADD_FAILURE() << "nicht gezeigt";
        schritt();
    });
}

TEST(TFormSEPASave, ExportierenGibtDieEingabe) {
    core::ScriptedDialogs dialogs;
    TFormSEPASave f(dialogs);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("SEPA Export und Liste drucken"));
    sobaldGezeigt(&f, [&] {
        EXPECT_EQ(kind<QLabel>(&f, "LabelInfo")->text(), vorschlag(true).info);
        EXPECT_EQ(kind<QLineEdit>(&f, "SEPADateiname")->text(), vorschlag(true).dateiname);
        EXPECT_TRUE(kind<QGroupBox>(&f, "RadioGroupWelche")->isVisible());
        kind<QDateEdit>(&f, "AusfuehrungsDatum")->setDate(QDate(2025, 3, 20));
        // On the indicator, at the left edge of each control.
        auto* vwl = kind<QRadioButton>(&f, "RadioGroupWelche1");
        QTest::mouseClick(vwl, Qt::LeftButton, {}, QPoint(6, vwl->height() / 2));
        auto* korrektur = kind<QCheckBox>(&f, "CheckBoxKorrketurabrechnungen");
        QTest::mouseClick(korrektur, Qt::LeftButton, {}, QPoint(6, korrektur->height() / 2));
        const QImage bild = f.grab().toImage();
        EXPECT_FALSE(bild.isNull());
        bild.save(QDir::temp().filePath(QStringLiteral("zido_TFormSEPASave.png")));
        QTest::mouseClick(kind<QPushButton>(&f, "OKBtn"), Qt::LeftButton);
    });
    const auto e = f.zeige(vorschlag(true));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->dateiname, vorschlag(true).dateiname);
    EXPECT_EQ(e->ausfuehrung, QDate(2025, 3, 20));
    EXPECT_EQ(e->welche, 1);
    EXPECT_TRUE(e->nurKorrekturen);
}

TEST(TFormSEPASave, AbbrechenUndSchliessenBrechenAb) {
    core::ScriptedDialogs dialogs;
    TFormSEPASave f(dialogs);
    sobaldGezeigt(&f, [&] { QTest::mouseClick(kind<QPushButton>(&f, "Button2"), Qt::LeftButton); });
    EXPECT_FALSE(f.zeige(vorschlag(true)).has_value());
    // The title bar's close, and Esc.
    sobaldGezeigt(&f, [&] { f.close(); });
    EXPECT_FALSE(f.zeige(vorschlag(true)).has_value());
    sobaldGezeigt(&f, [&] { QTest::keyClick(&f, Qt::Key_Escape); });
    EXPECT_FALSE(f.zeige(vorschlag(true)).has_value());
}

TEST(TFormSEPASave, AuswahlNurFuerLoehneKorrekturkastenImmer) {
    core::ScriptedDialogs dialogs;
    TFormSEPASave f(dialogs);
    sobaldGezeigt(&f, [&] {
        EXPECT_FALSE(kind<QGroupBox>(&f, "RadioGroupWelche")->isVisible());
        EXPECT_TRUE(kind<QCheckBox>(&f, "CheckBoxKorrketurabrechnungen")->isVisible());
        EXPECT_FALSE(kind<QPushButton>(&f, "CancelBtn")->isVisible());
        f.close();
    });
    EXPECT_FALSE(f.zeige(vorschlag(false)).has_value());
}

TEST(TFormSEPASave, DateiwahlUndIhrAbbruch) {
    core::ScriptedDialogs dialogs;
    TFormSEPASave f(dialogs);
    dialogs.queueText(QStringLiteral("/daten/bank/maerz.xml"));
    dialogs.queueText(std::nullopt);
    sobaldGezeigt(&f, [&] {
        QTest::mouseClick(kind<QPushButton>(&f, "Button1"), Qt::LeftButton);
        EXPECT_EQ(kind<QLineEdit>(&f, "SEPADateiname")->text(), QStringLiteral("/daten/bank/maerz.xml"));
        QTest::mouseClick(kind<QPushButton>(&f, "Button1"), Qt::LeftButton);
        EXPECT_EQ(kind<QLineEdit>(&f, "SEPADateiname")->text(), QStringLiteral("/opt/zido/MeineSEPADatei.xml"));
        f.close();
    });
    (void)f.zeige(vorschlag(true));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Pfad auswählen"));
}

class Oeffner : public platform::UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        geoeffnet << url.toLocalFile();
        return true;
    }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    QStringList geoeffnet;
};

class ZahlungsseiteTest : public sozialtest::SozialSession {};

TEST_F(ZahlungsseiteTest, StarterOrdnerUndNochNichtGebautes) {
    stamm();
    Oeffner oeffner;
    int angewendet = 0;
    Zahlungsseite seite(*s, {[&] { ++angewendet; }, &oeffner});
    seite.resize(1100, 600);
    seite.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seite));
    seite.grab().save(QDir::temp().filePath(QStringLiteral("zido_Zahlungsseite.png")));

    // Each SEPA starter applies the period, then shows the window; closing it ends the run.
    int gezeigt = 0;
    for (const char* name : {"JLabel72", "JLabel71", "JLabel73"}) {
        SCOPED_TRACE(name);
        TFormSEPASave* fenster = seite.formSEPASave();
        sobaldGezeigt(fenster, [&, fenster] {
            ++gezeigt;
            fenster->close();
        });
        QTest::mouseClick(kind<QLabel>(&seite, name), Qt::LeftButton);
    }
    EXPECT_EQ(angewendet, 3);
    EXPECT_EQ(gezeigt, 3);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(kind<QProgressBar>(&seite, "ProgressBar2")->value(), 0);

    QTest::mouseClick(kind<QPushButton>(&seite, "SpeedButton199"), Qt::LeftButton);
    EXPECT_EQ(oeffner.geoeffnet, QStringList{installation.workingFolder(QStringLiteral("SEPA"))});

    for (const char* name : {"SpeedButton32", "SpeedButton31", "SpeedButton37", "SpeedButton40", "SpeedButton11",
                             "SpeedButton99", "SpeedButton12"}) {
        auto* knopf = kind<QPushButton>(&seite, name);
        EXPECT_FALSE(knopf->isEnabled()) << name;
        EXPECT_EQ(knopf->toolTip(), QStringLiteral("noch nicht verfügbar")) << name;
    }
}

}  // namespace
