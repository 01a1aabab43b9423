#pragma once
// "Restore": the restore of a backup archive from the main menu's hidden
// "Daten Wiederherstellung..." (Ctrl+W). The target is the database folder
// the program runs on (zido.ini and the document folders: the program
// folder); the archive is chosen in a file dialog and restored by the same
// checked restore as the backup program's. The dialog ends with mrOk when
// files were replaced: the caller then closes the main window, so that the
// program starts again on the restored files.

#include <functional>

#include "shell/ui/modaldialog.h"
#include "shell/wiederherstellung.h"

class QLineEdit;
class QPlainTextEdit;

namespace shell {

struct RestoreUmgebung {
    core::Dialogs& dialogs;
    QString programmOrdner;
    QString datenbankordner;  // empty: "Bitte das Ziellaufwerk angeben"
    // Whether a program of the installation runs, by its window title.
    std::function<bool(const QString& titel)> laeuft;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

class TFormRestore : public ModalDialog {
    Q_OBJECT
public:
    explicit TFormRestore(RestoreUmgebung umgebung, QWidget* parent = nullptr);

    void Button1Click();  // "Datenwiederherstellung (Restore) starten"
    void Button2Click();  // "Ende"
    // The memo's text, line by line.
    static QString MemoText();

private:
    RestoreUmgebung m_u;
    QPlainTextEdit* m_memo;
    QLineEdit* m_passwort;
    QPlainTextEdit* m_protokoll;
};

}  // namespace shell
