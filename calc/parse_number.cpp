// parseNumber: fold full-width forms, scan a decimal number, convert it to the nearest double.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "calc/detail/ascii.h"
#include "calc/detail/big_unsigned.h"
#include "calc/detail/double_bits.h"
#include "calc/detail/powers.h"
#include "calc/detail/rounding.h"
#include "calc/numbers.h"

namespace feecalc {
namespace {

using detail::BigUnsigned;
using detail::isDigit;
using detail::isSpace;
using detail::u128;

constexpr int kKeptDigits = 24;
constexpr std::int64_t kExponentCap = 5201;
constexpr std::int64_t kDecimalExponentLimit = 5200;

// Whether the compiler rounds each double operation once, to double. With FLT_EVAL_METHOD 2 (the
// x87 unit) it rounds to a wider format first, and a second rounding to double can land one unit
// off, so there the one-division fast path is left to the exact integer paths.
constexpr bool kDoubleOperationsRoundOnce = FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1;

// What a byte that belongs to no number reads as.
constexpr char kOther = '\0';

// Reads the text one folded character at a time. Full-width forms of "!" to "}" (but the dollar
// sign) read as ASCII, and the ideographic space as a space. Any other non-ASCII byte reads as
// kOther, which ends every number; so would the ASCII twins of the other full-width symbols, so
// they are not folded.
class FoldedText {
public:
    explicit FoldedText(std::string_view text) : text_(text), current_(at(0)) {}

    char peek() const { return current_.character; }
    void advance() {
        pos_ += current_.length;
        if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) < 0x80)
            current_ = {text_[pos_], 1};
        else
            current_ = at(pos_);
    }

    // True when the text from here continues with word; consumes nothing.
    bool continuesWith(std::string_view word) const {
        std::size_t pos = pos_;
        for (char wanted : word) {
            Folded folded = at(pos);
            if (pos >= text_.size() || folded.character != wanted) return false;
            pos += folded.length;
        }
        return true;
    }

private:
    struct Folded {
        char character;
        std::size_t length;
    };

    // Decodes the character at pos; only three-byte UTF-8 sequences can fold to ASCII.
    Folded at(std::size_t pos) const {
        if (pos >= text_.size()) return {kOther, 0};
        const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data()) + pos;
        if (bytes[0] < 0x80) return {static_cast<char>(bytes[0]), 1};
        if (text_.size() - pos < 3 || (bytes[1] & 0xC0) != 0x80 || (bytes[2] & 0xC0) != 0x80) return {kOther, 1};
        unsigned code = (bytes[0] & 0x0Fu) << 12 | (bytes[1] & 0x3Fu) << 6 | (bytes[2] & 0x3Fu);
        if ((bytes[0] & 0xF0) != 0xE0) return {kOther, 1};
        if (code >= 0xFF01 && code <= 0xFF5D && code != 0xFF04) return {static_cast<char>(code - 0xFEE0), 3};
        if (code == 0x3000) return {' ', 3};
        return {kOther, 1};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Folded current_;
};

// Reads the text byte by byte without folding, the common case. Every non-ASCII byte reads as
// kOther; looking at a lead byte of a character that folds to something a number can hold (0xEF
// for the full-width forms, 0xE3 for the ideographic space) sets *foreign, and the caller then
// reads the whole text again as a FoldedText. So looking is not const here.
class AsciiText {
public:
    AsciiText(std::string_view text, bool* foreign)
        : at_(text.data()), end_(text.data() + text.size()), foreign_(foreign) {}

    char peek() {
        if (at_ == end_) return kOther;
        auto byte = static_cast<unsigned char>(*at_);
        if (byte < 0x80) return *at_;
        if (byte == 0xEF || byte == 0xE3) *foreign_ = true;
        return kOther;
    }
    void advance() { ++at_; }

    bool continuesWith(std::string_view word) {
        const char* at = at_;
        for (char wanted : word) {
            if (at == end_) return false;
            auto byte = static_cast<unsigned char>(*at++);
            if (byte == 0xEF || byte == 0xE3) *foreign_ = true;
            if (byte != static_cast<unsigned char>(wanted)) return false;
        }
        return true;
    }

private:
    const char* at_;
    const char* end_;
    bool* foreign_;
};

// A scanned number: digits times 10^exponent, at most 24 significant digits, count of them.
// Trailing zeros stay: beyond the exponent limits the value is infinite or zero with them or
// without.
struct Decimal {
    u128 digits = 0;
    int count = 0;
    std::int64_t exponent = 0;
};

// Gathers the significant digits of a mantissa: the first 19 in a 64-bit word, the rest up to the
// 25th in 128 bits; digits after the 25th only move the point.
class DigitCollector {
public:
    // Takes one digit; fraction tells whether it stands after the point.
    void take(unsigned digit, bool fraction) {
        if (significant_ < 19) {
            if (significant_ == 0 && digit == 0) {
                if (fraction) --exponent_;  // a leading zero only moves the point
                return;
            }
            head_ = head_ * 10 + digit;
            ++significant_;
            if (fraction) --exponent_;
        } else {
            takeLong(digit, fraction);
        }
    }

