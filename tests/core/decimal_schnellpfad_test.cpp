// The 64-bit fast paths of Decimal against the 128-bit general path, on random values
// with a fixed seed. The general path is reached with the same values written with
// more fraction digits (1234 at scale 2 as 1234000...0 at scale 2 + k), so that their
// unscaled numbers leave 64 bits; the results must be the same number, or both throw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

#include "core/decimal.h"

namespace {

using core::Decimal;
using core::DecimalError;
using core::RoundingMode;
using Int = Decimal::Int;

constexpr RoundingMode kModi[] = {RoundingMode::Up,       RoundingMode::Down,     RoundingMode::Ceiling,
                                  RoundingMode::Floor,    RoundingMode::HalfUp,   RoundingMode::HalfDown,
                                  RoundingMode::HalfEven, RoundingMode::Unnecessary};

bool passt64(Int v) { return v >= INT64_MIN && v <= INT64_MAX; }

// The same value with k more fraction digits, its unscaled number outside 64 bits
// (k as small as that takes); the value itself when it is 0 or there is no room.
Decimal breit(const Decimal& d, int maxScale = Decimal::kMaxScale) {
    if (d.isZero()) return d;
    for (int k = 1; d.scale() + k <= maxScale && k <= 20; ++k) {
        const Decimal w = d.setScale(d.scale() + k, RoundingMode::Unnecessary);
        if (!passt64(w.unscaled())) return w;
    }
    return d;
}

// Values where the fast paths begin and end: around 2^63, powers of ten, small ones,
// then anything of 64 bits.
class Zufall {
public:
    explicit Zufall(std::uint64_t seed) : m_gen(seed) {}

