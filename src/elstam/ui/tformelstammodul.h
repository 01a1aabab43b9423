#pragma once
// The ELStAM module window "ELStAM Sende und Empfangs Modul": the companies
// known to ELStAM, their out-box and in-box, sending, fetching and the list
// clean-up. The work itself is elstam::ElstamModul; the window reads the
// selection, calls it and shows the result.

#include <QDialog>
#include <QPagedPaintDevice>
#include <functional>
#include <memory>

#include "elstam/druck.h"
#include "elstam/modul.h"

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTabWidget;

namespace core {
class ZidoIni;
}
namespace platform {
class HttpClient;
class SecretBox;
class UrlOpener;
}  // namespace platform
namespace elster::ui {
class ElsterEinstellungenSeite;
}

namespace elstam::ui {

struct ModulUmgebung {
    session::Session& session;
    platform::ElsterClient& eric;
    ModulEinstellungen einstellungen;
    elster::PinFrage pinFrage;
    core::ZidoIni* ini = nullptr;             // window place and size; null: defaults
    platform::UrlOpener* opener = nullptr;    // opening files and folders; null: nothing opens
    const platform::SecretBox* box = nullptr; // with ini: the page "Einstellungen"
    platform::HttpClient* http = nullptr;     // the server-status feed; null: not read
    DruckerFabrik drucker = {};               // null: the system's default printer
};

class TFormElstamModul : public QDialog {
    Q_OBJECT
public:
    explicit TFormElstamModul(ModulUmgebung u, QWidget* parent = nullptr);
    ~TFormElstamModul() override;

    ElstamModul& modul() { return m_modul; }

