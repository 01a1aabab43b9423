#pragma once
// Exact decimal numbers for money and for the wage-tax flows.
//
// A Decimal is an unscaled 128-bit integer and a scale: value = unscaled / 10^scale,
// scale 0..kMaxScale. The operations follow java.math.BigDecimal, because the official
// wage-tax flows are written against it: add and subtract keep the larger scale,
// multiply adds the scales, divide names its scale and rounding mode. Values compare
// by value (2.50 == 2.5). Overflow, a division by zero, a rounding that the mode
// forbids and a non-terminating exact quotient throw DecimalError; nothing wraps.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

enum class RoundingMode {
    Up,          // away from zero
    Down,        // towards zero (truncate)
    Ceiling,     // towards +infinity
    Floor,       // towards -infinity
    HalfUp,      // nearest, ties away from zero (commercial rounding)
    HalfDown,    // nearest, ties towards zero
    HalfEven,    // nearest, ties to the even neighbour
    Unnecessary  // the result must be exact
};

class DecimalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Decimal {
public:
    using Int = __int128;
    static constexpr int kMaxScale = 36;

    constexpr Decimal() = default;
    // An integer at scale 0.
    constexpr explicit Decimal(std::int64_t value) : m_unscaled(value), m_scale(0) {}

    // unscaled / 10^scale, e.g. ofUnscaled(1234, 2) == 12.34 (cents to euros). Usable in
    // constant expressions, so tables of constants cost nothing at run time.
    static constexpr Decimal ofUnscaled(Int unscaled, int scale) {
        if (scale < 0 || scale > kMaxScale) throw DecimalError("Decimal: Nachkommastellen außerhalb des Bereichs");
        return Decimal(unscaled, scale, 0);
    }

    // "-1234.5", "1234,50", "+0.001"; no grouping, no exponent. Empty optional on
    // anything else, including too many digits.
    static std::optional<Decimal> parse(std::string_view text);
    // Like parse, but an invalid text is a DecimalError (for literals in code).
    static Decimal of(std::string_view text);

    // A double converts only with a named scale and rounding: its shortest
    // round-trip text is taken (as Java's BigDecimal.valueOf(double)) and rounded.
    static Decimal fromDouble(double value, int scale, RoundingMode mode);

    Int unscaled() const { return m_unscaled; }
    int scale() const { return m_scale; }
    int signum() const { return m_unscaled > 0 ? 1 : (m_unscaled < 0 ? -1 : 0); }
    bool isZero() const { return m_unscaled == 0; }

    Decimal setScale(int scale, RoundingMode mode) const {
        return scale == m_scale ? *this : setScaleGeneral(scale, mode);
    }
    // The same value with trailing zeros of the fraction removed.
    Decimal stripTrailingZeros() const;

    // The common cases are inline (equal scales, operands of 64 bits); the rest, and
    // every overflow, goes through the 128-bit general path.
    Decimal add(const Decimal& other) const {
        Int r;
        if (m_scale == other.m_scale) {
            if (!__builtin_add_overflow(m_unscaled, other.m_unscaled, &r)) return Decimal(r, m_scale, 0);
        } else if (Int a, b; rescaled64(other, a, b)) {
            // below 2^123 each: the sum cannot overflow
            return Decimal(a + b, m_scale > other.m_scale ? m_scale : other.m_scale, 0);
        }
        return addGeneral(other);
    }
    Decimal subtract(const Decimal& other) const {
        Int r;
        if (m_scale == other.m_scale) {
            if (!__builtin_sub_overflow(m_unscaled, other.m_unscaled, &r)) return Decimal(r, m_scale, 0);
        } else if (Int a, b; rescaled64(other, a, b)) {
            return Decimal(a - b, m_scale > other.m_scale ? m_scale : other.m_scale, 0);
        }
        return subtractGeneral(other);
    }
    Decimal multiply(const Decimal& other) const {
        // Two 64-bit factors cannot overflow 128 bits.
        if (m_scale + other.m_scale <= kMaxScale && fits64(m_unscaled) && fits64(other.m_unscaled))
            return Decimal(static_cast<Int>(static_cast<std::int64_t>(m_unscaled)) *
                               static_cast<std::int64_t>(other.m_unscaled),
                           m_scale + other.m_scale, 0);
        return multiplyGeneral(other);
    }
    // Quotient at the given scale, rounded by mode.
    Decimal divide(const Decimal& divisor, int scale, RoundingMode mode) const;
    // Quotient rounded at this number's scale (Java's divide(divisor, mode)).
    Decimal divide(const Decimal& divisor, RoundingMode mode) const;
    // Exact quotient (Java's divide(divisor)); throws when it does not terminate.
    Decimal divide(const Decimal& divisor) const;
    Decimal negate() const;
    Decimal abs() const;
    Decimal max(const Decimal& other) const { return compareTo(other) >= 0 ? *this : other; }
    Decimal min(const Decimal& other) const { return compareTo(other) <= 0 ? *this : other; }

