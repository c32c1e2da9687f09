// parseNumber: fold full-width forms, scan a decimal number, convert it to the nearest double.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "calc/detail/big_unsigned.h"
#include "calc/detail/extended.h"
#include "calc/detail/powers.h"
#include "calc/numbers.h"

namespace feecalc {
namespace {

using detail::BigUnsigned;
using detail::u128;

constexpr int kKeptDigits = 24;
constexpr std::int64_t kExponentCap = 5201;
constexpr std::int64_t kDecimalExponentLimit = 5200;

// Reads the text one folded character at a time. Full-width forms of "!" to "}" (but the dollar
// sign) read as ASCII, and so do the yen sign, the full-width macron and tilde, the ideographic
// space and the two stars. Any other non-ASCII byte reads as kOther, which ends every number.
class FoldedText {
public:
    static constexpr char kOther = '\0';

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

    Folded at(std::size_t pos) const {
        if (pos >= text_.size()) return {kOther, 0};
        auto byte = [&](std::size_t i) { return pos + i < text_.size() ? static_cast<unsigned char>(text_[pos + i]) : 0u; };
        unsigned lead = byte(0);
        if (lead < 0x80) return {static_cast<char>(lead), 1};
        unsigned second = byte(1), third = byte(2);
        if (lead == 0xEF && (third & 0xC0) == 0x80) {
            unsigned code = 0xF000 | ((second & 0x3F) << 6) | (third & 0x3F);
            if ((second & 0xC0) != 0x80) return {kOther, 1};
            if (code >= 0xFF01 && code <= 0xFF5E && code != 0xFF04) return {static_cast<char>(code - 0xFEE0), 3};
            if (code == 0xFFE3) return {'~', 3};
            if (code == 0xFFE5) return {'$', 3};
        }
        if (lead == 0xE3 && second == 0x80 && third == 0x80) return {' ', 3};          // U+3000
        if (lead == 0xE2 && second == 0x98 && (third == 0x85 || third == 0x86)) return {'*', 3};  // stars
        return {kOther, 1};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Folded current_;
};

int bitWidth(u128 value) {
    auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A scanned number: digits times 10^exponent, at most 24 significant digits. Trailing zeros stay:
// beyond the exponent limits the value is infinite or zero with them or without.
struct Decimal {
    u128 digits = 0;
    std::int64_t exponent = 0;
};

// Returns false when no mantissa follows; otherwise the number that the text begins with.
bool scanNumber(FoldedText& text, Decimal& out) {
    std::uint64_t head = 0;        // the first 19 significant digits
    u128 digits = 0;               // all significant digits held, once there are more than 19
    int significant = 0;           // significant digits held, at most 25
    std::int64_t exponent = 0;     // decimal exponent of the last digit held
    bool anyDigit = false;

    auto takeDigit = [&](int digit, bool fraction) {
        anyDigit = true;
        if (significant == 0 && digit == 0) {
            if (fraction) --exponent;  // a leading zero only moves the point
            return;
        }
        if (significant < 19) {
            head = head * 10 + static_cast<unsigned>(digit);
            ++significant;
            if (fraction) --exponent;
        } else if (significant <= kKeptDigits) {
            digits = (significant == 19 ? u128{head} : digits) * 10 + static_cast<unsigned>(digit);
            ++significant;
            if (fraction) --exponent;
        } else if (!fraction) {
            ++exponent;  // a dropped digit before the point still counts for the magnitude
        }
    };

    while (isDigit(text.peek())) {
        takeDigit(text.peek() - '0', false);
        text.advance();
    }
    if (text.peek() == '.') {
        FoldedText afterPoint = text;
        afterPoint.advance();
        if (!anyDigit && !isDigit(afterPoint.peek())) return false;  // "." alone is no mantissa
        text = afterPoint;
        while (isDigit(text.peek())) {
            takeDigit(text.peek() - '0', true);
            text.advance();
        }
    }
    if (!anyDigit) return false;
    if (significant <= 19) digits = head;

    // The 25th significant digit rounds the 24th half up.
    if (significant > kKeptDigits) {
        unsigned last = static_cast<unsigned>(digits % 10);
        digits = digits / 10 + (last >= 5 ? 1 : 0);
        ++exponent;
    }

    // The exponent: a letter, an optional sign and at least one digit; its value stops at 5201.
    char letter = text.peek();
    if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
        FoldedText look = text;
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
            exponent += negative ? -value : value;
            text = look;
        }
    }

