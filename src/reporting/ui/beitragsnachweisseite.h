#pragma once
// The page "Beitragsnachweis" of the tab "Lohnkonto": the fund list and the
// commands that make the monthly statements of the marked funds (a regular
// fund's, the mini-job office's), with the inputs the runs read; the lists of
// the statement (calculation basis, levy journals, the employees' funds) and
// the history of the statements made for the current fund. While a run is
// active the commands are disabled.

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "documents/berichtsrahmen.h"
#include "platform/report/report.h"
#include "reporting/lauf.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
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
    // Runs a list in the report frame (designer, print at once or preview).
    std::function<void(const std::function<void(documents::Berichtsumgebung&)>&)> berichtsLauf;
    // The period dialog's period as it stands (not applied), and the main window's period start.
    std::function<std::pair<QDate, QDate>()> dialogZeitraum;
    std::function<QDate()> zeitraumVon;
    // The input aid's switch as stored, and its store ([ZIDO] BNWEingabehilfe).
    bool eingabehilfe = true;
    std::function<void(bool)> speichereEingabehilfe;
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
    // "Beitragsliste": the calculation basis of the marked funds (the current one when none is marked).
    void SpeedButton25Click();
    // "Umlageliste" (month, or year with "Jahresauswertung") and "Umlageliste mit U1 Erstattung" of the current fund.
    void JLabel3Click();
    void Label572Click();
    // "Liste Krankenkassenzugehörigkeit" of the period's month.
    void SpeedButton2Click();
    // Only the funds with an open statement of the company.
    void JLabel50Click();
    // The history of the current fund: "Anzeige aktualisieren" and "Drucken".
    void BitBtn16Click();
    void BitBtn17Click();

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
    // The marked rows in list order.
    QList<int> markierteZeilen() const;
    // Marks the current row when none is marked; false when the list has none.
    bool markiereAktuelleWennKeine();
    void fuelleKassen(const QString& datei, const db::AbfrageParameterListe& parameter, bool letzte);
    std::optional<qint64> aktuelleKasse() const;
    QDate zeitraumVon() const;

    session::Session& m_session;
    SeitenUmgebung m_u;
    bool m_laeuft = false;
    int m_markiert = 0;  // funds marked for the current command
    QTabWidget* m_tabs;
    QTableView* m_liste;
    QStandardItemModel* m_modell;
    QTableView* m_verlaufListe;
    QStandardItemModel* m_verlauf;
    QCheckBox* m_umlageJahr;
    QLineEdit* m_erstattung;
    QCheckBox* m_bank;
    QCheckBox* m_jahr;
    QCheckBox* m_eingabehilfe;
    QCheckBox* m_schonErstellt;
    QProgressBar* m_fortschritt;
    std::vector<QPushButton*> m_befehle;
};

}  // namespace reporting::ui
