// formatNumber: 13 significant digits reached through a first rounding to 17, in the fixed or the
// exponent form, with fixed texts for infinities and NaNs.

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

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

// Writes the decimal digits of value, at least minDigits of them, and returns the end.
char* writeDigits(char* out, std::uint64_t value, int minDigits) {
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || count < minDigits);
    while (count > 0) *out++ = reversed[--count];
    return out;
}

// Writes the whole part, the digits[0, whole) made up with zeros past kept, and then, when any
// of digits[whole, kept) is left, the point and those.
char* writeWithPoint(char* out, const char* digits, int whole, int kept) {
    for (int i = 0; i < whole; ++i) *out++ = i < kept ? digits[i] : '0';
    if (kept > whole) {
        *out++ = '.';
        for (int i = whole; i < kept; ++i) *out++ = digits[i];
    }
    return out;
}

// Returns the value itself when it is a whole number below 10^13: its text is then its digits,
// as both roundings keep all of them and it has no point. Every fee the calculation writes is
// one, so they skip the exact expansion.
std::optional<std::uint64_t> smallWholeNumber(std::uint64_t mantissa, int exp2) {
    // From 2^52 up (exp2 >= 0) a value is past 10^13; below 2^-11 (exp2 <= -64) it is not whole.
    if (exp2 >= 0 || exp2 <= -64 || (mantissa & ((std::uint64_t{1} << -exp2) - 1)) != 0)
        return std::nullopt;
    const std::uint64_t whole = mantissa >> -exp2;
    if (whole >= k10to13) return std::nullopt;
    return whole;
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

    // |value| = mantissa * 2^exp2.
    const std::uint64_t mantissa = bits.significand();
    const int exp2 = bits.exponent();
    char text[24];  // at most 20 characters
    char* out = text;
    if (negative) *out++ = '-';
    if (const auto whole = smallWholeNumber(mantissa, exp2)) return std::string(text, writeDigits(out, *whole, 1));

    // p0 <= P <= p0 + 1, where P is the decimal exponent of the first digit (floor(e * log10(2))
    // for the binary exponent e of the leading bit).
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

    // The 13 digits less the zeros they end with, at most 12 as the first digit is never 0: every
    // text drops the trailing zeros after its point.
    int kept = 13;
    for (auto [power, zeros] : {std::pair{100'000'000u, 8}, {10'000u, 4}, {100u, 2}, {10u, 1}}) {
        if (digits13 % power == 0) {
            digits13 /= power;
            kept -= zeros;
        }
    }
    char digits[13];
    writeDigits(digits, digits13, kept);

    if (exponent < -4 || exponent >= 13) {
        out = writeWithPoint(out, digits, 1, kept);
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        out = writeDigits(out, static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent), 3);
    } else if (exponent >= 0) {
        out = writeWithPoint(out, digits, exponent + 1, kept);
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = 1; i < -exponent; ++i) *out++ = '0';
        for (int i = 0; i < kept; ++i) *out++ = digits[i];
    }
    return std::string(text, out);
}

}  // namespace feecalc
