#pragma once
// "Grafische Auswertungen": the wage types and years of the wage-type chart.
// "Auswertung erstellen" reads the entry into the hidden EditSqlString and
// hands over to the chart run.

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace session {
class Session;
}

namespace documents {

class LohnartDiagrammFenster;

class TFormGraf : public QDialog {
public:
    explicit TFormGraf(QWidget* parent = nullptr);

    QComboBox* ComboBoxExperte() const { return m_experte; }
    QLineEdit* EditLohnarten() const { return m_lohnarten; }
    QDateEdit* DatePickerAbJahr() const { return m_ab; }
    QDateEdit* DatePickerBisJahr() const { return m_bis; }
    QLineEdit* EditSqlString() const { return m_sql; }
    QPushButton* SpeedButton276() const { return m_knopf; }

    // The main window's chart run, called by SpeedButton276Click.
    void setAuswertung(std::function<void(TFormGraf&)> auswertung) { m_auswertung = std::move(auswertung); }

    void ComboBoxExperteChange();
    void SpeedButton276Click();

private:
    QComboBox* m_experte;
    QLineEdit* m_lohnarten;
    QDateEdit* m_ab;
    QDateEdit* m_bis;
    QLineEdit* m_sql;
    QPushButton* m_knopf;
    std::function<void(TFormGraf&)> m_auswertung;
};

// The main window's SpeedButton276Click: the totals of the dialog's entry and
// years as a chart window; null when the entry is empty or the query failed
// (the failure has been shown).
std::unique_ptr<LohnartDiagrammFenster> ErstelleLohnartGrafik(const session::Session& session, const TFormGraf& dialog,
                                                             QWidget* parent = nullptr);

}  // namespace documents
