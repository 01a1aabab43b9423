#pragma once
// The short-time work expert (TFormKugExperte) without its window: the fields it
// calculates with, as the user sees them (texts with the decimal comma), and the
// steps of its buttons. The holiday window's fields (TFormFeiertagExperte) are part
// of the same state, because the expert's holiday pay reads them.

#include <QString>
#include <functional>

#include "core/decimal.h"
#include "core/dialogs.h"
#include "payroll/rechner/kugnetto.h"
#include "social/ergebnis.h"

namespace payroll::rechner {

struct KugExperteFelder {
    int jahr = 2026;                       // ComboBoxKugJahr
    int leistungssatzIndex = 1;            // RadioGroupLeistungssatz
    int dauerIndex = 0;                    // ComboBoxDauer: step 1, 4, 7
    QString LabelLeistungssatz = QStringLiteral("Leistungssatz 2");
    QString Ausfallstunden = QStringLiteral("0");
    QString Sollentgelt = QStringLiteral("0");
    QString Feiertagsstunden = QStringLiteral("0");
    QString Istentgelt = QStringLiteral("0");
    bool EigeneIstEntgeltBerechnung = false;
    QString FiktivesIstentgeltFeiertagslohn = QStringLiteral("0");
    QString RechnerischerLeistungssatzSollentgelt = QStringLiteral("0");
    QString RechnerischerLeistungssatzIstentgelt = QStringLiteral("0");
    QString Ausfallentgelt = QStringLiteral("0");
    QString Kug = QStringLiteral("0");
    QString Zuschuss = QStringLiteral("0");
    QString Steuerpflichtig = QStringLiteral("0");
    QString SteuerpflichtigUndSV = QStringLiteral("0");
    QString Feiertagslohn = QStringLiteral("0");
    QString Istentgeltnachfeiertag = QStringLiteral("0");  // hidden intermediate
    QString Personalveraenderung;                          // ComboBoxPersonalver
    QString Datum;                                         // EditDatum
    QString Bezugsmonate = QStringLiteral("0");
    bool Loeschen = false;                                 // CheckBoxLoeschen
    // The holiday window.
    QString FensterSollentgelt = QStringLiteral("0");
    QString FensterAusfallstunden = QStringLiteral("0");
    QString WochenArbeitszeit = QStringLiteral("0");
    QString ArbeitszeitMonat = QStringLiteral("0");
    QString Istentgelt1 = QStringLiteral("0");
    QString FiktivesEntgeltFeiertag = QStringLiteral("0");
    QString FeiertagslohnFenster = QStringLiteral("0");
};

// The step of benefit of a ComboBoxDauer index: 1, 4, 7.
int KugStufe(int dauerIndex);

// What the calculation needs of the employee.
struct KugKontext {
    KugPerson person;
    int kinderUnter25 = 0;
    QString vertraglicheArbeitszeit;  // weekly hours of the employee, as stored
};

inline const QString kHinweisLeistungssatzText = QStringLiteral(
    "Hinweis: ein Leisungssatz größer 2 darf nur angewendet werden, falls der Arbeitsausfall größer als 50% ist");

// Every amount of both windows to "0" and the year to the first of the list; the
// step and level stay (show of the dialog).
void KugZuruecksetzen(KugExperteFelder& f);

// The level from the child allowance of the ELStAM row and the step: with an
// allowance above 0 the levels 1, 3, 5, else 2, 4, 6; sets the label.
void KugLeistungssatzAusKinderfreibetrag(KugExperteFelder& f, const QString& kinderfreibetrag);

// The actual pay from the average (BitBtn7): monthly hours = weekly hours × 13 / 3
// rounded to the hundredth, actual = target × (monthly − lost hours) / monthly,
// rounded to the cent, not below 0. Does nothing with the own-calculation box
// ticked, and leaves the actual pay as it is when there are no weekly hours.
void KugIstentgeltAusDurchschnitt(KugExperteFelder& f, const KugKontext& k);

// BitBtn6: the employee's weekly hours (a text that is no number as "0"), the
// target pay and the lost hours into the holiday window.
void KugInsFeiertagsfenster(KugExperteFelder& f, const KugKontext& k);

// The holiday window's "Kug berechnen", on its own fields: monthly hours =
// weekly hours × 13 / 3 rounded to the hundredth, actual pay = target × (monthly
// − lost hours) / monthly rounded to the cent, below 0 when the lost hours exceed
// the month. Without monthly hours only those are shown.
void FeiertagKugBerechnen(KugExperteFelder& f);

// "Kug berechnen": the capped target and actual pay, the lost pay, the benefit
// amounts of both and the allowance, with the holiday pay when holiday and lost
// hours are given. Refused with the flow's text when a benefit amount cannot be
// computed; the 50 % note goes to dialogs.
social::Status KugBerechnen(KugExperteFelder& f, const KugKontext& k, core::Dialogs& dialogs);

// "Zuschuss berechnen und prüfen": the subsidy up to 80 % of the lost gross pay
// (with the allowance) is free of contributions (§ 1 Abs. 1 Nr. 8 SvEV), the rest
// liable.
void KugZuschussBerechnen(KugExperteFelder& f);

// "Ist-Entgelt löschen".
void KugIstentgeltLoeschen(KugExperteFelder& f);

// A field as a number: every "." read as ","; a text that is no number becomes
// "0" in the field and counts 0.
core::Decimal KugZahl(QString& feld);
// An amount as the fields show it: two decimals with the comma.
QString KugText(const core::Decimal& betrag);

}  // namespace payroll::rechner
