#pragma once
// The pages "Auswertungen" and "weitere Auswertungen" of the main window's
// page "Lohnkonto": the panels of the payroll journal and the payroll
// account, the journals per employee and per wage type and the wage-type
// chart. The buttons read the controls and call the report handlers.

#include <QList>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "documents/auswertungen.h"
#include "documents/fibuauswertung.h"
#include "documents/lohnjournal.h"
#include "documents/lohnkonto.h"
#include "documents/statistik.h"
#include "documents/ui/lohnartenseite.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QLabel;
class QTabWidget;

namespace documents {

class TFormGraf;

struct Auswertungsdienste {
    session::Session* session = nullptr;
    // Runs a handler with the window's outputs and settings.
    std::function<void(const std::function<void(Berichtsumgebung&)>&)> lauf;
    // The main window's period (DateTimePickerVon, DateTimePickerBis).
    std::function<std::pair<QDate, QDate>()> zeitraum;
    // The employees of the list on the left and the ones marked there.
    std::function<std::pair<QList<qint64>, QList<qint64>>()> arbeitnehmer;
    // The overview year and month of the period dialog.
    std::function<std::pair<int, int>()> uebersicht;
    // Shows the chart dialog's result (the main window's SpeedButton276Click).
    std::function<void(TFormGraf&)> grafik;
    // The period dialog's confirmation handler, applied before the period lists.
    std::function<void()> zeitraumAnwenden;
    // "FiBu Auswertung exportieren (Excel .csv Format)": the booking export with its dialog.
    std::function<void()> fibuExport;
    // "Angaben zum Betrieb" of the earnings survey: the chosen entry of each of its six lists.
    std::function<QStringList()> betriebsangaben;
    // "i" of the page "Statistik": the text file "info_zido_statistik.txt".
    std::function<void()> statistikInfo;
    // "die würden extern kosten": the company's page "Berater".
    std::function<void()> zeigeBerater;
    // The grid export of the page "Lohnarten-Auswertung"; without it its export stays disabled.
    decltype(Lohnartenseitendienste::exportiere) exportiere;
    // "Weitere individuelle Auswertungen über den SQL Manager": the SQL manager
    // window; without it the command stays disabled.
    std::function<void()> sqlManager;
};

class Auswertungsseiten : public QObject {
public:
    // Adds the two pages to the page control PageControlLohnkonto of `lohnkonto`
    // (made when the page has none yet).
    Auswertungsseiten(QWidget* lohnkonto, Auswertungsdienste dienste);

    QWidget* TabSheetLohnkontoAuswertungen() const { return m_auswertungen; }
    QWidget* TabSheetWeitereAuswertungen() const { return m_weitere; }
    TFormGraf* FormGraf() const { return m_graf; }

    Journalauswahl journalauswahl() const;
    Lohnkontoauswahl lohnkontoauswahl() const;
    // Reads the page; an empty range field is filled with its default there.
    Auswertungsauswahl auswertungsauswahl();
    FibuAuswertungsauswahl fibuauswahl() const;

    void SpeedButton44Click();
    void SpeedButton47Click();  // "Liste GKV-Monatsmeldung"
    void SpeedButton45Click();
    void SpeedButton46Click();
    void SpeedButton3Click();
    void SpeedButton34Click();
    void SpeedButton35Click();
    void Label344Click();
    void SpeedButton17Click();  // the accounting evaluation
    void Label547Click();       // the pay certificate of the chosen month
    // The payroll account and the pay certificate into the employee's cloud folder.
    void SpeedButton259Click();
    void SpeedButton260Click();
    void Label346Click();       // the accounting export
    // Period lists: "Liste bAV", the Kug billing lists (variant 0: up to 2021)
    // and the infection-protection list.
    void Label519Click();
    void Kugliste(int variante);
    void Label528Click();
    // The page "Statistik": "Aktualisieren" and SpeedButton72.
    void Label343Click();
    void Button33Click();
    void Label366Click();
    QWidget* TabSheetStatistik() const { return m_statistik; }
    // The page "Lohnarten-Auswertung": the year sums per wage type.
    Lohnartenseite* TabSheetLohnkontoLohnartenAnzeige() const { return m_lohnarten; }

    // The page "Zeiten und Kug": the time account (ZeitkontoZeitraum set by
    // Label195Click for one run), the absence, leave and sick-day overviews and
    // the company's remaining-leave notices.
    QWidget* TabSheetLohnkontoZeiterfassung() const { return m_zeiten; }
    void SpeedButton9Click();
    void Label195Click();
    void Label190Click();
    void Label191Click();
    void Label153Click();
    void Label46Click();
    bool ZeitkontoZeitraum = false;
    // "weitere Auswertungen": the year lists and the day counts per employee and month.
    // "Auswertungen": the annual cost, the minimum-wage list, the employees
    // without a payroll and the earnings survey; "weitere Auswertungen": the
    // benefit-in-kind list.
    void Label535Click();
    void Label147Click();
    void Label384Click();
    void Label559Click();
    void Label565Click();
    void Label621Click();
    void SQLAbfrageManager1Click();  // SpeedButton97 and its label
    void SpeedButton16Click();
    void SpeedButton48Click();
    void Label204Click();

private:
    void baueAuswertungen();
    void baueGkvListe();
    void baueWeitere();
    void baueStatistik();
    void baueZeiten();
    struct Befehlszeile;
    void befehlszeilen(QWidget* gruppe, QGridLayout* g, int zeile, const QString& knopfText,
                       std::initializer_list<Befehlszeile> zeilen);
    void fehlzeitenliste(bool urlaub);
    void zeigeStatistik(const Statistikanzeige& a);

    Auswertungsdienste m_d;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_auswertungen = nullptr;
    QWidget* m_weitere = nullptr;
    QComboBox* m_combo4 = nullptr;
    QCheckBox *m_jahrJournal = nullptr, *m_export = nullptr, *m_lkJahr = nullptr, *m_ohneKopf = nullptr;
    QCheckBox *m_jahresauswertung = nullptr, *m_alle = nullptr;
    QButtonGroup* m_anteile = nullptr;
    QLineEdit *m_von = nullptr, *m_bis = nullptr;
    QComboBox* m_fibuArt = nullptr;
    QCheckBox* m_mitJahressummen = nullptr;
    QCheckBox *m_fibuJahr = nullptr, *m_fibuVonBis = nullptr, *m_fibuKassen = nullptr, *m_fibuKst = nullptr;
    QLineEdit *m_fibuVon = nullptr, *m_fibuBis = nullptr;
    TFormGraf* m_graf = nullptr;
    QWidget* m_statistik = nullptr;
    Lohnartenseite* m_lohnarten = nullptr;
    QWidget* m_zeiten = nullptr;
    QCheckBox* m_zeitenJahr = nullptr;  // CheckBox2 "Jahr"
    std::vector<std::pair<QLabel*, QString Statistikanzeige::*>> m_statistikLabels;
    QLabel* m_timeStart = nullptr;
};

}  // namespace documents