    out = {digits, exponent};
    return true;
}

// Returns (q + f) * 2^exp2 rounded to the nearest double, where 0 <= f < 1 and f > 0 exactly when
// sticky; a value exactly halfway between two doubles takes the smaller magnitude. Requires
// q < 2^126, and q >= 2^54 whenever sticky is set, so that the halfway bit lies within q.
double roundScaled(u128 q, bool sticky, int exp2) {
    int width = bitWidth(q);
    int leading = width - 1 + exp2;  // binary exponent of the leading bit
    if (leading > 1023) return std::numeric_limits<double>::infinity();
    int keep = leading >= -1022 ? 53 : leading + 1075;  // bits of weight 2^-1074 and above
    if (keep < 0) return 0.0;
    int drop = width - keep;
    if (drop <= 0) return std::ldexp(static_cast<double>(static_cast<std::uint64_t>(q)), exp2);
    u128 mantissa = q >> drop;
    u128 rest = q & ((u128{1} << drop) - 1);
    u128 half = u128{1} << (drop - 1);
    if (rest > half || (rest == half && sticky)) ++mantissa;
    return std::ldexp(static_cast<double>(static_cast<std::uint64_t>(mantissa)), drop + exp2);
}

// Returns digits * 10^exponent as the nearest double, halfway values to the smaller magnitude.
// Requires digits != 0 and |exponent| <= 5200.
double nearestDouble(u128 digits, std::int64_t exponent) {
    // Integer values that fit 128 bits: round the integer itself.
    if (exponent >= 0 && exponent <= 19 && digits >> 64 == 0) {
        u128 value = digits * detail::kPowersOf10[exponent];
        if (value >> 53 == 0) return static_cast<double>(static_cast<std::uint64_t>(value));
        if (value >> 126 != 0) return roundScaled(value >> 2, (value & 3) != 0, 2);  // value >= 2^64 here
        return roundScaled(value, false, 0);
    }
    int count = detail::decimalDigits(digits);
    if (count - 1 + exponent >= 309) return std::numeric_limits<double>::infinity();
    if (count + exponent <= -324) return 0.0;  // below 10^-324, less than half the smallest subnormal
    int k = static_cast<int>(exponent);
    if (k >= 0 && count + k <= 38) {
        u128 value = digits * detail::kPowersOf10[k];
        if (value >> 126 != 0) return roundScaled(value >> 2, (value & 3) != 0, 2);
        return roundScaled(value, false, 0);
    }
    // Exact numerator and denominator within the double range: one correctly rounded division.
    // A halfway quotient would be a dyadic number of 54 bits, which these operands cannot make.
    if (k < 0 && k >= -22 && digits < (u128{1} << 53))
        return static_cast<double>(static_cast<std::uint64_t>(digits)) / detail::kExactDoublePowersOf10[-k];
    // digits / 10^m = (digits / 5^m) * 2^-m, and 5^m fits 64 bits: a quotient of 63 or 64 bits.
    if (k < 0 && k >= -27) {
        int m = -k;
        auto five = static_cast<std::uint64_t>(detail::kPowersOf5[m]);
        int scale = 63 + std::bit_width(five) - bitWidth(digits);
        u128 numerator = scale >= 0 ? digits << scale : digits >> -scale;
        bool lost = scale < 0 && (digits & ((u128{1} << -scale) - 1)) != 0;
        u128 quotient = numerator / five;
        return roundScaled(quotient, lost || numerator % five != 0, -scale - m);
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

}  // namespace

double parseNumber(std::string_view text) {
    FoldedText folded(text);
    while (isSpace(folded.peek())) folded.advance();
    bool negative = false;
    if (folded.peek() == '+' || folded.peek() == '-') {
        negative = folded.peek() == '-';
        folded.advance();
    }

    // The texts formatNumber writes for infinities and NaNs read back as what they show.
    if (folded.peek() == '1' && folded.continuesWith("1.#")) {
        if (folded.continuesWith("1.#INF"))
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        if (folded.continuesWith("1.#IND") || folded.continuesWith("1.#QNAN")) return detail::defaultNan();
    }

    Decimal number;
    if (!scanNumber(folded, number)) return 0.0;
    double magnitude = 0.0;
    if (number.digits == 0 || number.exponent < -kDecimalExponentLimit)
        magnitude = 0.0;
    else if (number.exponent > kDecimalExponentLimit)
        magnitude = std::numeric_limits<double>::infinity();
    else
        magnitude = nearestDouble(number.digits, number.exponent);
    return negative ? -magnitude : magnitude;
}

}  // namespace feecalc
