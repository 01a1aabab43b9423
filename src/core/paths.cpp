#include "core/paths.h"

#include <sys/stat.h>

#include "core/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace core {

Installation Installation::forRunningProgram() { return Installation(QCoreApplication::applicationDirPath()); }

Installation::Installation(QString programFolder)
    : m_programFolder(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath())) {}

QString Installation::iniPath() const { return m_programFolder + QStringLiteral("/zido.ini"); }
QString Installation::queryFolder() const { return m_programFolder + QStringLiteral("/sql"); }
QString Installation::templateFolder() const { return m_programFolder + QStringLiteral("/reports"); }
QString Installation::workingFolder(const QString& name) const { return m_programFolder + QLatin1Char('/') + name; }

QStringList Installation::workingFolderNames() {
    return {QStringLiteral("pdf"), QStringLiteral("archiv"), QStringLiteral("backup"), QStringLiteral("SEPA"),
            QStringLiteral("bnwd")};
}

QStringList Installation::createWorkingFolders() const {
    QStringList failed;
    for (const auto& name : workingFolderNames())
        if (!QDir().mkpath(workingFolder(name))) failed << workingFolder(name);
    return failed;
}

std::optional<QString> insideFolder(const QString& folder, const QString& relative) {
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\')) ||
        relative.contains(QChar(0)))
        return std::nullopt;
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!joined.startsWith(base + QLatin1Char('/'))) return std::nullopt;
    return joined;
}

unsigned RichteDateirechteEin(const Installation& installation) {
    const bool gruppe = IniFile(installation.iniPath()).value(QStringLiteral("ZIDO"), QStringLiteral("Dateirechte")) ==
                        QStringLiteral("Gruppe");
    ::umask(gruppe ? 007 : 077);
    return gruppe ? 0660 : 0600;
}

}  // namespace core
