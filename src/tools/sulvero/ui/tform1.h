#pragma once
// The one window of the backup and restore program: a start page, the backup
// tab (folder, optional password, log) and the restore tab (folder, filter,
// archive, the two target folders, log).

#include <QWidget>

#include "platform/urlopener.h"
#include "tools/sulvero/sicherung.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTreeView;

namespace tools::sulvero {

struct FensterUmgebung {
    Umgebung umgebung;
    platform::UrlOpener* opener = nullptr;
    QString webseite;  // the maker's web site, for the leaflet
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(FensterUmgebung u, QWidget* parent = nullptr);

    void Button2Click();        // backup
    void ComboBoxWasChange();   // filter
    void JLabel8Click();        // restore
    void JLabel14Click();       // the two target folders
    void Label430Click();       // the leaflet
    void ToolButton1Click();    // close

    // Selects a folder in the backup or restore folder list.
    void waehleSicherungsordner(const QString& ordner);
    void waehleArchivordner(const QString& ordner);
    QString sicherungsordner() const;
    QString archivordner() const;
    QString gewaehltesArchiv() const;

private:
    QTreeView* ordnerListe(const char* name, QFileSystemModel*& model);
    QComboBox* laufwerke(const char* name, QTreeView* liste, QFileSystemModel* model);
    void fuelleArchive();

    FensterUmgebung m_u;
    QString m_maske = QStringLiteral("*.zip");
    QTabWidget* m_seiten;
    QFileSystemModel* m_model3 = nullptr;
    QFileSystemModel* m_model2 = nullptr;
    QTreeView* m_ordner3;
    QTreeView* m_ordner2;
    QCheckBox* m_verschluesseln;
    QLineEdit* m_passwort;
    QLineEdit* m_passwort2;
    QPlainTextEdit* m_memo;
    QComboBox* m_was;
    QListWidget* m_archive;
    QLineEdit* m_edit6;
    QLineEdit* m_edit1;
    QLineEdit* m_restorePasswort;
    QPlainTextEdit* m_memo2;
    QPlainTextEdit* m_aktivesMemo;
};

}  // namespace tools::sulvero
