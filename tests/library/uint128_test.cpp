// The 128-bit integer: every operation against exact results worked out independently, random
// operands against plain shift-and-add and shift-and-subtract references, and, where the compiler
// has a 128-bit integer of its own, the portable pieces and every operator against it.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "calc/detail/powers.h"
#include "calc/detail/uint128.h"

namespace feecalc::detail {

// Shows a value in failure messages; found by argument-dependent lookup, so in u128's namespace.
std::ostream& operator<<(std::ostream& out, u128 value) {
    // Room for "0x", 32 hex digits and the terminating NUL (35 characters), with a little to
    // spare.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "0x%016llx%016llx", static_cast<unsigned long long>(value.high()),
                  static_cast<unsigned long long>(value.low()));
    return out << buffer;
}

namespace {

// One row of worked results for a and b. Product, sum and difference wrap modulo 2^128 as a
// built-in unsigned type would: for a = 0 and b = 1 the difference is all ones.
struct Case {
    u128 a, b, product, quotient, remainder, sum, difference;
};

// Carries across the halves, divisors of one, two and three 32-bit digits and of more than 64
// bits, quotients first estimated too large, and the powers of ten at the top of the range.
const Case kCases[] = {
        {{0x0000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000001},
         {0x0000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000000},
         {0x0000000000000000, 0x0000000000000001}, {0xffffffffffffffff, 0xffffffffffffffff}},
        {{0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000001},
         {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000000},
         {0x0000000000000000, 0x0000000000000002}, {0x0000000000000000, 0x0000000000000000}},
        {{0x0000000000000000, 0xffffffffffffffff}, {0x0000000000000000, 0xffffffffffffffff},
         {0xfffffffffffffffe, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000000},
         {0x0000000000000001, 0xfffffffffffffffe}, {0x0000000000000000, 0x0000000000000000}},
        {{0x0000000000000001, 0x0000000000000000}, {0x0000000000000000, 0xffffffffffffffff},
         {0xffffffffffffffff, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000001},
         {0x0000000000000001, 0xffffffffffffffff}, {0x0000000000000000, 0x0000000000000001}},
        {{0xffffffffffffffff, 0xffffffffffffffff}, {0xffffffffffffffff, 0xffffffffffffffff},
         {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000001}, {0x0000000000000000, 0x0000000000000000},
         {0xffffffffffffffff, 0xfffffffffffffffe}, {0x0000000000000000, 0x0000000000000000}},
        {{0xffffffffffffffff, 0xffffffffffffffff}, {0x0000000000000000, 0x0000000000000001},
         {0xffffffffffffffff, 0xffffffffffffffff}, {0xffffffffffffffff, 0xffffffffffffffff}, {0x0000000000000000, 0x0000000000000000},
         {0x0000000000000000, 0x0000000000000000}, {0xffffffffffffffff, 0xfffffffffffffffe}},
        {{0xffffffffffffffff, 0xffffffffffffffff}, {0x0000000000000001, 0x0000000000000000},
         {0xffffffffffffffff, 0x0000000000000000}, {0x0000000000000000, 0xffffffffffffffff}, {0x0000000000000000, 0xffffffffffffffff},
         {0x0000000000000000, 0xffffffffffffffff}, {0xfffffffffffffffe, 0xffffffffffffffff}},
        {{0xffffffffffffffff, 0xffffffffffffffff}, {0x0000000000000000, 0x00000000ffffffff},
         {0xffffffffffffffff, 0xffffffff00000001}, {0x0000000100000001, 0x0000000100000001}, {0x0000000000000000, 0x0000000000000000},
         {0x0000000000000000, 0x00000000fffffffe}, {0xffffffffffffffff, 0xffffffff00000000}},
        {{0x8000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000003},
         {0x8000000000000000, 0x0000000000000000}, {0x2aaaaaaaaaaaaaaa, 0xaaaaaaaaaaaaaaaa}, {0x0000000000000000, 0x0000000000000002},
         {0x8000000000000000, 0x0000000000000003}, {0x7fffffffffffffff, 0xfffffffffffffffd}},
        {{0x4b3b4ca85a86c47a, 0x098a224000000000}, {0x0000000000000000, 0x8ac7230489e80000},
         {0xebfdcb54864ada83, 0x4a00000000000000}, {0x0000000000000000, 0x8ac7230489e80000}, {0x0000000000000000, 0x0000000000000000},
         {0x4b3b4ca85a86c47a, 0x9451454489e80000}, {0x4b3b4ca85a86c479, 0x7ec2ff3b76180000}},
        {{0x4b3b4ca85a86c47a, 0x098a224000000000}, {0x0000000000000000, 0x6765c793fa10079d},
         {0x517de8c9c728bdef, 0x44a6c14000000000}, {0x0000000000000000, 0xba43b74000000000}, {0x0000000000000000, 0x0000000000000000},
         {0x4b3b4ca85a86c47a, 0x70efe9d3fa10079d}, {0x4b3b4ca85a86c479, 0xa2245aac05eff863}},
        {{0x4b3b4ca85a86c47a, 0x098a223fffffffff}, {0x4b3b4ca85a86c47a, 0x098a224000000000},
         {0x2c3a5949170e4b85, 0xf675ddc000000000}, {0x0000000000000000, 0x0000000000000000}, {0x4b3b4ca85a86c47a, 0x098a223fffffffff},
         {0x96769950b50d88f4, 0x1314447fffffffff}, {0xffffffffffffffff, 0xffffffffffffffff}},
        {{0x7fff800000000000, 0x0000000000000000}, {0x0000000000000000, 0x8000000000000001},
         {0x7fff800000000000, 0x0000000000000000}, {0x0000000000000000, 0xfffefffffffffffe}, {0x0000000000000000, 0x0001000000000002},
         {0x7fff800000000000, 0x8000000000000001}, {0x7fff7fffffffffff, 0x7fffffffffffffff}},
        {{0x8000000000000000, 0x0000000000000000}, {0x8000000000000000, 0x0000000000000001},
         {0x8000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000000}, {0x8000000000000000, 0x0000000000000000},
         {0x0000000000000000, 0x0000000000000001}, {0xffffffffffffffff, 0xffffffffffffffff}},
        {{0xffffffffffffffff, 0xfffffffffffffffe}, {0xffffffffffffffff, 0xffffffffffffffff},
         {0x0000000000000000, 0x0000000000000002}, {0x0000000000000000, 0x0000000000000000}, {0xffffffffffffffff, 0xfffffffffffffffe},
         {0xffffffffffffffff, 0xfffffffffffffffd}, {0xffffffffffffffff, 0xffffffffffffffff}},
        {{0x0000000100000000, 0x0000000000000000}, {0x0000000000000001, 0x0000000000000001},
         {0x0000000100000000, 0x0000000000000000}, {0x0000000000000000, 0x00000000ffffffff}, {0x0000000000000000, 0xffffffff00000001},
         {0x0000000100000001, 0x0000000000000001}, {0x00000000fffffffe, 0xffffffffffffffff}},
        {{0x123456789abcdef0, 0xfedcba9876543210}, {0x00000000ffffffff, 0x0000000000000001},
         {0x89abcdf02468ace0, 0xfedcba9876543210}, {0x0000000000000000, 0x0000000012345678}, {0x00000000acf13568, 0xfedcba98641fdb98},
         {0x123456799abcdeef, 0xfedcba9876543211}, {0x123456779abcdef1, 0xfedcba987654320f}},
        {{0xfffffffffffffffe, 0x0000000000000001}, {0x0000000000000000, 0xffffffffffffffff},
         {0x0000000000000002, 0xffffffffffffffff}, {0x0000000000000000, 0xffffffffffffffff}, {0x0000000000000000, 0x0000000000000000},
         {0xffffffffffffffff, 0x0000000000000000}, {0xfffffffffffffffd, 0x0000000000000002}},
        {{0x0000000080000000, 0x0000000000000000}, {0x0000000000000000, 0x8000000000000001},
         {0x0000000080000000, 0x0000000000000000}, {0x0000000000000000, 0x00000000ffffffff}, {0x0000000000000000, 0x7fffffff00000001},
         {0x0000000080000000, 0x8000000000000001}, {0x000000007fffffff, 0x7fffffffffffffff}},
        {{0xdeadbeefcafebabe, 0x0123456789abcdef}, {0x0000000000000000, 0x0000000100000000},
         {0xcafebabe01234567, 0x89abcdef00000000}, {0x00000000deadbeef, 0xcafebabe01234567}, {0x0000000000000000, 0x0000000089abcdef},
         {0xdeadbeefcafebabe, 0x0123456889abcdef}, {0xdeadbeefcafebabe, 0x0123456689abcdef}},
};

// Each row is checked through every operator and through the portable division, so the portable
// path is tested even where a native 128-bit type is used by the operators.
TEST(Uint128, OperationsGiveExactResults) {
    for (const Case& c : kCases) {
        // Each failure message carries both operands, printed by the operator<< above, so a
        // failing row can be found.
        SCOPED_TRACE(::testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(c.a * c.b, c.product);
        EXPECT_EQ(c.a / c.b, c.quotient);
        EXPECT_EQ(c.a % c.b, c.remainder);
        EXPECT_EQ(c.a + c.b, c.sum);
        EXPECT_EQ(c.a - c.b, c.difference);
        // Every row has a non-zero b, and for unsigned values with b > 0, a / b is 0 exactly when
        // a < b. So the comparison is checked against the quotient column and needs no column of
        // its own.
        EXPECT_EQ(c.a < c.b, c.quotient == 0);
        u128 rest = 0;
        // portable::divide returns the quotient and writes the remainder through its third
        // argument, which is why rest starts at 0 and is compared afterwards.
        EXPECT_EQ(portable::divide(c.a, c.b, &rest), c.quotient);
        EXPECT_EQ(rest, c.remainder);
        // fullMultiplication takes two 64-bit halves, so only rows whose operands both fit in 64
        // bits apply. There the full 128-bit product cannot wrap, so it must equal the product
        // column.
        if (c.a.high() == 0 && c.b.high() == 0) {
            EXPECT_EQ(fullMultiplication(c.a.low(), c.b.low()), c.product);
            EXPECT_EQ(portable::fullMultiplication(c.a.low(), c.b.low()), c.product);
        }
    }
    // Ties the power tables to the rows built from them: row 9 pairs kPowersOf10[38] with
    // kPowersOf10[19], and row 10 uses kPowersOf5[27] as its divisor.
    EXPECT_EQ(kPowersOf10[38], kCases[9].a);
    EXPECT_EQ(kPowersOf10[19], kCases[9].b);
    EXPECT_EQ(kPowersOf5[27], kCases[10].b);
}

// Counts just below, at and just above 32 and 64, plus 0 and 127, so that bits moving between the
// halves are checked. For example, a count of 64 moves the low half 0xfedcba9876543211 whole into
// the high half and leaves zero below it.
TEST(Uint128, ShiftsAcrossTheHalves) {
    const u128 value{0x8123456789abcdef, 0xfedcba9876543211};
    struct Shift {
        int count;
        u128 left, right;
    };
    const Shift shifts[] = {
        {0, {0x8123456789abcdef, 0xfedcba9876543211}, {0x8123456789abcdef, 0xfedcba9876543211}},
        {1, {0x02468acf13579bdf, 0xfdb97530eca86422}, {0x4091a2b3c4d5e6f7, 0xff6e5d4c3b2a1908}},
        {31, {0xc4d5e6f7ff6e5d4c, 0x3b2a190880000000}, {0x0000000102468acf, 0x13579bdffdb97530}},
        {32, {0x89abcdeffedcba98, 0x7654321100000000}, {0x0000000081234567, 0x89abcdeffedcba98}},
        {63, {0xff6e5d4c3b2a1908, 0x8000000000000000}, {0x0000000000000001, 0x02468acf13579bdf}},
        {64, {0xfedcba9876543211, 0x0000000000000000}, {0x0000000000000000, 0x8123456789abcdef}},
        {65, {0xfdb97530eca86422, 0x0000000000000000}, {0x0000000000000000, 0x4091a2b3c4d5e6f7}},
        {100, {0x6543211000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000008123456}},
        {127, {0x8000000000000000, 0x0000000000000000}, {0x0000000000000000, 0x0000000000000001}},
    };
    for (const Shift& s : shifts) {
        SCOPED_TRACE(s.count);
        EXPECT_EQ(value << s.count, s.left);
        EXPECT_EQ(value >> s.count, s.right);
        // The compound form is checked separately from operator<<, because it can be written apart
        // from it.
        u128 shifted = value;
        shifted <<= s.count;
        EXPECT_EQ(shifted, s.left);
    }
}

TEST(Uint128, ConvertsLikeABuiltInUnsignedInteger) {
    // Construction from -1 converts as to any unsigned type, giving all ones. Adding 1 then wraps
    // to 0.
    EXPECT_EQ(u128{-1}, ~u128{0});
    EXPECT_EQ(u128{-1} + 1, 0);
    // A 64-bit all-ones value widens with a zero high half; it is not sign-extended.
    EXPECT_EQ(u128{std::uint64_t{0xFFFFFFFFFFFFFFFF}}.high(), 0u);
    EXPECT_EQ(static_cast<std::uint64_t>(u128(7, 0x1234)), 0x1234u);
    // Narrowing keeps the low bits: 0x100000005 becomes 5 as a 32-bit value.
    EXPECT_EQ(static_cast<std::uint32_t>(u128(0x100000005)), 5u);
    u128 count = u128{0, ~std::uint64_t{0}};
    // Prefix increment carries out of a full low half into the high half and returns the new
    // value.
    EXPECT_EQ(++count, u128(1, 0));
    // Postfix decrement returns the value before the step, then borrows back to a full low half.
    EXPECT_EQ(count--, u128(1, 0));
    EXPECT_EQ(count, u128(0, ~std::uint64_t{0}));
    EXPECT_LT(u128(0, ~std::uint64_t{0}), u128(1, 0));
    EXPECT_GT(u128(1, 0), 5);
}

// Operands of every width from 0 to 128 bits, often runs of ones or a lone bit, where carries
// happen, and pairs where the first is just below a multiple of the second, where quotient
// estimates need correcting.
class Operands {
public:
    // In one pair out of four, a is replaced by b times a random 64-bit value shifted right by 0
    // to 63 bits, less 0, 1 or 2. This gives an exact multiple of b or a value just under one,
    // wrapping modulo 2^128 if the product overflows.
    std::pair<u128, u128> nextPair() {
        u128 a = next(), b = next();
        if (engine_() % 4 == 0) a = b * (engine_() >> (engine_() % 64)) - (engine_() % 3);
        return {a, b};
    }

private:
    u128 next() {
        // Widths run from 0 to 128 inclusive, hence % 129.
        int width = static_cast<int>(engine_() % 129);
        u128 value;
        switch (engine_() % 4) {
        case 0: value = u128{~std::uint64_t{0}, ~std::uint64_t{0}}; break;
        // A lone bit at the top of the width: width 5 gives bit 4. Width 0 would need bit -1, so
        // it uses bit 0, which the mask below then clears.
        case 1: value = u128{0, 1} << (width == 0 ? 0 : width - 1); break;
        default: value = u128{engine_(), engine_()}; break;
        }
        // The mask keeps the low width bits: width 3 gives (1 << 3) - 1 = 7. A 128-bit mask would
        // need a shift by the full width, so width 128 keeps the value as drawn.
        return width == 128 ? value : value & ((u128{1} << width) - 1);
    }

    // A fixed seed draws the same operands on every run, so a failure repeats.
    std::mt19937_64 engine_{20240815};
};

// Adds a shifted left by the position of each set bit of b, so b = 5 gives a + (a << 2). The sums
// wrap modulo 2^128 just as the tested product does.
u128 referenceProduct(u128 a, u128 b) {
    u128 product = 0;
    for (int bit = 0; bit < 128; ++bit)
        if (((b >> bit) & 1) != 0) product += a << bit;
    return product;
}

// Restoring division, one quotient bit at a time.
u128 referenceQuotient(u128 a, u128 b, u128* remainder) {
    // rest holds the partial remainder; it stays below b after each step.
    u128 quotient = 0, rest = 0;
    for (int bit = 127; bit >= 0; --bit) {
        // The bit about to be shifted out of rest. If it is set, rest was at least 2^127, so the
        // shifted value exceeds 2^128 and thus b. The subtraction is then due, and the wrapping
        // difference is still the true one.
        bool carry = (rest >> 127) != 0;
        rest = rest << 1 | ((a >> bit) & 1);
        quotient <<= 1;
        // Called only with b != 0; with b = 0 this test would always pass.
        if (carry || rest >= b) {
            rest -= b;
            quotient |= 1;
        }
    }
    *remainder = rest;
    return quotient;
}

TEST(Uint128, RandomOperandsAgreeWithPlainReferences) {
    Operands operands;
    for (int i = 0; i < 20000; ++i) {
        auto [a, b] = operands.nextPair();
        SCOPED_TRACE(::testing::Message() << a << " and " << b);
        // ASSERT rather than EXPECT stops at the first bad pair, instead of reporting thousands of
        // them.
        ASSERT_EQ(a * b, referenceProduct(a, b));
        // The 64-by-64 product is compared with the general reference on the low halves alone.
        ASSERT_EQ(fullMultiplication(a.low(), b.low()), referenceProduct(a.low(), b.low()));
        // Division by zero has no result to compare.
        if (b == 0) continue;
        u128 remainder = 0;
        ASSERT_EQ(a / b, referenceQuotient(a, b, &remainder));
        ASSERT_EQ(a % b, remainder);
    }
}

#if defined(__SIZEOF_INT128__)
// __extension__ keeps pedantic builds from warning about the non-standard type.
__extension__ typedef unsigned __int128 Native;

// Rebuilds the native value from the two halves, high half shifted into the top 64 bits.
Native native(u128 value) { return Native{value.high()} << 64 | value.low(); }
// Splits a native value back into its halves, so the results are compared as u128 values.
u128 fromNative(Native value) { return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)}; }

