#pragma once
// The accounts of a company and its employees at the time-recording service:
// the account columns of mandant and datei_personal (the secrets through the
// secret store), the guard and the checks of names, passwords and PINs, and the
// account operations with their questions and messages.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

#include "core/dialogs.h"
#include "onlinezeit/dienst.h"
#include "platform/secrets.h"

namespace onlinezeit {

struct Firmenkonto {
    qint64 rowid = 0;
    QString FirmenID, LoginName, FirmenPasswort, AdminPasswort;
    bool GPS = false, Pausen = false, NameBlockiert = false;
    // Contact data of the company row.
    QString Firmen_Name1, eMail, Firmen_Telefon, Ansprechpartner;
};

struct Personalkonto {
    qint64 rowid = 0;
    bool emz = false;
    QString PIN;
    QString email, Vorname, Nachname;
};

// The company's account of `mandant` (table mandant); nullopt with a German
// text when the row is missing or a secret cannot be read.
std::optional<Firmenkonto> LiesFirmenkonto(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant,
                                           QString* fehler);
std::optional<Personalkonto> LiesPersonalkonto(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant,
                                               qint64 personal, QString* fehler);

Zugang ZugangAus(const Firmenkonto& f, const Personalkonto* p, qint64 personalNr);

// The guard of the account and time commands: company id at least 12, login
// name at least 3, company password at least 4 characters and, with mitPIN, the
// PIN at least 4.
bool ZugangReicht(const Zugang& z, bool mitPIN);

// The check button's answer on a login name.
QString PruefeLoginName(const QString& name);

// Writes the company's state after a registration or deletion.
bool SpeichereFirmenkonto(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant, const Firmenkonto& f,
                          QString* fehler);
bool SetzeFreigeschaltet(QSqlDatabase db, qint64 mandant, qint64 personal, bool emz, QString* fehler);
// Whether the employee is activated for the online time recording (emz); false
// when the row is missing or cannot be read.
bool IstFreigeschaltet(QSqlDatabase db, qint64 mandant, qint64 personal);

// What the account operations need beside the service.
struct Kontoumgebung {
    QSqlDatabase db;
    const platform::SecretBox* box = nullptr;
    core::Dialogs* dialogs = nullptr;
    const Zeitdienst* dienst = nullptr;
    std::function<void(const QString& adresse)> oeffneSeite;  // the browser
    std::function<void(const QString& text)> info;           // the main window's LabelInfo
    std::function<void(bool)> beschaeftigt;                  // the busy label
};

// The operations of the "Online Zeit." pages. Each returns true when the
// service confirmed it with its code.
bool RegistriereFirma(const Kontoumgebung& u, qint64 mandant, bool ohnePersoenlicheDaten);
bool SendeFirmeneinstellungen(const Kontoumgebung& u, qint64 mandant, bool ohnePersoenlicheDaten);
bool LoescheFirmenkonto(const Kontoumgebung& u, qint64 mandant);
bool RegistriereArbeitnehmer(const Kontoumgebung& u, qint64 mandant, qint64 personal, bool ohnePersoenlicheDaten);
bool SendeArbeitnehmerPIN(const Kontoumgebung& u, qint64 mandant, qint64 personal, bool ohnePersoenlicheDaten);
bool LoescheArbeitnehmerkonto(const Kontoumgebung& u, qint64 mandant, qint64 personal);

// The question before data go online, with "Ja", "Nein", "Info lesen"; Escape
// counts as "Info lesen", which opens the data-protection page. True for "Ja".
bool FrageDatenuebertragung(const Kontoumgebung& u, const QString& text);

}  // namespace onlinezeit

namespace onlinezeit {

// The fields of the company page "Online Zeit.", saved before every request.
struct Firmenfelder {
    QString FirmenID, LoginName, FirmenPasswort, AdminPasswort;
    bool GPS = false, Pausen = false;
};
bool SpeichereFirmenfelder(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant, const Firmenfelder& f,
                           QString* fehler);
// The employee's PIN of the page "Online Zeit.", stored protected.
bool SpeicherePIN(QSqlDatabase db, const platform::SecretBox& box, qint64 mandant, qint64 personal, const QString& pin,
                  QString* fehler);

}  // namespace onlinezeit
