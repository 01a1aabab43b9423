#pragma once
// The data packages (XDP) that pre-fill the employment agency's PDF forms and
// the application for exemption from pension insurance. A package holds the
// field values of the company and the employee and names its PDF form; the
// PDF reader that opens it shows the form filled in.
//
// Packages are written in UTF-8 with a matching declaration, so that every
// character of a name survives; each form has a file of its own; a package
// that could not be written is never opened (an older one would show stale
// data).

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "db/generated/rows.h"

namespace session {
class Session;
}

namespace documents {

enum class XdpFormular { AnzeigeKug, KugAntrag, SaisonKugAntrag, KurzantragKug, BefreiungRV, Arbeitsbescheinigung };

// The company's fields as the forms take them (all text).
struct XdpFirma {
    QString Betriebsnummer, Ableitungsnummer, Stammnummer_Kug, Firmen_Name1, Firmen_Name2, Firmen_Str, strnummer,
        Firmen_PLZ, Firmen_Ort, Firmen_Telefon, firmen_fax, email, Ansprechpartner, Firmen_Blz, Firmen_Konto_nr,
        Firmen_Bank;
};
struct XdpPerson {
    QString Vorname, Nachname, Strasse, strnummer, plz, ort, anschriftenzusatz, Sozialversicherungs_Nr;
};
// The six amounts of the short application, as texts; empty from the page.
struct XdpKurzantrag {
    QString Abrechnungsmonat, SummeSollEntgelt, SummeIstEntgelt, KugInHoeheVon, PauschalierteSvErstattung, Gesamtbetrag;
};

XdpFirma XdpFirmaAus(const db::row::mandant_datum& zeile);
XdpPerson XdpPersonAus(const db::row::datei_personal_datum& zeile);

// The PDF form the package names ("anzeige-kug.pdf").
QString XdpPdfFormular(XdpFormular formular);
// The package file below the working folder ("PDF/anzeige-kug101_ba013134.XDP").
QString XdpPaketdatei(XdpFormular formular);

// The company address line: name 1, blank, name 2, blank, street directly
// followed by the house number, blank, postcode, blank, town.
QString XdpFirmenanschrift(const XdpFirma& firma);

// The whole package: opening lines, the form's data lines, closing lines,
// each line ended by CR LF, UTF-8 without byte-order mark. Every value is
// escaped for XML text.
QByteArray XdpPaket(XdpFormular formular, const XdpFirma& firma, const XdpPerson& person,
                    const XdpKurzantrag& kurzantrag = {});

struct [[nodiscard]] XdpErgebnis {
    bool geschrieben = false;
    QString pfad;    // the package file
    QString fehler;  // the message shown; empty after success
};

// One run of a writer for the session's company and employee: the employment
// certificate takes the employee row in force, the other forms the newest
// dated row of the employee. The package goes to arbeitsordner/PDF/… (the
// folder must exist: the forms are installed there); `oeffne` gets its path
// only after a complete write. A failure shows "Konnte die Datei : " + the
// relative name + " nicht speichern.".
XdpErgebnis SchreibeXDP(session::Session& session, XdpFormular formular, const QString& arbeitsordner,
                        const std::function<void(const QString& pfad)>& oeffne, const XdpKurzantrag& kurzantrag = {});

}  // namespace documents
