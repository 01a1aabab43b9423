#pragma once
// The progress window of a run over many payrolls: who is next, how many are
// done, and "Abbrechen", which ends the run before the next payroll. The pause
// of the month runs waits with the window answering, so that it can be
// cancelled meanwhile.

#include <QProgressDialog>

#include "payroll/stapellaeufe.h"

namespace payroll {

class Stapelfortschritt : public QProgressDialog {
    Q_OBJECT
public:
    Stapelfortschritt(const QString& titel, QWidget* parent);
    // The functions for the run; they refer to this window.
    Stapelsteuerung steuerung();
};

}  // namespace payroll
