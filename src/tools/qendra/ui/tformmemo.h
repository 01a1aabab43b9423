#pragma once
// The report window of the successor check: the report's lines, editable,
// with "Schließen" and "Drucken".

#include <QDialog>
#include <QStringList>
#include <functional>

class QPlainTextEdit;

namespace tools::qendra {

class TFormMemo : public QDialog {
    Q_OBJECT
public:
    // drucke prints the lines and gives an error text, empty on success.
    using Drucker = std::function<QString(const QStringList& zeilen)>;
    TFormMemo(Drucker drucke, std::function<void(const QString&)> meldeFehler, QWidget* parent = nullptr);

    // Loads the report file into the text field and shows the window modally.
    void zeige(const QString& berichtDatei);
    QStringList zeilen() const;

    void Button1Click();  // "Schließen": prints like "Drucken", then closes
    void Button2Click();  // "Drucken"

private:
    QPlainTextEdit* m_memo;
    Drucker m_drucke;
    std::function<void(const QString&)> m_meldeFehler;
};

}  // namespace tools::qendra
