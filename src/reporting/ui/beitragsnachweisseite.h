#pragma once
// The page "Beitragsnachweis" of the tab "Lohnkonto": the fund list and the
// commands that make the monthly statements of the marked funds (a regular
// fund's, the mini-job office's), with the inputs the runs read. While a run
// is active the commands are disabled.

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "platform/report/report.h"
#include "reporting/lauf.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace session {
class Session;
}

namespace reporting::ui {

struct SeitenUmgebung {
    // Applies the payroll-period dialog and returns its period (the statement month is its start).
    std::function<std::pair<QDate, QDate>()> zeitraum;
    // Shows, prints or designs a prepared report as the settings say.
    std::function<void(platform::report::Report&)> ausgeben;
    // Opens a file or an address.
    std::function<void(const QString&)> oeffne;
    // Prints an HTML file; an error text, empty when printed.
    std::function<QString(const QString&)> druckeHtml;
    // The portal opener of the amount helper and the leaflet of the estimate.
    std::function<void()> oeffnePortal, oeffneMerkblatt;
    // Opens a page of the reporting portal by its path ("/de/formulare/bna/index").
    std::function<void(const QString& pfad)> oeffnePortalseite;
    // The monthly notice to a professional pension scheme (page "Meldungen").
    std::function<void()> meldungBV;
    // Called with true when a run starts, false when it ends (the main window's commands).
    std::function<void(bool)> laufAktiv;
    QString svnetAdresse;
    bool protokollOeffnen = true;  // [OPTIONEN] BNWProtokollDrucken
};

class Beitragsnachweisseite : public QWidget {
    Q_OBJECT
public:
    Beitragsnachweisseite(session::Session& session, SeitenUmgebung umgebung, QWidget* parent = nullptr);

    // The handlers of the page.
    void OKBtnClick();
    void Button7Click();
    void ButtonSonderfallKorrekturBeitragsnachweisClick();
    void ButtonSonderfallKorrekturBeitragsnachweisMinijobsClick();
    void SpeedButton29Click();
    void SpeedButton39Click();
    void JLabel49Click();
    // "Beitragsnachweis Mini-Jobs an Bundesknappschaft": the mini-job statement of each marked fund.
    void JLabel42Click();
    // The reporting portal's web forms for AAG refunds and for contribution statements.
    void Label562Click();
    void Label567Click();

    // Follows the company: its estimate flag.
    void zeigeMandant();
    bool laeuft() const { return m_laeuft; }

    // The estimate dialog; replaced in tests.
    std::function<bool(Nachweiszeile&, const Schaetzvorgabe&)> schaetzen;
    // The amount helper; replaced in tests.
    std::function<void(const Nachweiszeile&)> zeigeAusgabehilfe;

private:
    void lauf(bool minijob, bool sonderfall, bool schonErstellt);
    std::optional<int> aktuelleZeile() const;
    void setzeLaufend(bool an);
    void alleMarkierten(const std::function<void(int zeile)>& je);

    session::Session& m_session;
    SeitenUmgebung m_u;
    bool m_laeuft = false;
    int m_markiert = 0;  // funds marked for the current command
    QTableView* m_liste;
    QStandardItemModel* m_modell;
    QLineEdit* m_erstattung;
    QCheckBox* m_bank;
    QCheckBox* m_jahr;
    QCheckBox* m_eingabehilfe;
    QCheckBox* m_schonErstellt;
    QProgressBar* m_fortschritt;
    std::vector<QPushButton*> m_befehle;
};

}  // namespace reporting::ui
