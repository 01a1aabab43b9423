#pragma once
// "suchen nach...": the text to search for and, for the employee search, the
// choice of Nachname or Geburtsdatum (hidden until that search shows it; it
// then stays visible).

#include "shell/ui/modaldialog.h"

class QComboBox;
class QLineEdit;

namespace shell {

class TFormSuchen : public ModalDialog {
    Q_OBJECT
public:
    explicit TFormSuchen(QWidget* parent = nullptr);
    QLineEdit* SuchenText() const { return m_text; }
    QComboBox* Auswahl() const { return m_auswahl; }

private:
    QLineEdit* m_text;
    QComboBox* m_auswahl;
};

// The field a search looks in, from the control that has the focus: a grid
// gives its current column's field, a data-bound control (property "dataField")
// its field. Any other control: the error text, naming the control.
struct Suchfeld {
    QString feld;
    QString fehler;
};
Suchfeld FeldnameAusFokus(const QWidget* fokus);
// The error text of a search from a control that is no field, naming it.
QString FeldnameFehlertext(const QString& controlName);

}  // namespace shell
