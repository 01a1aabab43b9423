#pragma once
// The page "Überweisungen" (TabSheetAuszahlung): the three SEPA writers, the
// folder of SEPA files and the accounting export. The print handlers of the
// page are not built yet; their controls are shown disabled.

#include <QWidget>
#include <functional>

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
};

class Zahlungsseite : public QWidget {
    Q_OBJECT
public:
    Zahlungsseite(session::Session& session, ZahlungsseiteUmgebung umgebung, QWidget* parent = nullptr);

    void JLabel72Click();       // wages
    void SpeedButton202Click();  // tax office and insurers
    void SpeedButton203Click();  // advances
    void SpeedButton199Click();  // the folder SEPA under the program folder

    TFormSEPASave* formSEPASave() const { return m_sepaSave; }

private:
    template <class Schreiber>
    void starte(Schreiber schreiber);

    session::Session& m_session;
    ZahlungsseiteUmgebung m_umgebung;
    TFormSEPASave* m_sepaSave;
    QProgressBar* m_fortschritt;
};

// "&FiBu Daten in Excel exportieren": the export of the payroll month of the
// period start with the options the user chose; `oeffne` opens the written file.
void FibuExportMitOptionen(session::Session& session, const QString& kostenstelle, bool sollHabenGetrennt,
                           bool firmenanschrift, platform::UrlOpener* opener);

}  // namespace payments
