#pragma once
// The wage-type chart: the yearly totals of chosen wage types of the current
// company over a range of years, from the stored positions.

#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "core/decimal.h"

namespace session {
class Session;
}

namespace documents {

// The entry a preset of ComboBoxExperte writes ("Umlagen": "92020-92024");
// "Eigene Angaben" and unknown presets: empty.
QString LohnartenVorgabe(const QString& vorgabe);

// The wage types of an entry: "90000-90003" a closed range (text before and
// after the first "-"), else a list separated by commas, blanks ignored.
// A side that is no whole number makes the entry unusable.
struct Lohnartauswahl {
    enum class Art { Leer, Bereich, Liste, Unbrauchbar };
    Art art = Art::Leer;
    int von = 0, bis = 0;  // Bereich
    QList<int> liste;      // Liste
    int anzahl() const { return art == Art::Bereich ? bis - von + 1 : art == Art::Liste ? int(liste.size()) : 0; }
};
Lohnartauswahl LeseLohnarten(const QString& eintrag);

struct Jahressumme {
    int jahr = 0;
    core::Decimal summe;
};

// The totals per payroll year of the wage types of the entry, from
// lohnjournal_graf.sql. An empty entry gives nullopt without a message; a
// missing query file or an unusable entry shows "Keine Auswertung mit dieser
// Lohnartkombination möglich :" + entry (the missing file first with its own
// warning). The years are passed as they are, also when from is after to.
std::optional<std::vector<Jahressumme>> LohnartGrafikDaten(const session::Session& session, const QString& eintrag,
                                                           int vonJahr, int bisJahr);

// "2018 - 2024": the variable Datum of the chart.
QString GrafikZeitraum(int vonJahr, int bisJahr);

}  // namespace documents
