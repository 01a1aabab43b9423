#include "core/decimal.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace core {
namespace {

using Int = Decimal::Int;

constexpr Int kMax = static_cast<Int>((~static_cast<unsigned __int128>(0)) >> 1);

// 10^0 .. 10^38, built at compile time.
constexpr struct Pow10Table {
    Int v[39];
    constexpr Pow10Table() : v() {
        v[0] = 1;
        for (int i = 1; i < 39; ++i) v[i] = v[i - 1] * 10;
    }
} kPow10;

Int pow10(int n) {
    if (n < 0 || n > 38) throw DecimalError("Decimal: Zehnerpotenz außerhalb des Bereichs");
    return kPow10.v[n];
}

// The fast paths: values of the flows and of money fit 64 bits almost always, and
// there a 64-bit multiply or divide does what the 128-bit one would, exactly.
constexpr int kMaxPow10_64 = 18;
constexpr std::int64_t kPow10_64[kMaxPow10_64 + 1] = {
    1LL,           10LL,           100LL,           1000LL,           10000LL,
    100000LL,      1000000LL,      10000000LL,      100000000LL,      1000000000LL,
    10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL, 100000000000000LL,
    1000000000000000LL, 10000000000000000LL, 100000000000000000LL, 1000000000000000000LL};

constexpr bool fits64(Int v) { return Decimal::fits64(v); }

Int checkedMul(Int a, Int b) {
    Int r;
    if (__builtin_mul_overflow(a, b, &r)) throw DecimalError("Decimal: Überlauf bei der Multiplikation");
    return r;
}

Int checkedAdd(Int a, Int b) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) throw DecimalError("Decimal: Überlauf bei der Addition");
    return r;
}

void checkScale(int scale) {
    if (scale < 0 || scale > Decimal::kMaxScale)
        throw DecimalError("Decimal: Nachkommastellen außerhalb des Bereichs");
}

// Rounds the quotient q with remainder r of n / d (both truncated towards zero).
template <class T>
T roundQuotient(T q, T r, T d, bool negative, RoundingMode mode) {
    if (r == 0) return q;
    const T ar = r < 0 ? -r : r;
    const T ad = d < 0 ? -d : d;
    const T rest = ad - ar;  // compare 2*ar with ad without overflow
    bool away = false;
    switch (mode) {
        case RoundingMode::Up: away = true; break;
        case RoundingMode::Down: away = false; break;
        case RoundingMode::Ceiling: away = !negative; break;
        case RoundingMode::Floor: away = negative; break;
        case RoundingMode::HalfUp: away = ar >= rest; break;
        case RoundingMode::HalfDown: away = ar > rest; break;
        case RoundingMode::HalfEven: away = ar > rest || (ar == rest && (q % 2 != 0)); break;
        case RoundingMode::Unnecessary: throw DecimalError("Decimal: Rundung erforderlich");
    }
    return away ? (negative ? q - 1 : q + 1) : q;
}

// n / d rounded by mode; in 64 bits when both fit.
Int divRound(Int n, Int d, RoundingMode mode) {
    if (d == 0) throw DecimalError("Decimal: Division durch null");
    const bool negative = (n < 0) != (d < 0);
    if (fits64(n) && fits64(d)) {
        const auto n64 = static_cast<std::int64_t>(n), d64 = static_cast<std::int64_t>(d);
        return roundQuotient<std::int64_t>(n64 / d64, n64 % d64, d64, negative, mode);
    }
    return roundQuotient<Int>(n / d, n % d, d, negative, mode);
}

// unscaled × 10^by, by >= 0. A 64-bit value times a 64-bit power of ten cannot
// overflow 128 bits, so that product needs no check.
inline Int rescaleBy(Int unscaled, int by) {
    if (by <= kMaxPow10_64 && fits64(unscaled))
        return static_cast<Int>(static_cast<std::int64_t>(unscaled)) * kPow10_64[by];
    return checkedMul(unscaled, pow10(by));
}

// Brings a to the larger scale of a and b.
Int rescaleUp(Int unscaled, int from, int to) { return rescaleBy(unscaled, to - from); }

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    Int value = 0;
    int digits = 0, scale = 0;
    bool seenSeparator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' || c == ',') {
            if (seenSeparator) return std::nullopt;
            seenSeparator = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (__builtin_mul_overflow(value, static_cast<Int>(10), &value) ||
            __builtin_add_overflow(value, static_cast<Int>(c - '0'), &value))
            return std::nullopt;
        ++digits;
        if (seenSeparator) ++scale;
    }
    if (digits == 0 || scale > kMaxScale) return std::nullopt;
    return Decimal(negative ? -value : value, scale, 0);
}

