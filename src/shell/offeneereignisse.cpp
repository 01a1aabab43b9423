#include "shell/offeneereignisse.h"

#include <QSqlError>
#include <QSqlQuery>

namespace shell {

OffeneEreignisseErgebnis LeseOffeneEreignisse(QSqlDatabase db, std::optional<qint64> mandant) {
    OffeneEreignisseErgebnis ergebnis;
    // The logbook keeps numbers as text; they are compared and ordered as numbers.
    QString sql = QStringLiteral(
        "SELECT CAST(e.Mandanten_Nr AS INTEGER), m.Firmen_Name1, CAST(e.Personal_Nr AS INTEGER), p.Nachname, "
        "p.Vorname, CAST(e.Monat AS INTEGER), CAST(e.Jahr AS INTEGER), e.Datum, e.Was_A, e.Was_B, e.ZumDatum, "
        "e.Krankenkassen_Nr FROM Datei_Ereigniss e "
        "LEFT JOIN mandant m ON m.Mandanten_Nr = CAST(e.Mandanten_Nr AS INTEGER) "
        "LEFT JOIN datei_personal p ON p.Mandanten_Nr = CAST(e.Mandanten_Nr AS INTEGER) "
        "AND p.Personal_Nr = CAST(e.Personal_Nr AS INTEGER) "
        "WHERE e.Status = 'offen'");
    if (mandant) sql += QStringLiteral(" AND CAST(e.Mandanten_Nr AS INTEGER) = :mandant");
    sql += QStringLiteral(
        " ORDER BY CAST(e.Jahr AS INTEGER), CAST(e.Monat AS INTEGER), CAST(e.Mandanten_Nr AS INTEGER), "
        "CAST(e.Personal_Nr AS INTEGER), e.rowid");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        ergebnis.fehler = q.lastError().text();
        return ergebnis;
    }
    if (mandant) q.bindValue(QStringLiteral(":mandant"), *mandant);
    if (!q.exec()) {
        ergebnis.fehler = q.lastError().text();
        return ergebnis;
    }
    while (q.next()) {
        OffenesEreignis e;
        e.Mandanten_Nr = q.value(0).toLongLong();
        e.Firma = q.value(1).toString();
        e.Personal_Nr = q.value(2).toLongLong();
        const QString nachname = q.value(3).toString(), vorname = q.value(4).toString();
        e.Name = vorname.isEmpty() ? nachname : nachname + QStringLiteral(", ") + vorname;
        e.Monat = q.value(5).toInt();
        e.Jahr = q.value(6).toInt();
        e.Datum = q.value(7).toString();
        e.Was_A = q.value(8).toString();
        e.Was_B = q.value(9).toString();
        e.ZumDatum = q.value(10).toString();
        e.Krankenkassen_Nr = q.value(11).toString();
        ergebnis.zeilen.push_back(std::move(e));
    }
    return ergebnis;
}

}  // namespace shell
