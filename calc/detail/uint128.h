// A 128-bit unsigned integer that behaves the same on every target: two 64-bit halves held as
// numbers, never as bytes, so nothing depends on byte order. Where the compiler has a 128-bit
// integer, products and quotients use it; elsewhere (32-bit targets) they are built from 32-bit
// pieces. Defining FEECALC_PORTABLE_U128 takes the portable pieces everywhere, so that they are
// tested on the build machine too.
// Arithmetic wraps modulo 2^128; shifts take counts from 0 to 127; division by zero is undefined.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(FEECALC_PORTABLE_U128)
#define FEECALC_NATIVE_U128 1
#else
#define FEECALC_NATIVE_U128 0
#endif

namespace feecalc::detail {

#if FEECALC_NATIVE_U128
__extension__ typedef unsigned __int128 native_u128;
#endif

template <std::integral T>
constexpr bool isNegativeInteger(T value) {
    if constexpr (std::signed_integral<T>)
        return value < 0;
    else
        return false;
}

class u128 {
public:
    constexpr u128() = default;
    // Integers convert as to any unsigned type: a negative value wraps to 2^128 minus its size.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr u128(T value)  // NOLINT: implicit, like the built-in integer conversions
        : high_(isNegativeInteger(value) ? ~std::uint64_t{0} : 0), low_(static_cast<std::uint64_t>(value)) {}
    constexpr u128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

    constexpr std::uint64_t high() const { return high_; }
    constexpr std::uint64_t low() const { return low_; }

    // Keeps the low bits, as a conversion of a built-in integer does.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    explicit constexpr operator T() const { return static_cast<T>(low_); }

    friend constexpr bool operator==(u128 a, u128 b) { return a.high_ == b.high_ && a.low_ == b.low_; }
    friend constexpr std::strong_ordering operator<=>(u128 a, u128 b) {
        return a.high_ != b.high_ ? a.high_ <=> b.high_ : a.low_ <=> b.low_;
    }

    friend constexpr u128 operator+(u128 a, u128 b) {
        std::uint64_t low = a.low_ + b.low_;
        return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
    }
    friend constexpr u128 operator-(u128 a, u128 b) {
        return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
    }
    friend constexpr u128 operator*(u128 a, u128 b);
    friend constexpr u128 operator/(u128 a, u128 b);
    friend constexpr u128 operator%(u128 a, u128 b);

    friend constexpr u128 operator&(u128 a, u128 b) { return {a.high_ & b.high_, a.low_ & b.low_}; }
    friend constexpr u128 operator|(u128 a, u128 b) { return {a.high_ | b.high_, a.low_ | b.low_}; }
    friend constexpr u128 operator~(u128 a) { return {~a.high_, ~a.low_}; }

    friend constexpr u128 operator<<(u128 a, int count) {
        if (count == 0) return a;
        if (count >= 64) return {a.low_ << (count - 64), 0};
        return {a.high_ << count | a.low_ >> (64 - count), a.low_ << count};
    }
    friend constexpr u128 operator>>(u128 a, int count) {
        if (count == 0) return a;
        if (count >= 64) return {0, a.high_ >> (count - 64)};
        return {a.high_ >> count, a.low_ >> count | a.high_ << (64 - count)};
    }

    constexpr u128& operator+=(u128 other) { return *this = *this + other; }
    constexpr u128& operator-=(u128 other) { return *this = *this - other; }
    constexpr u128& operator*=(u128 other) { return *this = *this * other; }
    constexpr u128& operator&=(u128 other) { return *this = *this & other; }
    constexpr u128& operator|=(u128 other) { return *this = *this | other; }
    constexpr u128& operator<<=(int count) { return *this = *this << count; }
    constexpr u128& operator>>=(int count) { return *this = *this >> count; }
    constexpr u128& operator++() { return *this += 1; }
    constexpr u128 operator++(int) {
        u128 before = *this;
        ++*this;
        return before;
    }
    constexpr u128& operator--() { return *this -= 1; }
    constexpr u128 operator--(int) {
        u128 before = *this;
        --*this;
        return before;
    }

private:
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
};

#if FEECALC_NATIVE_U128
constexpr native_u128 toNative(u128 value) { return native_u128{value.high()} << 64 | value.low(); }
constexpr u128 fromNative(native_u128 value) {
    return {static_cast<std::uint64_t>(value >> 64), static_cast<std::uint64_t>(value)};
}
#endif

// The portable pieces, named so that the tests can check them against the compiler's integer.
namespace portable {

// Returns the exact product a x b, from four products of 32-bit halves.
constexpr u128 fullMultiplication(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
    std::uint64_t aLow = a & kLow32, aHigh = a >> 32, bLow = b & kLow32, bHigh = b >> 32;
    std::uint64_t lowLow = aLow * bLow;
    std::uint64_t highLow = aHigh * bLow;
    std::uint64_t lowHigh = aLow * bHigh;
    std::uint64_t highHigh = aHigh * bHigh;
    // The middle column: at most 3 x (2^32 - 1), which fits 64 bits.
    std::uint64_t middle = (lowLow >> 32) + (highLow & kLow32) + (lowHigh & kLow32);
    return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | (lowLow & kLow32)};
}

// Returns (high x 2^64 + low) / divisor; requires high < divisor, so the quotient fits 64 bits.
// Two steps of schoolbook division by 32-bit digits on a normalised divisor, each estimating a
// digit from the leading digits and correcting it at most twice (Knuth's algorithm D).
constexpr std::uint64_t divide128By64(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                      std::uint64_t* remainder) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    int shift = std::countl_zero(divisor);
    divisor <<= shift;
    std::uint64_t dividendHigh = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    std::uint64_t dividendLow = low << shift;
    std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & 0xFFFFFFFFu;
    std::uint64_t next1 = dividendLow >> 32, next0 = dividendLow & 0xFFFFFFFFu;

