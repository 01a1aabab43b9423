#pragma once
// The notices the logbook asks for and the run of the annual notices: the
// handlers of the employee's logbook ("SV Meldung") and of the notification
// page ("Alle SV Meldungen") without their windows.

#include <QDate>
#include <QString>
#include <QStringList>

#include "reporting/svmeldung.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace reporting {

// One row of the employee's logbook, as the list shows it.
struct Ereigniszeile {
    qint64 rowid = 0;
    QString Was_A, Was_B, Status, ZumDatum, Krankenkassen_Nr;
};

// A notice event: Was_A "Meldung SV", "SV Meldung" or "SV-Meldung" with status
// "offen" or "erledigt".
bool IstMeldungsereignis(const Ereigniszeile& e);

// The notice date of an event: ZumDatum as "dd.mm.yyyy" or, as the logbook
// writes the month's last day, "d.m.yyyy"; invalid for anything else.
QDate Meldedatum(const QString& ZumDatum);

enum class Ereignisausgang {
    KeinMeldungsereignis,  // nothing done
    Gedruckt,              // the notice was made and the event is done
    NichtGedruckt,         // no notice (the reason was shown); the event keeps its status
};

// Makes the notice of a notice event of the current employee and only then
// sets the event done (SQL_Update_Personal_Status.TXT, ParameterNummer = the
// rowid). In PDF mode the annual notices 50 and 92 are written as
// pdf/SVMeldung_50_<nr>.pdf and pdf/SVMeldung_92_<nr>.pdf. A code without a
// text notice, a date that is no date or a notice that could not be made
// leave the event as it is, with a message.
Ereignisausgang DruckeEreignismeldung(session::Session& session, const Ereigniszeile& ereignis,
                                      const Meldungsumgebung& umgebung);

struct Jahresmeldelauf {
    QStringList gemeldet;       // employee numbers with both notices made
    QStringList uebersprungen;  // not employed in the year, or of person group 900 to 904
    QStringList fehlgeschlagen;
};

// The annual notices 50 and 92 for the date D of every employee of the current
// company who was employed in the year of D (entry on or before 31.12., no
// leaving date before 01.01.), except person groups 900 to 904. The Session's
// current employee is restored afterwards.
Jahresmeldelauf AlleSVJahresmeldungen(session::Session& session, const QDate& D, const Meldungsumgebung& umgebung);

}  // namespace reporting
