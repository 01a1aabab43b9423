#pragma once
// The journals per employee and month (also the payout and the benefit-in-kind
// list) and per wage type, over the stored positions of the current company's
// payrolls of the overview year, restricted by the choices of the page
// "weitere Auswertungen".

#include <QString>

#include "documents/berichtsrahmen.h"

namespace documents {

// The controls of the page, with their values at start.
struct Auswertungsauswahl {
    bool CheckBoxJahresauswertung = true;   // "Jahresauswertung": the whole year, else AbMonatUebersicht
    bool CheckBoxAlleArbeitnehmer = true;   // else only the current employee
    int RadioGroupAnteile = 2;              // 0 all, 1 system wage types, 2 range, 3 employer shares, 4 without them
    QString MaskEditAuswahlLohnartenVon = QStringLiteral("99500");
    QString MaskEditAuswahlLohnartenBis = QStringLiteral("99500");
    int AbJahrUebersicht = 0;
    int AbMonatUebersicht = 0;
};

// The wage types of the employer shares (item 3); item 4 leaves out the same
// list without 29910 and 39910.
const QList<int>& ArbeitgeberAnteile();

// The conditions of the choices, in their order, ending with `ordnung`. An
// empty range field is set to "90000" or "99999" first (as the screen then
// shows). False when a range field holds no whole number.
bool AuswertungsBedingungen(Auswertungsauswahl& auswahl, qint64 personalNr, const QString& ordnung,
                            Berichtsabfrage& abfrage);

// "ArbeitnehmerInnen -> Monate -> EUR" (SpeedButton3Click): the query
// lohnjournal_arbeitnehmer_monat.sql with the template
// lohnjournal_arbeitnehmer_monat, or lohnjournal_arbeitnehmer_sachbezug for the
// month with both range fields "25011"; a PDF goes to "PDF Lohnkonto" as
// "Auszahlungsliste_" + stamp + "_Mandant_" + company + ".pdf".
void SpeedButton3Click(Berichtsumgebung& u, Auswertungsauswahl& auswahl);

// The wage-type journals (SpeedButton1Click after SpeedButton34Click or
// SpeedButton35Click): the query aus2.sql ordered by employee or by wage type,
// with the template lohnjournal_nach_name or lohnjournal_nach_lohnart; designer,
// print at once or preview, no PDF.
enum class Lohnjournalsortierung { NachName, NachLohnart };
void SpeedButton1Click(Berichtsumgebung& u, Auswertungsauswahl& auswahl, Lohnjournalsortierung sortierung);

// The text of the variable Datum ("16.12.2026 14:03:09") and the stamp of the
// PDF name made from it ("16122026140309").
QString DatumText(const QDateTime& jetzt);
QString Zeitstempel(const QString& datumText);

}  // namespace documents