Decimal Decimal::of(std::string_view text) {
    auto d = parse(text);
    if (!d) throw DecimalError("Decimal: ungültige Zahl \"" + std::string(text) + "\"");
    return *d;
}

Decimal Decimal::fromDouble(double value, int scale, RoundingMode mode) {
    checkScale(scale);
    if (!std::isfinite(value)) throw DecimalError("Decimal: keine endliche Zahl");
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) throw DecimalError("Decimal: Zahl nicht darstellbar");
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    // Digits beyond what we can hold lie below any scale we round to: cut them,
    // and where something non-zero was cut put a 1 in the last place we keep, so
    // that the rounding still sees the direction of the cut.
    std::string digits(text);
    const auto dot = digits.find('.');
    constexpr std::size_t keep = Decimal::kMaxScale - 1;
    if (dot != std::string::npos && digits.size() - dot - 1 > keep) {
        bool sticky = false;
        for (std::size_t k = dot + 1 + keep; k < digits.size(); ++k) sticky |= digits[k] != '0';
        digits.resize(dot + 1 + keep);
        if (sticky) digits.push_back('1');
    }
    auto parsed = parse(digits);
    if (!parsed) throw DecimalError("Decimal: Zahl zu groß");
    const Decimal exact = *parsed;
    return exact.setScale(scale, mode);
}

Decimal Decimal::setScaleGeneral(int scale, RoundingMode mode) const {
    checkScale(scale);
    if (scale == m_scale) return *this;
    if (scale > m_scale) return Decimal(rescaleUp(m_unscaled, m_scale, scale), scale, 0);
    const int weg = m_scale - scale;
    if (weg <= kMaxPow10_64 && fits64(m_unscaled)) {
        const auto n = static_cast<std::int64_t>(m_unscaled);
        const std::int64_t d = kPow10_64[weg];
        return Decimal(roundQuotient<std::int64_t>(n / d, n % d, d, n < 0, mode), scale, 0);
    }
    return Decimal(divRound(m_unscaled, pow10(weg), mode), scale, 0);
}

Decimal Decimal::stripTrailingZeros() const {
    Int u = m_unscaled;
    int s = m_scale;
    while (s > 0 && u % 10 == 0) {
        u /= 10;
        --s;
    }
    return Decimal(u, s, 0);
}

Decimal Decimal::addGeneral(const Decimal& o) const {
    if (m_scale == o.m_scale) return Decimal(checkedAdd(m_unscaled, o.m_unscaled), m_scale, 0);
    const int s = m_scale > o.m_scale ? m_scale : o.m_scale;
    return Decimal(checkedAdd(rescaleUp(m_unscaled, m_scale, s), rescaleUp(o.m_unscaled, o.m_scale, s)), s, 0);
}

Decimal Decimal::subtractGeneral(const Decimal& o) const {
    if (m_scale == o.m_scale) {
        Int r;
        if (__builtin_sub_overflow(m_unscaled, o.m_unscaled, &r)) throw DecimalError("Decimal: Überlauf bei der Addition");
        return Decimal(r, m_scale, 0);
    }
    return add(o.negate());
}

Decimal Decimal::multiplyGeneral(const Decimal& o) const {
    Int r;
    int s = m_scale + o.m_scale;
    if (s <= kMaxScale && fits64(m_unscaled) && fits64(o.m_unscaled))
        return Decimal(static_cast<Int>(static_cast<std::int64_t>(m_unscaled)) * static_cast<std::int64_t>(o.m_unscaled),
                       s, 0);
    if (s <= kMaxScale && !__builtin_mul_overflow(m_unscaled, o.m_unscaled, &r)) return Decimal(r, s, 0);
    // Only trailing zeros may be given up: the value stays exact.
    const Decimal a = stripTrailingZeros(), b = o.stripTrailingZeros();
    s = a.m_scale + b.m_scale;
    if (s > kMaxScale || __builtin_mul_overflow(a.m_unscaled, b.m_unscaled, &r))
        throw DecimalError("Decimal: Überlauf bei der Multiplikation");
    return Decimal(r, s, 0);
}

Decimal Decimal::divide(const Decimal& divisor, int scale, RoundingMode mode) const {
    checkScale(scale);
    if (divisor.m_unscaled == 0) throw DecimalError("Decimal: Division durch null");
    // this / divisor at scale: (u1 * 10^(scale - s1 + s2)) / u2
    const int shift = scale - m_scale + divisor.m_scale;
    Int n = m_unscaled, d = divisor.m_unscaled;
    if (shift >= 0) {
        n = rescaleBy(n, shift);
    } else {
        d = rescaleBy(d, -shift);
    }
    return Decimal(divRound(n, d, mode), scale, 0);
}

Decimal Decimal::divide(const Decimal& divisor, RoundingMode mode) const {
    return divide(divisor, m_scale, mode);
}

