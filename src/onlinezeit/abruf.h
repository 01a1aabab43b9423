#pragma once
// The commands of the time-recording window that talk to the service: fetching
// an employee's month into zeiten, adding an entry, correcting one, deleting
// one or a month here and online. The window asks its questions and shows the
// texts; these functions send, store and say what happened.

#include <QDateTime>
#include <QString>
#include <optional>

#include "onlinezeit/dienst.h"
#include "onlinezeit/konten.h"

namespace session {
class Session;
}

namespace onlinezeit {

// The accounts of the session's current company and employee for a request.
struct Kontostand {
    Firmenkonto firma;
    Personalkonto person;
    Zugang zugang;
};
std::optional<Kontostand> LiesKontostand(session::Session& s, const platform::SecretBox& box, QString* fehler);

// Fetches month/jahr of the current employee. The result is the memo line;
// empty when nothing is to be said (an employee not activated while all are
// fetched, credentials too short). fehler: a request that failed.
struct Abruf {
    QString memo;
    QString fehler;
    bool abgerufen = false;
};
Abruf HoleMonat(session::Session& s, const platform::SecretBox& box, const Zeitdienst& dienst, int monat, int jahr,
                bool alleArbeitnehmer);

// Adds an entry of kind art ("Arbeitszeit", "Pause", "Urlaub", "Krank" or empty)
// from anfang to ende. The reply to show; eingetragen when the service took it.
struct Senden {
    QString text;    // "Ergebnis: <Antwort>"
    QString fehler;  // the request failed
    bool bestaetigt = false;
};
Senden FuegeHinzu(const Kontostand& k, const Zeitdienst& dienst, const QString& art, const QDateTime& anfang,
                  const QDateTime& ende);
// Corrects the entry zeitenID to [anfang, ende]; "Anfang" is sent when the end
// lies before the start (an open entry). A confirmed correction removes the
// local row so that the next fetch brings the corrected entry.
Senden Korrigiere(session::Session& s, const Kontostand& k, const Zeitdienst& dienst, const QString& zeitenID,
                  const QDateTime& anfang, const QDateTime& ende);

}  // namespace onlinezeit
