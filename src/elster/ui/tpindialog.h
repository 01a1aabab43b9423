#pragma once
// The PIN dialog of the ELSTER certificate. It is shown each time a signed call
// needs the PIN, offers the stored PIN, requires the confirmation that the
// data-protection information was read, and stores the confirmed PIN
// protected as [ELSTER] NEUPINELSTER (the older key PIN is written empty).
// A cancel clears the PIN in use, so that no later call goes on with it.

#include <QDialog>
#include <functional>
#include <optional>

#include "core/settings.h"
#include "platform/secrets.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace elster {

// The PIN of the run, shared by the dialog and its callers.
struct PinZustand {
    QString ElsterPIN;           // the PIN confirmed last; empty after a cancel
    bool PinBestaetigt = false;  // the last showing ended with OK
};

class TPINDialog : public QDialog {
    Q_OBJECT
public:
    // datenschutzOeffnen opens the data-protection information; may be empty.
    TPINDialog(core::ZidoIni& ini, const platform::SecretBox& box, PinZustand& zustand,
               std::function<void()> datenschutzOeffnen, QWidget* parent = nullptr);

    // Adds the link "PDF öffnen" beside the consent, which opens the local
    // copy of the data-protection information.
    void zeigePdfVerweis(std::function<void()> oeffnen);

    // Shows the dialog modally for the method's certificate; the PIN when
    // confirmed, nothing after a cancel.
    std::optional<QString> frage(const QString& methodenText);

    // The steps of the dialog, also for tests.
    void FormShow(const QString& methodenText);
    void Button1Click();   // OK
    void Button2Click();   // Abbruch
    void CheckBox1Click();

private:
    void reject() override;

    core::ZidoIni& m_ini;
    const platform::SecretBox& m_box;
    PinZustand& m_zustand;
    std::function<void()> m_datenschutz;
    QString m_gespeichert;  // the stored PIN offered at this showing
    QLabel* m_label2;
    QLineEdit* m_edit1;
    QCheckBox* m_checkBox1;
    QCheckBox* m_dsgvo;
    QLabel* m_label4 = nullptr;
    std::function<void()> m_pdfOeffnen;
};

}  // namespace elster
