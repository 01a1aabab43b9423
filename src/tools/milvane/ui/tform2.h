#pragma once
// The launcher's dialog "Datenbank Einstellungen": switches the journal mode
// of both database files.

#include <QDialog>
#include <functional>

#include "core/dialogs.h"
#include "tools/milvane/journalmodus.h"

namespace tools::milvane {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // ordner gives the database folder at each press, read anew from zido.ini.
    TForm2(core::Dialogs& dialogs, std::function<QString()> ordner, QWidget* parent = nullptr);

    void Button6Click();  // "Setze höchste Datensicherheit": DELETE
    void Button7Click();  // "Setze weniger Datensicherheit": WAL
    void Button1Click();  // "Ok"

private:
    void schalte(Journalmodus modus);
    core::Dialogs& m_dialogs;
    std::function<QString()> m_ordner;
};

}  // namespace tools::milvane
