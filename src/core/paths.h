#pragma once
// The folders of an installation. The program folder is the folder of the
// executable; zido.ini, the query files, the report templates and the working
// folders live there. Every path built from data goes through insideFolder.

#include <QString>
#include <QStringList>
#include <optional>

namespace core {

class Installation {
public:
    // For the running program: the folder of the executable.
    static Installation forRunningProgram();
    explicit Installation(QString programFolder);

    const QString& programFolder() const { return m_programFolder; }
    QString iniPath() const;             // zido.ini
    QString queryFolder() const;         // SQL query files
    QString templateFolder() const;      // report templates
    QString workingFolder(const QString& name) const;  // one of workingFolderNames()

    // "pdf", "archiv", "backup", "SEPA", "bnwd"
    static QStringList workingFolderNames();
    // Creates the missing working folders; returns the ones that could not be made.
    QStringList createWorkingFolders() const;

private:
    QString m_programFolder;
};

// The files the programs make (databases, backups, PDFs, zido.ini, exports)
// hold payroll data: they are made readable and writable by their owner only,
// or also by the owner's group when zido.ini of the installation says
// [ZIDO] Dateirechte=Gruppe. Sets the process's file-mode mask, once at the
// start before any file is made; a file that is replaced keeps its mode (the
// replacements go through QSaveFile, which takes the old file's mode over).
// Returns the mode of a new file.
unsigned RichteDateirechteEin(const Installation& installation);

// folder + "/" + relative, cleaned, when the result stays inside folder; an
// absolute relative part, "..", or a name that leaves the folder gives nullopt.
std::optional<QString> insideFolder(const QString& folder, const QString& relative);

}  // namespace core
