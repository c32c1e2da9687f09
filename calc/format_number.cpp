// formatNumber: 13 significant digits reached through a first rounding to 17, in the fixed or the
// exponent form, with fixed texts for infinities and NaNs.

#include <bit>
#include <cstdint>
#include <string>

#include "calc/detail/big_unsigned.h"
#include "calc/detail/double_bits.h"
#include "calc/detail/powers.h"
#include "calc/numbers.h"

namespace feecalc {
namespace {

using detail::BigUnsigned;
using detail::u128;

constexpr std::uint64_t k10to16 = 10'000'000'000'000'000u;
constexpr std::uint64_t k10to17 = 100'000'000'000'000'000u;
constexpr std::uint64_t k10to12 = 1'000'000'000'000u;
constexpr std::uint64_t k10to13 = 10'000'000'000'000u;

// Returns floor(mantissa * 2^exp2 * 10^scale) exactly; requires the result to be below 2^64.
std::uint64_t scaledFloor(std::uint64_t mantissa, int exp2, int scale) {
    if (exp2 >= 0 && exp2 <= 74) {  // an integer that fits 128 bits
        u128 value = u128{mantissa} << exp2;
        if (scale >= 0) return static_cast<std::uint64_t>(value * detail::kPowersOf10[scale]);
        return static_cast<std::uint64_t>(value / detail::kPowersOf10[-scale]);
    }
    if (exp2 < 0 && scale >= 0 && scale <= 22) {  // mantissa * 10^scale fits 128 bits
        u128 value = u128{mantissa} * detail::kPowersOf10[scale];
        return -exp2 >= 128 ? 0 : static_cast<std::uint64_t>(value >> -exp2);
    }
    // Nested floors: floor(floor(x / a) / b) == floor(x / (a * b)) for whole x, a and b.
    BigUnsigned value(mantissa);
    int twos = exp2 + scale;
    if (scale >= 0) value.multiplyByPowerOf5(scale);
    if (twos >= 0)
        value.shiftLeft(twos);
    else
        value.shiftRight(-twos);
    if (scale < 0) value.divideByPowerOf5(-scale);
    return static_cast<std::uint64_t>(value.bitsFrom(0));
}

// Appends the decimal digits of value, at least minDigits of them.
void appendDigits(std::string& out, std::uint64_t value, int minDigits) {
    char buffer[20];
    int count = 0;
    do {
        buffer[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || count < minDigits);
    while (count > 0) out.push_back(buffer[--count]);
}

// Drops trailing zeros after the point, and the point when nothing is left after it.
void trimFraction(std::string& out, std::size_t pointAt) {
    while (out.size() > pointAt + 1 && out.back() == '0') out.pop_back();
    if (out.size() == pointAt + 1) out.pop_back();
}

}  // namespace

std::string formatNumber(double value) {
    // Everything is read from the bits; no floating-point operation touches the value.
    const detail::DoubleBits bits(value);
    const bool negative = bits.negative();
    if (bits.isInfinite()) return negative ? "-1.#INF" : "1.#INF";
    if (bits.isNan()) {
        if (bits.bits() == detail::kDefaultNanBits) return "-1.#IND";
        return negative ? "-1.#QNAN" : "1.#QNAN";
    }
    if (bits.isZero()) return "0";

    // value = mantissa * 2^exp2, with p0 <= P <= p0 + 1 where P is the decimal exponent of the
    // first digit (floor(e * log10(2)) for the binary exponent e of the leading bit).
    const std::uint64_t mantissa = bits.significand();
    const int exp2 = bits.exponent();
    int leadingBit = std::bit_width(mantissa) - 1 + exp2;
    int p0 = (leadingBit * 78913) >> 18;

    // First rounding: the exact expansion to 17 significant digits, half up on the 18th.
    std::uint64_t first = scaledFloor(mantissa, exp2, 17 - p0);  // 18 or 19 digits
    int exponent = p0;
    if (first >= 10 * k10to17) {
        first /= 10;
        ++exponent;
    }
    std::uint64_t digits17 = first / 10 + (first % 10 >= 5 ? 1 : 0);
    if (digits17 == k10to17) {
        digits17 = k10to16;
        ++exponent;
    }
    // Second rounding: to 13 digits, half up on the 14th.
    std::uint64_t digits13 = digits17 / 10'000 + ((digits17 / 1'000) % 10 >= 5 ? 1 : 0);
    if (digits13 == k10to13) {
        digits13 = k10to12;
        ++exponent;
    }

    std::string out;
    out.reserve(20);
    if (negative) out.push_back('-');
    if (exponent < -4 || exponent >= 13) {
        std::size_t pointAt = out.size() + 1;
        appendDigits(out, digits13, 13);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(pointAt), '.');
        trimFraction(out, pointAt);
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        appendDigits(out, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent), 3);
    } else if (exponent >= 0) {
        std::size_t pointAt = out.size() + static_cast<std::size_t>(exponent) + 1;
        appendDigits(out, digits13, 13);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(pointAt), '.');
        trimFraction(out, pointAt);
    } else {
        out.append("0.");
        std::size_t pointAt = out.size() - 1;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        appendDigits(out, digits13, 13);
        trimFraction(out, pointAt);
    }
    return out;
}

}  // namespace feecalc
