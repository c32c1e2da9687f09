// Arithmetic with a 64-bit significand, done in integers so that every platform gives the same
// figures: the fees have always been worked out with products, one difference and a running total
// held to 64 significant bits and rounded to double afterwards, and clerks know those figures.
#pragma once

#include <cstdint>

namespace feecalc::detail {

// A number with a sign, a 64-bit significand and an exponent far wider than any value made from
// doubles here needs: a zero of either sign, a finite value, an infinity of either sign, or NaN.
// Its operations follow IEEE 754 with round to nearest, ties to even, at 64 bits, as the x87 unit
// does with a 64-bit significand. They never overflow or underflow: a product of two doubles lies
// between 2^-2148 and 2^2048, far inside the range. Infinities behave as on the x87 unit; an
// invalid operation (infinity times zero, infinity less infinity) and any NaN operand give NaN.
// After the model of double-conversion's DiyFp, with the roundings written where they happen.
class Extended {
public:
    // +0.
    Extended() = default;

    // Returns value exactly: a double's 53 bits fit 64. Every NaN becomes NaN.
    //   Extended(-0.0).toDouble() -> -0
    explicit Extended(double value);

    // Returns a x b, rounded once to 64 bits, ties to even. The sign is the exclusive or of the
    // operands' signs, zeros included; infinity times zero is NaN.
    //   Extended::product(1 + 0x1p-52, 1 + 0x1p-52)   -> 1 + 0x1p-51    the 0x1p-104 is rounded off
    static Extended product(double a, double b);

    // Returns a - b, rounded once to 64 bits, ties to even. x - x is +0; infinity less infinity of
    // the same sign is NaN.
    static Extended difference(double a, double b);

    // Returns *this + value, rounded once to 64 bits, ties to even. A sum of zeros is -0 only when
    // both are -0; infinities of opposite signs give NaN.
    //   Extended(1.0).plus(0x1p-64)  -> 1      the tie goes to the even significand
    Extended plus(double value) const;

    // Returns the nearest double, ties to even: one rounding from 64 bits to 53, or to fewer
    // where the result is subnormal; beyond the largest double an infinity of the sign. NaN gives
    // the default NaN (double_bits.h).
    //   Extended::product(0x1p-600, 0x1p-460).toDouble() -> 0x1p-1060   subnormal, exact
    //   Extended::product(0x1p600, 0x1p500).toDouble()   -> +inf
    double toDouble() const;

private:
    enum class Kind : std::uint8_t { kZero, kFinite, kInfinite, kNan };

    Extended(Kind kind, bool negative) : kind_(kind), negative_(negative) {}
    static Extended nan() { return {Kind::kNan, false}; }
    static Extended finite(bool negative, std::uint64_t significand, std::int32_t exponent);
    static Extended sum(const Extended& a, const Extended& b);

    Kind kind_ = Kind::kZero;
    bool negative_ = false;
    // For a finite value: the value is significand_ x 2^exponent_, with bit 63 of significand_ set.
    std::uint64_t significand_ = 0;
    std::int32_t exponent_ = 0;
};

// Returns a x b formed with a 64-bit significand, then rounded to double: two roundings, as the
// fees have always been worked out. Any NaN comes back as the default NaN.
double extendedProduct(double a, double b);

// Returns a - b formed with a 64-bit significand, then rounded to double.
double extendedDifference(double a, double b);

// A running sum held with a 64-bit significand: each addition rounds to 64 bits, and the sum is
// rounded to double once, when it is read. It starts at +0.
class ExtendedSum {
public:
    void add(double value) { sum_ = sum_.plus(value); }
    double value() const { return sum_.toDouble(); }

private:
    Extended sum_;
};

}  // namespace feecalc::detail
