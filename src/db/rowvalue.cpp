#include "db/rowvalue.h"

#include <sqlite3.h>

#include <QLocale>
#include <QMetaType>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/anweisungen.h"

namespace db::row {

namespace {

bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

}  // namespace

int fieldIndex(const QSqlRecord& record, const QString& name, int vermutet) {
    if (vermutet >= 0 && vermutet < record.count() &&
        record.fieldName(vermutet).compare(name, Qt::CaseInsensitive) == 0)
        return vermutet;
    return record.indexOf(name);
}

std::optional<qint64> readInteger(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (ok) return number;
    return std::nullopt;
}

std::optional<QString> readText(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> readBlob(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    return value.toByteArray();
}

std::optional<bool> readBool(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok) return number != 0;
    return std::nullopt;
}

std::optional<double> readReal(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok) return number;
    return std::nullopt;
}

namespace {

std::optional<core::Decimal> mitScale(const std::optional<core::Decimal>& number, int scale) {
    if (!number) return std::nullopt;
    if (scale >= 0) return number->setScale(scale, core::RoundingMode::HalfUp);
    return number;
}

// The same for a double of at most four decimals below 2^30, most stored
// amounts and rates: there the numbers of one scale lie much further apart
// than the doubles, so the one integer n with n / 10^s == v at the least such
// scale s is the shortest text that reads back as v. Empty otherwise.
std::optional<core::Decimal> ausDoubleKurz(double value) {
    static constexpr double kZehner[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    if (value == 0.0 || !(std::fabs(value) < 1073741824.0)) return std::nullopt;
    for (int scale = 0; scale < 5; ++scale) {
        const double n = std::nearbyint(value * kZehner[scale]);
        if (n / kZehner[scale] == value) return core::Decimal::ofUnscaled(static_cast<std::int64_t>(n), scale);
    }
    return std::nullopt;
}

// A double through the shortest text that reads back as the same double,
// without exponent: that is the number that was written.
std::optional<core::Decimal> ausDouble(double value) {
    // The shortest round-trip digits in fixed notation, as
    // QString::number(value, 'f', QLocale::FloatingPointShortest) writes
    // them, without building a QString and a std::string on the way.
    if (const std::optional<core::Decimal> kurz = ausDoubleKurz(value)) return kurz;
    char puffer[400];  // the longest fixed form of a double has 309 digits before the point
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, value, std::chars_format::fixed);
    if (fehler != std::errc() || !std::isfinite(value))
        return core::Decimal::parse(QString::number(value, 'f', QLocale::FloatingPointShortest).toStdString());
    return core::Decimal::parse(std::string_view(puffer, static_cast<std::size_t>(ende - puffer)));
}

}  // namespace

std::optional<core::Decimal> readDecimal(const QVariant& value, int scale) {
    if (isNull(value)) return std::nullopt;
    if (value.typeId() == QMetaType::Double) return mitScale(ausDouble(value.toDouble()), scale);
    return mitScale(core::Decimal::parse(value.toString().trimmed().toStdString()), scale);
}

std::optional<QDate> readDate(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    const QString text = value.toString().trimmed();
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDateTime> readDateTime(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dateTime.isValid()) dateTime = QDateTime::fromString(text, Qt::ISODate);
    if (!dateTime.isValid()) return std::nullopt;
    return dateTime;
}

std::optional<QTime> readTime(const QVariant& value) {
    if (isNull(value)) return std::nullopt;
    QTime time = QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    return time;
}

// The readers of a statement's column take its value once and read that:
// each column call of the engine locks the connection and checks for a failed
// allocation again. The rows are read on the thread that steps the statement.
std::optional<qint64> readInteger(sqlite3_stmt* stmt, int spalte) {
    sqlite3_value* zelle = sqlite3_column_value(stmt, spalte);
    switch (sqlite3_value_type(zelle)) {
        case SQLITE_NULL: return std::nullopt;
        case SQLITE_INTEGER: return sqlite3_value_int64(zelle);
        default: return readInteger(Spaltenwert(stmt, spalte));
    }
}

namespace {

// The short texts of the rows read lately, by their bytes: the same keys,
// marks and designations come again in every payroll, and a text found here
// is shared instead of allocated and converted anew. One text per place; a
// text of another place's bytes takes it over.
struct Textablage {
    static constexpr std::size_t kPlaetze = 1024;
    static constexpr qsizetype kHoechstens = 32;
    QString texte[kPlaetze];
};

// The text of ASCII bytes as QString::fromUtf8 gives it, from the store where
// it lies there; empty for other bytes, which are read as before.
std::optional<QString> kurzerText(const char* z, qsizetype n) {
    if (n <= 0 || n > Textablage::kHoechstens) return std::nullopt;
    std::uint64_t h = static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15ull;
    unsigned char oder = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(z[i]);
        oder |= c;
        h = (h ^ c) * 0x100000001B3ull;
    }
    if (oder >= 0x80) return std::nullopt;
    thread_local Textablage ablage;
    QString& platz = ablage.texte[(h ^ (h >> 29)) % Textablage::kPlaetze];
    if (platz.size() == n) {
        const auto* zeichen = reinterpret_cast<const char16_t*>(platz.constData());
        qsizetype i = 0;
        while (i < n && zeichen[i] == static_cast<unsigned char>(z[i])) ++i;
        if (i == n) return platz;
    }
    platz = QString::fromLatin1(z, n);
    return platz;
}

}  // namespace

