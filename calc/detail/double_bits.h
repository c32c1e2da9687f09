// A double read from its bits alone: the one place that knows how IEEE 754 lays out a double.
// No floating-point operation touches the value, so nothing here depends on the CPU, on how the
// compiler evaluates doubles or on the rounding mode. After double-conversion's ieee.h.
#pragma once

#include <bit>
#include <cstdint>

namespace feecalc::detail {

// The NaN every invalid operation yields and every NaN's text reads as: sign bit set, quiet bit
// set, payload zero; x86's own. It is made and recognised by its bits alone, as other CPUs make
// other NaNs: riscv64 and ARM clear the sign, and mips with the legacy NaN encoding reads these
// bits as a signalling NaN.
inline constexpr std::uint64_t kDefaultNanBits = 0xFFF8000000000000u;

constexpr double defaultNan() { return std::bit_cast<double>(kDefaultNanBits); }

class DoubleBits {
public:
    static constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
    static constexpr std::uint64_t kFractionMask = kHiddenBit - 1;
    static constexpr std::uint64_t kInfinityBits = 0x7FF0000000000000u;

    constexpr explicit DoubleBits(double value) : bits_(std::bit_cast<std::uint64_t>(value)) {}
    // Made from the bits without passing through a double, which on 32-bit x86 would quiet a
    // signalling NaN.
    static constexpr DoubleBits fromBits(std::uint64_t bits) { return DoubleBits(bits, 0); }

    constexpr std::uint64_t bits() const { return bits_; }
    constexpr bool negative() const { return (bits_ & kSignBit) != 0; }
    // The bits with the sign cleared: they order the magnitudes as unsigned integers do.
    constexpr std::uint64_t magnitudeBits() const { return bits_ & ~kSignBit; }

    constexpr bool isZero() const { return magnitudeBits() == 0; }
    constexpr bool isInfinite() const { return magnitudeBits() == kInfinityBits; }
    constexpr bool isNan() const { return magnitudeBits() > kInfinityBits; }
    constexpr bool isFinite() const { return magnitudeBits() < kInfinityBits; }

    // The 52 bits below the exponent: a finite value's fraction, a NaN's quiet bit and payload.
    constexpr std::uint64_t fraction() const { return bits_ & kFractionMask; }

    // For a finite value, |value| = significand() x 2^exponent(): a normal value's significand has
    // its hidden bit set and 53 bits, a subnormal's fewer, and zero's is 0.
    //   DoubleBits(1.0)      -> significand 2^52, exponent -52
    //   DoubleBits(0x1p-1074) -> significand 1, exponent -1074
    constexpr std::uint64_t significand() const { return biased() == 0 ? fraction() : fraction() | kHiddenBit; }
    constexpr int exponent() const { return biased() == 0 ? -1074 : biased() - 1075; }

private:
    constexpr DoubleBits(std::uint64_t bits, int) : bits_(bits) {}
    constexpr int biased() const { return static_cast<int>(magnitudeBits() >> 52); }

    std::uint64_t bits_;
};

// Any NaN becomes the default NaN, whatever made it.
constexpr double canonical(double value) { return DoubleBits(value).isNan() ? defaultNan() : value; }

}  // namespace feecalc::detail
