#pragma once
// Continued pay for holidays and sick days from the average gross of the three
// months before the payroll month (§ 11 BUrlG: the average of the last 13 weeks),
// and the employer's supplement to the maternity benefit per calendar day (§ 20
// MuSchG: the average net pay of the last three months before the protection
// period less the fund's 13 EUR a day). The sums come from the stored payrolls
// through SQL_Datei_Urlaubsentgelt.TXT and SQL_Datei_Mutterschaftsgeld.TXT.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/decimal.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace payroll::rechner {

struct Monatsbereich {
    int jahr;
    int vonMonat;
    int bisMonat;
};

// The three months before month `monat` of `jahr`, as one or two ranges within a
// year (January: October to December of the year before).
std::vector<Monatsbereich> Referenzmonate(int jahr, int monat);

// Urlaubstage × Summe / (Arbeitstage × Wochen), rounded to the cent (half to
// even); nullopt unless both Arbeitstage and Wochen are above 0.
std::optional<core::Decimal> BerechneUrlaubsentgelt(const core::Decimal& summe, const core::Decimal& urlaubstage,
                                                    const core::Decimal& arbeitstage, const core::Decimal& wochen);

// Net pay / days − daily benefit, not below 0, rounded to the cent (half to
// even); 0 without days.
core::Decimal BerechneMutterschaftszuschuss(const core::Decimal& netto, const core::Decimal& tage,
                                            const core::Decimal& tagesgeld);

// The fund's daily benefit as typed (MaskEditAOK): "," read as "."; a text that
// is no number counts 0 and the field then shows "0".
struct Tagesgeld {
    core::Decimal wert;
    QString feld;
};
Tagesgeld LeseTagesgeld(const QString& text);

// The gross of the three months before the month (90000 of the payrolls, old
// and cancelled ones left out). Refused with the query file's name.
social::Ergebnis<core::Decimal> SummeUrlaubsentgelt(const session::Session& session, qint64 mandant, qint64 personal,
                                                    int jahr, int monat);

struct Mutterschaftssummen {
    core::Decimal tage;   // social-insurance days (89013)
    core::Decimal netto;  // net pay (92600)
};
social::Ergebnis<Mutterschaftssummen> SummenMutterschaftsgeld(const session::Session& session, qint64 mandant,
                                                             qint64 personal, int jahr, int monat);

inline const QString kUrlaubGesperrtText = QStringLiteral(
    "Abrechnung ist gesperrt. Zum Entsperren Abrechnung mit der rechten Maustaste anklicken!");
inline const QString kMutterschaftGesperrtText = QStringLiteral(
    "Abrechnung konnte nicht berechnet werden, da sie gesperrt ist. Zum Entsperren mit der rechten Maustaste anklicken!");
inline const QString kKeinMutterschutzText = QStringLiteral("Im Personalstamm ist kein Mutterschutzfristdatum eingetragen !");
inline const QString kVorMutterschutzText = QStringLiteral("Abrechnungsdatum ist kleiner als das Mutterschutzfristdatum");

// The checks before the maternity dialog opens: the warning to show, empty when
// it may open. A payroll month before the month of the protection start is
// refused.
QString PruefeMutterschutz(const std::optional<QDate>& mutterschutzfrist, int abrechnungsJahr, int abrechnungsMonat);

// The figures of the dialog TFormUrlaubsentgelt, as its fields show them.
struct DurchschnittFelder {
    QString Urlaubstage = QStringLiteral("0");
    QString Wochen = QStringLiteral("13");
    QString Arbeitstage = QStringLiteral("5");  // on the maternity page: the social-insurance days
    QString BruttoDurchschnitt = QStringLiteral("0");
    QString Betrag = QStringLiteral("0");
    QString Tagesgeld = QStringLiteral("13");  // MaskEditAOK
    bool eigenerDurchschnitt = false;          // CheckBoxDurchschnitt
    bool eigeneNettobetraege = false;          // CheckBoxNettolohn
};

struct DurchschnittParameter {
    qint64 mandant = 0;
    qint64 personal = 0;
    int jahr = 0;
    int monat = 0;
};

// The holiday page's calculation: the sum of the three months (or the own
// average), and the holiday pay when working days and weeks are above 0 (else
// Betrag keeps its value). The result in EUR, nullopt when none was computed.
// Refused with the query file's name; the fields keep what was read.
social::Ergebnis<std::optional<core::Decimal>> BerechneUrlaubsseite(const session::Session& session,
                                                                   const DurchschnittParameter& p, DurchschnittFelder& f);
// The maternity page's calculation: net pay and days of the three months before
// the protection period (or the own amounts), the daily benefit, the supplement.
social::Ergebnis<core::Decimal> BerechneMutterschaftsseite(const session::Session& session, const DurchschnittParameter& p,
                                                          DurchschnittFelder& f);

// Writes the result into the payroll's position `rowid`: quantity 1, factor 100,
// rate and amount the result; for holiday pay also the label "Entgeltfortzahlung /
// Urlaubsentgelt". Refused on a locked payroll or a database error.
social::Status SchreibeLohnfortzahlung(session::Session& session, qint64 abrechnungsNr, qint64 rowid,
                                       const core::Decimal& betrag, const std::optional<QString>& bezeichnung);

// The position of wage type 93000 "Mutterschaftsgeld" (unit "Tage", factor 100,
// quantity 1, rate 0) added to the payroll; its rowid.
social::Ergebnis<qint64> FuegeMutterschaftspositionEin(session::Session& session, qint64 abrechnungsNr);

}  // namespace payroll::rechner
