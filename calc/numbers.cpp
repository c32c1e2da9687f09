// toSingle and roundWhole; parseNumber and formatNumber have files of their own.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "calc/numbers.h"

namespace feecalc {

namespace {
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000;
// A single-precision NaN with the quiet bit set, as IEEE 754-2008 encodes it.
constexpr std::uint32_t kSingleQuietNanBits = 0x7FC00000;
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
    auto biased = static_cast<int>(bits >> 52);
    std::uint64_t fraction = bits & kFractionMask;
    if (biased == 0) return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// Returns larger + smaller rounded once to 53 bits, ties to even. Requires larger normal,
// larger >= smaller >= 0 and a sum below 2^1024. Worked out on integers, so that no wider
// evaluation of double expressions can round it twice.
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
    std::uint64_t kept = sum >> drop;
    std::uint64_t rest = sum & ((std::uint64_t{1} << drop) - 1);
    std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;
    if (kept == std::uint64_t{1} << 53) {
        kept >>= 1;
        ++drop;
    }
    return {kept, larger.exponent - kExtra + drop};
}
}  // namespace

// A NaN is narrowed on its bits: the CPUs disagree. x86 and ARM keep the sign and the leading
// payload bits and set the quiet bit, riscv64 gives its canonical NaN (sign clear) whatever
// came in, and mips with the legacy NaN encoding its own default NaN.
float toSingle(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    if ((bits & ~kSignBit) > kInfinityBits) {
        auto sign = static_cast<std::uint32_t>(bits >> 63) << 31;
        auto payload = static_cast<std::uint32_t>((bits & kFractionMask) >> 29);  // quiet bit and 22 more
        return std::bit_cast<float>(sign | kSingleQuietNanBits | payload);
    }
    return static_cast<float>(value);
}

// On the bits alone: a signalling NaN passes through unchanged, and the one inexact step, the
// sum with the allowance, is rounded once to double however the compiler evaluates doubles.
double roundWhole(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint64_t magnitude = bits & ~kSignBit;
    if (magnitude == 0 || magnitude >= kWholeFromBits) return value;

    Binary sum = roundedSum(unpack(std::max(magnitude, kRoundingAllowanceBits)),
                            unpack(std::min(magnitude, kRoundingAllowanceBits)));
    // The sum is below 2^52, so it has a fraction part: the whole part and the bit of weight
    // one half, which tells whether the fraction is at least a half.
    int fractionBits = -sum.exponent;
    std::uint64_t whole = fractionBits >= 64 ? 0 : sum.significand >> fractionBits;
    bool halfOrMore = fractionBits <= 64 && ((sum.significand >> (fractionBits - 1)) & 1) != 0;
    auto result = static_cast<double>(whole + (halfOrMore ? 1 : 0));  // exact: at most 2^52
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(result) | (bits & kSignBit));
}

}  // namespace feecalc
