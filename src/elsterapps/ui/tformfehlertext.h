#pragma once
// Brastel's error-text dialog: the library's answer to a failed check, to
// read, copy for the support or follow in eric.log.

#include <QDialog>
#include <functional>

class QPlainTextEdit;

namespace elsterapps::brastel {

class TFormFehlerText : public QDialog {
    Q_OBJECT
public:
    // logOeffnen opens eric.log of the working folder.
    explicit TFormFehlerText(std::function<void()> logOeffnen, QWidget* parent = nullptr);
    void zeige(const QString& text);  // fills Memo1 and shows the dialog modally
    void setzeText(const QString& text);

private:
    QPlainTextEdit* m_memo = nullptr;
};

}  // namespace elsterapps::brastel
