// The 64-bit-significand arithmetic: a table of the roundings its contract names, and a
// differential run against the x87 unit wherever long double is its 80-bit format.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "calc/detail/double_bits.h"
#include "calc/detail/extended.h"
#include "tests/test_support.h"

namespace feecalc {
namespace {

using detail::Extended;
using testing::defaultNan;
using testing::describe;
using testing::fromBits;
using testing::sameBits;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = DBL_MAX;
constexpr double kMinSubnormal = 0x1p-1074;

// What each case works out, as the double a box would receive.
enum class Op { kProduct, kDifference, kProductPlus, kSum };

double compute(Op op, double a, double b, double c) {
    switch (op) {
    case Op::kProduct: return Extended::product(a, b).toDouble();
    case Op::kDifference: return Extended::difference(a, b).toDouble();
    case Op::kProductPlus: return Extended::product(a, b).plus(c).toDouble();
    case Op::kSum: return Extended(a).plus(b).toDouble();
    }
    return 0;
}

TEST(Extended, RoundsWhereItsContractSays) {
    struct Case {
        const char* name;
        Op op;
        double a, b, c;
        double want;
    };
    const Case cases[] = {
        // A product's 65th bit exactly half: ties to even at 64 bits, seen through what remains
        // after the leading part is taken off.
        {"tie at bit 64 stays even", Op::kProductPlus, 0x1.00000001p0, 0x1.00000001p0, -0x1.00000002p0, 0.0},
        {"tie at bit 64 rounds up to even", Op::kProductPlus, 0x1.00000001p0, 0x1.00000003p0, -0x1.00000004p0, 0x1p-62},
        {"just past the tie at bit 64", Op::kProductPlus, 0x1.00000001p0, 0x1.0000000100001p0, -0x1.0000000200001p0, 0x1p-63},
        // Two roundings: the bits past 64 go first, and leave a tie at bit 53 that goes to even,
        // where one rounding straight to double would round up.
        {"product: tie at bit 53 after the first rounding", Op::kProduct, 0x1.0000004000002p0, 0x1.0000002p0, 0, 0x1.0000006000002p0},
        {"difference: tie at bit 53 after the first rounding", Op::kDifference, 1.0, -0x1.0000000000001p-53, 0, 1.0},
        {"difference: exactly a tie at bit 53, odd", Op::kDifference, 0x1.0000000000001p0, -0x1p-53, 0, 0x1.0000000000002p0},
        {"exact cancellation", Op::kDifference, 1.0, 0x1.fffffffffffffp-1, 0, 0x1p-53},
        {"carry out of the sum", Op::kSum, 0x1.fffffffffffffp0, 0x1.fffffffffffffp0, 0, 0x1.fffffffffffffp1},
        // Results below the normal range round once, at their own precision.
        {"subnormal product, exact", Op::kProduct, 0x1p-600, 0x1p-460, 0, 0x1p-1060},
        {"half the smallest subnormal goes to zero", Op::kProduct, kMinSubnormal, 0.5, 0, 0.0},
        {"three quarters of it goes up", Op::kProduct, kMinSubnormal, 0.75, 0, kMinSubnormal},
        {"one and a half units go to two", Op::kProduct, 3 * kMinSubnormal, 0.5, 0, 2 * kMinSubnormal},
        {"a quarter of it is a negative zero", Op::kProduct, -kMinSubnormal, 0.25, 0, -0.0},
        {"halfway below the smallest normal goes up", Op::kProduct, 0x1.fffffffffffffp-1, 0x1p-1022, 0, 0x1p-1022},
        // The largest double stays; beyond it, an infinity of the sign.
        {"largest double", Op::kProduct, kMax, 1.0, 0, kMax},
        {"overflow", Op::kProduct, 0x1p600, 0x1p500, 0, kInf},
        {"negative overflow", Op::kProduct, -0x1p600, 0x1p500, 0, -kInf},
        {"sum past the largest double", Op::kSum, kMax, kMax, 0, kInf},
        // Zeros keep the signs IEEE 754 gives them when rounding to nearest.
        {"negative zero times five", Op::kProduct, -0.0, 5.0, 0, -0.0},
        {"negative zero squared", Op::kProduct, -0.0, -0.0, 0, 0.0},
        {"x - x", Op::kDifference, -3.0, -3.0, 0, 0.0},
        {"-0 - +0", Op::kDifference, -0.0, 0.0, 0, -0.0},
        {"-0 - -0", Op::kDifference, -0.0, -0.0, 0, 0.0},
        {"-0 + -0", Op::kSum, -0.0, -0.0, 0, -0.0},
        {"+0 + -0", Op::kSum, 0.0, -0.0, 0, 0.0},
        // Infinities pass; invalid operations and NaN operands give the default NaN.
        {"infinity times a negative", Op::kProduct, kInf, -2.0, 0, -kInf},
        {"infinity less a finite", Op::kDifference, -kInf, kMax, 0, -kInf},
        {"infinity less its opposite", Op::kDifference, kInf, -kInf, 0, kInf},
        {"infinity times zero", Op::kProduct, kInf, 0.0, 0, defaultNan()},
        {"infinity times negative zero", Op::kProduct, -0.0, -kInf, 0, defaultNan()},
        {"infinity less infinity", Op::kDifference, kInf, kInf, 0, defaultNan()},
        {"a product past the double range stays finite", Op::kProductPlus, kMax, 2.0, -kMax, kMax},
        {"a product's infinity plus its opposite", Op::kProductPlus, kInf, 1.0, -kInf, defaultNan()},
        {"a quiet NaN with a payload", Op::kProduct, fromBits(0x7FF8000000000123u), 1.0, 0, defaultNan()},
        {"a signalling NaN", Op::kDifference, 1.0, fromBits(0x7FF0000000000001u), 0, defaultNan()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameBits(compute(c.op, c.a, c.b, c.c), c.want));
    }
}

TEST(Extended, TheFunctionsOfTheFeesRoundTwice) {
    EXPECT_TRUE(sameBits(detail::extendedProduct(0x1.0000004000002p0, 0x1.0000002p0), 0x1.0000006000002p0));
    EXPECT_TRUE(sameBits(detail::extendedDifference(1.0, -0x1.0000000000001p-53), 1.0));
    detail::ExtendedSum sum;
    EXPECT_TRUE(sameBits(sum.value(), 0.0));
    sum.add(-0.0);
    EXPECT_TRUE(sameBits(sum.value(), 0.0)) << "the sum starts at +0";
    // Two halves of the last unit of 1: a sum rounded to double at each step would lose both.
    for (double addend : {1.0, 0x1p-53, 0x1p-53}) sum.add(addend);
    EXPECT_TRUE(sameBits(sum.value(), 0x1.0000000000001p0));
    // A running sum of 64 bits, 2^63 + 1, whose last bit falls out of reach of a far larger
    // addend of the other sign: it still moves the sum off the tie.
    detail::ExtendedSum far;
    for (double addend : {0x1p63, 1.0, -0x1p128, 0x1p128}) far.add(addend);
    EXPECT_TRUE(sameBits(far.value(), 0x1p64));
    EXPECT_TRUE(sameBits(detail::canonical(fromBits(0x7FF0000000000001u)), defaultNan()));
}

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

// The x87 unit's own answers. Each result goes through memory as a double, so that a value held
// in a register with more precision cannot slip past the rounding to double.
double x87ToDouble(long double value) {
    volatile double stored = static_cast<double>(value);
    return detail::canonical(stored);
}
double x87Product(double a, double b) { return x87ToDouble(static_cast<long double>(a) * b); }
double x87Difference(double a, double b) { return x87ToDouble(static_cast<long double>(a) - b); }
double x87ProductPlus(double a, double b, double c) {
    volatile long double product = static_cast<long double>(a) * b;
    return x87ToDouble(product + c);
}

#ifndef FEECALC_EXTENDED_SWEEP_FACTOR
#define FEECALC_EXTENDED_SWEEP_FACTOR 1
#endif
constexpr int kPairsPerFamily = 131072 * FEECALC_EXTENDED_SWEEP_FACTOR;

// Pairs of operands, random and chosen to land on the edges the roundings have.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t bits() { return random_(); }
    int below(int bound) { return static_cast<int>(random_() % static_cast<std::uint64_t>(bound)); }
    bool coin() { return (random_() & 1) != 0; }

