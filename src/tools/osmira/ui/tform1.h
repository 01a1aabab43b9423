#pragma once
// The window of the database folder chooser: a folder tree, the folder chosen,
// "Datenbank Ordner setzen" and "Beenden".

#include <QDialog>
#include <functional>

#include "core/dialogs.h"
#include "core/settings.h"

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace tools::osmira {

class TForm1 : public QDialog {
    Q_OBJECT
public:
    TForm1(core::ZidoIni& ini, core::Dialogs& dialogs, std::function<bool(const QString&)> laeuft,
           QWidget* parent = nullptr);

    void waehle(const QString& ordner);  // selects a folder in the tree
    QString gewaehlt() const;
    void Button1Click();
    void Button2Click();

private:
    core::ZidoIni& m_ini;
    core::Dialogs& m_dialogs;
    std::function<bool(const QString&)> m_laeuft;
    QFileSystemModel* m_model;
    QTreeView* m_baum;
    QLabel* m_label2;
};

}  // namespace tools::osmira
