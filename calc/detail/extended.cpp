#include "calc/detail/extended.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "calc/detail/uint128.h"

namespace feecalc::detail {
namespace {

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000u;

std::uint64_t high(u128 value) { return static_cast<std::uint64_t>(value >> 64); }
std::uint64_t low(u128 value) { return static_cast<std::uint64_t>(value); }

// Number of significant bits of value; 0 for zero.
int bitWidth(u128 value) {
    return high(value) != 0 ? 128 - std::countl_zero(high(value)) : 64 - std::countl_zero(low(value));
}

// The bits below `drop` of value against the half of their weight: -1 below, 0 exactly half, +1
// above. sticky stands for further bits below all of value. Requires 1 <= drop <= 128.
int comparedWithHalf(u128 value, int drop, bool sticky) {
    u128 rest = drop == 128 ? value : value & ((u128{1} << drop) - 1);
    u128 half = u128{1} << (drop - 1);
    if (rest != half) return rest > half ? 1 : -1;
    return sticky ? 1 : 0;
}

// A significand of 64 bits, bit 63 set, and its exponent.
struct Rounded {
    std::uint64_t significand;
    std::int32_t exponent;
};

// Returns (magnitude + f) x 2^exponent rounded to 64 bits, ties to even, where 0 <= f < 1 and
// f > 0 exactly when sticky. Requires magnitude != 0, and magnitude >= 2^64 whenever sticky is
// set, so that the rounding bit lies within magnitude.
Rounded roundedTo64(u128 magnitude, bool sticky, std::int32_t exponent) {
    int width = bitWidth(magnitude);
    if (width <= 64) return {low(magnitude) << (64 - width), exponent - (64 - width)};
    int drop = width - 64;
    std::uint64_t significand = low(magnitude >> drop);
    int half = comparedWithHalf(magnitude, drop, sticky);
    if (half > 0 || (half == 0 && (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {  // carried into the next power of two
            significand = kSignBit;
            ++exponent;
        }
    }
    return {significand, exponent + drop};
}

}  // namespace

double defaultNan() { return std::bit_cast<double>(kDefaultNanBits); }

double canonical(double value) { return std::isnan(value) ? defaultNan() : value; }

Extended::Extended(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    negative_ = (bits & kSignBit) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & (kHiddenBit - 1);
    if (biased == 0x7FF) {
        kind_ = fraction == 0 ? Kind::kInfinite : Kind::kNan;
        if (kind_ == Kind::kNan) negative_ = false;
        return;
    }
    if (biased == 0 && fraction == 0) return;  // a zero of the sign
    kind_ = Kind::kFinite;
    std::uint64_t significand = biased == 0 ? fraction : fraction | kHiddenBit;
    int exponent = biased == 0 ? -1074 : biased - 1075;
    int shift = std::countl_zero(significand);  // normalise: bit 63 set
    significand_ = significand << shift;
    exponent_ = exponent - shift;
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
    case Kind::kInfinite: return std::bit_cast<double>(kInfinityBits | (negative_ ? kSignBit : 0));
    case Kind::kFinite: break;
    }
    const std::uint64_t sign = negative_ ? kSignBit : 0;
    const std::int64_t leading = std::int64_t{exponent_} + 63;  // binary exponent of the leading bit
    if (leading > 1023) return std::bit_cast<double>(sign | kInfinityBits);
    // Bits kept: 53 for a normal result, fewer down to none for a subnormal one.
    std::int64_t keep = leading >= -1022 ? 53 : leading + 1075;
    if (keep < 0) return std::bit_cast<double>(sign);  // below half the smallest subnormal
    int drop = static_cast<int>(64 - keep);
    std::uint64_t kept = drop == 64 ? 0 : significand_ >> drop;
    int half = comparedWithHalf(u128{significand_}, drop, false);
    if (half > 0 || (half == 0 && (kept & 1) != 0)) ++kept;
    // A normal result adds its biased exponent less one to a significand that holds the hidden
    // bit, so a rounding that carries to 2^53 moves up one binade, and from the largest binade
    // to the bits of infinity. A subnormal significand is the bits themselves; one that rounds up
    // to 2^52 is the smallest normal.
    std::uint64_t bits = leading >= -1022 ? (static_cast<std::uint64_t>(leading + 1022) << 52) + kept : kept;
    return std::bit_cast<double>(sign | bits);
}

double extendedProduct(double a, double b) { return Extended::product(a, b).toDouble(); }

double extendedDifference(double a, double b) { return Extended::difference(a, b).toDouble(); }

}  // namespace feecalc::detail