    // A double of significand (53 bits at most, counted from bit 52 down) and binary exponent.
    double make(std::uint64_t significand, int exponent) {
        double value = std::ldexp(static_cast<double>(significand), exponent - 52);
        return coin() ? -value : value;
    }
    // Any finite double with an exponent drawn evenly from lowest to highest.
    double anyFinite() { return make((bits() >> 11) | (std::uint64_t{1} << 52), below(2046) - 1022); }
    // An odd significand of at most 33 bits: two of them make a product of 65 bits or so,
    // which puts its last bit on or near the 64-bit rounding.
    double shortOdd(int exponent) { return make(((bits() >> 31) | 1 | (std::uint64_t{1} << 32)) << 20, exponent); }
    // A significand with a few bits set: products and sums of these run into exact ties at
    // bit 53 and bit 64, and into the double roundings between them.
    double sparse(int exponent) {
        std::uint64_t significand = std::uint64_t{1} << 52;
        for (int i = below(4); i >= 0; --i) significand |= std::uint64_t{1} << below(53);
        return make(significand, exponent);
    }
    double special() {
        static const double kSpecials[] = {0.0, -0.0, kInf, -kInf, defaultNan(), fromBits(0x7FF0000000000001u),
                                           kMinSubnormal, -kMinSubnormal, kMax, -kMax, DBL_MIN, 1.0};
        return kSpecials[below(static_cast<int>(std::size(kSpecials)))];
    }

private:
    std::mt19937_64 random_;
};

struct Pair {
    double a, b;
};

// The families of operands, kPairsPerFamily of each.
Pair pairOf(int family, Operands& o) {
    switch (family) {
    case 0: return {fromBits(o.bits()), fromBits(o.bits())};  // any bits: NaNs, infinities, subnormals
    case 1: return {o.anyFinite(), o.anyFinite()};
    case 2: {
        int e = o.below(200) - 100;
        return {o.shortOdd(e), o.shortOdd(o.below(200) - 100)};
    }
    case 3: return {o.sparse(o.below(120) - 60), o.sparse(o.below(120) - 60)};
    case 4: {
        // Addends near half a unit of the first at bit 53 or bit 64, either side and exactly.
        double a = o.sparse(o.below(2000) - 1000);
        int exponent = std::ilogb(a) - (o.coin() ? 53 : 64) - o.below(3) + 1;
        return {a, o.sparse(exponent)};
    }
    case 5: {
        // Products in and around the double subnormal range.
        int ea = o.below(1000) - 1074, eb = -1100 - ea + o.below(110);
        return {o.make((o.bits() >> 11) | (std::uint64_t{1} << 52), ea), o.sparse(eb)};
    }
    case 6: {
        // Products around the largest double.
        int ea = o.below(1024);
        return {o.make((o.bits() >> 11) | (std::uint64_t{1} << 52), ea), o.sparse(1022 - ea + o.below(4))};
    }
    case 7: {
        // Powers of two 64 and 128 binades apart: running sums of them hold 64-bit significands
        // such as 2^63 + 1 and meet addends whose units lie just past their last bit.
        static const int kExponents[] = {0, 1, 62, 63, 64, 126, 127, 128, 129};
        auto term = [&o] { return o.make(std::uint64_t{1} << 52, kExponents[o.below(9)]); };
        return {term(), term()};
    }
    default: return {o.special(), o.coin() ? o.special() : o.anyFinite()};
    }
}
constexpr int kFamilies = 9;

// Counts mismatches and reports the first few of them.
class Differences {
public:
    void check(const char* op, double got, double want, double a, double b, double c = 0) {
        if (testing::bitsOf(got) == testing::bitsOf(want)) return;
        if (++count_ <= 5)
            ADD_FAILURE() << op << "\n  a " << describe(a) << "\n  b " << describe(b) << "\n  c " << describe(c)
                          << "\n  got  " << describe(got) << "\n  x87  " << describe(want);
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

TEST(ExtendedAgainstX87, EveryFamilyOfOperandsRoundsAsTheUnitDoes) {
    Operands operands(0x5EED0F64B175u);
    Differences differences;
    for (int family = 0; family < kFamilies; ++family) {
        for (int i = 0; i < kPairsPerFamily; ++i) {
            const auto [a, b] = pairOf(family, operands);
            differences.check("product", detail::extendedProduct(a, b), x87Product(a, b), a, b);
            differences.check("difference", detail::extendedDifference(a, b), x87Difference(a, b), a, b);
            // The product's 64 bits in full: what remains once its double is taken off.
            const double c = (i & 1) != 0 ? -x87Product(a, b) : b;
            differences.check("product plus", compute(Op::kProductPlus, a, b, c), x87ProductPlus(a, b, c), a, b, c);
        }
    }
    EXPECT_EQ(differences.count(), 0);
}

TEST(ExtendedAgainstX87, RunningSumsOfTenRoundAsTheUnitDoes) {
    Operands operands(0x70741F335u);
    Differences differences;
    for (int family = 0; family < kFamilies; ++family) {
        for (int i = 0; i < kPairsPerFamily / 5; ++i) {
            detail::ExtendedSum ours;
            long double x87 = 0.0L;
            double last = 0;
            for (int term = 0; term < 5; ++term) {
                const auto [a, b] = pairOf(family, operands);
                for (double addend : {a, b}) {
                    ours.add(addend);
                    volatile long double held = x87 + addend;
                    x87 = held;
                }
                last = b;
            }
            differences.check("sum of ten", ours.value(), x87ToDouble(x87), last, 0);
        }
    }
    EXPECT_EQ(differences.count(), 0);
}

#else

TEST(ExtendedAgainstX87, EveryFamilyOfOperandsRoundsAsTheUnitDoes) {
    GTEST_SKIP() << "long double here is not the x87 80-bit format, so there is no unit to compare with; "
                    "the table of roundings above still holds";
}

#endif

}  // namespace
}  // namespace feecalc