TEST(Uint128, AgreesWithTheCompilersInteger) {
    Operands operands;
    for (int i = 0; i < 200000; ++i) {
        auto [a, b] = operands.nextPair();
        Native x = native(a), y = native(b);
        // The count is taken from b modulo 128, because a native shift by 128 or more is
        // undefined.
        int count = static_cast<int>(b.low() % 128);
        SCOPED_TRACE(::testing::Message() << a << " and " << b);
        ASSERT_EQ(a + b, fromNative(x + y));
        ASSERT_EQ(a - b, fromNative(x - y));
        ASSERT_EQ(a * b, fromNative(x * y));
        ASSERT_EQ(a << count, fromNative(x << count));
        ASSERT_EQ(a >> count, fromNative(x >> count));
        ASSERT_EQ(a < b, x < y);
        // Native{a.low()} widens one operand first, so that the native multiplication gives the
        // full 128-bit product rather than a wrapped 64-bit one.
        ASSERT_EQ(portable::fullMultiplication(a.low(), b.low()), fromNative(Native{a.low()} * b.low()));
        if (b == 0) continue;
        ASSERT_EQ(a / b, fromNative(x / y));
        ASSERT_EQ(a % b, fromNative(x % y));
        u128 rest = 0;
        // The portable division is checked here too, since the operators may use the native type
        // when it exists.
        ASSERT_EQ(portable::divide(a, b, &rest), fromNative(x / y));
        ASSERT_EQ(rest, fromNative(x % y));
    }
}
#endif

}  // namespace
}  // namespace feecalc::detail
