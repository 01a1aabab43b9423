#pragma once
// The dialogs of the employee pages: the new-employee wizard, the new-validity
// dialog and the exit-date dialog. Each reads its controls into a plain input
// of the logic; the pages call the logic and show its result.

#include <QDialog>
#include <QSqlDatabase>
#include <QDate>
#include <optional>

#include "masterdata/gueltigkeit.h"
#include "masterdata/kirche.h"
#include "masterdata/personalzeile.h"
#include "masterdata/neuer_arbeitnehmer.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace session {
class Session;
}

namespace masterdata {

// Moves a window that has grown back onto its screen, shrinking it to the free area when needed.
void BleibeImBildschirm(QWidget& fenster);

// "ArbeitnehmerIn anlegen...": the personnel number is checked first; then the
// data panel opens and "ArbeitnehmerIn jetzt anlegen" closes with OK.
class TFormNeuerArbeitnehmerELStAMAbfrage : public QDialog {
    Q_OBJECT
public:
    TFormNeuerArbeitnehmerELStAMAbfrage(session::Session& session, QWidget* parent = nullptr);
    // Sets the proposed number and starts unchecked.
    void FormShow(qint64 vorschlag);
    void ButtonPersonalNummerPruefenClick();
    void Button1Click();
    // The wizard's facts for LegeArbeitnehmerAn.
    NeuerArbeitnehmer eingabe() const;

private:
    void setzeStatus(const QString& text, const char* farbe);
    // Shows the data part as high as the screen's free area lets the form be.
    void zeigeDatenImBildschirm();

    session::Session& m_session;
    QLineEdit* m_nummer;
    QPushButton* m_pruefen;
    QLabel* m_status;
    QWidget* m_daten;
    QScrollArea* m_datenBereich;
    QLineEdit *m_nachname, *m_vorname, *m_idNr, *m_faktor;
    QDateEdit *m_geburt, *m_eintritt;
    QComboBox *m_gruppe, *m_kasse, *m_klasse, *m_kinder, *m_konfession, *m_ehegKonfession;
    QCheckBox *m_haupt, *m_midi;
    QPushButton* m_anlegen;
};

// "Grund angeben..." / "Datum wählen...": the date, the reason and what the reason needs.
class TFormNeueGueltigkeitPersonal : public QDialog {
    Q_OBJECT
public:
    TFormNeueGueltigkeitPersonal(session::Session& session, qint64 mandant, qint64 personal, QWidget* parent = nullptr);
    // "sonstigen Änderungen" (true) or the SV-relevant kind.
    void bereite(bool sonstige);
    void DBLookupComboBox1Click();
    void BitBtn2Click();
    // Date, reason, fund and keys as chosen.
    NeueGueltigkeitEingabe eingabe() const;

private:
    session::Session& m_session;
    qint64 m_mandant, m_personal;
    QDateEdit* m_ab;
    QTabWidget* m_seiten;
    QComboBox* m_grund;
    QLabel* m_kasseLabel;
    QTableWidget* m_kassen;
    QWidget* m_schluessel;
    QComboBox *m_kv, *m_rv, *m_av, *m_pv;
    QCheckBox* m_sonstige;
};

// "Daten aus ELStAM (Lohnsteuerkarte) hier eintragen...": a new ELStAM row
// (status "insert") or a change of one (status "edit").
class TFormELStAM : public QDialog {
    Q_OBJECT
public:
    TFormELStAM(session::Session& session, qint64 mandant, qint64 personal, QWidget* parent = nullptr);
    // "insert" with the proposal of the validity's date; "edit" with the row to change.
    void FormShow(const QString& status, const QDate& gueltigkeitAb, const PersonalZeile* zeile = nullptr);
    void BitBtn2Click();  // "Eintragen"
    void BitBtn3Click();  // "Prüfen"
    PersonalZeile eingabe() const;

private:
    session::Session& m_session;
    qint64 m_mandant, m_personal;
    QString m_status;
    std::optional<qint64> m_laufendeNr;
    QDateEdit* m_ab;
    QLineEdit* m_idNr;
    QComboBox *m_klasse, *m_kinder, *m_konfession, *m_ehegKonfession;
    QLineEdit* m_faktor;
    std::vector<std::pair<const char*, QLineEdit*>> m_betraege;
    QPlainTextEdit* m_memo;
};

// "Fehlzeit eingeben": an absence type below 100 and its period, preset to the
// main window's payroll period.
class TFormFehlzeit : public QDialog {
    Q_OBJECT
public:
    TFormFehlzeit(session::Session& session, QWidget* parent = nullptr);
    void FormShow();
    void Button1Click();  // "Übernehmen"
    int art() const;      // the chosen type's Nummer, 0 without one
    QDate von() const;
    QDate bis() const;
    bool unterbrechung() const;

private:
    session::Session& m_session;
    QTableWidget* m_arten;
    QDateEdit *m_von, *m_bis;
    QComboBox* m_unterbrechung;
};

// "Sonderfall : ELStAM refDatumAG ändern": the new reference date, written by Button1.
class TFormRefDatumAG : public QDialog {
    Q_OBJECT
public:
    TFormRefDatumAG(session::Session& session, qint64 mandant, qint64 personal, const QDate& datum,
                    QWidget* parent = nullptr);
    void Button1Click();

private:
    session::Session& m_session;
    qint64 m_mandant, m_personal;
    QDateEdit* m_datum;
};

// "Krankenkasse wählen": one of the undated funds.
class TFormKrankenkassen : public QDialog {
    Q_OBJECT
public:
    TFormKrankenkassen(QSqlDatabase db, QWidget* parent = nullptr);
    qint64 kasse() const;  // 0 without a choice

private:
    QTableWidget* m_kassen;
};

// "Datum auswählen": preset to today; Ok takes the date, Abbrechen takes none.
class TFormDatumWaehlen : public QDialog {
    Q_OBJECT
public:
    explicit TFormDatumWaehlen(const QDate& vorgabe, QWidget* parent = nullptr);
    QDate datum() const;

private:
    QDateEdit* m_datum;
};

// "Kirche auswählen": the churches of the company's state; "Ausgewählte Kirche
// übernehmen" closes with OK.
class TFormKirche : public QDialog {
    Q_OBJECT
public:
    TFormKirche(const std::vector<Kirche>& kirchen, QWidget* parent = nullptr);
    // The chosen church's Kuerzel; empty without a choice.
    QString kuerzel() const;
    void Button2Click() { reject(); }  // "Beenden": closes without a choice

private:
    QTableWidget* m_kirchen;
};

// "Fehlzeiten nachschlagen": every absence type; "Übernehmen" writes the chosen
// one's number into art of the working-time position and closes.
class TFormNachschlagenFehlzeit : public QDialog {
    Q_OBJECT
public:
    TFormNachschlagenFehlzeit(QSqlDatabase db, qint64 positionRowid, QWidget* parent = nullptr);
    void ToolButton1Click();  // "Übernehmen"
    void ToolButton2Click();  // "Abbruch"

private:
    QSqlDatabase m_db;
    qint64 m_position;
    QTableWidget* m_arten;
};

}  // namespace masterdata
