#pragma once
// The page "Überweisungen" (TabSheetAuszahlung): the three SEPA writers, the
// folder of SEPA files, the transfer forms and lists of wages, advances and
// tax-office and insurer payments, the transfer table, and the accounting
// export.

#include <QWidget>
#include <functional>

#include "documents/berichtsrahmen.h"
#include "payments/zahlungsdruck.h"

class QButtonGroup;
class QCheckBox;
class QProgressBar;

namespace platform {
class UrlOpener;
}
namespace session {
class Session;
}

namespace payments {

class TFormSEPASave;

struct ZahlungsseiteUmgebung {
    // The period dialog's confirmation handler, applied before each writer.
    std::function<void()> zeitraumAnwenden;
    platform::UrlOpener* opener = nullptr;
    // Runs a print handler with the window's outputs and settings.
    std::function<void(const std::function<void(documents::Berichtsumgebung&)>&)> lauf;
};

class Zahlungsseite : public QWidget {
    Q_OBJECT
public:
    Zahlungsseite(session::Session& session, ZahlungsseiteUmgebung umgebung, QWidget* parent = nullptr);

    void JLabel72Click();       // wages
    void SpeedButton202Click();  // tax office and insurers
    void SpeedButton203Click();  // advances
    void SpeedButton199Click();  // the folder SEPA under the program folder

    void BitBtn1Click();        // transfer forms of the chosen kind (also Label196Click)
    void Label196Click() { BitBtn1Click(); }
    void SpeedButton31Click();  // payout list
    void SpeedButton37Click();  // advance transfer forms
    void SpeedButton40Click();  // advance list
    void SpeedButton11Click();  // tax office and insurers: transfer forms
    void Label110Click();       // tax office and insurers: transfer list
    void SpeedButton12Click();  // the transfer table window
    // The menu "Überweisungen": the choice of RadioGroupAuszahlung, then the forms or the list.
    void Gehlter1Click() { waehle(0, &Zahlungsseite::BitBtn1Click); }
    void VWL1Click() { waehle(1, &Zahlungsseite::BitBtn1Click); }
    void Riester1Click() { waehle(2, &Zahlungsseite::BitBtn1Click); }
    void Gehalt1Click() { waehle(0, &Zahlungsseite::SpeedButton31Click); }
    void VWL2Click() { waehle(1, &Zahlungsseite::SpeedButton31Click); }
    void Riester2Click() { waehle(2, &Zahlungsseite::SpeedButton31Click); }

    Zahlungsdruckauswahl druckauswahl() const;

    TFormSEPASave* formSEPASave() const { return m_sepaSave; }

private:
    template <class Schreiber>
    void starte(Schreiber schreiber);
    void waehle(int auswahl, void (Zahlungsseite::*befehl)());
    void drucke(bool zeitraumAnwenden, const std::function<void(documents::Berichtsumgebung&)>& handler);

    session::Session& m_session;
    ZahlungsseiteUmgebung m_umgebung;
    TFormSEPASave* m_sepaSave;
    QProgressBar* m_fortschritt;
    QButtonGroup* m_auswahl = nullptr;
    QCheckBox *m_ohneBar = nullptr, *m_nachName = nullptr, *m_qr = nullptr;
};

// "&FiBu Daten in Excel exportieren": the export of the payroll month of the
// period start with the options the user chose; `oeffne` opens the written file.
void FibuExportMitOptionen(session::Session& session, const QString& kostenstelle, bool sollHabenGetrennt,
                           bool firmenanschrift, platform::UrlOpener* opener);

}  // namespace payments
