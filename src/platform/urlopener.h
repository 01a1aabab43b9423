#pragma once
// Opening documents and addresses, and starting a browser. The programs use
// DesktopUrlOpener; tests record the calls instead.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the desktop's handler for its type; false when none took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts program with these arguments, without a shell and without waiting.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Shows the file selected in the file manager, so that it can be attached
    // to a mail; where the platform cannot select it, its folder is opened.
    // False when neither was done.
    virtual bool showInFolder(const QString& file);
};

// openUrl refuses what classifyAddress (showurl.h) refuses, contact links apart.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    // Explorer "/select,", Finder "open -R", else the desktop's file manager
    // through org.freedesktop.FileManager1.ShowItems; the folder when none answers.
    bool showInFolder(const QString& file) override;
};

}  // namespace platform
