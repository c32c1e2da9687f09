// Narrowing a double to single precision on its bits, the same on every CPU and under every
// rounding mode, and at compile time, where the rates are narrowed.
#pragma once

#include <bit>
#include <cstdint>

#include "calc/detail/double_bits.h"
#include "calc/detail/rounding.h"

namespace feecalc::detail {

// Returns the bits of value rounded to single precision as toSingle (numbers.h) says: to nearest,
// ties to even, an infinity of the sign beyond the single range. A NaN keeps its sign and the
// quiet bit and 22 more leading bits of its payload, and comes back quiet. The CPUs disagree on
// NaNs: x86 and ARM do this, riscv64 gives its canonical NaN (sign clear) whatever came in, and
// mips with the legacy NaN encoding its own default NaN.
constexpr std::uint32_t singleBits(double value) {
    constexpr std::uint32_t kQuietNan = 0x7FC00000;
    constexpr std::uint32_t kInfinity = 0x7F800000;
    const DoubleBits d(value);
    const std::uint32_t sign = d.negative() ? std::uint32_t{1} << 31 : 0;
    if (d.isNan()) return sign | kQuietNan | static_cast<std::uint32_t>(d.fraction() >> 29);
    if (d.isInfinite()) return sign | kInfinity;
    if (d.isZero()) return sign;
    return sign | static_cast<std::uint32_t>(roundToBinary(kBinary32, d.significand(), false, d.exponent(), Tie::ToEven));
}

// Returns value narrowed as singleBits does and widened back, which is exact.
//   widenedSingle(0.03) -> 0.02999999932944774627685546875
constexpr double widenedSingle(double value) { return static_cast<double>(std::bit_cast<float>(singleBits(value))); }

}  // namespace feecalc::detail