    // Handlers named as the module's controls.
    void FormShow();
    void FormClose();
    void CRDBGrid1CellClick();      // a company is chosen
    void Button6Click();            // "Aktualisieren" (out-box)
    void Button25Click();           // "Aktualisieren" (in-box)
    void Button14Click();           // "Senden"
    void Allesenden1Click();        // "Alle senden"
    void SpeedButton5Click();       // "Nachrichten abrufen"
    void Button22Click();           // "Nachricht abrufen", "Markierte Nachricht nochmals abrufen"
    void Alleabrufen1Click();       // "Alle neuen Nachrichten abrufen"
    void ComboBoxAnfrageChange();
    void Button26Click();           // "Filter setzen"
    void SpeedButton10Click();      // out-box entry deleted
    void SpeedButton11Click();      // in-box message deleted
    void AlleNachrichtenlschen1Click();
    void SpeedButton12Click();      // company with all messages deleted
    void Button18Click();           // "Nachricht anzeigen"
    void Button20Click();           // in-box file in the browser
    void SpeedButton8Click();       // out-box file in the browser
    void Datei1Click();             // "ELStAM schließen"
    void LetztesAbrufergebnisanzeigen1Click();
    // Printing the fetched messages.
    void ImHTMLformatiertdrucken1Click();            // "Drucken": the current message
    void AlleabgerufenenNachrichtendrucken1Click();  // "Alle drucken"
    void Button17Click();                            // "Im Text Format drucken"
    // Older messages marked read on the tax administration's server.
    void SpeedButton6Click();                        // the current message
    void AlleaufdemFinanzamtserverlschen1Click();    // "… als gelesen markieren - 2024 und älter"
    void AlleaufdemFinanzamtservergelschtenNachrichtenhierlschen1Click();
    // Diagnostics and help.
    void Button4Click();       // "Version ermitteln"
    void OttoVersionanzeigen1Click();
    void ButtonStatusClick();  // "Elster Status": the red panel when the feed reports problems
    void ElsterServerVerfgbarkeitanzeigen1Click();
    void Button23Click();      // "Arbeitsverzeichnis ermitteln"
    elster::ui::ElsterEinstellungenSeite* einstellungen() const { return m_einstellungen; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void baue();
    // The window's parts, built in this order by baue().
    void baueMenue(QBoxLayout* haupt);
    void baueWerkzeugleiste(QBoxLayout* haupt);
    void baueMandanten();
    void bauePostausgang();
    void bauePosteingang();
    void ladeMandanten();
    void ladeEingang();
    void zeigeStatus(const QString& text);
    void zeigeAktionen();
    QString aktuellerMandant() const;
    QString aktuelleSteuernummer() const;
    void sperre(bool an);
    void uebernimmFelder();
    std::unique_ptr<QPagedPaintDevice> drucker() const;
    // Shows and prints one in-box row's fetched file, as the batch print does.
    void druckeEingang(int zeile);
    QStringList eingangsIds() const;
    void oeffne(const QString& adresse);
    // The search line and the record count below a list.
    QBoxLayout* suchleiste(QTableWidget* t, const char* suche, const char* anzahl, QWidget* eltern);
    // Shows only the rows with a cell holding the search text; counts them.
    void filtere(QTableWidget* t);
    // Opens a log file of the working folder; "Konnte die Datei … nicht öffnen." when it cannot.
    void oeffneLog(const QString& datei);
    // Shows a log file of the working folder selected in the file manager; the same message when it cannot.
    void zeigeLogImOrdner(const QString& datei);
    // The action log of this fetch or send, as divazazodo.log.
    void sichereAktionen();

    ModulUmgebung m_u;
    ElstamModul m_modul;
    QString m_filter = QStringLiteral("Alle");
    QSplitter* m_splitter = nullptr;
    QTableWidget* m_mandanten = nullptr;
    QTableWidget* m_ausgang = nullptr;
    QTableWidget* m_eingang = nullptr;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_anfrage = nullptr;
    QComboBox* m_filterBox = nullptr;
    QLabel* m_anfrageInfo = nullptr;
    QLabel* m_testfall = nullptr;
    QPlainTextEdit* m_aktionen = nullptr;
    struct Suche {
        QTableWidget* tabelle = nullptr;
        QLineEdit* text = nullptr;
        QLabel* anzahl = nullptr;
    };
    Suche m_suche[2];
    // Place and size of the message viewer when it was last closed.
    std::optional<QRect> m_anzeigeGeometrie;
    QLabel* m_panel0 = nullptr;
    QLabel* m_panel1 = nullptr;
    QPushButton* m_elsterFehler = nullptr;
    elster::ui::ElsterEinstellungenSeite* m_einstellungen = nullptr;
    bool m_geschlossen = false;
    qsizetype m_logAnfang = 0;
    QStringList m_letzteAenderungen;
};

// The message viewer "ELStAM" of one in-box row: its readable text, the
// fetched file, and the reconciliation again.
class TFormNachschlageMemo2 : public QDialog {
    Q_OBJECT
public:
    TFormNachschlageMemo2(ElstamModul& modul, session::Session& s, qint64 rowid, QWidget* parent = nullptr);
    void Button3Click();        // fill from the row
    // Place and size from [ZIDO] ELStAM_E_pos_*, never narrower than its buttons.
    void FormCreate(core::ZidoIni* ini);
    void SpeedButton5Click();   // "Daten nochmals mit Personalstamm abgleichen"
    void SpeedButton2Click();   // "Text kopieren"
    void SpeedButton3Click();   // "Drucken", "Text direkt drucken": the message text
    void Button4Click();        // "Drucken mit Druckvorschau"
    // "XML Datei drucken": the fetched file, escaped as a whole; outside a
    // batch print the file is also opened with the system's handler. When the
    // file is gone the message text is printed instead. False: nothing printed.
    bool SpeedButton4Click();

    DruckerFabrik drucker;
    platform::UrlOpener* opener = nullptr;
    std::function<void()> imBrowser;  // "Im Browser anzeigen"
    bool sammelDruck = false;
    // The module's status panel 1; null: not shown.
    std::function<void(const QString&)> statusPanel1;
    // Shows the prepared report; null: the engine's preview window.
    std::function<platform::Result(platform::report::Report&)> zeigeBericht;

private:
    ElstamModul& m_modul;
    session::Session& m_s;
    qint64 m_rowid;
    QString m_datei;
    EingangsDruck m_zeile;
    QPlainTextEdit* m_memo1;
    QPlainTextEdit* m_memo3;
};

// The change-list viewer "ELStAM - Änderungen gefunden " after a fetch.
class TFormNachschlageMemo1 : public QDialog {
    Q_OBJECT
public:
    TFormNachschlageMemo1(const QStringList& zeilen, QWidget* parent = nullptr);
    void Button1Click();  // "Drucken"

    DruckerFabrik drucker;

private:
    QStringList m_zeilen;
};

}  // namespace elstam::ui
