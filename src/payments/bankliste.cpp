#include "payments/bankliste.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/report/values.h"

namespace payments {

platform::Result LoescheAlleUeberweisungen(QSqlDatabase db) {
    if (!db.transaction()) return platform::Result::failure(db.lastError().text());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DELETE FROM Datei_Bank"))) {
        const QString fehler = q.lastError().text();
        db.rollback();
        return platform::Result::failure(fehler);
    }
    if (!db.commit()) {
        const QString fehler = db.lastError().text();
        db.rollback();
        return platform::Result::failure(fehler);
    }
    return platform::Result::success();
}

QString BetragsText(const QVariant& wert) {
    if (wert.isNull() || wert.toString().trimmed().isEmpty()) return {};
    bool ok = false;
    const auto d = platform::report::toDecimal(wert, &ok);
    if (!d || !ok) return {};
    return platform::report::formatDecimal(*d, 2, true);
}

}  // namespace payments
