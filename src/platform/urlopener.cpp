#include "platform/urlopener.h"

#include "platform/showurl.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>

namespace platform {

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    // Checked here as well, so that no caller can hand a program to the desktop.
    if (!isContactLink(url) && classifyAddress(url.toString(QUrl::FullyEncoded)).target == UrlTarget::Refused)
        return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments, QDir::homePath());
}

}  // namespace platform