Decimal Decimal::divide(const Decimal& divisor) const {
    if (divisor.m_unscaled == 0) throw DecimalError("Decimal: Division durch null");
    int preferred = m_scale - divisor.m_scale;
    if (preferred < 0) preferred = 0;
    for (int s = preferred; s <= kMaxScale; ++s) {
        const int shift = s - m_scale + divisor.m_scale;
        Int n = m_unscaled, d = divisor.m_unscaled;
        if (shift >= 0) {
            if (__builtin_mul_overflow(n, pow10(shift), &n)) break;
        } else {
            d = checkedMul(d, pow10(-shift));
        }
        if (n % d == 0) return Decimal(n / d, s, 0);
    }
    throw DecimalError("Decimal: Quotient ist nicht endlich darstellbar");
}

Decimal Decimal::negate() const {
    if (m_unscaled == -kMax - 1) throw DecimalError("Decimal: Überlauf");
    return Decimal(-m_unscaled, m_scale, 0);
}

Decimal Decimal::abs() const { return m_unscaled < 0 ? negate() : *this; }

int Decimal::compareGeneral(const Decimal& o) const {
    if (m_scale == o.m_scale) return m_unscaled < o.m_unscaled ? -1 : (m_unscaled > o.m_unscaled ? 1 : 0);
    const int sa = signum(), sb = o.signum();
    if (sa != sb) return sa < sb ? -1 : 1;
    // Same sign: bring both to the larger scale; if that overflows, the one that
    // overflows is the larger in magnitude.
    const int s = m_scale > o.m_scale ? m_scale : o.m_scale;
    Int a, b;
    if (s - m_scale <= kMaxPow10_64 && s - o.m_scale <= kMaxPow10_64 && fits64(m_unscaled) && fits64(o.m_unscaled)) {
        a = rescaleBy(m_unscaled, s - m_scale);
        b = rescaleBy(o.m_unscaled, s - o.m_scale);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const bool oa = __builtin_mul_overflow(m_unscaled, pow10(s - m_scale), &a);
    const bool ob = __builtin_mul_overflow(o.m_unscaled, pow10(s - o.m_scale), &b);
    if (oa || ob) return (oa ? 1 : -1) * sa;
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::int64_t Decimal::longValue() const {
    if (m_scale == 0 && fits64(m_unscaled)) return static_cast<std::int64_t>(m_unscaled);
    if (m_scale <= kMaxPow10_64 && fits64(m_unscaled))
        return static_cast<std::int64_t>(m_unscaled) / kPow10_64[m_scale];
    const Int q = m_unscaled / pow10(m_scale);
    if (q > INT64_MAX || q < INT64_MIN) throw DecimalError("Decimal: Wert passt nicht in 64 Bit");
    return static_cast<std::int64_t>(q);
}

double Decimal::toDouble() const {
    double v;
    const std::string s = toString();
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

namespace {

// "00" to "99": two digits per division, half the divisions of one at a time.
constexpr char kPaare[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

int Decimal::toChars(char* out, char decimalSeparator) const {
    // The digits from the end; in 64 bits while the magnitude fits, as a
    // 128-bit division by ten is a call of its own per digit.
    unsigned __int128 mag = m_unscaled < 0 ? static_cast<unsigned __int128>(-(m_unscaled + 1)) + 1
                                           : static_cast<unsigned __int128>(m_unscaled);
    char digits[kMaxChars];
    char* const ende = digits + kMaxChars;
    char* p = ende;
    while (mag > UINT64_MAX) {
        *--p = static_cast<char>('0' + static_cast<int>(mag % 10));
        mag /= 10;
    }
    auto m = static_cast<std::uint64_t>(mag);
    while (m >= 100) {
        const auto r = static_cast<std::size_t>(m % 100);
        m /= 100;
        p -= 2;
        p[0] = kPaare[2 * r];
        p[1] = kPaare[2 * r + 1];
    }
    if (m >= 10) {
        p -= 2;
        p[0] = kPaare[2 * m];
        p[1] = kPaare[2 * m + 1];
    } else {
        *--p = static_cast<char>('0' + m);
    }
    int n = static_cast<int>(ende - p);
    for (; n <= m_scale; ++n) *--p = '0';
    int k = 0;
    if (m_unscaled < 0) out[k++] = '-';
    const int ganz = n - m_scale;
    for (int i = 0; i < ganz; ++i) out[k++] = p[i];
    if (m_scale > 0) {
        out[k++] = decimalSeparator;
        for (int i = ganz; i < n; ++i) out[k++] = p[i];
    }
    return k;
}

std::string Decimal::toString(char decimalSeparator) const {
    char text[kMaxChars];
    return std::string(text, static_cast<std::size_t>(toChars(text, decimalSeparator)));
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.toString(); }

}  // namespace core
