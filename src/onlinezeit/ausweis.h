#pragma once
// The access card and the company ID card of an employee: the QR code with the
// employee's access data and the two reports that draw it.
//
// The code carries the PIN. A card is made only after the user confirmed that
// the access data are printed, and the picture on the employee page belongs to
// one employee: it is cleared when another employee is shown.

#include <QImage>
#include <QString>
#include <optional>

#include "platform/report/report.h"
#include "platform/result.h"

namespace db {
class Abfragedateien;
}
namespace platform {
class SecretBox;
}
namespace session {
class Session;
}

namespace onlinezeit {

// Login name, "*", personnel number, "*", PIN, "*", and the project id when given.
QString QrNutzlast(const QString& loginName, qint64 personalNr, const QString& pin,
                   const std::optional<QString>& projektID);
// The symbol of the payload in ISO-8859-1, quiet zone of 4 modules, one pixel per
// module, dark modules black.
QImage QrBild(const QString& nutzlast);

// The question before a card with the PIN is made.
QString KarteFrageText();

struct Zugangskarte {
    QString Vorname, Nachname, emzLoginName, PIN;
    qint64 Personal_Nr = 0;
    bool GPS = false;
    std::optional<QString> ProjektID;
};
// The card of the session's current employee, after the question of
// KarteFrageText; nullopt when the user declines or the accounts cannot be
// read (the reason is shown).
std::optional<Zugangskarte> ZugangskarteNachFrage(session::Session& s, const platform::SecretBox& box,
                                                  const std::optional<QString>& projektID);
// Loads arbeitnehmeronlinezeiterfassung from the template folder and sets its
// variables; bild receives the code that the card draws.
platform::Result BereiteZugangskarteVor(platform::report::Report& bericht, const QString& vorlagenOrdner,
                                        const Zugangskarte& karte, QImage& bild);

// The company ID card: ausweis.sql with the company and personnel number as
// dataset LiteQueryTemp, template ausweis. A missing query file is refused with
// "<Ordner>\ausweis.sql wurde nicht gefunden"; a failing query is reported in
// `hinweis` and the card is still made.
platform::Result BereiteFirmenausweisVor(platform::report::Report& bericht, const QString& vorlagenOrdner,
                                         const db::Abfragedateien& abfragen, qint64 mandant, qint64 personal,
                                         const QImage& bild, QString* hinweis);

}  // namespace onlinezeit
