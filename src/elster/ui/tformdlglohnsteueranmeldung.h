#pragma once
// The wage-tax return dialog: period, optional figures and statements, and the
// run that writes the ELSTER document and hands it to Brastel. The logic is in
// elster/lohnsteueranmeldung.h and elster/anmeldungslauf.h.

#include <QDialog>

#include <functional>

#include "elster/anmeldungslauf.h"
#include "platform/report/report.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace elster {

inline constexpr char kAnmeldungPdfOrdner[] = "pdf";
inline constexpr char kAnmeldungPdf[] = "LohnsteuerAnmeldung.pdf";

class TFormDlgLohnsteuerAnmeldung : public QDialog {
    Q_OBJECT
public:
    // The opener's settings: the company, its federal state and its period kind.
    TFormDlgLohnsteuerAnmeldung(AnmeldungslaufUmgebung umgebung, qint64 mandantenNr, const QString& bundesland,
                                ZeitraumArt art, QWidget* parent = nullptr);

    void FormShow();
    // The period fields and the options as the computation takes them.
    AnmeldungsEingaben eingaben() const;
    // "Anmeldung erstellen und mit Elster versenden...".
    LaufAusgang BitBtn6Click();
    // "Nur Drucken": the return computed, stored and shown on its report.
    bool BitBtn4Click();
    // Shows the prepared report; the default opens the preview.
    std::function<platform::Result(platform::report::Report&)> zeigeBericht;
    // While set (a run that makes files instead of prints), "Nur Drucken"
    // writes the return as kAnmeldungPdf into the folder kAnmeldungPdfOrdner.
    bool PDFModus = false;
    // Writes the prepared report as PDF into ordner (relative: in the program
    // folder) under datei; the default writes it without protection.
    std::function<platform::Result(platform::report::Report&, const QString& ordner, const QString& datei)>
        schreibePdf;
    // Positions the payroll data at the first day of the period.
    void Button3Click();
    void SpinEditMonatChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AnmeldungslaufUmgebung m_u;
    qint64 m_mandantenNr;
    QString m_bundesland;
    QRadioButton* m_art[3] = {};
    QSpinBox* m_monat = nullptr;
    QSpinBox* m_quartal = nullptr;
    QSpinBox* m_jahr = nullptr;
    QLineEdit* m_anzahl = nullptr;
    QLineEdit* m_anzahlBAV = nullptr;
    QCheckBox* m_bank = nullptr;
    QCheckBox* m_zweig = nullptr;
    QCheckBox* m_box[4] = {};
    QLineEdit* m_sachverhalte = nullptr;
    QCheckBox* m_testfall = nullptr;
    QCheckBox* m_schnittstelle = nullptr;
    QCheckBox* m_zeitversetzt = nullptr;
    QPushButton* m_senden = nullptr;
    QPushButton* m_drucken = nullptr;
};

}  // namespace elster
