#pragma once
// Deleting a whole payroll (its working-time rows, its positions and the
// payroll row) and emptying a payroll of all its positions. Both do nothing
// in read-only mode and refuse a locked payroll with a line in "Letzte
// Aktionen". The delete of a payroll runs in one transaction, so that a
// failing step leaves the payroll whole.

#include <QString>

#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll {

// The lock lines of the two commands; they differ in their line break.
QString LoeschenGesperrtText();
QString PositionenLoeschenGesperrtText();

// Deletes payroll `abrechnungsNr` after its questions: the year and the month
// question when the payroll lies outside the working year or month, then
// "Soll die Abrechnung <nr> wirklich gelöscht werden ?". A failing query file
// is named in an information box ("<file> fehlerhaft") and nothing is deleted.
// Done also when the user said No; the refusals come back as their text.
social::Status LoescheAbrechnung(session::Session& session, qint64 abrechnungsNr);

// Deletes every position (wage types 1 to 99999) of the payroll after
// "Sollen jetzt alle Positionen gelöscht werden ?".
social::Status LoescheAllePositionen(session::Session& session, qint64 abrechnungsNr);

}  // namespace payroll
