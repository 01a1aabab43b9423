#include "platform/showurl.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace platform {

namespace {

bool isDocumentType(const QString& suffix) {
    static const QSet<QString> allowed = {
        QStringLiteral("pdf"),  QStringLiteral("xdp"),  QStringLiteral("xml"),  QStringLiteral("html"),
        QStringLiteral("htm"),  QStringLiteral("txt"),  QStringLiteral("log"),  QStringLiteral("csv"),
        QStringLiteral("rtf"),  QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("odp"),
        QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),  QStringLiteral("xlsx"),
        QStringLiteral("ppt"),  QStringLiteral("pptx"), QStringLiteral("png"),  QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("eml")};
    return allowed.contains(suffix.toLower());
}

// Content that a desktop handler would run rather than show.
bool looksRunnable(const QString& path) {
    static const char* const kinds[] = {"application/x-executable",   "application/x-pie-executable",
                                        "application/x-sharedlib",    "application/x-shellscript",
                                        "application/x-desktop",      "application/x-msdownload",
                                        "application/x-ms-dos-executable", "application/x-msi",
                                        "application/x-java-archive", "application/x-perl",
                                        "text/x-python",              "text/x-python3",
                                        "application/x-object",       "application/x-core"};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    for (const char* kind : kinds)
        if (type.inherits(QLatin1String(kind))) return true;
    return false;
}

ClassifiedAddress refused() { return {}; }

}  // namespace

bool isContactLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") || scheme == QLatin1String("msteams"));
}

ClassifiedAddress classifyAddress(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty() || a.contains(QChar(0))) return refused();
    const QUrl url(a, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    QString path;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!url.isValid() || url.host().isEmpty()) return refused();
        return {UrlTarget::WebAddress, url};
    }
    if (scheme == QLatin1String("file")) {
        if (!url.isValid() || !url.isLocalFile()) return refused();
        path = url.toLocalFile();
    } else if (scheme.size() > 1) {
        return refused();
    } else {
        path = a;
    }
    const QFileInfo given(path);
    if (!given.exists()) return refused();
    const QString real = given.canonicalFilePath();
    const QFileInfo target(real);
    if (real.isEmpty()) return refused();
    if (target.isDir()) return {UrlTarget::Folder, QUrl::fromLocalFile(real)};
    if (!target.isFile() || !isDocumentType(target.suffix()) || !isDocumentType(given.suffix()) || looksRunnable(real))
        return refused();
    return {UrlTarget::Document, QUrl::fromLocalFile(real)};
}

void ShowURL(const QString& URL, const QString& Nav, const ShowUrlContext& context) {
    const auto failed = [&](const QString& address) {
        context.log.add(QStringLiteral("Konnte die Datei ") + address + QStringLiteral(" nicht öffnen"));
    };
    if (URL.contains(QLatin1String(".pdf")) || URL.contains(QLatin1String(".PDF"))) {
        const ClassifiedAddress c = classifyAddress(URL);
        if (c.target == UrlTarget::Refused || !context.opener.openUrl(c.url)) failed(URL);
        return;
    }
    QString address = URL;
    if (!Nav.trimmed().isEmpty()) address += Nav.trimmed();
    const ClassifiedAddress c = classifyAddress(address);
    if (c.target == UrlTarget::Refused) {
        failed(address);
        return;
    }
    const QString& browser = context.defaultbrowser;
    const QFileInfo browserFile(browser);
    const bool browserSet = browser.size() > 4 && browserFile.isFile() && browserFile.isExecutable();
    const bool xdp = address.contains(QLatin1String(".xdp")) || address.contains(QLatin1String(".XDP"));
    if (xdp || !browserSet || c.target != UrlTarget::WebAddress) {
        context.log.add(QStringLiteral("Öffne die Datei ") + address);
        if (!context.opener.openUrl(c.url)) failed(address);
        return;
    }
    context.log.add(QStringLiteral("Öffne mit ") + browser + QStringLiteral(" die Datei ") + address);
    if (!context.opener.startDetached(browser, {c.url.toString(QUrl::FullyEncoded)})) failed(address);
}

}  // namespace platform
