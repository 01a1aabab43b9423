#pragma once
// The company-pension assistants of the wage-type page: the chooser TFormBAV, the
// deferred-compensation dialog TFormBAV_DV and the subsidy dialog
// TFormBAV_Foerderbetrag. The dialogs fill a preview grid; "Lohnarten anlegen"
// hands the grid as last filled to the caller, which writes it.

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "payroll/rechner/bav.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace session {
class Session;
}

namespace payroll::rechner {

class TFormBAV_DV : public QDialog {
    Q_OBJECT
public:
    TFormBAV_DV(session::Session& session, BavGrenzen grenzen, int jahr, QWidget* parent = nullptr);
    void SpeedButton22Click();  // "Rechnen": the employer's subsidy
    void SpeedButton1Click();   // "Lohnarten prüfen"
    const std::vector<BavZeile>& zeilen() const { return m_zeilen; }

private:
    BavTyp typ() const;
    void zeigeEinheit();
    session::Session& m_s;
    BavGrenzen m_g;
    std::vector<BavZeile> m_zeilen;
    QRadioButton *m_rb7, *m_rb5, *m_rb2, *m_rb1;
    QLineEdit *m_an, *m_ag, *m_einmal;
    QComboBox* m_methode;
    QCheckBox *m_privat, *m_gesamt, *m_ueberweisung;
    QLabel *m_einheit1, *m_einheit2;
    QTableWidget* m_grid;
};

class TFormBAV_Foerderbetrag : public QDialog {
    Q_OBJECT
public:
    TFormBAV_Foerderbetrag(session::Session& session, QWidget* parent = nullptr);
    void SpeedButton22Click();  // "Rechnen"
    void SpeedButton1Click();   // "Lohnarten prüfen"
    const std::vector<BavZeile>& zeilen() const { return m_zeilen; }

private:
    session::Session& m_s;
    std::vector<BavZeile> m_zeilen;
    QLineEdit *m_beitrag, *m_betrag;
    QRadioButton* m_monat;
    QCheckBox* m_gesamt;
    QTableWidget* m_grid;
};

using ZeigeBavDialog = std::function<int(QDialog&)>;

// TFormBAV_DV with the limits of the pension ceiling in force at `datum`,
// shown through `zeige`: its preview rows after "Lohnarten anlegen"; nullopt
// when the user cancels or the computation values of `datum` are missing (told).
std::optional<std::vector<BavZeile>> ZeigeBavDV(session::Session& session, const QDate& datum, QWidget* parent,
                                                const ZeigeBavDialog& zeige);

// The chooser TFormBAV of Label517: the deferred compensation, the subsidy of
// § 100 EStG and "Riester in der bAV"; the rows go to the current employee's
// standing wage types. True when rows were written.
bool Label517Click(session::Session& session, QWidget* parent, const ZeigeBavDialog& zeige);

}  // namespace payroll::rechner
