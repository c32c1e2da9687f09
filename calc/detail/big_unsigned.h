// A small fixed-capacity unsigned integer for the exact slow paths of the number conversions.
// 2048 bits hold every value the conversions meet: a double's integer value, a 24-digit
// mantissa times a power of ten within the double range, or such a value scaled by 2^1200.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

#include "calc/detail/uint128.h"

namespace feecalc::detail {

// Holds the value in little-endian 32-bit limbs: limbs_[0] is the lowest, size_ counts the limbs
// in use, and trim keeps the top one non-zero, so zero has size_ 0 and equal values have equal
// sizes.
class BigUnsigned {
public:
    static constexpr int kLimbs = 64;

    BigUnsigned() = default;
    // Splits value into limbs, lowest first; for example 2^40 gives limbs {0, 256} and size 2, and
    // 0 leaves size 0.
    explicit BigUnsigned(u128 value) {
        while (value != 0) {
            limbs_[size_++] = static_cast<std::uint32_t>(value);
            value >>= 32;
        }
    }

    bool isZero() const { return size_ == 0; }

    // Number of significant bits; 0 for zero.
    int bitLength() const {
        if (size_ == 0) return 0;
        // Limbs {0, 256} give 32 x 1 + bit_width(256) = 32 + 9 = 41 bits, which is right for 2^40.
        return 32 * (size_ - 1) + std::bit_width(limbs_[size_ - 1]);
    }

    // True when any bit below index is set.
    bool anyBitBelow(int index) const {
        int limb = index / 32;
        for (int i = 0; i < std::min(limb, size_); ++i)
            if (limbs_[i] != 0) return true;
        // With index 40, the loop checks limb 0 whole, and this line masks the low 8 bits of limb
        // 1.
        if (limb < size_ && index % 32 != 0) return (limbs_[limb] & ((1u << (index % 32)) - 1)) != 0;
        return false;
    }

    // Returns the value of bits [from, from + 128); requires from >= 0.
    u128 bitsFrom(int from) const {
        // Shifts a copy so *this is left unchanged; only its four lowest limbs are read, so bits
        // at from + 128 and above are ignored.
        BigUnsigned shifted = *this;
        shifted.shiftRight(from);
        u128 result = 0;
        for (int i = std::min(shifted.size_, 4) - 1; i >= 0; --i) result = (result << 32) | shifted.limbs_[i];
        return result;
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            // The product is at most (2^32 - 1)^2 + 2^32 - 1, which is below 2^64, so the final
            // carry fits one new limb.
            std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) push(static_cast<std::uint32_t>(carry));
    }

    // Divides in place; returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            // remainder stays below divisor, which is below 2^32, so current fits 64 bits and each
            // quotient digit fits 32.
            std::uint64_t current = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    void multiplyByPowerOf5(int exponent) {
        // 5^13 is the largest power of five below 2^32, so each step is a single multiply by a
        // 32-bit factor.
        constexpr std::uint32_t k5to13 = 1220703125u;
        for (; exponent >= 13; exponent -= 13) multiply(k5to13);
        if (exponent > 0) multiply(power5(exponent));
    }

    void multiplyByPowerOf10(int exponent) {
        // 10^e = 5^e x 2^e: the power of five multiplies the limbs and the power of two becomes a
        // shift.
        multiplyByPowerOf5(exponent);
        shiftLeft(exponent);
    }

    // Divides in place by 5^exponent, rounding toward zero.
    void divideByPowerOf5(int exponent) {
        constexpr std::uint32_t k5to13 = 1220703125u;
        // Truncating at each step still gives floor(x / 5^exponent), because floor(floor(x / a) /
        // b) = floor(x / (a x b)).
        for (; exponent >= 13; exponent -= 13) divide(k5to13);
        if (exponent > 0) divide(power5(exponent));
    }

    void shiftLeft(int bits) {
        if (size_ == 0 || bits == 0) return;
        int limbShift = bits / 32, bitShift = bits % 32;
        assert(size_ + limbShift + 1 <= kLimbs);
        // After shiftRight, stale limbs can remain above size_, and the top source limb ORs its
        // high bits into this slot, so the slot must be cleared first.
        limbs_[size_ + limbShift] = 0;
        // The loop runs from the top down, so each source limb is read before a write can land on
        // it.
        for (int i = size_ - 1; i >= 0; --i) {
            std::uint64_t wide = std::uint64_t{limbs_[i]} << bitShift;
            limbs_[i + limbShift + 1] |= static_cast<std::uint32_t>(wide >> 32);
            limbs_[i + limbShift] = static_cast<std::uint32_t>(wide);
        }
        // The loop wrote nothing below limbShift.
        std::fill(limbs_.begin(), limbs_.begin() + limbShift, 0u);
        size_ += limbShift + 1;
        trim();
    }

    void shiftRight(int bits) {
        int limbShift = bits / 32, bitShift = bits % 32;
        if (limbShift >= size_) {
            size_ = 0;
            return;
        }
        // The loop runs upward, so every limb it reads sits at or above the one it overwrites.
        for (int i = 0; i < size_ - limbShift; ++i) {
            std::uint64_t wide = limbs_[i + limbShift];
            if (i + limbShift + 1 < size_) wide |= std::uint64_t{limbs_[i + limbShift + 1]} << 32;
            limbs_[i] = static_cast<std::uint32_t>(wide >> bitShift);
        }
        size_ -= limbShift;
        trim();
    }

    friend int compare(const BigUnsigned& a, const BigUnsigned& b) {
        // This relies on trimmed sizes: the value with more limbs is the larger.
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

    // Subtracts other; requires other <= *this.
    void subtract(const BigUnsigned& other) {
        std::int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            // A negative difference borrows 2^32 from the next limb.
            std::int64_t difference = std::int64_t{limbs_[i]} - (i < other.size_ ? other.limbs_[i] : 0) - borrow;
            borrow = difference < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        assert(borrow == 0);
        trim();
    }

    // Replaces *this by the remainder of the division by divisor and returns the quotient;
    // requires the quotient to be below 2^127.
    u128 divideBy(const BigUnsigned& divisor) {
        // Binary long division aligns the divisor's top bit with ours, then produces one quotient
        // bit per step. For 13 / 3: the shift is 2 and 12 is subtracted (q = 1), 6 is too large (q
        // = 10b), 3 is too large (q = 100b). The quotient is 4 and the remainder 1.
        int shift = bitLength() - divisor.bitLength();
        // A divisor with more bits gives quotient 0 and leaves *this whole as the remainder.
        if (shift < 0) return 0;
        assert(shift < 127);
        BigUnsigned shifted = divisor;
        shifted.shiftLeft(shift);
        u128 quotient = 0;
        for (int i = shift; i >= 0; --i) {
            quotient <<= 1;
            if (compare(*this, shifted) >= 0) {
                subtract(shifted);
                quotient |= 1;
            }
            shifted.shiftRight(1);
        }
        return quotient;
    }

private:
    static std::uint32_t power5(int exponent) {
        std::uint32_t result = 1;
        // Callers pass exponents below 13, so the result is at most 5^12 and fits 32 bits.
        for (int i = 0; i < exponent; ++i) result *= 5;
        return result;
    }
    void push(std::uint32_t limb) {
        assert(size_ < kLimbs);
        limbs_[size_++] = limb;
    }
    void trim() {
        while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
    }

    std::array<std::uint32_t, kLimbs> limbs_{};
    int size_ = 0;
};

}  // namespace feecalc::detail
