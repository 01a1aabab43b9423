#pragma once
// Reading and writing the payroll that a calculation works on: the payroll row
// (datei_abrechnung), its positions (datei_position) and the result positions
// the calculation adds. Every value is a bound parameter.

#include <QString>
#include <QVariant>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal.h"
#include "db/generated/rows.h"
#include "social/ergebnis.h"

namespace session {
class Session;
}

namespace social {

// "Abrechnung konnte nicht bearbeitet werden, da sie gesperrt ist. Zum
// Entsperren Abrechnung mit der rechten Maustaste anklicken!"
QString AbrechnungGesperrtText();
// "Eine Storno Abrechnung und eine stornierte Abrechnung (alt) kann nicht
// geändert oder gelöscht werden."
QString AbrechnungErsetztText();
// Why a payroll with these marks takes no change: `gesperrtText` when abGesperrt
// is "gesperrt", AbrechnungErsetztText() when AbTyp is "Storno" or "alt" (a
// cancellation, or replaced by a correction: it holds what was reported);
// empty when it may be changed.
QString AenderungsSperre(const QString& abGesperrt, const QString& abTyp, const QString& gesperrtText);

// "Die Abrechnung <nr> wurde nicht gefunden." when there is no such row.
Ergebnis<db::row::datei_abrechnung> LadeAbrechnung(const session::Session& session, qint64 abrechnungsNr);

// The positions of a payroll in the order the calculation walks them: by
// Lohnart_Nr, then in the order they were stored.
Ergebnis<std::vector<db::row::datei_position>> LadePositionen(const session::Session& session,
                                                              qint64 abrechnungsNr);

// Wage type and amount of each position of a payroll, in the order of
// LadePositionen; for the steps that need no more of a position.
struct LohnartBetrag {
    int Lohnart_Nr = 0;
    core::Decimal BetragEUR;  // an empty amount is 0
};
Ergebnis<std::vector<LohnartBetrag>> LadeLohnartBetraege(const session::Session& session, qint64 abrechnungsNr);

// The post rule of the positions table: the rate rounded to cents (half to
// even), the amount Faktor × quantity / 100 × rate rounded to cents (half to even).
core::Decimal PositionsSatz(const core::Decimal& satz);
core::Decimal PositionsBetrag(const core::Decimal& faktor, const core::Decimal& menge, const core::Decimal& satz);

// Inserts a result position: Abrechnungs_Nr, Lohnart_Nr, Lohnart_Bezeichnung,
// Stunden_Tage_Stueck = menge, LohnsatzEUR = satz, with Faktor 100 and a time
// stamp in Zeit, and BetragEUR by the post rule. Returns that BetragEUR; a
// refused insert gives the database's text.
Ergebnis<core::Decimal> FuegeErgebnispositionEin(const session::Session& session, qint64 abrechnungsNr,
                                                 int lohnartNr, const QString& text, const core::Decimal& menge,
                                                 const core::Decimal& satz);
// A money line: quantity 1, the amount as rate.
Ergebnis<core::Decimal> FuegeErgebniszeileEin(const session::Session& session, qint64 abrechnungsNr, int lohnartNr,
                                              const QString& text, const core::Decimal& betrag);

// The INSERT of `anzahl` rows (1 … kZeilenJeAnweisung) into datei_position's
// eight columns Abrechnungs_Nr, Lohnart_Nr, Lohnart_Bezeichnung,
// Stunden_Tage_Stueck, LohnsatzEUR, BetragEUR, Faktor, Zeit; each row is
// `zeile` with %1 as its number (for placeholders of its own). Kept per count.
class Positionseinfuegung {
public:
    static constexpr std::size_t kZeilenJeAnweisung = 32;
    explicit Positionseinfuegung(QString zeile) : m_zeile(std::move(zeile)) {}
    const QString& text(std::size_t anzahl) const;

private:
    QString m_zeile;
    mutable std::vector<QString> m_texte = std::vector<QString>(kZeilenJeAnweisung + 1);
};

// A result position as FuegeErgebnispositionEin takes it.
struct Ergebnisposten {
    int lohnartNr = 0;
    QString text;
    core::Decimal menge;
    core::Decimal satz;
};
// Inserts the positions in their order, each as FuegeErgebnispositionEin
// would, in statements of several rows that share one time stamp: a step's
// lines cost one statement instead of one each. A refusal gives the
// database's text; the caller's savepoint then undoes what went in.
Status FuegeErgebnispositionenEin(const session::Session& session, qint64 abrechnungsNr,
                                  const std::vector<Ergebnisposten>& positionen);

// Sets columns of the payroll row. The column names are the caller's constants,
// never input; the values are bound.
using Spaltenwerte = std::vector<std::pair<const char*, QVariant>>;
// The column names, each followed by ",": the key under which the statement
// text written for that list of columns is kept.
std::string Spaltenschluessel(const Spaltenwerte& werte);
Status SchreibeAbrechnungsspalten(const session::Session& session, qint64 abrechnungsNr, const Spaltenwerte& werte);
// The same for the row a calculation keeps, which then holds the written
// columns as stored: read back after the UPDATE (only those columns) by the
// readers of the row struct, so that it equals a new read of the whole row
// without one. A column it does not know in the row makes it read the whole row again.
// On a failure the row is as before; the caller's step then fails and its
// savepoint or transaction undoes the write.
Status SchreibeAbrechnungsspalten(const session::Session& session, db::row::datei_abrechnung& zeile,
                                  const Spaltenwerte& werte);
// The same by number for a writer without the row: through the row the run
// keeps, which then stays kept with the columns as stored, so that the
// calculation's next read of the row does not go to the table. Without a kept
// row (no run, or dropped) a plain UPDATE that does not count the rows.
Status SchreibeGemerkteAbrechnungsspalten(const session::Session& session, qint64 abrechnungsNr,
                                          const Spaltenwerte& werte);

// The employee's dated row in force, or the Session's refusal text for `datum`
// (the payroll period's first day).
Ergebnis<const db::row::datei_personal_datum*> PersonalInKraft(const session::Session& session, const QDate& datum);

// A decimal column's value; an empty column counts as 0.
inline core::Decimal oderNull(const std::optional<core::Decimal>& wert) { return wert.value_or(core::Decimal(0)); }

}  // namespace social
