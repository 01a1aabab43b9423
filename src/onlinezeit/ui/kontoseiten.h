#pragma once
// The pages "Online Zeit." of the company and of the employee on the main
// window: the account fields and the commands that register, update and delete
// the accounts at the time-recording service. The secrets show as password
// dots until the user asks to see them.

#include <QWidget>
#include <functional>

#include "onlinezeit/konten.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace session {
class Session;
}

namespace onlinezeit::ui {

struct Kontoseitenumgebung {
    session::Session* session = nullptr;
    // Both made when a command needs them; null ones end the command.
    std::function<const platform::SecretBox*()> box;
    std::function<const Zeitdienst*()> dienst;
    std::function<void(const QString&)> oeffne;   // browser
    std::function<void(const QString&)> info;     // the main window's LabelInfo
    std::function<void()> oeffneZeiterfassung;    // "Online Zeiterfassung öffnen (Strg+Z)"
    std::function<void()> zugangskarte;            // "Zugangsdaten drucken"
    // The maker's leaflet on the time recording (SpeedButton233); empty: the button is disabled.
    std::function<void()> anleitung;
};

// A password field with a button that shows the text while it is pressed down.
QWidget* Geheimfeld(QLineEdit* feld, QWidget* eltern);

class FirmenOnlineSeite : public QWidget {
    Q_OBJECT
public:
    FirmenOnlineSeite(Kontoseitenumgebung u, QWidget* parent = nullptr);
    void zeige();  // the current company's fields
    bool speichere();
    void Button41Click();
    void Button25Click();
    void Button36Click();
    void Button35Click();

private:
    Kontoumgebung umgebung();
    Kontoseitenumgebung m_u;
    QLineEdit *m_firmenID, *m_login, *m_passwort, *m_adminPasswort;
    QCheckBox *m_gps, *m_pausen, *m_ohneDaten;
    QLabel* m_internet;
};

class PersonalOnlineSeite : public QWidget {
    Q_OBJECT
public:
    PersonalOnlineSeite(Kontoseitenumgebung u, QWidget* parent = nullptr);
    void zeige();
    bool speichere();
    void Button23Click();
    void Button37Click();
    void Button39Click();

private:
    Kontoumgebung umgebung();
    Kontoseitenumgebung m_u;
    QLabel* m_id;
    QLineEdit* m_pin;
    QCheckBox* m_ohneDaten;
    QLabel *m_internet, *m_freigeschaltet;
};

}  // namespace onlinezeit::ui
