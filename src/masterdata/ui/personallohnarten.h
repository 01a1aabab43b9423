#pragma once
// The employee page's tab "Lohnarten": the standing wage types of the current
// employee, the lookup, the wage-type schema and the assistants' dialogs.

#include <QDialog>
#include <QWidget>

#include "masterdata/altersteilzeit.h"
#include "masterdata/lohnartkatalog.h"
#include "session/session.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStandardItem;
class QStandardItemModel;
class QPushButton;
class QTableView;
class QToolButton;

namespace masterdata {

// TFormNachschlagenLohnartenPersonal / TFormNachschlagenLohnartSchema: the
// catalogue with the filters "Alle", "Brutto", "Netto"; the chosen wage type is
// appended to the current employee's standing wage types or to the schema, and
// the dialog closes. With Ziel::Auswahl (TFormNachschlagenLohnarten of the
// payroll's positions) nothing is written: the caller reads gewaehlt().
class TFormNachschlagenLohnarten : public QDialog {
    Q_OBJECT
public:
    enum class Ziel { Personal, Schema, Auswahl };
    TFormNachschlagenLohnarten(session::Session& session, Ziel ziel, QWidget* parent = nullptr);
    void filtere(NachschlagFilter filter);
    void Hinzufuegen();
    QTableView* grid() const { return m_grid; }
    // The wage type taken with "Hinzufügen" (Ziel::Auswahl), empty when none.
    const std::optional<KatalogLohnart>& gewaehlt() const { return m_gewaehlt; }

private:
    session::Session& m_session;
    Ziel m_ziel;
    std::optional<KatalogLohnart> m_gewaehlt;
    std::vector<KatalogLohnart> m_zeilen;
    QStandardItemModel* m_modell;
    QTableView* m_grid;
    QPushButton* m_hinzufuegen;
};

// TFormLohnartenSchema "Lohnartenschema".
class TFormLohnartenSchema : public QDialog {
    Q_OBJECT
public:
    explicit TFormLohnartenSchema(session::Session& session, QWidget* parent = nullptr);
    void LohnartHinzufuegen();   // only while the column "Lohnart Nr." is selected
    void MarkierteLoeschen();
    void AlleUebernehmen();
    void lade();
    QTableView* grid() const { return m_grid; }

private:
    void zeileGeaendert(QStandardItem* item);  // an edited cell is saved at once
    session::Session& m_session;
    std::vector<KatalogLohnart> m_zeilen;
    QStandardItemModel* m_modell;
    QTableView* m_grid;
    bool m_laedt = false;
};

// TFormLAE "Lohnartexperte für häufig vorkommende Lohnarten".
class TFormLAE : public QDialog {
    Q_OBJECT
public:
    // `mitRechnern`: the bike, meal and recovery-aid items open their calculators;
    // without them those items cannot be chosen.
    explicit TFormLAE(QWidget* parent = nullptr, bool mitRechnern = false);
    int auswahl() const;  // -1: none
    QButtonGroup* gruppe() const { return m_gruppe; }

private:
    QButtonGroup* m_gruppe;
};

// TFormAltersteilzeitExperte "Altersteilzeit"; kept by the page so that its
// fields keep the last entries.
class TFormAltersteilzeitExperte : public QDialog {
    Q_OBJECT
public:
    explicit TFormAltersteilzeitExperte(QWidget* parent = nullptr);
    AltersteilzeitEingabe eingabe() const;
    // "Rechnen" with the monthly ceiling; a wrong entry is shown in the dialog.
    void BitBtn3Click();
    void setzeBBG(const core::Decimal& monatsBBG, const QString& datumText, const LohnartWerte& werte);

private:
    core::Decimal m_bbg;
    LohnartWerte m_werte;
    QLabel *m_datum, *m_bbgLabel, *m_einmalLabel, *m_fehler;
    QRadioButton *m_standard, *m_einmal;
    QLineEdit *m_vollzeit, *m_betrag, *m_einmalzahlung, *m_netto, *m_prozent, *m_mindest, *m_aufstockung, *m_zusaetzlich;
};

// TFormEmobilitaet "Lohnartexperte zur E-Mobilität".
class TFormEmobilitaet : public QDialog {
    Q_OBJECT
public:
    explicit TFormEmobilitaet(const QDate& arbeitsdatum, QWidget* parent = nullptr);
    // "Berechnen": the share and the 1 % amount from the list price and the dates.
    void Berechnen();

private:
    QDate m_arbeitsdatum;
    QComboBox *m_typ, *m_prozent;
    QLineEdit *m_preis, *m_einProzent, *m_lade, *m_kwh;
    QDateEdit* m_anschaffung;
    QCheckBox *m_hybridOk, *m_entfernung, *m_ladevorrichtung;
    QLabel* m_hinweis;
};

class PersonalLohnartenSeite : public QWidget {
    Q_OBJECT
public:
    // Fills `seite` (the employee page's tab "Lohnarten").
    PersonalLohnartenSeite(session::Session& session, QWidget* seite);

    void Personal_Lohnarten_Akt();         // reloads the list
    // Reloads the list when the session's employee is no longer the one shown, so
    // that an edit never goes to the rows of the employee chosen before.
    void folgePersonal();
    void DBGridPersonal_LohnartDblClick(); // lookup
    bool Speichern();                      // posts the current row
    void Loeschen();                       // guarded delete
    void SpeedButton28Click();             // schema
    void SpeedButton50Click();             // composed wage types
    // Item 28 "Dienstreise" of the composed wage types: the question whether the
    // leaflet Merkblatt_Dienstreise.pdf opens before the rows are appended.
    static constexpr int kDienstreise = 28;
    void FrageMerkblattDienstreise();
    void SpeedButton93Click();             // partial retirement
    void Label474Click();                  // company car, 1 % rule
    void SpeedButton244Click();            // e-mobility
    // "Personalblatt" and "Personalblatt mit Lohnarten": the employee sheet the
    // program gives (with the wage types, or the plain one without ELStAM data);
    // both buttons stay disabled without it.
    void setzePersonalblatt(std::function<void()> drucke);
    void PersonalstammmitLohnarten1Click();

    QTableView* DBGridPersonal_Lohnart() const { return m_grid; }
    // Shows an assistant's dialog; tests replace it to fill and close the dialog.
    std::function<int(QDialog&)> zeigeDialog = [](QDialog& d) { return d.exec(); };
    // The calculators of the items that need one (BrauchtRechner), set by the
    // program: the rows to write, or nothing when cancelled.
    std::function<std::optional<AssistentErgebnis>(int item)> rechner;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void schreibe(const social::Ergebnis<AssistentErgebnis>& ergebnis);
    session::Session& m_session;
    QStandardItemModel* m_modell;
    QTableView* m_grid;
    TFormAltersteilzeitExperte* m_atz = nullptr;
    std::function<void()> m_personalblatt;
    QToolButton* m_personalblattKnopf = nullptr;
    QPushButton* m_personalblattLohnarten = nullptr;
    std::pair<qint64, qint64> m_gezeigt{-1, -1};  // company and employee of the rows shown
};

}  // namespace masterdata
