#pragma once
// The short-time work expert (TFormKugExperte, "Kug Experte") and the assistant of
// the employee's wage-type page that opens it (SpeedButton169Click). The window
// reads and shows KugExperteFelder; every step is in payroll/rechner.

#include <QDialog>
#include <functional>

#include "payroll/rechner/kugexperte.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace session {
class Session;
}

namespace payroll::rechner {

// The holiday window "Feiertagslohn bei Kug": monthly working hours from the
// weekly hours and the actual pay that matches the lost hours. It works on the
// expert's fields, whose holiday pay reads its monthly hours.
class TFormFeiertagExperte : public QWidget {
    Q_OBJECT
public:
    TFormFeiertagExperte(KugExperteFelder& felder, QWidget* parent = nullptr);
    void zeige();
    void lies();
    void BitBtn5Click();  // "Kug berechnen"

private:
    KugExperteFelder& m_f;
    std::vector<std::pair<QLineEdit*, QString KugExperteFelder::*>> m_edits;
};

class TFormKugExperte : public QDialog {
    Q_OBJECT
public:
    TFormKugExperte(session::Session& session, KugKontext kontext, QWidget* parent = nullptr);

    KugExperteFelder& felder() { return m_f; }
    // The fields into the controls and back.
    void zeige();
    void lies();
    // The texts of the wage-type set's labels.
    void setzeKopf(const QString& lohnsteuerklasse, const QString& waz);
    QString dauerText() const;

    void BitBtn3Click();   // "Kug berechnen"
    void BitBtn5Click();   // "Zuschuss berechnen und prüfen"
    void BitBtn7Click();   // actual pay from the average
    void BitBtn1Click();   // "Lohnarten einfügen"
    void SpeedButton2Click();
    void SpeedButtonDeleteAbrechnungClick();
    void ComboBoxDauerChange();
    // "Rechnen": weekly hours, target pay and lost hours into the holiday window, shown without waiting.
    void BitBtn6Click();
    TFormFeiertagExperte* feiertagExperte() const { return m_feiertag; }

    // Set by the assistant: the child allowance of the ELStAM row.
    QString kinderfreibetrag;
    // Opens the employment agency's page of the short-time work forms; unset: the button stays disabled.
    void setzeFormulare(std::function<void()> oeffnen);

protected:
    void showEvent(QShowEvent* e) override;

private:
    session::Session& m_s;
    KugKontext m_k;
    KugExperteFelder m_f;
    QComboBox* m_jahr;
    QComboBox* m_dauer;
    QComboBox* m_personalver;
    QButtonGroup* m_leistungssatz;
    QWidget* m_leistungssatzGruppe;
    QLabel* m_labelLeistungssatz;
    QLabel* m_labelKlasse;
    QLabel* m_labelWaz;
    QLabel* m_label36;
    QCheckBox* m_eigene;
    std::vector<std::pair<QLineEdit*, QString KugExperteFelder::*>> m_edits;
    QLineEdit* m_datum;
    TFormFeiertagExperte* m_feiertag = nullptr;
    QPushButton* m_formulare = nullptr;
    std::function<void()> m_oeffneFormulare;
};

// The assistant of the wage-type page: ELStAM row at the working date, the expert
// prepared from it, the question about the old set, the expert shown through
// `zeige` and, on "Lohnarten einfügen", the set written in one transaction with
// the clean-up (an answer Yes deletes the old set only then). Nothing happens in
// read-only mode or without an employee.
void SpeedButton169Click(session::Session& session, QWidget* parent,
                         const std::function<int(QDialog&)>& zeige = [](QDialog& d) { return d.exec(); },
                         std::function<void()> oeffneFormulare = {});

}  // namespace payroll::rechner
