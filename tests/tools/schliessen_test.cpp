#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ipc.h"
#include "tools/common/schliessen.h"

namespace {

TEST(BitteSchliessen, OnlyAProgramThatKnowsTheRequestSaysYes) {
    QTemporaryDir ordner;
    const QString titel = QStringLiteral("Betriebsnummerdatei Download");
    EXPECT_FALSE(tools::BitteSchliessen(titel, ordner.path()));  // nobody runs

    platform::ProgramMessageServer server(platform::programSocketName(titel, ordner.path()));
    ASSERT_TRUE(server.listen());
    EXPECT_FALSE(tools::BitteSchliessen(titel, ordner.path()));  // runs, but does not know the code

    quint32 empfangen = 0;
    server.setNoticeHandler([&empfangen](quint32 code, const QString&) -> quint32 {
        empfangen = code;
        return code == tools::kBitteSchliessen ? 1 : 0;
    });
    EXPECT_TRUE(tools::BitteSchliessen(titel, ordner.path()));
    EXPECT_EQ(empfangen, tools::kBitteSchliessen);
}

}  // namespace
