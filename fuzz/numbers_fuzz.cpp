// Fuzz target for the number texts. Any bytes are read with parseNumber, and the value read (and
// the first eight bytes taken as a double, whatever their bits) go through formatNumber and back:
// the text must fit a box, use only the characters a box shows, and read back within 13
// significant digits, or as the same infinity or the default NaN. The text written in full-width
// forms reads exactly as the text itself. Where long double is the x87 80-bit format, the first
// 24 bytes taken as three doubles also check the 64-bit-significand arithmetic against the unit.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/detail/double_bits.h"
#include "calc/detail/extended.h"
#include "calc/float_env.h"
#include "calc/numbers.h"

namespace {

using feecalc::detail::kDefaultNanBits;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

[[noreturn]] void fail(const char* what, double value, const std::string& text) {
    std::fprintf(stderr, "numbers_fuzz: %s\n  value 0x%016llx (%a, %.17g)\n  text \"%s\"\n", what,
                 static_cast<unsigned long long>(bitsOf(value)), value, value, text.c_str());
    std::abort();
}

// The text shown for value fits a box and reads back as what it shows.
void checkShown(double value) {
    const std::string shown = feecalc::formatNumber(value);
    if (shown.empty() || shown.size() > 20) fail("formatNumber wrote no text or more than 20 characters", value, shown);
    for (char c : shown)
        if (c == '\0' || std::strchr("0123456789.-+e#INFDQA", c) == nullptr)
            fail("formatNumber wrote a character outside its set", value, shown);

    const double back = feecalc::parseNumber(shown);
    if (std::isnan(value)) {
        const char* want = bitsOf(value) == kDefaultNanBits ? "-1.#IND" : std::signbit(value) ? "-1.#QNAN" : "1.#QNAN";
        if (shown != want) fail("a NaN has the wrong text", value, shown);
        if (bitsOf(back) != kDefaultNanBits) fail("a NaN's text does not read back as the default NaN", value, shown);
    } else if (std::isinf(value)) {
        if (shown != (value > 0 ? "1.#INF" : "-1.#INF")) fail("an infinity has the wrong text", value, shown);
        if (back != value) fail("an infinity's text does not read back as the same infinity", value, shown);
    } else {
        if (value == 0 && shown != "0") fail("zero is not shown as 0", value, shown);
        // Half a unit in the 13th digit, a little more for the first rounding to 17 digits, and
        // half the smallest subnormal for reading back below the normal range.
        const long double error = std::fabs(static_cast<long double>(back) - static_cast<long double>(value));
        const long double bound = 5.001e-13L * std::fabs(static_cast<long double>(value)) + 0x1p-1074L;
        if (!std::isfinite(back) || error > bound) fail("the text does not read back within 13 digits", value, shown);
    }
}

// roundWhole gives a whole number within a half (and the allowance) of a finite value.
void checkWhole(double value) {
    const double whole = feecalc::roundWhole(value);
    if (std::isnan(value) || std::isinf(value)) {
        if (bitsOf(whole) != bitsOf(value)) fail("roundWhole changed a NaN or an infinity", value, "");
        return;
    }
    if (whole != std::trunc(whole)) fail("roundWhole left a fraction", value, "");
    // The allowance is added to the magnitude and the sum rounded to a double, so a value just
    // short of a half may move by the allowance plus that rounding.
    const double magnitude = std::fabs(value);
    const double ulp = std::nextafter(magnitude, INFINITY) - magnitude;
    if (std::fabs(whole - value) > 0.5 + 1e-12 + ulp) fail("roundWhole moved the value by more than a half", value, "");
    if (std::signbit(whole) != std::signbit(value)) fail("roundWhole changed the sign", value, "");
}

// The text with every ASCII character that has a full-width form written in that form, and each
// space as an ideographic space: an input method's text, which must read as its ASCII twin.
std::string fullWidthTwin(std::string_view text) {
    std::string twin;
    for (char c : text) {
        unsigned code = c == ' ' ? 0x3000u : (c >= '!' && c <= '}' && c != '$') ? 0xFEE0u + static_cast<unsigned char>(c) : 0;
        if (code == 0) {
            twin.push_back(c);
            continue;
        }
        twin.push_back(static_cast<char>(0xE0 | (code >> 12)));
        twin.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        twin.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return twin;
}

#if LDBL_MANT_DIG == 64
// The x87 unit's result, rounded to double through memory, any NaN as the default NaN.
double x87(long double value) {
    volatile double stored = static_cast<double>(value);
    return feecalc::detail::canonical(stored);
}

void checkAgainstX87(double a, double b, double c) {
    using feecalc::detail::Extended;
    const double product = feecalc::detail::extendedProduct(a, b);
    if (bitsOf(product) != bitsOf(x87(static_cast<long double>(a) * b))) fail("a product differs from the x87 unit's", a, "");
    const double difference = feecalc::detail::extendedDifference(a, b);
    if (bitsOf(difference) != bitsOf(x87(static_cast<long double>(a) - b)))
        fail("a difference differs from the x87 unit's", a, "");
    volatile long double held = static_cast<long double>(a) * b;
    if (bitsOf(Extended::product(a, b).plus(c).toDouble()) != bitsOf(x87(held + c)))
        fail("a product plus a double differs from the x87 unit's", a, "");
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (feecalc::resetFloatingPoint(), true);
    (void)ready;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = feecalc::parseNumber(text);
    if (std::isnan(value) && bitsOf(value) != kDefaultNanBits)
        fail("parseNumber made a NaN other than the default", value, std::string(text));
    checkShown(value);
    checkWhole(value);
    const std::string twin = fullWidthTwin(text);
    if (bitsOf(feecalc::parseNumber(twin)) != bitsOf(value)) fail("the full-width twin reads otherwise", value, twin);

    if (size >= 8) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        checkShown(std::bit_cast<double>(bits));
        checkWhole(std::bit_cast<double>(bits));
    }
#if LDBL_MANT_DIG == 64
    if (size >= 24) {
        double operands[3];
        std::memcpy(operands, data, sizeof operands);
        checkAgainstX87(operands[0], operands[1], operands[2]);
    }
#endif
    return 0;
}
