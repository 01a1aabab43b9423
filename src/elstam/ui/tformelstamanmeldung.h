#pragma once
// The preview "ELStAM Anmeldung eines Arbeitnehmers" of a registration: the
// values the message is built from; the date of birth may be corrected and
// the desired annual allowance entered.

#include <QDialog>
#include <functional>

#include "elstam/anmeldung.h"
#include "elstam/druck.h"

class QLineEdit;
class QPushButton;

namespace elstam::ui {

class TFormELStAMAnmeldung : public QDialog {
    Q_OBJECT
public:
    explicit TFormELStAMAnmeldung(QWidget* parent = nullptr);
    // Fills the fields; the allowance is emptied on every use.
    void fuelle(const AnmeldeVorschau& v);
    AnmeldeAntwort antwort() const;

    // "i": the clerk's notes on the desired allowance, the text file
    // info_elstam_freibetrag.txt of the program folder.
    void Button3Click();
    // "Drucken": the dialog as it stands, scaled from the screen's resolution
    // to the printer's, 10 pixels from the page's corner. False when the
    // printer could not be painted on.
    bool Button4Click();

    // Shows a text file of the program folder; without it "i" is off.
    void setzeInfo(const QString& programmOrdner, std::function<void(const QString& datei)> zeigeTextdatei);
    DruckerFabrik drucker;  // null: the system's default printer

private:
    QLineEdit* feld(const char* name);
    QPushButton* m_info;
    QString m_programmOrdner;
    std::function<void(const QString&)> m_zeigeTextdatei;
    QLineEdit* m_gebdat;
    QLineEdit* m_freibetrag;
};

// The preview as the registration command shows it, modally; "i" shows the
// notes of the program folder through zeigeTextdatei.
VorschauDialog VorschauAlsDialog(QWidget* parent, const QString& programmOrdner = {},
                                 std::function<void(const QString& datei)> zeigeTextdatei = {});

// The notes on the allowance beside the program.
inline constexpr char kInfoFreibetrag[] = "info_elstam_freibetrag.txt";

}  // namespace elstam::ui
