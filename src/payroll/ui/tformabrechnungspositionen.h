#pragma once
// TFormAbrechnungsPositionen "Abrechnungspositionen übernehmen": where the new
// payroll of a correction takes its positions from. Kept by the payroll page
// for the program run, so that it shows the last choice again.

#include <QDialog>

class QRadioButton;

namespace payroll {

class TFormAbrechnungsPositionen : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbrechnungsPositionen(QWidget* parent = nullptr);
    // "1. aus alter Abrechnung" is chosen.
    bool ausAlterAbrechnung() const;

private:
    QRadioButton* m_alt;
};

}  // namespace payroll
