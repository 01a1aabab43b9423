#pragma once
// The ELStAM messages for several employees of the selected company, on the
// company page's tab "Steuer": the registration of all employees (done once,
// when the company starts with ELStAM), the gross list the tax office may ask
// for, and the change of transmitter for all or the current employee.

#include <QDate>
#include <QGroupBox>
#include <functional>

#include "elstam/ui/elstamstart.h"

class QComboBox;
class QDateEdit;
class QRadioButton;

namespace session {
class Session;
}

namespace elstam::ui {

struct SammelgruppenUmgebung {
    // Builds the message and queues it; false when nothing was queued (said so).
    std::function<bool(Sammelmeldung art, const QDate& datum)> erstelle;
    // "Änderungsliste abholen": the ELStAM module.
    std::function<void()> elstamModul;
};

class Sammelgruppe : public QGroupBox {
    Q_OBJECT
public:
    Sammelgruppe(session::Session& session, SammelgruppenUmgebung umgebung, QWidget* parent = nullptr);

    // "alle Arbeitnehmer anmelden": company and employee at the main window's date "von", then the registration of all.
    void Label442Click();
    // "Eine Bruttoliste von allen ArbeitnehmerInnen senden (nur auf Aufforderung vom Finanzamt)".
    void Label221Click();
    // "In den Postausgang": the choice of ComboBoxELStAmAG.
    void SpeedButton205Click();
    // "Ummeldung erstellen": all employees or the current one (UmmeldenAuswahl) at DateTimePickerUmmeldung.
    void SpeedButton201Click();

private:
    bool mitMandant();
    session::Session& m_s;
    SammelgruppenUmgebung m_u;
    QComboBox* m_auswahl;
    QRadioButton *m_alle, *m_einer;
    QDateEdit* m_datum;
};

}  // namespace elstam::ui
