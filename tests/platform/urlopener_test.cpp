#include "platform/urlopener.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "testsupport.h"

namespace {

// Only refusals are tried here: anything accepted would really be opened.
TEST(DesktopUrlOpener, RefusesProgramsWhoeverAsks) {
    testsupport::ensureApp();
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath(QStringLiteral("start.sh")), "#!/bin/sh\necho\n");
    QFile::copy(QStringLiteral("/bin/true"), dir.filePath(QStringLiteral("rechnung.pdf")));
    platform::DesktopUrlOpener opener;
    EXPECT_FALSE(opener.openUrl(QUrl::fromLocalFile(QStringLiteral("/bin/true"))));
    EXPECT_FALSE(opener.openUrl(QUrl::fromLocalFile(dir.filePath(QStringLiteral("start.sh")))));
    EXPECT_FALSE(opener.openUrl(QUrl::fromLocalFile(dir.filePath(QStringLiteral("rechnung.pdf")))));
    EXPECT_FALSE(opener.openUrl(QUrl(QStringLiteral("javascript:alert(1)"))));
}

// An opener that cannot select a file shows its folder: the default every
// recording opener of the tests inherits.
TEST(UrlOpener, ShowInFolderOpensTheFolderWhereNothingSelects) {
    class Merker : public platform::UrlOpener {
    public:
        bool openUrl(const QUrl& url) override {
            offen << url;
            return antwort;
        }
        bool startDetached(const QString&, const QStringList&) override { return false; }
        QList<QUrl> offen;
        bool antwort = true;
    } opener;
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("eric.log"));
    testsupport::writeFile(datei, "log");
    EXPECT_TRUE(opener.showInFolder(datei));
    ASSERT_EQ(opener.offen.size(), 1);
    EXPECT_EQ(opener.offen[0], QUrl::fromLocalFile(QFileInfo(datei).absolutePath()));
    opener.antwort = false;
    EXPECT_FALSE(opener.showInFolder(datei));
}

}  // namespace