std::optional<QString> readText(sqlite3_stmt* stmt, int spalte) {
    sqlite3_value* zelle = sqlite3_column_value(stmt, spalte);
    switch (sqlite3_value_type(zelle)) {
        case SQLITE_NULL: return std::nullopt;
        case SQLITE_TEXT: {
            // UTF-8 as stored, converted once (the text16 interface has the
            // engine convert into a buffer of its own first).
            const auto* z = reinterpret_cast<const char*>(sqlite3_value_text(zelle));
            const int n = sqlite3_value_bytes(zelle);
            if (z)
                if (std::optional<QString> text = kurzerText(z, n)) return text;
            return QString::fromUtf8(z, n);
        }
        default: return readText(Spaltenwert(stmt, spalte));
    }
}

std::optional<QByteArray> readBlob(sqlite3_stmt* stmt, int spalte) { return readBlob(Spaltenwert(stmt, spalte)); }

std::optional<bool> readBool(sqlite3_stmt* stmt, int spalte) {
    sqlite3_value* zelle = sqlite3_column_value(stmt, spalte);
    switch (sqlite3_value_type(zelle)) {
        case SQLITE_NULL: return std::nullopt;
        // The text of an integer is no "true" or "false" and reads as that integer.
        case SQLITE_INTEGER: return sqlite3_value_int64(zelle) != 0;
        default: return readBool(Spaltenwert(stmt, spalte));
    }
}

std::optional<double> readReal(sqlite3_stmt* stmt, int spalte) { return readReal(Spaltenwert(stmt, spalte)); }

std::optional<core::Decimal> readDecimal(sqlite3_stmt* stmt, int spalte, int scale) {
    sqlite3_value* zelle = sqlite3_column_value(stmt, spalte);
    switch (sqlite3_value_type(zelle)) {
        case SQLITE_NULL: return std::nullopt;
        // The text of an integer parses to that integer at scale 0.
        case SQLITE_INTEGER: return mitScale(core::Decimal(sqlite3_value_int64(zelle)), scale);
        case SQLITE_FLOAT: return mitScale(ausDouble(sqlite3_value_double(zelle)), scale);
        default: return readDecimal(Spaltenwert(stmt, spalte), scale);
    }
}

std::optional<QDate> readDate(sqlite3_stmt* stmt, int spalte) {
    sqlite3_value* zelle = sqlite3_column_value(stmt, spalte);
    const int typ = sqlite3_value_type(zelle);
    if (typ == SQLITE_NULL) return std::nullopt;
    // "yyyy-MM-dd" in ASCII digits, as nearly every date is stored, read without
    // a text of its own; the reader above takes the first ten characters the same way.
    const unsigned char* z = typ == SQLITE_TEXT ? sqlite3_value_text(zelle) : nullptr;
    if (z && sqlite3_value_bytes(zelle) >= 10) {
        auto zahl = [z](int von, int bis) {
            int n = 0;
            for (int i = von; i < bis; ++i) {
                if (z[i] < '0' || z[i] > '9') return -1;
                n = n * 10 + (z[i] - '0');
            }
            return n;
        };
        const int jahr = zahl(0, 4), monat = zahl(5, 7), tag = zahl(8, 10);
        if (z[4] == '-' && z[7] == '-' && jahr >= 0 && monat >= 0 && tag >= 0) {
            const QDate datum(jahr, monat, tag);  // year 0 does not exist: invalid
            if (!datum.isValid()) return std::nullopt;
            return datum;
        }
    }
    return readDate(Spaltenwert(stmt, spalte));
}

namespace {

// The date-times read from stored texts, by text. A local QDateTime looks the
// time zone up when it is made (mktime, which looks at the zone file each
// time); the same few stamps (the versions' DatumZeit) are read again and again.
struct DatumZeitAblage {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::optional<QDateTime>, Hash, std::equal_to<>> werte;
};

constexpr std::size_t kDatumZeitenHoechstens = 4096;

}  // namespace

