#pragma once
// The PIN dialog of the ELSTER certificate. It is shown each time a signed call
// needs the PIN, offers the stored PIN, requires the confirmation that the
// data-protection information was read, and stores the confirmed PIN
// protected as [ELSTER] NEUPINELSTER (the older key PIN is written empty).
// In Telvar each showing makes the stored PIN the current one; a cancel
// leaves the current PIN as it is (it lives in memory only, for the run).

#include <QDialog>
#include <QPoint>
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
    QString ElsterPIN;           // the current PIN: confirmed last, in Telvar also the one a showing loaded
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

    // The look of the certificate program Telvar: a red window with white
    // texts and no title bar, caption "PIN", the fixed heading "Ihre PIN für
    // die Elster Authentifizierung eingeben", the consent "Die
    // Datenschutzbestimmungen der Finanzverwaltung wurden gelesen" and the
    // buttons "Ok" and "Abbrechen". The first showing is centred on the parent;
    // from the second on its top left corner is 10 pixels right of and below
    // the mouse pointer.
    void alsTelvar();
    // Where frage() puts the dialog before it shows it; nothing: left alone.
    std::optional<QPoint> naechsterOrt() const;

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
    QLabel* m_label3 = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_abbruch = nullptr;
    std::function<void()> m_pdfOeffnen;
    bool m_telvar = false;
    int m_gezeigt = 0;  // showings so far
};

}  // namespace elster
