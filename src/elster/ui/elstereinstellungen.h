#pragma once
// The page "Einstellungen" of the ELStAM module: the authentication method
// with its certificate file or driver and card type, the connection time-out
// and the HTTP proxy of section [ELSTER] in zido.ini. The values are read and
// written through elster/verbindung (the proxy password protected, never shown
// in clear); the ERiC calls of the window take the fields as they stand.

#include <QTabWidget>

#include "elster/verbindung.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class Dialogs;
class ZidoIni;
}  // namespace core
namespace platform {
class SecretBox;
class UrlOpener;
}  // namespace platform

namespace elster::ui {

struct EinstellungsUmgebung {
    core::ZidoIni& ini;
    const platform::SecretBox& box;
    core::Dialogs& dialogs;
    platform::UrlOpener* opener = nullptr;
    QString programmOrdner;  // where the file choosers start
};

class ElsterEinstellungenSeite : public QTabWidget {
    Q_OBJECT
public:
    explicit ElsterEinstellungenSeite(EinstellungsUmgebung u, QWidget* parent = nullptr);

    // Reads [ELSTER] into the fields and arranges the page for the method.
    void lade();
    // The fields as the ERiC calls take them.
    ElsterFelder felder() const;

    void EditAuthMethodeChange(int index);
    void EditKartentypChange(const QString& text);
    void Button11Click();  // "Durchsuchen..."
    void Button10Click();  // "Einstellungen speichern"
    void Button9Click();   // "Speichern" (proxy and time-out)
    void Label10Click();   // "Elster Online Portal öffnen"

private:
    void ordne(int methode);

    EinstellungsUmgebung m_u;
    QComboBox* m_methode;
    QLabel* m_kartentypLabel;
    QComboBox* m_kartentyp;
    QLabel* m_pfadLabel;
    QLineEdit* m_pfad;
    QPushButton* m_durchsuchen;
    QLineEdit* m_ip;
    QLineEdit* m_port;
    QLineEdit* m_user;
    QLineEdit* m_pw;
    QLineEdit* m_timeout;
};

}  // namespace elster::ui