    Decimal wert() {
        const int scale = static_cast<int>(m_gen() % 4 == 0 ? m_gen() % 19 : m_gen() % 7);
        return Decimal::ofUnscaled(unskaliert(), scale);
    }
    RoundingMode modus() { return kModi[m_gen() % std::size(kModi)]; }
    int zahl(int bis) { return static_cast<int>(m_gen() % static_cast<std::uint64_t>(bis + 1)); }

private:
    Int unskaliert() {
        const Int grenze = static_cast<Int>(INT64_MAX);
        const Int vorzeichen = m_gen() % 2 ? -1 : 1;
        switch (m_gen() % 8) {
            case 0: return vorzeichen * static_cast<Int>(m_gen() % 1000);
            case 1: return vorzeichen * static_cast<Int>(m_gen() % 100000000);
            case 2: return vorzeichen * (grenze - static_cast<Int>(m_gen() % 4));          // 2^63 - 1 - x
            case 3: return vorzeichen * (grenze + 1 + static_cast<Int>(m_gen() % 4));      // 2^63 + x
            case 4: {
                static constexpr std::int64_t zehner[] = {1, 10, 1000, 1000000000, 1000000000000000000};
                return vorzeichen * static_cast<Int>(zehner[m_gen() % 5]) + static_cast<Int>(m_gen() % 3) - 1;
            }
            case 5: return vorzeichen * (grenze / static_cast<Int>(1 + m_gen() % 1000));
            case 6: return static_cast<Int>(static_cast<std::int64_t>(m_gen()));           // any 64-bit value
            default: return vorzeichen * static_cast<Int>(m_gen() >> (m_gen() % 63));
        }
    }
    std::mt19937_64 m_gen;
};

// The result of one operation, or empty when it threw.
std::optional<Decimal> versuche(const std::function<Decimal()>& op) {
    try {
        return op();
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

// Counts the cases that were compared; a reference that overflows where the fast path
// does not (its numbers are larger) is left out.
struct Vergleich {
    int verglichen = 0, ausgelassen = 0;

    // skala: the scale the fast result must have (Java's rule of the operation), or -1.
    void pruefe(const std::optional<Decimal>& schnell, const std::optional<Decimal>& allgemein, const char* op,
                const Decimal& a, const Decimal& b, int skala = -1) {
        if (!allgemein) {
            ++ausgelassen;
            return;
        }
        ++verglichen;
        ASSERT_TRUE(schnell.has_value()) << op << " " << a << " " << b << " threw, general path gives " << *allgemein;
        // The same number: without trailing zeros both are the same unscaled and scale.
        const Decimal s = schnell->stripTrailingZeros(), g = allgemein->stripTrailingZeros();
        ASSERT_TRUE(s.unscaled() == g.unscaled() && s.scale() == g.scale())
            << op << " " << a << " " << b << ": " << *schnell << " != " << *allgemein;
        if (skala >= 0) {
            ASSERT_EQ(schnell->scale(), skala) << op << " " << a << " " << b;
        }
    }
};

constexpr int kFaelle = 200000;

TEST(DecimalSchnellpfad, AddiereUndSubtrahiere) {
    Zufall z(20250101);
    Vergleich v;
    for (int i = 0; i < kFaelle; ++i) {
        const Decimal a = z.wert();
        // every third pair at one scale: the path without any multiplication
        const Decimal b = i % 3 == 0 ? Decimal::ofUnscaled(z.wert().unscaled(), a.scale()) : z.wert();
        const int skala = std::max(a.scale(), b.scale());
        v.pruefe(versuche([&] { return a.add(b); }), versuche([&] { return breit(a).add(b); }), "add", a, b, skala);
        v.pruefe(versuche([&] { return a.subtract(b); }), versuche([&] { return breit(a).subtract(b); }), "subtract",
                 a, b, skala);
        v.pruefe(versuche([&] { return b.subtract(a); }), versuche([&] { return b.subtract(breit(a)); }), "subtract",
                 b, a, skala);
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(v.verglichen, v.ausgelassen * 10);
}

TEST(DecimalSchnellpfad, Multipliziere) {
    Zufall z(20250202);
    Vergleich v;
    for (int i = 0; i < kFaelle; ++i) {
        const Decimal a = z.wert(), b = z.wert();
        const int platz = Decimal::kMaxScale - b.scale();
        v.pruefe(versuche([&] { return a.multiply(b); }), versuche([&] { return breit(a, platz).multiply(b); }),
                 "multiply", a, b);
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(v.verglichen, v.ausgelassen);
}

// Both operands one scale further: the quotient and its remainder are the same up to a
// power of ten, so every rounding mode must decide the same way.
TEST(DecimalSchnellpfad, DividiereInJedemRundungsmodus) {
    Zufall z(20250303);
    Vergleich v;
    int unnoetigAbgelehnt = 0;
    for (int i = 0; i < kFaelle; ++i) {
        const Decimal a = z.wert();
        Decimal b = z.wert();
        if (b.isZero()) b = Decimal(7);
        const int scale = z.zahl(12);
        const RoundingMode modus = z.modus();
        // the smallest k that takes both beyond 64 bits (a 0 stays 0)
        std::optional<Decimal> aw, bw;
        for (int k = 1; k <= 20 && a.scale() + k <= Decimal::kMaxScale && b.scale() + k <= Decimal::kMaxScale; ++k) {
            aw = versuche([&] { return a.setScale(a.scale() + k, RoundingMode::Unnecessary); });
            bw = versuche([&] { return b.setScale(b.scale() + k, RoundingMode::Unnecessary); });
            if (!aw || !bw) break;
            if ((a.isZero() || !passt64(aw->unscaled())) && !passt64(bw->unscaled())) break;
        }
        if (!aw || !bw || passt64(bw->unscaled())) {
            ++v.ausgelassen;
            continue;
        }
        const auto schnell = versuche([&] { return a.divide(b, scale, modus); });
        const auto allgemein = versuche([&] { return aw->divide(*bw, scale, modus); });
        if (modus == RoundingMode::Unnecessary && !schnell && !allgemein) {
            ++unnoetigAbgelehnt;
            continue;
        }
        v.pruefe(schnell, allgemein, "divide", a, b, scale);
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(v.verglichen, kFaelle / 4);
    EXPECT_GT(unnoetigAbgelehnt, 0);
}

// Division by a power of ten: fewer fraction digits, in every mode, negative values too.
TEST(DecimalSchnellpfad, SkalaVerkleinernInJedemRundungsmodus) {
    Zufall z(20250404);
    Vergleich v;
    for (int i = 0; i < kFaelle; ++i) {
        const Decimal a = z.wert();
        if (a.scale() == 0) continue;
        const int ziel = z.zahl(a.scale() - 1);
        const RoundingMode modus = z.modus();
        const auto schnell = versuche([&] { return a.setScale(ziel, modus); });
        const auto allgemein = versuche([&] { return breit(a).setScale(ziel, modus); });
        if (modus == RoundingMode::Unnecessary && !schnell && !allgemein) continue;
        v.pruefe(schnell, allgemein, "setScale", a, Decimal(ziel), ziel);
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(v.verglichen, kFaelle / 4);
}

TEST(DecimalSchnellpfad, VergleicheUndGanzzahlteil) {
    Zufall z(20250505);
    for (int i = 0; i < kFaelle; ++i) {
        const Decimal a = z.wert();
        const Decimal b = i % 3 == 0 ? Decimal::ofUnscaled(z.wert().unscaled(), a.scale()) : z.wert();
        ASSERT_EQ(a.compareTo(b), breit(a).compareTo(b)) << a << " " << b;
        ASSERT_EQ(b.compareTo(a), b.compareTo(breit(a))) << b << " " << a;
        ASSERT_EQ(a.compareTo(a), 0);
        const auto lang = versuche([&] { return Decimal(a.longValue()); });
        const auto langAllgemein = versuche([&] { return Decimal(breit(a).longValue()); });
        ASSERT_EQ(lang.has_value(), langAllgemein.has_value()) << a;
        if (lang) {
            ASSERT_TRUE(lang->unscaled() == langAllgemein->unscaled()) << a;
        }
    }
}

// The edges by hand: where 64 bits end, the most negative value, and ties in every mode.
TEST(DecimalSchnellpfad, GrenzenUmZweiHochDreiundsechzig) {
    const Decimal max64 = Decimal(INT64_MAX), min64 = Decimal(INT64_MIN);
    EXPECT_EQ(max64.add(Decimal(1)).toString(), "9223372036854775808");
    EXPECT_EQ(min64.subtract(Decimal(1)).toString(), "-9223372036854775809");
    EXPECT_EQ(min64.negate().toString(), "9223372036854775808");
    EXPECT_EQ(max64.multiply(max64).toString(), "85070591730234615847396907784232501249");
    EXPECT_EQ(min64.multiply(Decimal(-1)).toString(), "9223372036854775808");
    EXPECT_EQ(min64.divide(Decimal(-1), 0, RoundingMode::Unnecessary).toString(), "9223372036854775808");
    EXPECT_EQ(Decimal::ofUnscaled(INT64_MIN, 1).setScale(0, RoundingMode::HalfEven).toString(),
              "-922337203685477581");
    EXPECT_EQ(Decimal::ofUnscaled(INT64_MIN, 0).longValue(), INT64_MIN);
    EXPECT_THROW(Decimal::ofUnscaled(static_cast<Int>(INT64_MAX) + 1, 0).longValue(), DecimalError);
    EXPECT_EQ(max64.setScale(18, RoundingMode::Unnecessary).setScale(0, RoundingMode::Unnecessary), max64);
    EXPECT_EQ(Decimal::ofUnscaled(1, 0).compareTo(Decimal::ofUnscaled(INT64_MAX, 18)), -1);
    EXPECT_EQ(min64.compareTo(Decimal::ofUnscaled(INT64_MIN, 1)), -1);

    struct Fall {
        const char* wert;
        const char* erwartet[8];  // Up, Down, Ceiling, Floor, HalfUp, HalfDown, HalfEven, Unnecessary
    };
    const Fall faelle[] = {
        {"2.5", {"3", "2", "3", "2", "3", "2", "2", nullptr}},
        {"-2.5", {"-3", "-2", "-2", "-3", "-3", "-2", "-2", nullptr}},
        {"3.5", {"4", "3", "4", "3", "4", "3", "4", nullptr}},
        {"-0.51", {"-1", "0", "0", "-1", "-1", "-1", "-1", nullptr}},
        {"7.00", {"7", "7", "7", "7", "7", "7", "7", "7"}},
    };
    for (const Fall& f : faelle) {
        for (int m = 0; m < 8; ++m) {
            SCOPED_TRACE(std::string(f.wert) + " mode " + std::to_string(m));
            const auto r = versuche([&] { return Decimal::of(f.wert).setScale(0, kModi[m]); });
            if (f.erwartet[m] == nullptr) {
                EXPECT_FALSE(r.has_value());
            } else {
                ASSERT_TRUE(r.has_value());
                EXPECT_EQ(r->toString(), f.erwartet[m]);
            }
            // the same tie by division, where the value has two fraction digits
            if (Decimal::of(f.wert).scale() == 2 || f.erwartet[m] == nullptr) continue;
            const auto d1 = versuche([&] {
                const Decimal x = Decimal::of(f.wert);
                return x.multiply(Decimal(10)).divide(Decimal(10), 0, kModi[m]);
            });
            ASSERT_TRUE(d1.has_value());
            EXPECT_EQ(d1->toString(), f.erwartet[m]);
        }
    }
}

}  // namespace

namespace {

// The text as the 128-bit digits give it, digit by digit.
std::string textAllgemein(const Decimal& d, char trenner) {
    const Int u = d.unscaled();
    unsigned __int128 mag = u < 0 ? static_cast<unsigned __int128>(-(u + 1)) + 1 : static_cast<unsigned __int128>(u);
    std::string ziffern;
    do {
        ziffern.insert(ziffern.begin(), static_cast<char>('0' + static_cast<int>(mag % 10)));
        mag /= 10;
    } while (mag != 0);
    while (static_cast<int>(ziffern.size()) <= d.scale()) ziffern.insert(ziffern.begin(), '0');
    if (d.scale() > 0) ziffern.insert(ziffern.end() - d.scale(), trenner);
    return (u < 0 ? "-" : "") + ziffern;
}

}  // namespace

// The text of 64-bit magnitudes is written in 64 bits; every value, at the
// edges of 64 bits and of the type, gives the same text as the 128-bit digits.
TEST(DecimalSchnellpfad, TextWieDieAllgemeinenZiffern) {
    Zufall z(20251217);
    char puffer[Decimal::kMaxChars];
    for (int i = 0; i < kFaelle; ++i) {
        const Decimal a = i % 2 ? z.wert() : breit(z.wert());
        const char trenner = i % 3 ? '.' : ',';
        const int n = a.toChars(puffer, trenner);
        ASSERT_EQ(std::string(puffer, static_cast<std::size_t>(n)), textAllgemein(a, trenner)) << a;
        ASSERT_EQ(a.toString(trenner), textAllgemein(a, trenner));
    }
    const Int max128 = static_cast<Int>((~static_cast<unsigned __int128>(0)) >> 1);
    const Int u64 = static_cast<Int>(UINT64_MAX);
    for (const Int u : {Int(0), Int(-1), u64, u64 + 1, -u64, -u64 - 1, max128, -max128 - 1})
        for (const int skala : {0, 1, 19, 20, 36}) {
            const Decimal a = Decimal::ofUnscaled(u, skala);
            ASSERT_EQ(a.toString(), textAllgemein(a, '.'));
        }
    EXPECT_EQ(Decimal::ofUnscaled(-5, 3).toString(','), "-0,005");
    EXPECT_EQ(Decimal::ofUnscaled(-max128 - 1, 36).toString(), "-170.141183460469231731687303715884105728");
}
