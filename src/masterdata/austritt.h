#pragma once
// The exit of an employee: the validity is marked as left and, when the user
// wants the deregistration prepared, takes the exit date and the logbook gets a
// done "Austritt" and an open "Meldung SV" with the deregistration reason 30
// (end of employment). An open annual notice of the same year becomes the
// deregistration when the exit falls in December. One transaction.

#include <QDate>
#include <QString>
#include <optional>

#include "masterdata/personalzeile.h"

namespace session {
class Session;
}

namespace masterdata {

// "Es wird ein Austritt erstellt. Soll jetzt automatisch die Meldung zur SV (Abmeldung) generiert werden ?"
QString AustrittFrage();

struct AustrittErgebnis {
    bool gespeichert = false;
    QString fehler;           // a refusal of the save rules or the database; nothing stored
    bool ereignisseGeschrieben = false;
    bool jahresmeldungUmgewandelt = false;
};

// `austritt` empty: only the mark "Ausgetreten" is saved (the user answered No).
// Otherwise Austritt := the date, and the events as described.
AustrittErgebnis TrageAustrittEin(session::Session& session, const GueltigkeitsSchluessel& schluessel,
                                  const std::optional<QDate>& austritt);

// The preset of the ELStAM deregistration date on the employee page: the exit
// date when there is one and it is not before the entry, otherwise today. (An
// employee without entry and exit gets today, not the zero date.)
QDate AbmeldedatumVorgabe(const std::optional<QDate>& eintritt, const std::optional<QDate>& austritt,
                          const QDate& heute);

}  // namespace masterdata
