// Differential tests of the number texts against the standard library on many generated inputs.
//
// parseNumber: std::from_chars is correctly rounded with ties to even, so on every plain decimal
// of at most 24 significant digits it must agree with parseNumber, except on values exactly
// halfway between two doubles, where parseNumber takes the smaller magnitude. Every case is also
// bracketed exactly, with integer arithmetic kept here, between the midpoints around the expected
// double; that is how the halfway values are found, independently of the library.
//
// formatNumber: glibc's printf writes the exact decimal expansion of a double when asked for
// enough digits (767 significant digits cover every double). From those digits the 17-digit and
// then 13-digit half-up roundings and the layout are worked out here as plain string work.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/detail/extended.h"
#include "calc/numbers.h"
#include "tests/test_support.h"

namespace feecalc {
namespace {

using testing::bitsOf;
using testing::describe;
using testing::fromBits;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxReported = 10;

// A reproducible stream of random numbers: the same inputs on every run and platform.
class Random {
public:
    explicit Random(std::uint64_t start) : engine_(start) {}
    std::uint64_t bits() { return engine_(); }
    // Uniform in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(bits() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    char digit() { return static_cast<char>('0' + between(0, 9)); }
    char nonZeroDigit() { return static_cast<char>('1' + between(0, 8)); }
    double finiteDouble() {
        for (;;) {
            double value = fromBits(bits());
            if (std::isfinite(value)) return value;
        }
    }

private:
    std::mt19937_64 engine_;
};

// An unsigned integer of any size, just enough to compare exact values.
class Natural {
public:
    explicit Natural(std::uint64_t value = 0) {
        for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
    }
    static Natural fromDigits(const std::string& digits) {
        Natural result;
        for (char c : digits) {
            result.multiply(10);
            result.add(static_cast<std::uint32_t>(c - '0'));
        }
        return result;
    }
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    void add(std::uint32_t term) {
        std::uint64_t carry = term;
        for (std::size_t i = 0; carry != 0; ++i) {
            if (i == limbs_.size()) limbs_.push_back(0);
            std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
            limbs_[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
    }
    void multiplyByPowerOf5(int exponent) {
        for (; exponent >= 13; exponent -= 13) multiply(1220703125u);
        for (; exponent > 0; --exponent) multiply(5);
    }
    void shiftLeft(int bits) {
        if (limbs_.empty()) return;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
        for (int i = 0; i < bits % 32; ++i) multiply(2);
    }
    // The decimal digits, without leading zeros; "" for zero.
    std::string decimalDigits() const {
        constexpr std::uint32_t kChunk = 1'000'000'000;
        std::vector<std::uint32_t> rest = limbs_;
        std::string reversed;
        while (!rest.empty()) {
            std::uint64_t remainder = 0;
            for (std::size_t i = rest.size(); i-- > 0;) {
                const std::uint64_t current = remainder << 32 | rest[i];
                rest[i] = static_cast<std::uint32_t>(current / kChunk);
                remainder = current % kChunk;
            }
            while (!rest.empty() && rest.back() == 0) rest.pop_back();
            // Nine digits for every chunk but the leading one, which has no leading zeros.
            for (int k = 0; k < 9 && (remainder != 0 || !rest.empty()); ++k, remainder /= 10)
                reversed.push_back(static_cast<char>('0' + remainder % 10));
        }
        return {reversed.rbegin(), reversed.rend()};
    }
    friend int compare(const Natural& a, const Natural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

private:
    std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

// A plain decimal: optional "-", digits with at most one ".", optional exponent.
struct Decimal {
    bool negative = false;
    std::string digits;  // significant digits, from the first non-zero one; empty for zero
    int exponent = 0;    // decimal exponent of the last of them
};

Decimal decompose(const std::string& text) {
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-' || text[i] == '+') d.negative = text[i++] == '-';
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (afterPoint) ++fractionDigits;
        if (!d.digits.empty() || text[i] != '0') d.digits.push_back(text[i]);
    }
    int written = 0;
    if (i < text.size()) written = std::stoi(text.substr(i + 1));
    d.exponent = written - fractionDigits;
    return d;
}

// Compares digits * 10^exponent with mantissa * 2^exponent2 exactly.
int compareExact(const std::string& digits, int exponent, std::uint64_t mantissa, int exponent2) {
    Natural left = Natural::fromDigits(digits);
    Natural right(mantissa);
    int fives = exponent, twosLeft = exponent, twosRight = exponent2;
    if (fives >= 0)
        left.multiplyByPowerOf5(fives);
    else
        right.multiplyByPowerOf5(-fives);
    int common = std::min(twosLeft, twosRight);
    left.shiftLeft(twosLeft - common);
    right.shiftLeft(twosRight - common);
    return compare(left, right);
}

// The midpoint between a positive double (or zero) and the next one up, as mantissa * 2^exponent.
// The next one up from the largest double is 2^1024 here.
std::pair<std::uint64_t, int> midpointAbove(double magnitude) {
    std::uint64_t bits = bitsOf(magnitude);
    int biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) mantissa |= std::uint64_t{1} << 52;
    int exponent = (biased == 0 ? 1 : biased) - 1075;
    return {2 * mantissa + 1, exponent - 1};
}

// The midpoint between a positive double and the next one down.
std::pair<std::uint64_t, int> midpointBelow(double magnitude) {
    return midpointAbove(std::nextafter(magnitude, 0.0));
}

// The exact value of mantissa * 2^exponent as a decimal, worked out on integers: a midpoint
// between two doubles has one bit more than a double, which a long double does not always hold.
// On armhf it is no wider than double; on ppc64el it is a pair of doubles, and the low one of a
// midpoint between the smallest doubles would lie below the smallest subnormal.
Decimal exactDecimal(std::uint64_t mantissa, int exponent) {
    Natural value(mantissa);
    if (exponent >= 0) {
        value.shiftLeft(exponent);
        return {false, value.decimalDigits(), 0};
    }
    value.multiplyByPowerOf5(-exponent);
    return {false, value.decimalDigits(), exponent};
}

// The digits rounded to count significant digits, ties to even, or padded with zeros to count,
// as printf's %e writes count digits of an exact value.
Decimal roundedToEven(Decimal d, int count) {
    const auto size = static_cast<int>(d.digits.size());
    if (size <= count) {
        d.digits.append(static_cast<std::size_t>(count - size), '0');
        d.exponent -= count - size;
        return d;
    }
    const auto kept = static_cast<std::size_t>(count);
    const char next = d.digits[kept];
    const bool restNonZero = d.digits.find_first_not_of('0', kept + 1) != std::string::npos;
    const bool odd = (d.digits[kept - 1] - '0') % 2 != 0;
    const bool up = next > '5' || (next == '5' && (restNonZero || odd));
    d.exponent += size - count;
    d.digits.resize(kept);
    if (!up) return d;
    std::size_t i = kept;
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i > 0) {
        ++d.digits[i - 1];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

struct Reading {
    const char* end;
    std::errc error;
};

// The standard library's correctly rounded reading of a plain decimal, as from_chars gives it. GCC
// 10's C++ library, which the Debian 11 build compiles against, has no floating-point from_chars;
// there glibc's strtod, as exact, reads it in the C locale the tests run in, its ERANGE with an
// infinity or a zero standing for result_out_of_range, which leaves value as it was.
Reading readDecimal(const std::string& plain, double& value) {
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    return {end, error};
#else
    errno = 0;
    char* end = nullptr;
    const double read = std::strtod(plain.c_str(), &end);
    if (errno == ERANGE && (std::isinf(read) || read == 0.0)) return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc{}};
#endif
}

// What parseNumber must give for a plain decimal of at most 24 significant digits: from_chars'
// result, checked to lie exactly between its two midpoints, or the smaller neighbour when the
// value is exactly a midpoint. Counts the midpoints met in ties.
double expectedParse(const std::string& text, int& ties) {
    Decimal d = decompose(text);
    const double sign = d.negative ? -1.0 : 1.0;
    if (d.digits.empty()) return sign * 0.0;

    std::string plain = text[0] == '+' ? text.substr(1) : text;
    double guess = 0;
    const auto [end, error] = readDecimal(plain, guess);
    EXPECT_EQ(end, plain.data() + plain.size()) << "from_chars stopped early in " << text;
    double magnitude = std::fabs(guess);
    if (error == std::errc::result_out_of_range)
        magnitude = static_cast<int>(d.digits.size()) + d.exponent > 0 ? kInf : 0.0;
    if (std::isinf(magnitude)) {
        auto [m, e] = midpointAbove(std::numeric_limits<double>::max());
        EXPECT_GT(compareExact(d.digits, d.exponent, m, e), 0) << "from_chars overflowed on " << text;
        return sign * kInf;
    }
    auto [upper, upperExponent] = midpointAbove(magnitude);
    int above = compareExact(d.digits, d.exponent, upper, upperExponent);
    EXPECT_LE(above, 0) << "from_chars rounded down past a midpoint: " << text << " -> " << describe(guess);
    if (above == 0) {
        ++ties;
        return sign * magnitude;
    }
    if (magnitude > 0) {
        auto [lower, lowerExponent] = midpointBelow(magnitude);
        int below = compareExact(d.digits, d.exponent, lower, lowerExponent);
        EXPECT_GE(below, 0) << "from_chars rounded up past a midpoint: " << text << " -> " << describe(guess);
        if (below == 0) {
            ++ties;
            return sign * std::nextafter(magnitude, 0.0);
        }
    }
    return sign * magnitude;
}

// Writes the significant digits with the last one at 10^exponent in one of the ways a clerk or
// a paste might: fixed with leading or trailing zeros, or an exponent form with the point
// anywhere in the mantissa.
std::string layOut(Random& random, bool negative, const std::string& digits, int exponent) {
    std::string text = negative ? "-" : (random.chance(10) ? "+" : "");
    const int count = static_cast<int>(digits.size());
    const int pointAfter = count + exponent;  // digits before the point in fixed form
    if (random.chance(50) && pointAfter > -40 && pointAfter < 60) {
        if (pointAfter <= 0) {
            text += "0." + std::string(static_cast<std::size_t>(-pointAfter), '0') + digits;
        } else if (pointAfter >= count) {
            text += digits + std::string(static_cast<std::size_t>(pointAfter - count), '0');
            if (random.chance(30)) text += ".";
        } else {
            text += digits.substr(0, static_cast<std::size_t>(pointAfter)) + "." +
                    digits.substr(static_cast<std::size_t>(pointAfter));
        }
        return text;
    }
    const int split = static_cast<int>(random.between(0, count));
    if (random.chance(20)) text += "000";
    text += split == 0 ? "0" : digits.substr(0, static_cast<std::size_t>(split));
    if (split < count) text += "." + digits.substr(static_cast<std::size_t>(split));
    text += random.chance(80) ? "e" : "E";
    text += std::to_string(exponent + count - split);
    return text;
}

// The same text with each ASCII character in its full-width form, as an input method types it.
std::string fullWidth(const std::string& text) {
    std::string out;
    for (char c : text) {
        unsigned code = 0xFEE0u + static_cast<unsigned char>(c);
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Runs parseNumber over generated texts against expectedParse. A text may also be tried in
// variants that must read the same: exponent letter d or D, white space before, full-width.
class ParseOracle {
public:
    explicit ParseOracle(std::uint64_t start) : random_(start) {}

    Random& random() { return random_; }

    void check(const std::string& text) { checkAgainst(text, text); }

    // Checks that parseNumber(text) equals what the oracle gives for reference, a text of at most
    // 24 significant digits.
    void checkAgainst(const std::string& text, const std::string& reference) {
        ++cases_;
        const double want = expectedParse(reference, ties_);
        std::string variant = text;
        if (random_.chance(15)) {
            std::replace(variant.begin(), variant.end(), 'e', random_.chance(50) ? 'd' : 'D');
            std::replace(variant.begin(), variant.end(), 'E', 'd');
        }
        if (random_.chance(10)) variant = fullWidth(variant);
        if (random_.chance(10)) variant = (random_.chance(50) ? " \t" : "\u3000") + variant;
        const double got = parseNumber(variant);
        if (bitsOf(got) != bitsOf(want) && ++failures_ <= kMaxReported)
            ADD_FAILURE() << "parseNumber(\"" << variant << "\")\n  got  " << describe(got) << "\n  want "
                          << describe(want) << "\n  reference " << reference;
    }

    // Expects every case to have passed.
    void expectAllPassed() const { EXPECT_EQ(failures_, 0) << "of " << cases_ << " cases"; }

    int cases() const { return cases_; }
    // How many of the cases the oracle found to be exactly halfway between two doubles.
    int ties() const { return ties_; }

private:
    Random random_;
    int cases_ = 0;
    int failures_ = 0;
    int ties_ = 0;
};

// A decimal exponent for the first significant digit, drawn to reach the everyday range, the
// whole double range, the subnormals and beyond.
int firstDigitExponent(Random& random) {
    switch (random.between(0, 4)) {
    case 0:
    case 1: return static_cast<int>(random.between(-12, 24));
    case 2: return static_cast<int>(random.between(-330, 310));
    case 3: return static_cast<int>(random.between(-345, -300));
    default: return static_cast<int>(random.between(300, 312));
    }
}

TEST(ParseNumberOracle, RandomDecimals) {
    ParseOracle oracle(0x51A7E5u);
    Random& random = oracle.random();
    for (int i = 0; i < 12000; ++i) {
        const int count = static_cast<int>(random.between(1, 24));
        std::string digits(1, random.nonZeroDigit());
        for (int j = 1; j < count; ++j) digits += random.chance(10) ? '0' : random.digit();
        const int first = firstDigitExponent(random);
        const std::string text = layOut(random, random.chance(30), digits, first - count + 1);
        oracle.check(text);
    }
    oracle.expectAllPassed();
}

// Texts close to doubles, printed by glibc with 1 to 24 significant digits: every binade, the
// subnormals, and the doubles next to powers of two.
TEST(ParseNumberOracle, TextsNearDoubles) {
    ParseOracle oracle(0xD0B1Eu);
    Random& random = oracle.random();
    char buffer[64];
    for (int i = 0; i < 12000; ++i) {
        double value = 0;
        switch (random.between(0, 3)) {
        case 0: value = random.finiteDouble(); break;
        case 1: value = fromBits(random.bits() % 0x0010000000000000u); break;  // subnormal
        case 2: {
            double power = std::ldexp(1.0, static_cast<int>(random.between(-1074, 1023)));
            value = power;
            for (auto steps = random.between(-3, 3); steps != 0; steps += steps < 0 ? 1 : -1)
                value = std::nextafter(value, steps < 0 ? 0.0 : kInf);
            if (std::isinf(value)) value = power;
            break;
        }
        default: value = static_cast<double>(random.between(0, 1'000'000'000)) / 100; break;
        }
        std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(random.between(0, 23)), value);
        Decimal d = decompose(buffer);
        std::string digits = d.digits.empty() ? "0" : d.digits;
        oracle.check(layOut(random, d.negative, digits, d.exponent));
    }
    oracle.expectAllPassed();
}

// Texts within a few units of the 24th digit of the midpoint between two doubles.
TEST(ParseNumberOracle, TextsNearHalfwayValues) {
    ParseOracle oracle(0x4A1Fu);
    Random& random = oracle.random();
    for (int i = 0; i < 12000; ++i) {
        double value = std::fabs(random.chance(25) ? fromBits(random.bits() % 0x0010000000000000u)
                                                   : random.finiteDouble());
        auto [mantissa, exponent] = midpointAbove(value);
        Decimal d = roundedToEven(exactDecimal(mantissa, exponent), static_cast<int>(random.between(16, 24)));
        oracle.check(layOut(random, random.chance(30), d.digits, d.exponent));
    }
    oracle.expectAllPassed();
}

// Midpoints that a decimal of at most 24 digits writes exactly: the integers and short fractions
// halfway between doubles from 2^45 to 2^79. Each must read as the smaller neighbour.
TEST(ParseNumberOracle, ExactHalfwayValues) {
    ParseOracle oracle(0x7135u);
    Random& random = oracle.random();
    for (int i = 0; i < 6000; ++i) {
        const int binade = static_cast<int>(random.between(45, 79));
        const std::uint64_t mantissa = (std::uint64_t{1} << 52) | (random.bits() >> 12);
        const double value = std::ldexp(static_cast<double>(mantissa), binade - 52);
        auto [midMantissa, midExponent] = random.chance(50) ? midpointAbove(value) : midpointBelow(value);
        Decimal d = exactDecimal(midMantissa, midExponent);
        if (d.digits.size() > 24) continue;
        oracle.check(layOut(random, random.chance(30), d.digits, d.exponent));
    }
    oracle.expectAllPassed();
    // Every text is a midpoint, and few midpoints of these binades need more than 24 digits.
    EXPECT_EQ(oracle.ties(), oracle.cases());
    EXPECT_GE(oracle.cases(), 4000);
}

// Returns the digits rounded to 24 half up on the 25th, carrying as far as needed, with the
// exponent of the last kept digit; digits after the 25th play no part.
Decimal roundTo24(const Decimal& d) {
    if (d.digits.size() <= 24) return d;
    Decimal out = d;
    out.digits = d.digits.substr(0, 24);
    out.exponent = d.exponent + static_cast<int>(d.digits.size()) - 24;
    if (d.digits[24] >= '5') {
        int i = 23;
        while (i >= 0 && out.digits[static_cast<std::size_t>(i)] == '9') out.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++out.digits[static_cast<std::size_t>(i)];
        } else {
            out.digits = "1" + out.digits.substr(0, 23);
            ++out.exponent;
        }
    }
    return out;
}

std::string exponentForm(const Decimal& d) {
    return (d.negative ? "-" : "") + (d.digits.empty() ? std::string("0") : d.digits) + "e" + std::to_string(d.exponent);
}

// Mantissas of 25 to 60 significant digits read as their first 24 rounded half up on the 25th:
// random digits, runs of nines that carry, and halfway values padded to 24 digits and followed by
// more: after a 25th digit of 0 to 4 they read as the smaller neighbour although their exact value
// lies above the midpoint, after 5 to 9 as the larger one.
TEST(ParseNumberOracle, MantissasLongerThan24Digits) {
    ParseOracle oracle(0x25D1u);
    Random& random = oracle.random();
    for (int i = 0; i < 9000; ++i) {
        const int kind = static_cast<int>(random.between(0, 2));
        std::string digits;
        int exponent = 0;
        if (kind == 0) {
            const int count = static_cast<int>(random.between(25, 60));
            digits = std::string(1, random.nonZeroDigit());
            for (int j = 1; j < count; ++j) digits += random.digit();
            exponent = firstDigitExponent(random) - count + 1;
        } else if (kind == 1) {
            const int count = static_cast<int>(random.between(25, 40));
            const int nines = static_cast<int>(random.between(1, 24));
            for (int j = 0; j < 24 - nines; ++j) digits += j == 0 ? random.nonZeroDigit() : random.digit();
            digits += std::string(static_cast<std::size_t>(nines), '9');
            while (static_cast<int>(digits.size()) < count) digits += random.chance(50) ? '9' : random.digit();
            exponent = firstDigitExponent(random) - count + 1;
        } else {
            const int binade = static_cast<int>(random.between(53, 76));
            const std::uint64_t mantissa = (std::uint64_t{1} << 52) | (random.bits() >> 12);
            auto [midMantissa, midExponent] = midpointAbove(std::ldexp(static_cast<double>(mantissa), binade - 52));
            Decimal tie = exactDecimal(midMantissa, midExponent);
            digits = tie.digits;
            exponent = tie.exponent;
            digits.resize(24, '0');
            digits += random.chance(30) ? '4' : random.chance(30) ? '5' : random.digit();
            for (auto extra = random.between(0, 10); extra > 0; --extra) digits += random.digit();
            exponent -= static_cast<int>(digits.size() - tie.digits.size());
        }
        Decimal d{random.chance(30), digits, exponent};
        oracle.checkAgainst(layOut(random, d.negative, d.digits, d.exponent), exponentForm(roundTo24(d)));
    }
    oracle.expectAllPassed();
    EXPECT_GE(oracle.ties(), 1000) << "halfway values a 25th digit of 0 to 4 is dropped onto";
}

// Returns the first count digits rounded half up on the next one, carrying as far as needed; a
// carry out of the first digit gives 1 and zeros and raises power by one.
std::string roundHalfUp(std::string digits, std::size_t count, int& power) {
    const bool up = digits[count] >= '5';
    digits.resize(count);
    if (!up) return digits;
    std::size_t i = count;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
        ++digits[i - 1];
    } else {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++power;
    }
    return digits;
}

// The text formatNumber must write, worked out from glibc's exact expansion of the value.
std::string expectedFormat(double value, bool& roundingTwiceMattered) {
    if (std::isinf(value)) return value > 0 ? "1.#INF" : "-1.#INF";
    if (std::isnan(value)) {
        if (bitsOf(value) == testing::kDefaultNanBits) return "-1.#IND";
        return std::signbit(value) ? "-1.#QNAN" : "1.#QNAN";
    }
    if (value == 0) return "0";
    static char buffer[800];
    std::snprintf(buffer, sizeof buffer, "%.770e", std::fabs(value));
    std::string digits(1, buffer[0]);
    const char* mark = std::strchr(buffer, 'e');
    digits.append(buffer + 2, static_cast<std::size_t>(mark - (buffer + 2)));
    int power = std::atoi(mark + 1);  // decimal exponent of the first digit

    int powerOnce = power;
    const std::string once = roundHalfUp(digits, 13, powerOnce);
    std::string d13 = roundHalfUp(roundHalfUp(digits, 17, power), 13, power);
    roundingTwiceMattered = roundingTwiceMattered || d13 != once || power != powerOnce;

    while (d13.size() > 1 && d13.back() == '0') d13.pop_back();
    std::string text = std::signbit(value) ? "-" : "";
    if (power < -4 || power >= 13) {
        text += d13.substr(0, 1);
        if (d13.size() > 1) text += "." + d13.substr(1);
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%c%03d", power < 0 ? '-' : '+', std::abs(power));
        text += exponent;
    } else if (power >= 0) {
        const auto whole = static_cast<std::size_t>(power) + 1;
        if (d13.size() <= whole)
            text += d13 + std::string(whole - d13.size(), '0');
        else
            text += d13.substr(0, whole) + "." + d13.substr(whole);
    } else {
        text += "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + d13;
    }
    return text;
}

// Runs formatNumber over generated doubles against expectedFormat, and reads each text back.
class FormatOracle {
public:
    explicit FormatOracle(std::uint64_t start) : random_(start) {}

    Random& random() { return random_; }

    void check(double value) {
        ++cases_;
        const std::string want = expectedFormat(value, roundingTwiceMattered_);
        const std::string got = formatNumber(value);
        if (got != want || got.size() > 20) {
            if (++failures_ <= kMaxReported)
                ADD_FAILURE() << "formatNumber(" << describe(value) << ")\n  got  \"" << got << "\"\n  want \"" << want << "\"";
            return;
        }
        if (std::isfinite(value)) checkReadBack(value, got);
    }

    // The shown text reads back as the double nearest to it, within 13 significant digits of the
    // value, and for normal values shows the same text again.
    void checkReadBack(double value, const std::string& shown) {
        int ties = 0;
        const double want = expectedParse(shown, ties);
        const double back = parseNumber(shown);
        const long double error = std::fabs(static_cast<long double>(back) - value);
        const long double bound = 5.001e-13L * std::fabs(static_cast<long double>(value)) + 0x1p-1074L;
        const bool normal = std::fabs(value) >= std::numeric_limits<double>::min();
        if ((bitsOf(back) != bitsOf(want) || error > bound || (normal && formatNumber(back) != shown)) &&
            ++failures_ <= kMaxReported)
            ADD_FAILURE() << "parseNumber(formatNumber(" << describe(value) << ")) with text \"" << shown
                          << "\"\n  got  " << describe(back) << "\n  want " << describe(want)
                          << "\n  shown again \"" << formatNumber(back) << "\"";
    }

    // Expects every case to have passed.
    void expectAllPassed() const { EXPECT_EQ(failures_, 0) << "of " << cases_ << " cases"; }

    // Whether some case rounded differently through 17 digits than straight to 13.
    bool roundingTwiceMattered() const { return roundingTwiceMattered_; }

private:
    Random random_;
    int cases_ = 0;
    int failures_ = 0;
    bool roundingTwiceMattered_ = false;
};

TEST(FormatNumberOracle, RandomBitPatterns) {
    FormatOracle oracle(0xB175u);
    for (int i = 0; i < 15000; ++i) oracle.check(fromBits(oracle.random().bits()));
    for (int i = 0; i < 3000; ++i) oracle.check(fromBits(oracle.random().bits() % 0x0010000000000000u));
    oracle.expectAllPassed();
}

// Amounts as the calculator meets them: whole yuan, yuan and fen, fees from single and double
// rates, sums and quotients.
TEST(FormatNumberOracle, RealisticAmounts) {
    FormatOracle oracle(0xA307u);
    Random& random = oracle.random();
    const double singleRates[] = {0.015, 0.03, 0.02, 0.0565, 0.4, 0.6};
    const double doubleRates[] = {0.2, 6, 0.003, 0.01, 0.02, 0.005};
    for (int i = 0; i < 4000; ++i) {
        const double yuan = static_cast<double>(random.between(0, 2'000'000'000));
        const double fen = static_cast<double>(random.between(-100'000'000'000, 100'000'000'000)) / 100;
        const double single = toSingle(singleRates[random.between(0, 5)]);
        const double rate = doubleRates[random.between(0, 5)];
        oracle.check(yuan);
        oracle.check(fen);
        oracle.check(detail::extendedProduct(fen, single));
        oracle.check(detail::extendedProduct(yuan, rate));
        oracle.check(fen / static_cast<double>(random.between(1, 9999)));
    }
    oracle.expectAllPassed();
}

// Values at the edges of the two roundings and of the layouts: near every power of ten, and
// near decimals whose 14th or 18th significant digit is a 5.
TEST(FormatNumberOracle, RoundingAndLayoutEdges) {
    FormatOracle oracle(0xED6Eu);
    Random& random = oracle.random();
    auto checkAround = [&oracle](double value) {
        for (int steps = 0; steps < 3; ++steps) {
            oracle.check(value);
            oracle.check(-value);
            value = std::nextafter(value, kInf);
        }
    };
    for (int power = -324; power <= 308; ++power) {
        const std::string text = "1e" + std::to_string(power);
        const double value = std::strtod(text.c_str(), nullptr);
        checkAround(std::nextafter(value, 0.0));
        checkAround(std::nextafter(std::strtod(("9.9999999999995e" + std::to_string(power)).c_str(), nullptr), 0.0));
    }
    for (int i = 0; i < 3000; ++i) {
        const bool fourteenth = random.chance(50);
        std::string digits(1, random.nonZeroDigit());
        for (int j = 1; j < (fourteenth ? 13 : 17); ++j) digits += random.digit();
        digits += '5';
        if (!fourteenth && random.chance(50)) digits[13] = '4', digits.replace(14, 3, "999");
        const int power = static_cast<int>(random.chance(70) ? random.between(-6, 15) : random.between(-320, 308));
        const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(power);
        checkAround(std::nextafter(std::strtod(text.c_str(), nullptr), 0.0));
    }
    oracle.expectAllPassed();
    EXPECT_TRUE(oracle.roundingTwiceMattered()) << "no case told one rounding from two";
}

// roundWhole works its one inexact step, the sum with the allowance, out on integers. Where the
// compiler rounds each double operation once, the plain double expression must agree with it.
TEST(RoundWholeOracle, AgreesWithTheDoubleExpression) {
    if (FLT_EVAL_METHOD != 0 && FLT_EVAL_METHOD != 1)
        GTEST_SKIP() << "double expressions are evaluated in a wider format here (FLT_EVAL_METHOD "
                     << FLT_EVAL_METHOD << "), so the plain expression is no reference";
    Random random(0x50F7u);
    int failures = 0;
    for (int i = 0; i < 300000; ++i) {
        double value = 0;
        switch (i % 3) {
        case 0: value = fromBits(random.bits() % 0x4330000000000000u); break;  // any magnitude below 2^52
        case 1: {  // a few units either side of a half
            const double half = static_cast<double>(random.between(0, 1LL << random.between(0, 51))) + 0.5;
            value = fromBits(bitsOf(half) + static_cast<std::uint64_t>(random.between(-8, 8)));
            break;
        }
        default: value = static_cast<double>(random.between(0, 100'000'000'000)) / 100; break;  // amounts in fen
        }
        if (random.chance(50)) value = -value;
        const double sum = std::fabs(value) + 1e-12;
        const double whole = std::trunc(sum);
        const double want = std::copysign(sum - whole >= 0.5 ? whole + 1 : whole, value);
        const double got = roundWhole(value);
        if (bitsOf(got) != bitsOf(want) && ++failures <= kMaxReported)
            ADD_FAILURE() << "roundWhole(" << describe(value) << ")\n  got  " << describe(got) << "\n  want " << describe(want);
    }
    EXPECT_EQ(failures, 0) << "of 300000 cases";
}

}  // namespace
}  // namespace feecalc
