#pragma once
// Requests for a chat-based writing assistant, composed from the stored data
// of the employee and the company, and the hand-over file of the outside
// reference-letter program. Nothing here sends anything: the request goes to
// the clipboard for the user to paste, the hand-over file is read by a
// program the user starts.

#include <QByteArray>
#include <QString>

#include "db/generated/rows.h"

namespace documents {

// The fields as the pages show them (dates "dd.mm.yyyy", numbers with the
// decimal comma); an empty field is an empty text.
struct KiPerson {
    QString Anrede, Vorname, Nachname, Geschlecht, geburtsdatum, strasse, strnummer, PLZ, ort, Eintritt, Austritt,
        richtigeTaetig, vertraglicheArbeitszeit, Urlaubsanspruch_Jahr;
    bool job620 = false;
};
struct KiFirma {
    QString Firmen_Name1, Firmen_Name2, Firmen_str, Firmen_plz, Firmen_Ort, Ansprechpartner;
};

KiPerson KiPersonAus(const db::row::datei_personal_datum& zeile);
KiFirma KiFirmaAus(const db::row::mandant_datum& zeile);

// The person with name, birth date and address replaced by placeholders
// ("[Vorname]" …), for a request that should carry no identifying data.
KiPerson OhnePersonendaten(KiPerson person);

// The eight requests, the pieces joined without further separators.
QString KiArbeitszeugnis(const KiPerson& p, const QString& note);                 // Button17Click
QString KiKuendigung(const KiPerson& p, const QString& KGrund);                   // Button27Click
QString KiAbmahnung(const KiPerson& p, const QString& AGrund, const QString& DGrund);  // Button42Click
QString KiArbeitsvertrag(const KiPerson& p, const KiFirma& f);                    // Button43Click
QString KiJubilaeum(const KiPerson& p, const KiFirma& f);                         // Button9Click
QString KiEinladung(const QString& grund, const QString& datum, const QString& uhrzeit, const QString& ort);  // Button44Click
QString KiSonderzahlung(const QString& grund, const QString& datum);              // Button45Click
QString KiKurzarbeit(const QString& von, const QString& bis);                     // Button46Click

// daten.txt: "Anrede Vorname Nachname", "geboren am …", "von … bis …", each
// line ended by CR LF, in Windows-1252.
QByteArray ArbeitszeugnisDaten(const KiPerson& p);

}  // namespace documents