    // -1, 0, 1 by value.
    int compareTo(const Decimal& other) const {
        if (m_scale == other.m_scale)
            return m_unscaled < other.m_unscaled ? -1 : (m_unscaled > other.m_unscaled ? 1 : 0);
        if (Int a, b; rescaled64(other, a, b)) return a < b ? -1 : (a > b ? 1 : 0);
        return compareGeneral(other);
    }

    // The integer part, truncated towards zero (Java's longValue); throws when it
    // does not fit.
    std::int64_t longValue() const;
    // Only for display and charts, never for a calculation.
    double toDouble() const;

    // Plain text at this scale: "-12.50"; the separator may be ',' for German text.
    std::string toString(char decimalSeparator = '.') const;
    // The same text written to `out`, which holds kMaxChars; returns its length.
    static constexpr int kMaxChars = 48;
    int toChars(char* out, char decimalSeparator = '.') const;

    Decimal operator-() const { return negate(); }
    friend Decimal operator+(const Decimal& a, const Decimal& b) { return a.add(b); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return a.subtract(b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return a.multiply(b); }
    Decimal& operator+=(const Decimal& b) { return *this = add(b); }
    Decimal& operator-=(const Decimal& b) { return *this = subtract(b); }
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compareTo(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        const int c = a.compareTo(b);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

    // In (-2^63, 2^63), where the 64-bit fast paths apply (INT64_MIN is left out, so
    // that negating it and dividing it by -1 stay in range).
    static constexpr bool fits64(Int v) { return v > INT64_MIN && v <= INT64_MAX; }

private:
    static constexpr std::int64_t kPow10_64[19] = {1LL,
                                                   10LL,
                                                   100LL,
                                                   1000LL,
                                                   10000LL,
                                                   100000LL,
                                                   1000000LL,
                                                   10000000LL,
                                                   100000000LL,
                                                   1000000000LL,
                                                   10000000000LL,
                                                   100000000000LL,
                                                   1000000000000LL,
                                                   10000000000000LL,
                                                   100000000000000LL,
                                                   1000000000000000LL,
                                                   10000000000000000LL,
                                                   100000000000000000LL,
                                                   1000000000000000000LL};
    // Both unscaled values at the larger scale, when both fit 64 bits and the scales
    // differ by at most 18: a 64-bit value times a 64-bit power of ten fits 128 bits.
    bool rescaled64(const Decimal& other, Int& a, Int& b) const {
        if (!fits64(m_unscaled) || !fits64(other.m_unscaled)) return false;
        const int d = m_scale - other.m_scale;
        if (d > 18 || d < -18) return false;
        a = m_unscaled;
        b = other.m_unscaled;
        if (d > 0) b = static_cast<Int>(static_cast<std::int64_t>(b)) * kPow10_64[d];
        if (d < 0) a = static_cast<Int>(static_cast<std::int64_t>(a)) * kPow10_64[-d];
        return true;
    }
    constexpr Decimal(Int unscaled, int scale, int) : m_unscaled(unscaled), m_scale(scale) {}
    Decimal setScaleGeneral(int scale, RoundingMode mode) const;
    Decimal addGeneral(const Decimal& other) const;
    Decimal subtractGeneral(const Decimal& other) const;
    Decimal multiplyGeneral(const Decimal& other) const;
    int compareGeneral(const Decimal& other) const;
    Int m_unscaled = 0;
    int m_scale = 0;
};

// For GoogleTest and diagnostics.
std::ostream& operator<<(std::ostream& out, const Decimal& value);

}  // namespace core
