#include "platform/urlopener.h"

#include "platform/showurl.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef ZIDO_MIT_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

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

bool UrlOpener::showInFolder(const QString& file) {
    return openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

bool DesktopUrlOpener::showInFolder(const QString& file) {
    const QString pfad = QFileInfo(file).absoluteFilePath();
#if defined(Q_OS_WIN)
    if (startDetached(QStringLiteral("explorer.exe"), {QStringLiteral("/select,") + QDir::toNativeSeparators(pfad)}))
        return true;
#elif defined(Q_OS_MACOS)
    if (startDetached(QStringLiteral("open"), {QStringLiteral("-R"), pfad})) return true;
#elif defined(ZIDO_MIT_DBUS)
    QDBusMessage ruf = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                      QStringLiteral("/org/freedesktop/FileManager1"),
                                                      QStringLiteral("org.freedesktop.FileManager1"),
                                                      QStringLiteral("ShowItems"));
    ruf << QStringList{QUrl::fromLocalFile(pfad).toString()} << QString();
    // A short wait for the answer: without a file manager on the bus the folder opens instead.
    if (QDBusConnection::sessionBus().call(ruf, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage) return true;
#endif
    return UrlOpener::showInFolder(pfad);
}

}  // namespace platform
