#include "documents/csvdatei.h"

namespace documents {

QString CsvZeile(const QStringList& felder) {
    QString zeile;
    for (const QString& f : felder) zeile += CsvFeld(f) + QLatin1Char(';');
    return zeile;
}

QString BetragKurz(const core::Decimal& betrag) {
    return QString::fromStdString(betrag.stripTrailingZeros().toString(','));
}

}  // namespace documents
