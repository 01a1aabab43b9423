#pragma once
// The window of the contribution-rate updater: "Update starten" runs the
// update, the status line and the progress bar follow it, "Abbrechen" stops
// it between two steps; while it runs the window cannot be closed.

#include <QMainWindow>
#include <functional>

#include "core/dialogs.h"
#include "core/keys.h"
#include "core/settings.h"
#include "platform/http.h"
#include "platform/urlopener.h"
#include "tools/qendra/lauf.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tools::qendra {

class TFormMemo;

struct FensterUmgebung {
    core::Dialogs& dialogs;
    core::ZidoIni& ini;
    platform::HttpClient& http;
    platform::UrlOpener& opener;
    core::Schluesselgenerator& schluessel;
    QString arbeitsOrdner;
    QString abfrageOrdner;
    QString datenbankDatei;
    std::function<bool(const QString& titel)> laeuft = [](const QString&) { return false; };
    // Prints the report's lines; an error text, empty on success.
    std::function<QString(const QStringList&)> drucke = [](const QStringList&) { return QString(); };
};

// The proxy notice of "Hilfe" > "Proxy Angaben anzeigen..."; the password is
// never shown, only whether one is stored.
QString ProxyAngaben(const QString& benutzername, const QString& server, const QString& port, bool passwortGesetzt);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(FensterUmgebung umgebung, QWidget* parent = nullptr);
    ~TForm1() override;

    void Button2Click();   // "Update starten"
    void Button7Click();   // "Schließen"
    void Button13Click();  // the proxy notice
    void LabelFertigClick();
    bool laeuft() const { return m_laeuft; }
    TFormMemo* bericht() const { return m_memo; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    void FormShow();

    FensterUmgebung m_u;
    QPushButton* m_start;
    QPushButton* m_abbrechen;
    QPushButton* m_schliessen;
    QLabel* m_status;
    QProgressBar* m_fortschritt;
    QLabel* m_fertig;
    QCheckBox* m_ohneDownload;
    TFormMemo* m_memo;
    bool m_laeuft = false;
    bool m_abbruch = false;
    QString m_proxyBenutzer, m_proxyServer, m_proxyPort;
    bool m_proxyPasswort = false;
};

}  // namespace tools::qendra
