#pragma once
// Deleting an employee with everything that refers to him or her, and the
// guard before one validity is deleted. The deletion runs its query files in
// order inside one transaction: a failing step undoes the earlier ones, so an
// employee is either deleted whole or not at all.

#include <QString>

#include "masterdata/personalzeile.h"

namespace session {
class Session;
}

namespace masterdata {

struct LoeschOptionen {
    bool mitRueckfrage = true;  // the two questions; the company deletion switches them off
    // False: the caller holds the transaction (the company deletion deletes all
    // its employees in one) and rolls it back when this returns false.
    bool eigeneTransaktion = true;
};

// Nothing in read-only mode or after a refused question. True when deleted.
// Each step writes its line to "Letzte Aktionen" before it runs; a failing step
// shows its fault message and nothing is deleted.
bool LoescheArbeitnehmer(session::Session& session, qint64 mandant, qint64 personal,
                         const LoeschOptionen& optionen = {});

// The guard of the validity delete: refuses the only validity, one named by a
// payroll's key and one in whose month a payroll of the employee lies (a failing
// check refuses too). True when the row may go.
bool DarfGueltigkeitLoeschen(session::Session& session, const GueltigkeitsSchluessel& schluessel);
// The guard, then the delete of exactly this row. True when deleted.
bool LoescheGueltigkeit(session::Session& session, const GueltigkeitsSchluessel& schluessel);

}  // namespace masterdata
