#pragma once
// The dialog TFormUrlaubsentgelt ("Lohnfortzahlung Berechnung"): holiday and sick
// pay from the average of three months, or the employer's supplement to the
// maternity benefit; the calculation is in payroll/rechner/lohnfortzahlung.

#include <QDialog>
#include <optional>

#include "core/decimal.h"
#include "payroll/rechner/lohnfortzahlung.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace session {
class Session;
}

namespace payroll::rechner {

class TFormUrlaubsentgelt : public QDialog {
    Q_OBJECT
public:
    enum class Seite { Urlaub, Mutterschaft };
    TFormUrlaubsentgelt(session::Session& session, Seite seite, DurchschnittParameter parameter, QWidget* parent = nullptr);

    // "Berechnen" of the visible page.
    void SpeedButton1Click();
    // The calculation sheet of the maternity page.
    void SpeedButton2Click();
    // The result of the last calculation in EUR; empty before one.
    std::optional<core::Decimal> ergebnis() const { return m_ergebnis; }
    DurchschnittFelder& felder() { return m_f; }

private:
    void zeige();
    void lies();
    session::Session& m_s;
    Seite m_seite;
    DurchschnittParameter m_p;
    DurchschnittFelder m_f;
    std::optional<core::Decimal> m_ergebnis;
    QLineEdit *m_brutto, *m_tage, *m_arbeitstage, *m_wochen, *m_betrag;
    QLineEdit *m_netto, *m_svTage, *m_zuschuss, *m_aok;
    QCheckBox *m_eigenerDurchschnitt, *m_eigeneNetto;
};

}  // namespace payroll::rechner
