#pragma once
// The print handlers of the page "Überweisungen": transfer forms and transfer
// lists of wages, VWL and Riester, of advances and of the tax-office and
// insurer payments. They follow the report frame, but never write a PDF: the
// designer when asked for, else printing at once when the settings say so,
// else the preview. The caller applies the period first where the handler
// asks for it.

#include "core/decimal.h"
#include "documents/berichtsrahmen.h"

namespace payments {

// The options of the panel "Ravolta Überweisungen".
struct Zahlungsdruckauswahl {
    int RadioGroupAuszahlung = 0;  // 0 wages and garnishment, 1 VWL, 2 Riester and net deduction 99406
    bool CheckBoxOhneBarauszahlungen = false;
    bool CheckBoxSortiertNachNachname = false;
    bool CheckBoxQR = false;
};

// The text of the QR code of a transfer after EPC069-12 (version 002, the
// "GiroCode" of German banking apps): name cut to 70, IBAN, BIC when valid,
// the amount in euros with a point, remittance text cut to 140. Empty when the
// IBAN is invalid, the name empty or the amount below 0.01 or above 999999999.99.
QString GiroCode(const QString& empfaenger, const QString& iban, const QString& bic, const core::Decimal& betrag,
                 const QString& zweck);

// The condition and order lines the payout list appends to its query file.
QStringList AuszahlungslisteZusaetze(const Zahlungsdruckauswahl& auswahl);

// Transfer forms of the payroll month (BitBtn1Click): ueberweisung_gehalt.sql,
// ueberweisung_vwl.sql or ueberweisung_riester.sql with the template
// ueberweisungen (wages) or ueberweisungen_vwl.
void BitBtn1Click(documents::Berichtsumgebung& u, const Zahlungsdruckauswahl& auswahl);
// The payout list of the payroll month (SpeedButton31Click).
void SpeedButton31Click(documents::Berichtsumgebung& u, const Zahlungsdruckauswahl& auswahl);
// The list of pending tax-office and insurer transfers of the month of the period start (Label110Click).
void Label110Click(documents::Berichtsumgebung& u);
// Transfer forms of the advances set up among the employees' wage types (SpeedButton37Click).
void SpeedButton37Click(documents::Berichtsumgebung& u);
// The list of those advances (SpeedButton40Click); without any, a hint and nothing printed.
void SpeedButton40Click(documents::Berichtsumgebung& u);
// Transfer forms of the pending tax-office and insurer transfers (SpeedButton11Click).
void SpeedButton11Click(documents::Berichtsumgebung& u);

}  // namespace payments
