// toSingle and roundWhole; parseNumber and formatNumber have files of their own.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "calc/detail/double_bits.h"
#include "calc/detail/rounding.h"
#include "calc/detail/single_precision.h"
#include "calc/numbers.h"

namespace feecalc {

namespace {
using detail::DoubleBits;

// The double nearest to 1e-12.
constexpr std::uint64_t kRoundingAllowanceBits = 0x3D719799812DEA11;
// 2^52: from there up every double is whole, and so are the infinities; NaNs lie above too.
constexpr std::uint64_t kWholeFromBits = 0x4330000000000000;

// A positive finite double: significand x 2^exponent.
struct Binary {
    std::uint64_t significand;
    int exponent;
};

Binary unpack(std::uint64_t bits) {
    const auto d = DoubleBits::fromBits(bits);
    return {d.significand(), d.exponent()};
}

// Returns larger + smaller rounded once to 53 bits, ties to even. Requires larger normal,
// larger >= smaller >= 0 and a sum below 2^1024.
Binary roundedSum(Binary larger, Binary smaller) {
    // Both at the larger's scale with 10 more bits below; what of the smaller falls below those
    // only tells that the sum lies above a halfway point rather than on it.
    constexpr int kExtra = 10;
    int shift = larger.exponent - smaller.exponent;
    std::uint64_t scaledSmaller = smaller.significand << kExtra;
    std::uint64_t aligned = shift >= 64 ? 0 : scaledSmaller >> shift;
    bool sticky = shift >= 64 ? scaledSmaller != 0 : (scaledSmaller & ((std::uint64_t{1} << shift) - 1)) != 0;
    std::uint64_t sum = (larger.significand << kExtra) + aligned;  // below 2^64

    int drop = std::bit_width(sum) - 53;
    std::uint64_t kept = detail::roundShiftedOut(sum, drop, sticky, detail::Tie::ToEven).low();
    if (kept == std::uint64_t{1} << 53) {
        kept >>= 1;
        ++drop;
    }
    return {kept, larger.exponent - kExtra + drop};
}
}  // namespace

float toSingle(double value) { return std::bit_cast<float>(detail::singleBits(value)); }

// On the bits alone: a signalling NaN passes through unchanged, and the one inexact step, the
// sum with the allowance, is rounded once to double on integers, however the compiler evaluates
// doubles and whatever the rounding mode.
double roundWhole(double value) {
    const DoubleBits d(value);
    const std::uint64_t magnitude = d.magnitudeBits();
    if (magnitude == 0 || magnitude >= kWholeFromBits) return value;

    Binary sum = roundedSum(unpack(std::max(magnitude, kRoundingAllowanceBits)),
                            unpack(std::min(magnitude, kRoundingAllowanceBits)));
    // The sum is below 2^52, so it has a fraction part: the whole part and the bit of weight
    // one half, which tells whether the fraction is at least a half.
    int fractionBits = -sum.exponent;
    std::uint64_t whole = fractionBits >= 64 ? 0 : sum.significand >> fractionBits;
    bool halfOrMore = fractionBits <= 64 && ((sum.significand >> (fractionBits - 1)) & 1) != 0;
    auto result = static_cast<double>(whole + (halfOrMore ? 1 : 0));  // exact: at most 2^52
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(result) | (d.bits() & DoubleBits::kSignBit));
}

}  // namespace feecalc
