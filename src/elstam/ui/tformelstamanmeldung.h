#pragma once
// The preview "ELStAM Anmeldung eines Arbeitnehmers" of a registration: the
// values the message is built from; the date of birth may be corrected and
// the desired annual allowance entered.

#include <QDialog>

#include "elstam/anmeldung.h"

class QLineEdit;

namespace elstam::ui {

class TFormELStAMAnmeldung : public QDialog {
    Q_OBJECT
public:
    explicit TFormELStAMAnmeldung(QWidget* parent = nullptr);
    // Fills the fields; the allowance is emptied on every use.
    void fuelle(const AnmeldeVorschau& v);
    AnmeldeAntwort antwort() const;

private:
    QLineEdit* feld(const char* name);
    QLineEdit* m_gebdat;
    QLineEdit* m_freibetrag;
};

// The preview as the registration command shows it, modally.
VorschauDialog VorschauAlsDialog(QWidget* parent);

}  // namespace elstam::ui
