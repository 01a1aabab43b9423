#pragma once
// "Urlaubstage eingeben": the number of holiday days of an absence.

#include "shell/ui/modaldialog.h"

class QLineEdit;

namespace shell {

class TFormUrlaubstageEingeben : public ModalDialog {
    Q_OBJECT
public:
    explicit TFormUrlaubstageEingeben(QWidget* parent = nullptr);
    // Its caption; a prompt with this caption shows the form (QtDialogs).
    static QString titel() { return QStringLiteral("Urlaubstage eingeben"); }
    QLineEdit* EditUrlaubstage() const { return m_tage; }

private:
    QLineEdit* m_tage;
};

}  // namespace shell
