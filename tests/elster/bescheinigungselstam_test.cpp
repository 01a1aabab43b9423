// What the certificate panel asks of the ELStAM side: a missing ELStAM row is
// made before every run, the mailbox confirmation template is written only
// after a certificate was stored for sending.
#include <gtest/gtest.h>

#include <QToolButton>

#include "bescheinigungstest.h"
#include "elster/ui/bescheinigungspanel.h"
#include "platform/elster.h"

using bescheinigungstest::Bescheinigungsrahmen;

TEST_F(Bescheinigungsrahmen, PanelMakesTheElstamRowFirstAndTheConfirmationTemplateAfterASend) {
    vollstaendigeDaten();
    core::MemoryActionLog iniLog;
    core::ZidoIni ini(dir.filePath(QStringLiteral("zido.ini")), dir.path(), iniLog);
    const QByteArray pin = schluesseldatei();
    QString meldung;
    std::shared_ptr<platform::ElsterClient> eric = platform::elsterClientFuer(ini.file(), s->programmOrdner(), &meldung);
    ASSERT_TRUE(eric) << meldung.toStdString();
    QStringList folge;
    elster::ui::BescheinigungsUmgebung u{*s, ini, [] { return std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)}; },
                                         [&folge](const QString&) {
                                             folge << QStringLiteral("gezeigt");
                                             return true;
                                         },
                                         [&folge](const QString&) {
                                             folge << QStringLiteral("gedruckt");
                                             return QString();
                                         }};
    u.eric = eric;
    u.schluesselPin = [pin] { return pin; };
    u.elstamEintrag = [&folge] { folge << QStringLiteral("elstam"); };
    u.bestaetigungsVorlage = [&folge] { folge << QStringLiteral("vorlage"); };
    elster::ui::Bescheinigungspanel panel(std::move(u));

    panel.findChild<QToolButton*>(QStringLiteral("SpeedButton289"))->click();
    EXPECT_EQ(folge, (QStringList{QStringLiteral("elstam"), QStringLiteral("gezeigt"), QStringLiteral("vorlage")}))
        << dialogs.letzteMeldung().toStdString();

    // Printing only sends nothing: no confirmation template.
    folge.clear();
    dialogs.queueButton(core::Button::Yes);
    panel.findChild<QToolButton*>(QStringLiteral("SpeedButton180"))->click();
    EXPECT_EQ(folge.value(0), QStringLiteral("elstam"));
    EXPECT_FALSE(folge.contains(QStringLiteral("vorlage")));
}
