#include "documents/csvdatei.h"

namespace documents {

QString CsvFeld(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString r = text;
    r.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

QString CsvZeile(const QStringList& felder) {
    QString zeile;
    for (const QString& f : felder) zeile += CsvFeld(f) + QLatin1Char(';');
    return zeile;
}

QByteArray Windows1252(const QString& text) {
    // The code points of 0x80..0x9F; 0 where the code page has no character.
    static constexpr char16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (k80[i] != 0 && k80[i] == u) b = static_cast<char>(0x80 + i);
        out += b;
    }
    return out;
}

QString BetragKurz(const core::Decimal& betrag) {
    return QString::fromStdString(betrag.stripTrailingZeros().toString(','));
}

}  // namespace documents
