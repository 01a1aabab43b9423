#pragma once
// The accounting evaluation (SpeedButton17Click): the stored positions of the
// payrolls of a month range or a year, summed per cost centre (or health
// insurer and cost centre), debit/credit side, accounts and wage type, for
// financial accounting. Only wage types that carry an accounting account are
// read; the sums are exact decimals of the stored positions.

#include <QDate>
#include <QList>
#include <QString>

#include "core/decimal.h"
#include "documents/berichtsrahmen.h"
#include "platform/report/datasource.h"

namespace documents {

// The controls of the panel "FiBu Auswertung" and the page "weitere Auswertungen".
struct FibuAuswertungsauswahl {
    int ComboBoxFiBuAuswertung = 0;  // 0 all, 1 only temporary workers ("Aushilfe"), 2 without them
    bool CheckBoxJahr = false;       // "Jahresauswertung"
    bool CheckBoxVonBisPersonalnummer = false;
    QString MaskEditVonPersonalnummer, MaskEditBisPersonalnummer;
    bool CheckBoxGetrenntNachKrankenkassen = false;
    bool CheckBoxKostenstellen = false;
    bool CheckBoxAlleArbeitnehmer = true;
    QDate von, bis;             // DateTimePickerVon, DateTimePickerBis
    QString AbJahrUebersicht;   // the year; "2025" when empty
};

// The query file, the appended lines and the parameters of the choice; false
// when the personnel-number range is asked for but not two texts of digits
// and commas (the handler then ends silently).
bool FibuAbfrage(const FibuAuswertungsauswahl& auswahl, qint64 mandantenNr, qint64 personalNr,
                 Berichtsabfrage& abfrage);

// The template: "fibu", "fibu_jahr", "fibu_kk" or "fibu_kk_jahr".
QString FibuVorlage(const FibuAuswertungsauswahl& auswahl);

// The rows of the query (one per position) summed per insurer, cost centre,
// side, account, counter account and wage type in the order of the rows; the
// sum goes to the column Soll or Haben by the side (empty side: Haben).
std::shared_ptr<platform::report::TableData> FibuSummen(const platform::report::DataSource& positionen);

void SpeedButton17Click(Berichtsumgebung& u, const FibuAuswertungsauswahl& auswahl);

}  // namespace documents
