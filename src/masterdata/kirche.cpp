#include "masterdata/kirche.h"

#include <QSqlQuery>
#include <QVariant>

namespace masterdata {

std::optional<std::vector<Kirche>> KirchenDesLandes(QSqlDatabase db, const QString& bundesland) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Kuerzel, Bedeutung, Land FROM Datei_Kirche WHERE Land = :Land "
                             "ORDER BY Zeilennummer, rowid"));
    q.bindValue(QStringLiteral(":Land"), bundesland);
    if (!q.exec()) return std::nullopt;
    std::vector<Kirche> kirchen;
    while (q.next()) kirchen.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return kirchen;
}

}  // namespace masterdata
