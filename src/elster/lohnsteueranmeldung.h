#pragma once
// The employer's wage-tax return (Lohnsteuer-Anmeldung, § 41a EStG) of one
// company for a month, quarter or year, computed from the stored payrolls: the
// number of employees, the payroll amounts summed by wage type into the lines
// of the return, stored as the one row of sql_antwort_lohnsteuer_anmeldung, and
// optionally the payment to the tax office as a transfer row of Datei_Bank.
//
// Amounts are integer cents from the summing to the stored row: the positions
// are read rounded half-up to cents and only added and subtracted, so the
// lines of the return always add up to its total.

#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "db/generated/rows.h"
#include "session/session.h"

namespace elster {

enum class ZeitraumArt { Monat = 0, Quartal = 1, Jahr = 2 };

// The company's setting "Monat", "Quartal" or "Jahr"; anything else is Monat.
ZeitraumArt zeitraumArtAusText(const QString& text);

struct AnmeldungsZeitraum {
    ZeitraumArt art = ZeitraumArt::Monat;
    int monat = 1;    // 1..12, the month field (also kept for quarter and year)
    int quartal = 1;  // 1..4
    int jahr = 2026;

    int monatVon() const;  // first month of the period
    int monatBis() const;  // last month
    QDate ersterTag() const;
    // "März 2026", "2. Quartal 2026", "2026".
    QString text() const;
    // "01".."12", "41".."44", "19".
    QString kennung() const;
};

// German month name of 1..12, empty outside.
QString MonatsName(int monat);

// The running sums of one return, in cents. Church tax is kept by confession
// code 1..19 (index 0 unused).
struct Anmeldungssummen {
    qint64 Lohnsteuer = 0;
    qint64 Solidaritaetszuschlag = 0;
    std::array<qint64, 20> Kirchensteuer{};
    qint64 Arbeitskammer_Arbeiter = 0;
    qint64 Arbeitskammer_Angestellte = 0;
    qint64 Kindergeld_Betrag = 0;
    qint64 pLStSumme = 0;
    qint64 pKiStSumme = 0;
    qint64 pLSt30Summe = 0;
    qint64 BAV_Betrag = 0;
    qint64 Energiepauschale = 0;

    qint64 kirchensteuerGesamt() const;
    // Wage tax that remains after child benefit, the occupational-pension
    // subsidy and the energy-price allowance (line 48 of the form).
    qint64 Verbleiben() const;
    // The total to pay (line 83).
    qint64 Steuer() const;
};

// Adds the sum of one wage type of the year to its line. pauschaleKiStImmer is
// the company's flat-church-tax flag. Wage types without a line are ignored.
void BucheLohnart(Anmeldungssummen& summen, int lohnartNr, qint64 cent, int jahr, bool pauschaleKiStImmer);

// What the return dialog hands to the computation.
struct AnmeldungsEingaben {
    qint64 mandantenNr = 0;
    AnmeldungsZeitraum zeitraum;
    QString anzahlArbeitnehmer;     // override when not empty and an integer
    QString anzahlArbeitnehmerBAV;  // the same for the subsidy count
    bool zweigstellen = false;      // sum every company with the same tax number
    bool ueberweisung = false;      // also write the transfer row
    bool berichtigteAnm = false;
    bool verrechnungAnm = false;
    bool widerrufenAnm = false;
    bool weitereSachv = false;
    QString weitereSachvText;  // at most 180 characters are stored
};

// Cents as the decimal of the stored columns.
core::Decimal centZuDecimal(qint64 cent);
// A stored amount back to cents; an empty column is 0.
qint64 decimalZuCent(const std::optional<core::Decimal>& betrag);

// The row of sql_antwort_lohnsteuer_anmeldung for counted employees and sums.
db::row::sql_antwort_lohnsteuer_anmeldung AnmeldungsZeile(const AnmeldungsEingaben& e, qint64 anzahl,
                                                          qint64 anzahlBAV, const Anmeldungssummen& s);

// The whole computation (the dialog's BitBtnLohnsteuerAnmeldungClick without
// the print): counts, sums, the stored row and the optional transfer row. The
// Session is positioned at the first day of the period. Empty when it stopped
// on a query or database failure; the message has then been shown and the
// stored row is unchanged.
std::optional<db::row::sql_antwort_lohnsteuer_anmeldung> BerechneLohnsteuerAnmeldung(session::Session& s,
                                                                                     const AnmeldungsEingaben& e);

// The stored row of the last computation; empty when there is none.
std::optional<db::row::sql_antwort_lohnsteuer_anmeldung> GespeicherteAnmeldung(session::Session& s);

// The company's period kind, [mandant].anmeldungszeitraum; Monat without one.
ZeitraumArt AnmeldungszeitraumDerFirma(const session::Session& s, qint64 mandantenNr);

// Before the return dialog opens from the main window: the company and the
// current employee are positioned at "01." + AbMonat + "." + AbJahr of the
// period dialog (a company without a row there is said, and the check goes
// on); then the company in force needs its state and its e-mail address, which
// ELSTER requires. False, with the error shown, when one of them is missing.
bool FirmaBereitFuerAnmeldung(session::Session& s);

// "LOHNST.AN. 3.2026" or "LOHNST.AN. 2.Quartal 2026": the purpose line of the
// transfer, which together with the company keys its transfer row.
QString UeberweisungsVerwendung(const AnmeldungsZeitraum& z);

}  // namespace elster
