#pragma once
// "SEPA Export und Liste drucken": the window in which the user confirms the
// file name and the execution date of a SEPA file. Only "Exportieren und Liste
// drucken" exports; "Abbrechen", Esc and the title bar's close cancel.

#include <QDialog>
#include <optional>

#include "payments/sepaexport.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {
class Dialogs;
}

namespace payments {

class TFormSEPASave : public QDialog {
    Q_OBJECT
public:
    explicit TFormSEPASave(core::Dialogs& dialogs, QWidget* parent = nullptr);

    // Presets the controls from the proposal, shows the window modally and
    // returns what the user confirmed. The choice, the check box and the last
    // date stay from one run to the next where the proposal sets nothing.
    std::optional<SepaEingabe> zeige(const SepaVorschlag& vorschlag);

    // The "..." button: the save dialog; cancelled, the name becomes the
    // program folder's "MeineSEPADatei.xml".
    void Button1Click();

    QLineEdit* SEPADateiname() const { return m_dateiname; }
    QDateEdit* AusfuehrungsDatum() const { return m_datum; }

private:
    core::Dialogs& m_dialogs;
    QLabel* m_info;
    QDateEdit* m_datum;
    QLineEdit* m_dateiname;
    QGroupBox* m_welche;
    QRadioButton* m_auswahl[3];
    QCheckBox* m_korrektur;
    QString m_startOrdner, m_dialogDateiname, m_programmOrdner;
};

}  // namespace payments
