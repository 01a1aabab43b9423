#pragma once
// The ELStAM messages for several employees of the current company: the
// registration of all, the gross list and the change of transmitter (for all
// or the current employee). Each asks, goes through the employees, writes one
// document into ELO2XML and queues it in the out-box; a report names the
// employees left out and why.
//
// A message without any employee, or whose file cannot be written, is not
// queued; the file, the out-box row and the new reference dates of the
// employees are made together or not at all.

#include <QDate>
#include <QString>
#include <QStringList>

#include "elstam/anmeldung.h"

namespace session {
class Session;
}

namespace elstam {

struct SammelErgebnis {
    bool ok = false;         // queued
    QStringList bericht;     // the report shown at the end
    int uebernommen = 0;     // employees in the document
    QString datei;           // relative path of the document
};

// `stichtag` positions the ELStAM rows (the main window's date "von").
SammelErgebnis ErstelleAnmeldungAlle(session::Session& s, const AnmeldeKontext& k, const QDate& stichtag);
SammelErgebnis ErstelleBruttoliste(session::Session& s, const AnmeldeKontext& k);
// For all employees, or only for the Session's current employee.
SammelErgebnis ErstelleUmmeldung(session::Session& s, const AnmeldeKontext& k, const QDate& ummeldeDatum, bool alle);

}  // namespace elstam
