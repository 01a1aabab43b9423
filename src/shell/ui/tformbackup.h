#pragma once
// "Backup": asks before the backup at close. The main window keeps one for the
// run, so the check box keeps its state and the automatic backup at close uses
// it as well; a password, when given, encrypts the archives (they hold the
// ELSTER key folder).

#include "shell/ui/modaldialog.h"

class QCheckBox;
class QLineEdit;

namespace shell {

struct SicherungsUmgebung;

class TFormBackup : public ModalDialog {
    Q_OBJECT
public:
    explicit TFormBackup(QWidget* parent = nullptr);
    bool anlagenSichern() const;
    // Empty: archives without password.
    QString zipPasswort() const;
    // The choices for MacheMalEineDatensicherung.
    void uebernehme(SicherungsUmgebung& umgebung) const;

private:
    QCheckBox* m_anlagen;
    QLineEdit* m_passwort;
    QLineEdit* m_wiederholung;
};

}  // namespace shell
