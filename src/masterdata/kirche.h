#pragma once
// The church choice of the employee's tax page: the churches of the company's
// state from Datei_Kirche, and the confession number a chosen one stores.

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace masterdata {

struct Kirche {
    QString Kuerzel;
    QString Bedeutung;
    QString Land;
};

// The rows of Datei_Kirche of `bundesland`, in their line order; nullopt when
// the read fails (the caller says " Kirche -> Bundesland geht nicht").
std::optional<std::vector<Kirche>> KirchenDesLandes(QSqlDatabase db, const QString& bundesland);

}  // namespace masterdata
