#pragma once
// "Monat/Jahr für den Beitragsnachweis ändern": the contribution-statement
// month and year for one payroll, both chosen from lists without a preset.

#include <QDialog>
#include <optional>
#include <utility>

class QComboBox;

namespace payroll {

class TFormBNWMonat : public QDialog {
    Q_OBJECT
public:
    explicit TFormBNWMonat(QWidget* parent = nullptr);
    QComboBox* ComboBoxBNWMonat() const { return m_monat; }
    QComboBox* ComboBoxBNWJahr() const { return m_jahr; }
    // Month and year after "Ok", nothing otherwise.
    std::optional<std::pair<int, int>> gewaehlt() const;

public slots:
    void Button1Click();  // "Ok": accepted only with a month and a year
    void Button2Click();  // "Abbrechen"

private:
    QComboBox* m_monat;
    QComboBox* m_jahr;
};

}  // namespace payroll
