#pragma once
// The assistant for composed wage types and insurance subsidies
// (ExperteZusammengesetzteLohnarten): the 29 common cases of the dialog TFormLAE
// and the rows each appends to the employee's standing wage types.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/decimal.h"
#include "masterdata/lohnartwerte.h"
#include "masterdata/lohnartzeile.h"
#include "social/ergebnis.h"

namespace masterdata {

// The 29 choice texts of TFormLAE, item 0 first.
const QStringList& LohnartExperteAuswahl();

// Items 2, 3 and 4: subsidies to health and care insurance.
constexpr bool IstZuschussAuswahl(int item) { return item >= 2 && item <= 4; }
// Items 15, 16, 17 and 19 take their amounts from a calculator dialog.
constexpr bool BrauchtRechner(int item) { return item == 15 || item == 16 || item == 17 || item == 19; }

// The rows of an item with fixed rows (0, 1, 5 to 14, 18, 20 to 28). Refused for
// the subsidy and calculator items and for an unknown item.
social::Ergebnis<AssistentErgebnis> LohnartExperteZeilen(int item);

// What the subsidies are computed from: the computation values in force at the
// working date and, for item 3, the fund's row.
struct ZuschussEingabe {
    QDate arbeitsdatum;
    bool krankengeld = true;              // the answer to "Mit Anspruch auf Krankengeld ?"
    core::Decimal kvJahresBBG;            // kv_jahres_bbgeur
    QString rechenGueltigAb;              // gueltig_ab as text, for the remark
    core::Decimal durchZusatzbeitrag;     // Durch_Zusatzbeitrag, percent
    core::Decimal pvBeitrag;              // PV_Beitrag, percent
    core::Decimal pvZusatzBeitrag;        // PV_Zusatz_Beitrag, percent
    core::Decimal kassenZusatzbeitrag;    // the fund's Zusatzbeitrag, percent (item 3)
    QString kassenDatum;                  // the fund row's Datum as text (item 3)
    bool sachsen = false;                 // PV_voll_vom_Arbeitnehmer of the company
    bool ohneKinder = false;              // ohneKinder of the employee
    // The employee's care rate for the working date with his children (from July
    // 2023, GetPVBeitragssatz); needed for item 3 of an employee with children.
    std::optional<core::Decimal> pvSatzArbeitnehmer;
};

// The care rate of an employee with children for the subsidy rows of item 3,
// from July 2023 (percent): the employee's share of the rate in force (in
// Saxony the larger one, § 58 Abs. 3 SGB XI) less 0.25 points for each child
// from the 2nd to the 5th who is under 25 in the working date's month - to the
// end of the month of the 25th birthday (§ 55 Abs. 3 Satz 4 and 5 SGB XI as of
// the PUEG, BGBl. 2023 I Nr. 155). No child recorded counts as one child: no
// reduction. Refused for a month without care rates.
social::Ergebnis<core::Decimal> PVSatzMitKindern(const std::vector<QDate>& kinderGeburtsdaten, const QDate& arbeitsdatum,
                                                 bool sachsen);

// The monthly amounts, each RundeCent of BBG × rate / 100 / 12:
//   H health share: half the general rate (7.3 %, with sick pay) or half the
//   reduced rate (7.0 %), from social::Beitragssatz; Z half the average additional
//   rate; F half the fund's additional rate; P half the care rate; S the employer
//   care share in Saxony (the dated share of the care rates, social::Pflegesaetze);
//   K the childless employee's care share (half the rate + the surcharge).
struct ZuschussBetraege {
    core::Decimal h, z, f, p, s, k;
};
social::Ergebnis<ZuschussBetraege> BerechneZuschussBetraege(const ZuschussEingabe& eingabe, const LohnartWerte& werte);

// The rows of item 2 (93052, 93056), 3 (93050, 93053, 93051, 93057, 93054, 93055)
// or 4 (93061, 93063), the earlier rows they replace, and the note to show.
social::Ergebnis<AssistentErgebnis> ZuschussZeilen(int item, const ZuschussEingabe& eingabe, const LohnartWerte& werte);

// Item 15, company bike (TFormDienstrad). Amount fields are read with a point or
// a comma as the decimal separator; an empty or unreadable field counts as 0.
struct DienstradEingabe {
    bool steuerpflichtig = true;       // RadioButton1, else RadioButton2 (tax-free)
    QString anAnteil;                  // DienstradANAnteil
    bool anZahltVersicherung = false;  // DienstradANzahltVersicherung
    QString versicherung;              // DienstradVersicherung
    QString agAnteil;                  // DienstradAGAnteil
    QString preis;                     // DienstradPreis (the assessment base)
    QString steuerfreierBetrag;        // MaskEditSteuerfreierBetrag
};
AssistentErgebnis DienstradZeilen(const DienstradEingabe& eingabe);

}  // namespace masterdata
