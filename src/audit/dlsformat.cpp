#include "dlsformat.h"

#include <QRegularExpression>
#include <array>

#include "core/dates.h"
#include "db/rowvalue.h"

namespace audit {

QString BoolToJaNein(bool wert) { return wert ? QStringLiteral("ja") : QStringLiteral("nein"); }

QString ChurchCodeByIndex(int index) {
    static const std::array<const char*, 20> codes{"--", "ev", "rk", "ib", "fb", "iw", "ak", "is", "fs", "is",
                                                   "jd", "fg", "fm", "lt", "rf", "fr", "fa", "il", "jh", "ih"};
    if (index < 0 || index >= int(codes.size())) return {};
    return QString::fromLatin1(codes[std::size_t(index)]);
}

QString ReplaceAllText(QString text, QChar zeichen) { return text.remove(zeichen); }

QString AnmeldezeitraumCode(int monat, const QString& anmeldungszeitraum) {
    if (anmeldungszeitraum == QStringLiteral("Quartal")) return QString::number(41 + (monat - 1) / 3);
    if (anmeldungszeitraum == QStringLiteral("Jahr")) return QStringLiteral("19");
    return QStringLiteral("%1").arg(monat, 2, 10, QLatin1Char('0'));
}

QString ZahltagText(int jahr, int monat, const QString& lohnzahlungmonat, const QString& lohnzahlungtag) {
    int zJahr = jahr, zMonat = monat;
    if (lohnzahlungmonat == QStringLiteral("Folgemonat")) {
        if (++zMonat > 12) {
            zMonat = 1;
            ++zJahr;
        }
    }
    const int letzter = core::TageImMonat(zMonat, zJahr);
    int tag = 31;
    const QString t = lohnzahlungtag.trimmed();
    if (t == QStringLiteral("letzter")) {
        tag = letzter;
    } else if (!t.isEmpty()) {
        QString ziffern = t;
        if (ziffern.endsWith(QLatin1Char('.'))) ziffern.chop(1);
        bool ok = false;
        const int n = ziffern.toInt(&ok);
        tag = ok && n >= 1 ? n : 31;
    }
    // A day beyond the month's end is its last day (31 in April, 30 in February).
    if (tag > letzter) tag = letzter;
    return DlsDatum(QDate(zJahr, zMonat, tag));
}

QString DlsDatum(const QDate& datum) { return core::DatumText(datum); }

QString DlsZahl(const std::optional<core::Decimal>& wert) {
    if (!wert) return {};
    return QString::fromStdString(wert->stripTrailingZeros().toString(','));
}

QString DlsText(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(';'));
    for (QChar& c : t)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
    return t;
}

QString DlsWert(const QVariant& wert) {
    if (wert.isNull() || !wert.isValid()) return {};
    switch (wert.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QString::number(wert.toLongLong());
        case QMetaType::Double:
            return DlsZahl(db::row::readDecimal(wert, -1));
        case QMetaType::Bool:
            return wert.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        default:
            break;
    }
    const QString text = wert.toString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T].*)?$"));
    if (iso.match(text).hasMatch()) {
        if (const auto d = db::row::readDate(text)) return DlsDatum(*d);
    }
    return DlsText(text);
}

}  // namespace audit