    // The 25th significant digit rounds the 24th half up.
    Decimal finish() const {
        if (significant_ <= 19) return {head_, significant_, exponent_};
        if (significant_ <= kKeptDigits) return {digits_, significant_, exponent_};
        u128 rounded = digits_ / 10 + (digits_ % 10 >= 5 ? 1 : 0);
        int count = rounded == detail::kPowersOf10[kKeptDigits] ? kKeptDigits + 1 : kKeptDigits;
        return {rounded, count, exponent_ + 1};
    }

private:
    void takeLong(unsigned digit, bool fraction) {
        if (significant_ <= kKeptDigits) {
            digits_ = (significant_ == 19 ? u128{head_} : digits_) * 10 + digit;
            ++significant_;
            if (fraction) --exponent_;
        } else if (!fraction) {
            ++exponent_;  // a dropped digit before the point still counts for the magnitude
        }
    }

    std::uint64_t head_ = 0;    // the first 19 significant digits
    u128 digits_ = 0;           // all significant digits held, once there are more than 19
    int significant_ = 0;       // significant digits held, at most 25
    std::int64_t exponent_ = 0; // decimal exponent of the last digit held
};

// Returns false when no mantissa follows; otherwise the number that the text begins with.
template <class Text>
bool scanNumber(Text& text, Decimal& out) {
    DigitCollector collector;
    bool anyDigit = false;
    for (char c = text.peek(); isDigit(c); c = text.peek()) {
        anyDigit = true;
        collector.take(static_cast<unsigned>(c - '0'), false);
        text.advance();
    }
    if (text.peek() == '.') {
        Text afterPoint = text;
        afterPoint.advance();
        if (!anyDigit && !isDigit(afterPoint.peek())) return false;  // "." alone is no mantissa
        anyDigit = true;
        text = afterPoint;
        for (char c = text.peek(); isDigit(c); c = text.peek()) {
            collector.take(static_cast<unsigned>(c - '0'), true);
            text.advance();
        }
    }
    if (!anyDigit) return false;
    Decimal number = collector.finish();

    // The exponent: a letter, an optional sign and at least one digit; its value stops at 5201.
    char letter = text.peek();
    if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
        Text look = text;
        look.advance();
        bool negative = false;
        if (look.peek() == '+' || look.peek() == '-') {
            negative = look.peek() == '-';
            look.advance();
        }
        if (isDigit(look.peek())) {
            std::int64_t value = 0;
            while (isDigit(look.peek())) {
                value = std::min(value * 10 + (look.peek() - '0'), kExponentCap);
                look.advance();
            }
            number.exponent += negative ? -value : value;
            text = look;
        }
    }

    out = number;
    return true;
}

// Returns (q + f) * 2^exp2 rounded to the nearest double, where 0 <= f < 1 and f > 0 exactly when
// sticky; a value exactly halfway between two doubles takes the smaller magnitude. Requires q != 0,
// and q >= 2^54 whenever sticky is set, so that the halfway bit lies within q.
double roundScaled(u128 q, bool sticky, int exp2) {
    return std::bit_cast<double>(detail::roundToBinary(detail::kBinary64, q, sticky, exp2, detail::Tie::Down));
}

// Whether the floating-point unit rounds to nearest now, as a caller may have set another mode;
// the one-division fast path gives the nearest double only then. The volatile keeps the compiler
// from working the sums out under its own assumption of the default mode. After fast_float's
// rounds_to_nearest.
bool roundsToNearest() {
    static volatile float smallest = std::numeric_limits<float>::min();
    const float tiny = smallest;
    return tiny + 1.0f == 1.0f - tiny;
}

