#pragma once
// The time-recording window "Arbeitszeiterfassung : Erfasste Arbeitszeiten aus
// der Cloud abrufen": the online-recorded times of the session's current
// employee for one month, fetched from the service into zeiten, listed in
// colours and summed against the contractual target; adding, correcting and
// deleting entries here and online; the six-month check, the map, the time
// list; the company's projects with their sums, evaluation and access cards.

#include <QDateTime>
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "onlinezeit/dienst.h"
#include "onlinezeit/konten.h"
#include "onlinezeit/listen.h"
#include "onlinezeit/zeiten.h"
#include "platform/report/report.h"
#include "platform/result.h"

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

namespace session {
class Session;
}
namespace platform {
class SecretBox;
}
namespace documents {
struct Berichtsumgebung;
}

namespace onlinezeit::ui {

struct Zeiterfassungsumgebung {
    session::Session* session = nullptr;
    const platform::SecretBox* box = nullptr;
    const Zeitdienst* dienst = nullptr;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    // Opens a web address in the browser.
    std::function<void(const QString&)> oeffne;
    // True while an unattended run is in progress (OhneRueckfragen): fetching
    // the times of all employees asks nothing then. Empty: always ask.
    std::function<bool()> ohneRueckfragen;
    // "Anleitung öffnen": the maker's leaflet on the time recording. Empty: the entry is disabled.
    std::function<void()> anleitung;
    // Puts a prepared report out (designer, print at once or preview).
    std::function<platform::Result(platform::report::Report&)> gibAus;
    // Shows a dialog modally; tests fill and close it instead.
    std::function<int(QDialog&)> zeigeModal;
    // The map's address for a position (the query keys mlat, mlon and zoom are added).
    QString kartenAdresse = QStringLiteral("https://www.openstreetmap.org/");
    QString kartenCopyright = QStringLiteral("https://www.openstreetmap.org/copyright");
    // Runs a report handler in the frame of the report handlers (outputs,
    // switches, settings, the info mail); the time list's PDF and cloud copy.
    std::function<void(const std::function<void(documents::Berichtsumgebung&)>&)> berichtsLauf;
    // Mails a prepared report as the PDF `datei` to the current employee.
    std::function<void(platform::report::Report&, const QString& datei, const QString& betreff)> maileBericht;
    // The grid export wizard: the header line, the column titles and rows as the
    // grid shows them, and the proposed file (without extension).
    std::function<void(const QString& ueberschrift, const QStringList& spalten, const std::vector<QStringList>& zeilen,
                       const QString& vorschlag)>
        exportiere;
    // The access card's picture for the employee page.
    std::function<void(const QImage&)> zeigeQrBild;
    // The main window's LabelInfo, and the window's place when it closes.
    std::function<void(const QString&)> info;
    std::function<void(const QRect&)> beimSchliessen;
};

class TFormZeiterfassungDB : public QWidget {
    Q_OBJECT
public:
    explicit TFormZeiterfassungDB(Zeiterfassungsumgebung umgebung, QWidget* parent = nullptr);

    // Load the chosen month from zeiten and sum it.
    void SpinEditMonatChange();
    void Button12Click();  // fetch
    void Button10Click();  // add
    void Button3Click();   // correct the current row
    void Button1Click();   // delete
    void Button11Click();  // six-month check
    void Button4Click();   // map
    void Button13Click();  // time list
    void Button5Click();   // export of the list as shown
    void Button8Click();   // the time list mailed to the employee
    void SpeedButton259Click();  // the time list into the employee's cloud folder
    void aktualisiereProjekte();
    // The break rules of the page "Pausen": read, and stored as the grid shows them.
    void aktualisierePausen();
    void speicherePausen();
    void Button7Click();   // project sum
    void Button36Click();  // register the project
    void Button2Click();   // delete the project
    void Button6Click();   // project evaluation
    void Button9Click();   // access card with project
    void NeuesProjekt();
    // Menu "Alle AN": the chosen month of every employee of the company.
    void AlleArbeitnehmerAbrufen();
    // Menu "Bearbeiten": the accounts of the employee and of the company.
    void ArbeitnehmerkontoLoeschen();
    void FirmenkontoLoeschen();

    // The main window's calls when its employee changes.
    void setzeName();
    void setzeInfo(const QString& text);
    // Another employee: an activated one's month is shown with the info line
    // cleared, one who is not activated gets the hint in the info line.
    void PersonalGewechselt();

    int monat() const;
    int jahr() const;
    const std::vector<Zeitzeile>& zeilen() const { return m_zeilen; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void baueMenue();
    void druckeListe(const Liste& liste, const db::AbfrageParameterListe& parameter, const QString& vonbis,
                     const QString& summe,
                     const std::function<platform::Result(platform::report::Report&)>& ausgabe = {});
    platform::Result gibZeitenlisteAus(platform::report::Report& bericht);
    void zeitenlisteIm(const Zeitenlistenmodus& modus);
    Kontoumgebung kontoumgebung();
    void baueArbeitszeiten(QWidget* seite);
    void baueProjekte(QWidget* seite);
    void bauePausen(QWidget* seite);
    void zeigeZeilen();
    void setzeSummen(qint64 sekunden);
    void memo(const QString& zeile);
    int zeigeModal(QDialog& d);
    int aktuelleZeile() const;
    QString aktuellesProjekt() const;

    Zeiterfassungsumgebung m_u;
    Zeitenlistenmodus m_modus;
    std::vector<Zeitzeile> m_zeilen;
    QSpinBox *m_monat, *m_jahr;
    QTableView* m_grid;
    QStandardItemModel* m_modell;
    QComboBox* m_loeschen;
    QLineEdit *m_summe, *m_minuten;
    QProgressBar *m_soll, *m_ueber;
    QLabel *m_name, *m_info, *m_internet;
    QLabel* m_legende = nullptr;
    QPlainTextEdit* m_memo;
    // Projects
    QTableView* m_projektGrid;
    QStandardItemModel* m_projekte;
    QSpinBox *m_projektVon, *m_projektBis, *m_projektJahr;
    QLineEdit *m_projektSumme, *m_projektMinuten;
    QLabel* m_projektInfo;
    // Break rules
    QStandardItemModel* m_pausen;
    QTableView* m_pausenGrid;
};

}  // namespace onlinezeit::ui
