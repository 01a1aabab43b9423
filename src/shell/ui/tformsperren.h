#pragma once
// "Abrechnungen sperren / entsperren": asks for the month whose payrolls are
// locked or unlocked. One dialog for the run; the caller sets the caption and
// the red or green word before showing it and reads the two fields after "Ok".

#include "session/abrechnungsmonat.h"
#include "shell/ui/modaldialog.h"

class QSpinBox;

namespace shell {

class TFormSperren : public ModalDialog {
    Q_OBJECT
public:
    explicit TFormSperren(QWidget* parent = nullptr);

    // Caption and LabelSperren for locking or unlocking.
    void setzeTexte(const session::SperrDialogText& texte);

    QLabel* LabelSperren() const { return m_labelSperren; }
    QSpinBox* SpinEditMonat() const { return m_monat; }  // 1 to 12
    QSpinBox* SpinEditJahr() const { return m_jahr; }    // 2000 to 2100

private:
    QLabel* m_labelSperren;
    QSpinBox* m_monat;
    QSpinBox* m_jahr;
};

}  // namespace shell
