#include "calc/detail/extended.h"

#include <bit>
#include <cstdint>

#include "calc/detail/double_bits.h"
#include "calc/detail/rounding.h"
#include "calc/detail/uint128.h"

namespace feecalc::detail {
namespace {

constexpr std::uint64_t kSignBit = DoubleBits::kSignBit;

// A significand of 64 bits, bit 63 set, and its exponent.
struct Rounded {
    std::uint64_t significand;
    std::int32_t exponent;
};

// Returns (magnitude + f) x 2^exponent rounded to 64 bits, ties to even, where 0 <= f < 1 and
// f > 0 exactly when sticky. Requires magnitude != 0, and magnitude >= 2^64 whenever sticky is
// set, so that the rounding bit lies within magnitude.
Rounded roundedTo64(u128 magnitude, bool sticky, std::int32_t exponent) {
    const int shift = 128 - bitWidth(magnitude);  // the leading bit to bit 127
    const u128 rounded = roundShiftedOut(magnitude << shift, 64, sticky, Tie::ToEven);
    exponent += 64 - shift;
    if (rounded.high() != 0) return {kSignBit, exponent + 1};  // carried into the next power of two
    return {rounded.low(), exponent};
}

}  // namespace

Extended::Extended(double value) {
    const DoubleBits bits(value);
    negative_ = bits.negative();
    if (bits.isInfinite()) {
        kind_ = Kind::kInfinite;
        return;
    }
    if (bits.isNan()) {
        kind_ = Kind::kNan;
        negative_ = false;
        return;
    }
    if (bits.isZero()) return;  // a zero of the sign
    kind_ = Kind::kFinite;
    const int shift = std::countl_zero(bits.significand());  // normalise: bit 63 set
    significand_ = bits.significand() << shift;
    exponent_ = bits.exponent() - shift;
}

Extended Extended::finite(bool negative, std::uint64_t significand, std::int32_t exponent) {
    Extended value(Kind::kFinite, negative);
    value.significand_ = significand;
    value.exponent_ = exponent;
    return value;
}

Extended Extended::product(double a, double b) {
    Extended x(a), y(b);
    if (x.kind_ == Kind::kNan || y.kind_ == Kind::kNan) return nan();
    bool negative = x.negative_ != y.negative_;
    if (x.kind_ == Kind::kInfinite || y.kind_ == Kind::kInfinite) {
        if (x.kind_ == Kind::kZero || y.kind_ == Kind::kZero) return nan();
        return {Kind::kInfinite, negative};
    }
    if (x.kind_ == Kind::kZero || y.kind_ == Kind::kZero) return {Kind::kZero, negative};
    // Two 64-bit significands make 127 or 128 bits; the 64 below the result only round.
    u128 full = u128{x.significand_} * u128{y.significand_};
    Rounded rounded = roundedTo64(full, false, x.exponent_ + y.exponent_);
    return finite(negative, rounded.significand, rounded.exponent);
}

Extended Extended::difference(double a, double b) { return sum(Extended(a), Extended(-b)); }

Extended Extended::plus(double value) const { return sum(*this, Extended(value)); }

Extended Extended::sum(const Extended& a, const Extended& b) {
    if (a.kind_ == Kind::kNan || b.kind_ == Kind::kNan) return nan();
    if (a.kind_ == Kind::kInfinite || b.kind_ == Kind::kInfinite) {
        if (a.kind_ == Kind::kInfinite && b.kind_ == Kind::kInfinite && a.negative_ != b.negative_) return nan();
        return a.kind_ == Kind::kInfinite ? a : b;
    }
    if (a.kind_ == Kind::kZero && b.kind_ == Kind::kZero) return {Kind::kZero, a.negative_ && b.negative_};
    if (a.kind_ == Kind::kZero) return b;
    if (b.kind_ == Kind::kZero) return a;

    // Step 1: the larger magnitude first, both as 128-bit numbers in units of 2^(larger exponent - 64).
    bool aLarger = a.exponent_ != b.exponent_ ? a.exponent_ > b.exponent_ : a.significand_ >= b.significand_;
    const Extended& big = aLarger ? a : b;
    const Extended& small = aLarger ? b : a;
    std::int64_t distance = std::int64_t{big.exponent_} - small.exponent_;
    u128 bigBits = u128{big.significand_} << 64;
    u128 smallBits = 0;
    bool sticky = false;  // bits of the smaller operand shifted out below the 128
    if (distance <= 64) {
        smallBits = u128{small.significand_} << (64 - distance);
    } else if (distance < 128) {
        smallBits = u128{small.significand_ >> (distance - 64)};
        sticky = (small.significand_ & ((std::uint64_t{1} << (distance - 64)) - 1)) != 0;
    } else {
        sticky = true;
    }
    std::int32_t exponent = big.exponent_ - 64;

    // Step 2: add or subtract the magnitudes. Lost bits of a subtrahend take one unit off the
    // bottom and leave the result strictly inside that unit; bits are lost only when the
    // larger is over 2^64 times the smaller, so that unit lies far below the rounding bit.
    if (big.negative_ == small.negative_) {
        u128 total = bigBits + smallBits;
        // A carry out of 128 bits needs operands less than 64 binades apart, whose smaller
        // then stands at least one place above the bottom: halving the total loses nothing.
        if (total < bigBits) {
            total = (total >> 1) | (u128{1} << 127);
            ++exponent;
        }
        Rounded rounded = roundedTo64(total, sticky, exponent);
        return finite(big.negative_, rounded.significand, rounded.exponent);
    }
    u128 remainder = bigBits - smallBits;
    if (sticky) remainder = remainder - 1;
    if (remainder == 0) return {Kind::kZero, false};  // x - x is +0 when rounding to nearest
    Rounded rounded = roundedTo64(remainder, sticky, exponent);
    return finite(big.negative_, rounded.significand, rounded.exponent);
}

double Extended::toDouble() const {
    switch (kind_) {
    case Kind::kNan: return defaultNan();
    case Kind::kZero: return negative_ ? -0.0 : 0.0;
    case Kind::kInfinite: return std::bit_cast<double>(DoubleBits::kInfinityBits | (negative_ ? kSignBit : 0));
    case Kind::kFinite: break;
    }
    const std::uint64_t sign = negative_ ? kSignBit : 0;
    return std::bit_cast<double>(sign | roundToBinary(kBinary64, significand_, false, exponent_, Tie::ToEven));
}

double extendedProduct(double a, double b) { return Extended::product(a, b).toDouble(); }

double extendedDifference(double a, double b) { return Extended::difference(a, b).toDouble(); }

}  // namespace feecalc::detail
