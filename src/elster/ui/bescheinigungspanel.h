#pragma once
// The panel "Lohnsteuer - Bescheinigung" of the page "Meldungen": the annual
// wage-tax certificate of the current employee. The print-only run makes the
// employee's print copy, opens it and prints it; the runs that hand the
// certificate to the transmission program are disabled until that program is
// there.

#include <QGroupBox>
#include <functional>
#include <utility>

#include <QDate>

class QCheckBox;

namespace core {
class ZidoIni;
}
namespace session {
class Session;
}

namespace elster::ui {

struct BescheinigungsUmgebung {
    session::Session& s;
    core::ZidoIni& ini;
    // Applies the payroll-period dialog and returns its period.
    std::function<std::pair<QDate, QDate>()> zeitraum;
    // Shows a file in the browser.
    std::function<void(const QString&)> zeige;
    // Prints an HTML file; an error text, empty when printed.
    std::function<QString(const QString&)> drucke;
};

class Bescheinigungspanel : public QGroupBox {
    Q_OBJECT
public:
    Bescheinigungspanel(BescheinigungsUmgebung umgebung, QWidget* parent = nullptr);

    // "Lohnsteuerbescheinigung nur drucken".
    void Label437Click();

private:
    BescheinigungsUmgebung m_u;
    QCheckBox* m_vorschau;
    QCheckBox* m_test;
    bool m_testErlaubt = false;  // [ZIDO] lb "Ja" shows the test case
};

}  // namespace elster::ui