std::optional<QDateTime> readDateTime(sqlite3_stmt* stmt, int spalte) {
    sqlite3_value* zelle = sqlite3_column_value(stmt, spalte);
    const int typ = sqlite3_value_type(zelle);
    if (typ == SQLITE_NULL) return std::nullopt;
    if (typ != SQLITE_TEXT) return readDateTime(Spaltenwert(stmt, spalte));
    thread_local DatumZeitAblage ablage;
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(zelle)),
                                static_cast<std::size_t>(sqlite3_value_bytes(zelle)));
    if (const auto it = ablage.werte.find(text); it != ablage.werte.end()) return it->second;
    std::optional<QDateTime> wert = readDateTime(Spaltenwert(stmt, spalte));
    if (ablage.werte.size() >= kDatumZeitenHoechstens) ablage.werte.clear();
    ablage.werte.emplace(std::string(text), wert);
    return wert;
}

std::optional<QTime> readTime(sqlite3_stmt* stmt, int spalte) {
    if (sqlite3_column_type(stmt, spalte) == SQLITE_NULL) return std::nullopt;
    return readTime(Spaltenwert(stmt, spalte));
}

QVariant toVariant(const std::optional<qint64>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}
QVariant toVariant(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::QString));
}
QVariant toVariant(const std::optional<QByteArray>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::QByteArray));
}
QVariant toVariant(const std::optional<bool>& value) {
    return value ? QVariant(*value ? 1 : 0) : QVariant(QMetaType(QMetaType::Int));
}
QVariant toVariant(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}
namespace {

// The texts of the numbers bound lately, by unscaled value and scale: the
// same amounts and rates (zero above all) are bound again and again, and a
// text found here is shared instead of written and allocated anew. One
// number per place; another number of the place takes it over.
struct Zahltexte {
    static constexpr std::size_t kPlaetze = 512;
    struct Platz {
        core::Decimal::Int unscaled = 0;
        int scale = -1;  // no number has it: the place is empty
        QString text;
    };
    Platz plaetze[kPlaetze];
};

}  // namespace

QVariant toVariant(const std::optional<core::Decimal>& value) {
    if (!value) return QVariant(QMetaType(QMetaType::QString));
    thread_local Zahltexte zahltexte;
    const core::Decimal::Int unscaled = value->unscaled();
    const auto u = static_cast<unsigned __int128>(unscaled);
    std::uint64_t h = (static_cast<std::uint64_t>(u) ^ static_cast<std::uint64_t>(u >> 64) * 0x9E3779B97F4A7C15ull) +
                      static_cast<std::uint64_t>(value->scale());
    h *= 0x9E3779B97F4A7C15ull;
    Zahltexte::Platz& platz = zahltexte.plaetze[(h >> 32) % Zahltexte::kPlaetze];
    if (platz.scale != value->scale() || platz.unscaled != unscaled) {
        char text[core::Decimal::kMaxChars];
        platz.text = QString::fromLatin1(text, value->toChars(text, '.'));
        platz.unscaled = unscaled;
        platz.scale = value->scale();
    }
    return QVariant(platz.text);
}
namespace {

// n in `stellen` digits with leading zeros.
char* ziffern(char* p, int n, int stellen) {
    for (int i = stellen - 1; i >= 0; --i, n /= 10) p[i] = static_cast<char>('0' + n % 10);
    return p + stellen;
}

// "yyyy-MM-dd" of a valid date of the years 1 to 9999, as QDate::toString writes it.
char* datumText(char* p, const QDate& d) {
    int jahr = 0, monat = 0, tag = 0;
    d.getDate(&jahr, &monat, &tag);
    p = ziffern(p, jahr, 4);
    *p++ = '-';
    p = ziffern(p, monat, 2);
    *p++ = '-';
    return ziffern(p, tag, 2);
}

bool schnellesJahr(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

}  // namespace

// Without Qt's formatter, which reads the format on every call; other years go through it.
QVariant toVariant(const std::optional<QDate>& value) {
    if (!value) return QVariant(QMetaType(QMetaType::QString));
    if (!schnellesJahr(*value)) return QVariant(value->toString(QStringLiteral("yyyy-MM-dd")));
    char text[10];
    datumText(text, *value);
    return QVariant(QString::fromLatin1(text, 10));
}
QVariant toVariant(const std::optional<QDateTime>& value) {
    if (!value) return QVariant(QMetaType(QMetaType::QString));
    if (!value->isValid() || !schnellesJahr(value->date()))
        return QVariant(value->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    const QTime zeit = value->time();
    char text[23];
    char* p = datumText(text, value->date());
    *p++ = ' ';
    p = ziffern(p, zeit.hour(), 2);
    *p++ = ':';
    p = ziffern(p, zeit.minute(), 2);
    *p++ = ':';
    p = ziffern(p, zeit.second(), 2);
    *p++ = '.';
    ziffern(p, zeit.msec(), 3);
    return QVariant(QString::fromLatin1(text, 23));
}
QVariant toVariant(const std::optional<QTime>& value) {
    return value ? QVariant(value->toString(QStringLiteral("HH:mm:ss"))) : QVariant(QMetaType(QMetaType::QString));
}

}  // namespace db::row
