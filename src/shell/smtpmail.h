#pragma once
// The payroll program's own e-mail: a document as attachment (SendeMail inside
// payslip runs, SendeMailJetzt with its confirmation) and the notice that a new
// document waits in the employee's cloud folder (SendeInfoMail). The account
// is read from Datei_Margin at every send; a sent mail leaves a row in the
// document register.
//
// Every text is UTF-8, the notice included. Of a sent attachment mail only the
// headers are kept, in "letzte_gesendete_email.txt" in the program folder,
// readable by the user alone; the attachment and the body are not kept.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/actionlog.h"
#include "core/dialogs.h"
#include "platform/secrets.h"
#include "platform/smtp.h"

namespace shell {

// The account columns of Datei_Margin, the password in clear.
struct MailKonto {
    QString emailhost;
    int emailport = 0;  // an empty column counts as 0, and the connection then fails
    QString emailusername;
    QString emailpassword;
    QString emailbetreff;
    QString PDFEmailText;
};

struct [[nodiscard]] MailKontoErgebnis {
    MailKonto konto;
    QString fehler;
    bool ok() const { return fehler.isEmpty(); }
};

// Reads the one row of Datei_Margin and unprotects emailpassword (an old clear
// value is taken as it is). Fails when the row cannot be read or the stored
// password cannot be decrypted; the error never holds the password.
MailKontoErgebnis leseMailKonto(QSqlDatabase db, const platform::SecretBox& secrets);
// Stores the password of the account protected (the settings dialog's save).
platform::Result speichereMailPasswort(QSqlDatabase db, const platform::SecretBox& secrets, const QString& passwort);

// The current company row, as far as the mails use it.
struct MailFirma {
    QString Mandanten_Nr;
    QString Firmen_Bezeichnung;
    QString Firmen_Name1;
    QString Firmen_Name2;
    QString Firmen_Str;
    QString strnummer;
    QString Firmen_PLZ;
    QString Firmen_Ort;
    QString Firmen_Telefon;
};

// The current employee row, as far as the mails use it.
struct MailPerson {
    QString Personal_Nr;
    QString Vorname;
    QString Nachname;
};

// What a send needs from the running program.
struct MailUmgebung {
    core::Dialogs& dialogs;
    core::ActionLog& log;  // "Letzte Aktionen"
    platform::MailTransport& transport;
    const platform::SecretBox& secrets;
    QSqlDatabase db;         // lohndatenbank.s3db: Datei_Margin and the register protokoll
    QString programmOrdner;  // where "letzte_gesendete_email.txt" goes
    MailFirma firma;
    MailPerson person;
    // Cleared by batch runs for their duration: SendeMail and SendeInfoMail then
    // send without asking. SendeMailJetzt always asks.
    bool MitRueckfrage = true;
    QString caFile;  // a CA to trust instead of the system's roots; empty in the programs
    std::function<void()> Protokoll_Akt = {};  // refreshes the register list
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

enum class MailAusgang {
    Gesendet,
    NichtGewollt,  // the user answered No
    Fehler,
};

struct [[nodiscard]] MailErgebnis {
    MailAusgang ausgang = MailAusgang::Fehler;
    QString fehler;        // the failure for the caller to show, unless gezeigt
    bool gezeigt = false;  // the failure has been shown already
    bool gesendet() const { return ausgang == MailAusgang::Gesendet; }
};

// The file datei as PDF attachment to an (one address or several separated by
// commas). von is accepted and not used: the sender is the account. A failed
// connection or login writes its warning into "Letzte Aktionen"; every failure
// is returned, so a mail is never reported as sent when it was not.
MailErgebnis SendeMail(MailUmgebung& umgebung, const QString& von, const QString& an, const QString& betreff,
                       const QString& datei);
// The same after a confirmation that always comes, with a final message; no
// copy file and no line in "Letzte Aktionen" for the sent mail.
MailErgebnis SendeMailJetzt(MailUmgebung& umgebung, const QString& von, const QString& an, const QString& betreff,
                            const QString& datei);
// The notice of a new document in the cloud folder; von and body are accepted
// and not used. A failed connection or login is shown ("E-Mail
// Authentifikations Fehler: ") and nothing is sent.
MailErgebnis SendeInfoMail(MailUmgebung& umgebung, const QString& von, const QString& an, const QString& cloudordner,
                           const QString& betreff, const QString& body);

// The bodies, lines separated by "\n".
QString standardMailText(const MailFirma& firma);
QString infoMailText(const MailPerson& person, const MailFirma& firma, const QString& cloudordner);

inline constexpr char kopieDateiName[] = "letzte_gesendete_email.txt";

}  // namespace shell
