#pragma once
// "Beträge für den Beitragsnachweis": every amount of the finished statement
// in its own box; a click on the box or on "Copy" beside it puts the value on
// the clipboard for pasting into the reporting portal.

#include <QDialog>
#include <functional>

#include "reporting/nachweis.h"

class QLineEdit;

namespace reporting::ui {

class TFormAusgabehilfe : public QDialog {
    Q_OBJECT
public:
    explicit TFormAusgabehilfe(QWidget* parent = nullptr);

    // Fills the boxes from the statement row (FormShow).
    void FormShow(const Nachweiszeile& zeile);
    // Puts the box's text on the clipboard.
    void kopiere(QLineEdit* feld);

    // Opens the reporting portal (button "SV-Meldeportal öffnen").
    std::function<void()> oeffnePortal;

private:
    QLineEdit* box(const QString& name) const;
};

}  // namespace reporting::ui
