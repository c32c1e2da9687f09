// Rounding a binary significand that holds more bits than its destination keeps, on integers: the
// one place where bits are shifted out and what they were decides. Every rounding to a binary
// precision the library does goes through here, so none depends on the rounding mode or on how
// the compiler evaluates floating-point expressions.
#pragma once

#include <cassert>
#include <cstdint>

#include "calc/detail/uint128.h"

namespace feecalc::detail {

// Where a value exactly halfway between its two neighbours goes.
enum class Tie : std::uint8_t {
    ToEven,  // to the neighbour whose last bit is 0, as IEEE 754 rounds by default
    Down,    // to the neighbour of smaller magnitude, as parseNumber reads a halfway text
};

// Returns value / 2^drop rounded to nearest, a tie going as tie says. sticky tells that value
// stands for a little more than itself: non-zero bits were cut off below it already, so a rest of
// exactly one half is in truth above it. Requires 1 <= drop <= 127. The result may carry into one
// more bit than value >> drop has; the caller renormalises.
//   roundShiftedOut(0b1011, 2, false, Tie::ToEven) -> 0b11    rest 0b11: more than half
//   roundShiftedOut(0b1010, 2, false, Tie::ToEven) -> 0b10    exactly half, 0b10 is even
//   roundShiftedOut(0b1110, 2, false, Tie::ToEven) -> 0b100   exactly half, 0b11 is odd
//   roundShiftedOut(0b1110, 2, false, Tie::Down)   -> 0b11
//   roundShiftedOut(0b1010, 2, true, Tie::Down)    -> 0b11    above half by the sticky bits
constexpr u128 roundShiftedOut(u128 value, int drop, bool sticky, Tie tie) {
    assert(drop >= 1 && drop <= 127);
    const u128 kept = value >> drop;
    const u128 rest = value & ((u128{1} << drop) - 1);
    const u128 half = u128{1} << (drop - 1);
    const bool odd = (kept.low() & 1) != 0;
    const bool up = rest > half || (rest == half && (sticky || (tie == Tie::ToEven && odd)));
    return up ? kept + 1 : kept;
}

// An IEEE 754 binary format: precision bits of significand, the leading one hidden in normal
// values, and the exponent bias.
struct BinaryFormat {
    int precision;
    int bias;
};
inline constexpr BinaryFormat kBinary64{53, 1023};
inline constexpr BinaryFormat kBinary32{24, 127};

// Returns the bits, sign clear, of (significand + f) x 2^exponent rounded to nearest in format, a
// tie going as tie says, where 0 <= f < 1 and f > 0 exactly when sticky. A normal result keeps
// format.precision bits, a subnormal one the bits from the smallest subnormal's up, so a value
// below half the smallest subnormal gives zero; beyond the largest finite value, infinity.
// Requires significand != 0, and more significant bits in it than the result keeps whenever
// sticky is set, so that the halfway bit lies within it.
//   roundToBinary(kBinary64, 3, false, -1075, Tie::ToEven)        -> 0x2        1.5 units go to 2
//   roundToBinary(kBinary32, 2^53 - 1, false, 75, Tie::ToEven)    -> 0x7F800000  2^128 is infinite
//   roundToBinary(kBinary64, 2^54 + 2, false, 0, Tie::Down)       -> the bits of 2^54
constexpr std::uint64_t roundToBinary(BinaryFormat format, u128 significand, bool sticky, int exponent, Tie tie) {
    assert(significand != 0);
    const int fractionBits = format.precision - 1;
    const int width = bitWidth(significand);
    const int leading = width - 1 + exponent;  // binary exponent of the leading bit
    const int minNormal = 1 - format.bias;
    if (leading > format.bias) return std::uint64_t(2 * format.bias + 1) << fractionBits;  // infinity
    const int keep = leading >= minNormal ? format.precision : leading - minNormal + format.precision;
    if (keep < 0) return 0;
    const int drop = width - keep;
    assert(!sticky || drop >= 1);
    const u128 kept = drop >= 1 ? roundShiftedOut(significand, drop, sticky, tie) : significand << -drop;
    // A normal significand, hidden bit included, adds to the biased exponent less one: a rounding
    // that carried into the next power of two moves one binade up, and from the largest binade to
    // the bits of infinity. A subnormal significand is the bits themselves; one that carried is the
    // smallest normal value.
    const std::uint64_t bits = kept.low();
    return leading >= minNormal ? (std::uint64_t(leading + format.bias - 1) << fractionBits) + bits : bits;
}

}  // namespace feecalc::detail
