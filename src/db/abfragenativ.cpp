#include "db/abfragenativ.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include "db/anweisungen.h"

namespace db {

std::optional<QVariant> ErsterWert(const Abfragedateien& abfragen, const QString& name,
                                   const AbfrageParameterListe& parameter, const QString& spalte,
                                   AbfrageFehler* fehler) {
    QVariant wert;
    const std::optional<bool> nativ = abfragen.liesNativ(
        name, parameter,
        [&](Anweisung& a) {
            if (!a.naechste()) return;
            const int i = spalte.isEmpty() ? 0 : a.spalte(spalte);
            if (i >= 0 && i < sqlite3_column_count(a.stmt())) wert = Spaltenwert(a.stmt(), i);
        },
        fehler);
    if (nativ) return *nativ ? std::optional<QVariant>(wert) : std::nullopt;
    auto q = abfragen.fuehreAus(name, parameter, fehler);
    if (!q) return std::nullopt;
    if (!q->next()) return QVariant();
    return spalte.isEmpty() ? q->value(0) : q->value(spalte);
}

bool FuehreAusNativ(const Abfragedateien& abfragen, const QString& name, const AbfrageParameterListe& parameter,
                    AbfrageFehler* fehler) {
    bool ok = false;
    const std::optional<bool> nativ = abfragen.liesNativ(
        name, parameter,
        [&](Anweisung& a) {
            ok = a.fuehreAus();
            if (!ok && fehler) *fehler = AbfrageFehler{AbfrageFehlerArt::Fehlerhaft, abfragen.pfad(name), a.fehler()};
        },
        fehler);
    if (nativ) return *nativ && ok;
    return abfragen.fuehreAus(name, parameter, fehler).has_value();
}

}  // namespace db
