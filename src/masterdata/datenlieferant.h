#pragma once
// The ELSTER data supplier: the firm, tax office or bookkeeper that sends the
// data, one for all companies, kept in the settings row of Datei_QZ_Zund and
// mirrored into zido.ini [ZIDO] for the key-file program.

#include <QString>
#include <optional>

#include "core/inifile.h"
#include "core/settings.h"
#include "db/generated/rows.h"
#include "platform/elster.h"
#include "session/session.h"
#include "social/ergebnis.h"

namespace masterdata {

struct Datenlieferant {
    QString DL_Name, DL_Strasse, DL_PLZ, DL_Ort, DL_Telefon, DL_Email;
};

// The stored supplier; all empty without a settings row.
Datenlieferant LeseDatenlieferant(session::Session& session);

// "Daten aus dem Firmenstamm übernehmen": name, street with house number,
// postcode, town, telephone and e-mail of the company validity.
Datenlieferant DatenlieferantAusFirma(const db::row::mandant_datum& firma);

// "Speichern": the name without surrounding blanks, the six columns in one
// transaction; only after that succeeded the eight keys of zido.ini are
// written (dl_name, dl_email, dl_locality, dl_adresse, dl_plz, dl_country "DE",
// dl_producerId "QZ-Zido", dl_producerVersion).
// Refused, with zido.ini untouched: "Der Datenlieferant konnte nicht
// gespeichert werden: " + the database's text; a failing ini write:
// "zido.ini konnte nicht geschrieben werden.".
social::Status SpeichereDatenlieferant(session::Session& session, core::IniFile& ini, Datenlieferant lieferant);

}  // namespace masterdata
