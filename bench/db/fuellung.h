#pragma once
// The payroll data of the benchmarks: one company, 1,000 employees with one
// dated row each, a standing wage type and one year of monthly payrolls with
// three positions each. Also used by the program start's timing in bench/shell.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace benchfuellung {

constexpr int kEmployees = 1000;
constexpr int kMonths = 12;

inline void run(QSqlQuery& query, const QString& sql) {
    if (!query.exec(sql)) throw std::runtime_error(query.lastError().text().toStdString());
}

// One company, its employees with one version each, a standing wage type and
// twelve payrolls with three positions each.
inline void fill(QSqlDatabase database) {
    QSqlQuery q(database);
    run(q, "BEGIN");
    run(q, "INSERT INTO mandant (Mandanten_Nr, Firmen_Name1) VALUES (1, 'Bank')");
    QSqlQuery personal(database), version(database), standing(database), payroll(database), position(database);
    personal.prepare("INSERT INTO datei_personal (Personal_Nr, Mandanten_Nr, Nachname) VALUES (?, 1, ?)");
    version.prepare("INSERT INTO datei_personal_datum (Personal_Nr, Mandanten_Nr, DatumZeit, Datum, job620) "
                    "VALUES (?, 1, '2025-01-01 08:00:00.000', '2025-01-01', ?)");
    standing.prepare("INSERT INTO Datei_Personal_Lohnart (Mandanten_Nr, Personal_Nr, Lohnart_Nr) VALUES (1, ?, 10000)");
    payroll.prepare("INSERT INTO datei_abrechnung (Abrechnungs_Nr, Mandanten_Nr, Personal_Nr, Abrechnungs_Jahr, "
                    "Abrechnungs_Monat, AbTyp, PGS) VALUES (?, 1, ?, 2025, ?, 'Abrechnung', ?)");
    position.prepare("INSERT INTO datei_position (Abrechnungs_Nr, Lohnart_Nr, BetragEUR) VALUES (?, ?, 2500.5)");
    int nr = 0;
    for (int e = 1; e <= kEmployees; ++e) {
        const bool miniJob = e % 10 == 0;
        personal.addBindValue(e);
        personal.addBindValue(QStringLiteral("Name %1").arg(e));
        version.addBindValue(e);
        version.addBindValue(miniJob ? 1 : 0);
        standing.addBindValue(e);
        if (!personal.exec() || !version.exec() || !standing.exec()) throw std::runtime_error("insert failed");
        for (int m = 1; m <= kMonths; ++m) {
            payroll.addBindValue(++nr);
            payroll.addBindValue(e);
            payroll.addBindValue(m);
            payroll.addBindValue(miniJob ? QStringLiteral("109") : QStringLiteral("101"));
            if (!payroll.exec()) throw std::runtime_error(payroll.lastError().text().toStdString());
            for (int lohnart : {2000, miniJob ? 10000 : 2100, 90100}) {
                position.addBindValue(nr);
                position.addBindValue(lohnart);
                if (!position.exec()) throw std::runtime_error(position.lastError().text().toStdString());
            }
        }
    }
    run(q, "COMMIT");
}

}  // namespace benchfuellung