// Returns digits * 10^exponent as the nearest double, halfway values to the smaller magnitude;
// count is the number of decimal digits of digits. Requires digits != 0 and |exponent| <= 5200.
double nearestDouble(u128 digits, int count, std::int64_t exponent) {
    // Digits and a power of ten that doubles hold exactly: one division, rounded to nearest by the
    // hardware when it rounds so. A halfway quotient would be a dyadic number of 54 bits, which
    // these operands cannot make.
    if (kDoubleOperationsRoundOnce && exponent < 0 && exponent >= -22 && digits < (u128{1} << 53) && roundsToNearest())
        return static_cast<double>(static_cast<std::uint64_t>(digits)) / detail::kExactDoublePowersOf10[-exponent];
    // Integer values that fit 128 bits: round the integer itself; below 2^53 it converts exactly.
    if (exponent >= 0 && exponent <= 19 && digits.high() == 0) {
        u128 value = digits * detail::kPowersOf10[exponent];
        if (value < (u128{1} << 53)) return static_cast<double>(static_cast<std::uint64_t>(value));
        if ((value >> 126) != 0) return roundScaled(value >> 2, (value & 3) != 0, 2);  // value >= 2^64 here
        return roundScaled(value, false, 0);
    }
    if (count - 1 + exponent >= 309) return std::numeric_limits<double>::infinity();
    if (count + exponent <= -324) return 0.0;  // below 10^-324, less than half the smallest subnormal
    int k = static_cast<int>(exponent);
    if (k >= 0 && count + k <= 38) {
        u128 value = digits * detail::kPowersOf10[k];
        if ((value >> 126) != 0) return roundScaled(value >> 2, (value & 3) != 0, 2);
        return roundScaled(value, false, 0);
    }
    // digits / 10^m = (digits / 5^m) * 2^-m, and 5^m fits 64 bits: a quotient of 63 or 64 bits.
    if (k < 0 && k >= -27) {
        int m = -k;
        auto five = static_cast<std::uint64_t>(detail::kPowersOf5[m]);
        int scale = 63 + std::bit_width(five) - bitWidth(digits);
        u128 numerator = scale >= 0 ? digits << scale : digits >> -scale;
        bool lost = scale < 0 && (digits & ((u128{1} << -scale) - 1)) != 0;
        u128 quotient = numerator / five;
        return roundScaled(quotient, lost || quotient * five != numerator, -scale - m);
    }

    BigUnsigned value(digits);
    if (k >= 0) {
        value.multiplyByPowerOf10(k);
        int width = value.bitLength();
        int shift = width > 120 ? width - 120 : 0;
        return roundScaled(value.bitsFrom(shift), value.anyBitBelow(shift), shift);
    }
    BigUnsigned divisor(1);
    divisor.multiplyByPowerOf10(-k);
    int scale = 66 - (value.bitLength() - divisor.bitLength());  // quotient of 66 or 67 bits
    value.shiftLeft(scale);
    u128 quotient = value.divideBy(divisor);
    return roundScaled(quotient, !value.isZero(), -scale);
}

// The text of almost every box: white space, a sign, then nothing but ASCII digits with at most
// one point, at most 19 digits in all and together below 2^53. Such a value converts exactly, or
// by one division by an exact power of ten while the mode rounds to nearest, as nearestDouble's
// first paths do. Returns false for any other text, which the general reading then takes, and
// where that division cannot be trusted: another rounding mode, or doubles evaluated wider.
bool readPlainDecimal(std::string_view text, double& out) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end && isSpace(*at)) ++at;
    bool negative = false;
    if (at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';

    // Past 19 digits the mantissa may wrap, but such a text is turned down below.
    const char* const first = at;
    std::uint64_t mantissa = 0;
    for (; at != end && isDigit(*at); ++at) mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
    const bool point = at != end && *at == '.';
    std::ptrdiff_t fractionDigits = 0;
    if (point) {
        const char* const afterPoint = ++at;
        for (; at != end && isDigit(*at); ++at) mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
        fractionDigits = at - afterPoint;
    }
    const std::ptrdiff_t digits = at - first - (point ? 1 : 0);
    if (at != end || digits == 0 || digits > 19 || mantissa >= std::uint64_t{1} << 53)
        return false;

    double magnitude = static_cast<double>(mantissa);  // exact below 2^53
    if (fractionDigits > 0 && mantissa != 0) {
        if (!kDoubleOperationsRoundOnce || !roundsToNearest()) return false;
        magnitude /= detail::kExactDoublePowersOf10[fractionDigits];
    }
    out = negative ? -magnitude : magnitude;
    return true;
}

// Reads the whole text: white space, a sign, then the texts of infinities and NaNs or a number.
template <class Text>
double parseText(Text text) {
    while (isSpace(text.peek())) text.advance();
    bool negative = false;
    if (text.peek() == '+' || text.peek() == '-') {
        negative = text.peek() == '-';
        text.advance();
    }

    // An infinity's text reads back as that infinity; every NaN's text as the default NaN.
    if (text.peek() == '1' && text.continuesWith("1.#")) {
        if (text.continuesWith("1.#INF"))
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        if (text.continuesWith("1.#IND") || text.continuesWith("1.#QNAN")) return detail::defaultNan();
    }

    Decimal number;
    if (!scanNumber(text, number)) return 0.0;
    double magnitude = 0.0;
    if (number.digits == 0 || number.exponent < -kDecimalExponentLimit)
        magnitude = 0.0;
    else if (number.exponent > kDecimalExponentLimit)
        magnitude = std::numeric_limits<double>::infinity();
    else
        magnitude = nearestDouble(number.digits, number.count, number.exponent);
    return negative ? -magnitude : magnitude;
}

}  // namespace

double parseNumber(std::string_view text) {
    if (double value = 0; readPlainDecimal(text, value)) return value;
    bool foreign = false;
    double value = parseText(AsciiText(text, &foreign));
    return foreign ? parseText(FoldedText(text)) : value;
}

}  // namespace feecalc
