#pragma once
// The benefit-in-kind calculators of the composed wage-type expert: company bike
// (TFormDienstrad), meals in the company (TFormMahlzeiten), meal vouchers
// (TFormMahlzeitenAusserhalb) and recovery aid (TFormErholungsbeihilfen). Each
// computes its value; the rows come from payroll/rechner/sachbezug.

#include <QDialog>
#include <functional>
#include <optional>

#include "masterdata/lohnartzeile.h"
#include "payroll/rechner/sachbezug.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace core {
class Dialogs;
}

namespace payroll::rechner {

class TFormDienstrad : public QDialog {
    Q_OBJECT
public:
    // `oeffneMerkblatt` opens a leaflet of the maker's site by its path there;
    // without it "Merkblatt Dienstrad" stays disabled.
    TFormDienstrad(core::Dialogs& dialogs, QWidget* parent = nullptr,
                   std::function<void(const QString& pfad)> oeffneMerkblatt = {});
    void BitBtn7Click();  // "Berechnen"
    masterdata::AssistentErgebnis zeilen() const;

private:
    core::Dialogs& m_d;
    QRadioButton *m_pflichtig, *m_frei;
    QLineEdit *m_kosten, *m_preis, *m_an, *m_ag, *m_versicherung, *m_steuerfrei;
    QCheckBox* m_anVersicherung;
};

class TFormMahlzeiten : public QDialog {
    Q_OBJECT
public:
    TFormMahlzeiten(core::Dialogs& dialogs, Sachbezugswerte werte, QWidget* parent = nullptr);
    void Button3Click();  // "Rechnen"
    masterdata::AssistentErgebnis zeilen() const;

private:
    core::Dialogs& m_d;
    Sachbezugswerte m_w;
    QButtonGroup* m_art;
    QCheckBox *m_f, *m_m, *m_a;
    QLineEdit *m_betrag, *m_ergebnis;
    QComboBox* m_behandlung;
    QLabel* m_info;
};

class TFormMahlzeitenAusserhalb : public QDialog {
    Q_OBJECT
public:
    TFormMahlzeitenAusserhalb(core::Dialogs& dialogs, Sachbezugswerte werte, QWidget* parent = nullptr);
    void Button3Click();  // "Rechnen/Prüfen"
    masterdata::AssistentErgebnis zeilen() const;

private:
    core::Dialogs& m_d;
    Sachbezugswerte m_w;
    QComboBox *m_mahlzeit, *m_behandlung;
    QLineEdit *m_betrag, *m_ergebnis;
};

class TFormErholungsbeihilfen : public QDialog {
    Q_OBJECT
public:
    explicit TFormErholungsbeihilfen(QWidget* parent = nullptr);
    masterdata::AssistentErgebnis zeilen() const;

private:
    QButtonGroup* m_fuer;
    QLineEdit* m_ergebnis;
};

// The calculator of an item of the composed wage-type expert (15 bike, 16 meals,
// 17 meal vouchers, 19 recovery aid), shown through `zeige`; the rows to write
// when it closes with OK, else nullopt. The meal values are those of the year
// `jahr`; a year without values is refused with a message.
// `oeffneMerkblatt` is handed to the bike dialog.
std::optional<masterdata::AssistentErgebnis> SachbezugRechner(int item, int jahr, core::Dialogs& dialogs, QWidget* parent,
                                                              const std::function<int(QDialog&)>& zeige,
                                                              const std::function<void(const QString&)>& oeffneMerkblatt = {});

}  // namespace payroll::rechner
