// Arithmetic with a 64-bit significand, rounded to double where the fee rules say.
// The figures clerks know come from extended products, so a platform whose long double is not
// the 80-bit extended format would compute other figures: it must not build.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace feecalc::detail {

static_assert(std::numeric_limits<long double>::digits == 64,
              "feecalc needs long double with a 64-bit significand (x87 extended precision); "
              "on this platform the fees would come out different, so the build stops here");

// The NaN every invalid operation yields: sign bit set, quiet, payload zero.
inline constexpr std::uint64_t kDefaultNanBits = 0xFFF8000000000000u;
inline double defaultNan() { return std::bit_cast<double>(kDefaultNanBits); }

// Any NaN becomes the default NaN, whatever the hardware made of it.
inline double canonical(double value) { return std::isnan(value) ? defaultNan() : value; }

// Returns a x b formed with a 64-bit significand (round to nearest, ties to even), then rounded
// to double: two roundings, as the fees have always been worked out.
inline double extendedProduct(double a, double b) {
    long double product = static_cast<long double>(a) * static_cast<long double>(b);
    return canonical(static_cast<double>(product));
}

// Returns a - b formed with a 64-bit significand, then rounded to double.
inline double extendedDifference(double a, double b) {
    long double difference = static_cast<long double>(a) - static_cast<long double>(b);
    return canonical(static_cast<double>(difference));
}

// A running sum held with a 64-bit significand and rounded to double once, when it is read.
class ExtendedSum {
public:
    void add(double value) { sum_ = sum_ + static_cast<long double>(value); }
    double value() const { return canonical(static_cast<double>(sum_)); }

private:
    long double sum_ = 0.0L;
};

}  // namespace feecalc::detail
