#pragma once
// The "suchen" buttons of the data pages (fund, company, employee, payroll
// positions). A click shows "suchen nach..."; the field searched is the one
// the focus was in: a grid's current column (its rows are searched and the
// first equal row selected) or a data field of the page (the page moves to the
// first row of its table whose column holds the text). Any other control
// gives the error that names it. The buttons do not take the focus.

#include <QString>
#include <functional>

#include "core/dialogs.h"

class QToolButton;
class QWidget;

namespace shell {

class TFormSuchen;

struct Feldsuchziel {
    QWidget* seite = nullptr;  // the page; a focus outside it is "any other control"
    // The column of a data field of the page; empty for a control that is none.
    std::function<QString(const QWidget* control)> datenfeld;
    // Moves the page to the first row whose column holds the text; nothing when none does.
    std::function<void(const QString& spalte, const QString& text)> suche;
};

// A tool button "suchen" (hint "suchen") named `name`, put right after `nachbar` in its row.
// Null when `nachbar` is in no row.
QToolButton* LegeSuchknopf(QWidget* nachbar, const char* name);

// The search of one button: the dialog, then the field of `fokus` and the move.
void Feldsuche(TFormSuchen& dialog, core::Dialogs& dialogs, QWidget* fokus, const Feldsuchziel& ziel);

// The column of a field named after it by the master-data pages
// ("DBEdit", "DBCheckBox", "DBComboBox", "DBDateEdit", "DBMemo" + column); empty otherwise.
QString SpalteAusFeldname(const QString& objectName);

}  // namespace shell

namespace shell {

class TForm_Hauptformular_QZ_ZUND;
struct Oberflaeche;

// The four buttons on the pages of the built window: SpeedButton190 (fund
// data), SpeedButton191 (company data), SpeedButton184 (employee data, its
// handler SpeedButton192Click) and SpeedButton193 (payroll positions).
void BaueFeldsuche(TForm_Hauptformular_QZ_ZUND& fenster, const Oberflaeche& oberflaeche);

}  // namespace shell