    // One 32-bit quotient digit of (top x 2^32 + next) / divisor, where top < divisor.
    auto digit = [&](std::uint64_t top, std::uint64_t next, std::uint64_t* rest) {
        std::uint64_t q = top / divisorHigh;
        std::uint64_t r = top % divisorHigh;
        while (q >= kBase || q * divisorLow > (r << 32 | next)) {
            --q;
            r += divisorHigh;
            if (r >= kBase) break;
        }
        *rest = (top << 32 | next) - q * divisor;  // wraps back to the true value below divisor
        return q;
    };
    std::uint64_t rest1 = 0, rest0 = 0;
    std::uint64_t q1 = digit(dividendHigh, next1, &rest1);
    std::uint64_t q0 = digit(rest1, next0, &rest0);
    if (remainder != nullptr) *remainder = rest0 >> shift;
    return q1 << 32 | q0;
}

// Returns dividend / divisor and sets *remainder; requires divisor != 0.
constexpr u128 divide(u128 dividend, u128 divisor, u128* remainder) {
    if (divisor.high() == 0) {
        std::uint64_t d = divisor.low();
        if (dividend.high() < d) {
            std::uint64_t rest = 0;
            std::uint64_t q = divide128By64(dividend.high(), dividend.low(), d, &rest);
            *remainder = rest;
            return q;
        }
        std::uint64_t restHigh = dividend.high() % d, rest = 0;
        std::uint64_t q = divide128By64(restHigh, dividend.low(), d, &rest);
        *remainder = rest;
        return {dividend.high() / d, q};
    }
    // The quotient fits 64 bits. Dividing the halved dividend by the divisor's leading 64 bits
    // gives it, or one more, after the scaling back (Hacker's Delight, unsigned 128/128 division).
    int shift = std::countl_zero(divisor.high());
    std::uint64_t leading = (divisor << shift).high();
    u128 half = dividend >> 1;
    std::uint64_t q = divide128By64(half.high(), half.low(), leading, nullptr) >> (63 - shift);
    if (q != 0) --q;
    u128 rest = dividend - u128{q} * divisor;
    if (rest >= divisor) {
        ++q;
        rest -= divisor;
    }
    *remainder = rest;
    return q;
}

}  // namespace portable

// Number of significant bits of value; 0 for zero.
constexpr int bitWidth(u128 value) {
    return value.high() != 0 ? 128 - std::countl_zero(value.high()) : 64 - std::countl_zero(value.low());
}

// Returns the exact 128-bit product a x b.
constexpr u128 fullMultiplication(std::uint64_t a, std::uint64_t b) {
#if FEECALC_NATIVE_U128
    return fromNative(native_u128{a} * b);
#else
    return portable::fullMultiplication(a, b);
#endif
}

constexpr u128 operator*(u128 a, u128 b) {
    u128 product = fullMultiplication(a.low_, b.low_);
    return {product.high_ + a.low_ * b.high_ + a.high_ * b.low_, product.low_};
}

constexpr u128 operator/(u128 a, u128 b) {
#if FEECALC_NATIVE_U128
    return fromNative(toNative(a) / toNative(b));
#else
    if (a.high_ == 0 && b.high_ == 0) return a.low_ / b.low_;
    u128 remainder;
    return portable::divide(a, b, &remainder);
#endif
}

constexpr u128 operator%(u128 a, u128 b) {
#if FEECALC_NATIVE_U128
    return fromNative(toNative(a) % toNative(b));
#else
    if (a.high_ == 0 && b.high_ == 0) return a.low_ % b.low_;
    u128 remainder;
    portable::divide(a, b, &remainder);
    return remainder;
#endif
}

}  // namespace feecalc::detail
