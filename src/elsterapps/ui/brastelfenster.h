#pragma once
// The main window of Brastel: the two steps, the test-case marker, the status
// line and the commands around them. The steps are elsterapps::brastel::Brastel.

#include <QMainWindow>

#include "elsterapps/brastel.h"

class QLabel;
class QPushButton;

namespace elsterapps::brastel {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // elsterArt names the ELSTER layer in use; ordnerOeffnen opens a folder.
    TForm1(Brastel& brastel, const QString& elsterArt, const QString& version, core::Dialogs& dialogs,
           std::function<void(const QString& ordner)> ordnerOeffnen, QString protokollOrdner,
           QWidget* parent = nullptr);

    void Button2Click();  // step 1
    void Button3Click();  // step 2

private:
    void zeigeZustand();

    Brastel& m_brastel;
    core::Dialogs& m_dialogs;
    QPushButton* m_schritt2 = nullptr;
    QLabel* m_testfall = nullptr;
    QLabel* m_status = nullptr;
};

}  // namespace elsterapps::brastel
