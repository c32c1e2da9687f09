// The number texts: parseNumber, toSingle, roundWhole and formatNumber, case by case.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/detail/extended.h"
#include "calc/numbers.h"
#include "tests/test_support.h"

namespace feecalc {
namespace {

using namespace std::literals;
using testing::defaultNan;
using testing::describe;
using testing::sameBits;

// Positive infinity, the result expected for texts past the top of the double range and for the
// 1.#INF texts.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Largest finite double, (2 - 2^-52) * 2^1023, written as a hex float so the constant is exact.
constexpr double kMaxDouble = 0x1.fffffffffffffp1023;
// Smallest positive subnormal, 2^-1074; half of it, 2^-1075, is the point where the subnormal
// cases below switch between 0.0 and this value.
constexpr double kMinSubnormal = 0x1p-1074;

// One parse expectation: a label for the trace, the input, and the double it must give. The input
// is a std::string rather than a char pointer so cases built with the s suffix can hold NUL bytes.
struct ParseCase {
    const char* name;
    std::string text;
    double want;
};

// Runs parseNumber over every case and keeps going after a mismatch, so one run reports all
// failing cases, each labelled by its trace.
void checkParse(const std::vector<ParseCase>& cases) {
    for (const auto& c : cases) {
        // Texts of 80 bytes or more show only their first 80 and "...", which keeps the traces of
        // the cases with thousands of zeros short.
        SCOPED_TRACE(std::string(c.name) + ": parseNumber(\"" + (c.text.size() < 80 ? c.text : c.text.substr(0, 80) + "...") + "\")");
        // The check goes through sameBits rather than ==, since == counts -0.0 equal to 0.0 and
        // never matches a NaN, and several cases expect exactly those.
        EXPECT_TRUE(sameBits(parseNumber(c.text), c.want));
    }
}

// parseNumber never reports an error: it reads the longest leading number and stops quietly at the
// first character that cannot continue it. "1,234" gives 1.0 and "12.50元" gives 12.5. Text with no
// digits gives 0.0, including spelled-out inf and nan. All six ASCII white-space characters are
// skipped before the number, but a NUL byte ends it.
TEST(ParseNumber, StopsQuietlyWhereTheNumberEnds) {
    checkParse({
        {"empty text", "", 0.0},
        {"spaces only", "   ", 0.0},
        {"every ASCII white space before digits", " \t\n\v\f\r42", 42.0},
        {"letters", "abc", 0.0},
        {"unit after the amount", "12.50元", 12.5},
        {"digit grouping comma", "1,234", 1.0},
        {"space inside digits", "12 34", 12.0},
        {"second point", "1.2.3", 1.2},
        {"hex prefix", "0x1A", 0.0},
        {"leading and trailing zeros", "00012.5000", 12.5},
        {"trailing white space", "7 \t", 7.0},
        {"NUL byte ends the number", "5\0" "6"s, 5.0},
        {"NUL byte before digits", "\0" "5"s, 0.0},
        {"spelled infinity", "inf", 0.0},
        {"spelled nan", "nan", 0.0},
    });
}

// A mantissa with no digits, as in "." or "-", gives +0.0 even after a minus. A minus before zero
// digits gives -0.0. Only one sign is accepted, and it must touch the digits, so "+-1" and "- 5"
// give 0.0. A sign after the mantissa simply ends it, as "3-2" gives 3.0.
TEST(ParseNumber, SignsAndPoints) {
    checkParse({
        {"point first", ".5", 0.5},
        {"plus and point first", "+.5", 0.5},
        {"point last", "5.", 5.0},
        {"point alone", ".", 0.0},
        {"minus and point alone", "-.", 0.0},
        {"point then exponent", ".e5", 0.0},
        {"minus alone gives positive zero", "-", 0.0},
        {"minus zero", "-0", -0.0},
        {"minus zeros with point", "-000.000", -0.0},
        {"minus zero with exponent", "-0.0e5", -0.0},
        {"plus zero", "+0", 0.0},
        {"two signs", "+-1", 0.0},
        {"two minus signs", "--1", 0.0},
        {"space between sign and digits", "- 5", 0.0},
        {"sign after the mantissa ends it", "1+5", 1.0},
        {"minus after the mantissa ends it", "3-2", 3.0},
        {"negative fraction", "-0.25", -0.25},
        {"space then sign", "  -8", -8.0},
    });
}

// Plain amounts are read on a quick path up to 19 digits and a mantissa below 2^53; on either
// side of each limit a text must read the same as anywhere else.
TEST(ParseNumber, PlainDecimalsEitherSideOfTheQuickReadingsLimits) {
    // Wants are hex floats, so each nearest double is stated exactly. 2^53 - 1 and 2^53 straddle
    // the mantissa limit, and 19 against 20 digits straddle the digit limit. The last case adds
    // white space and a plus sign in front.
    checkParse({
        {"10 digits with 2 places", "99999999.99", 0x1.7d783fff5c28fp+26},
        {"negative 10 digits and a half", "-1234567890.5", -0x1.26580b4a00000p+30},
        {"2^53 - 1", "9007199254740991", 0x1.fffffffffffffp+52},
        {"2^53", "9007199254740992", 0x1p+53},
        {"2^53 - 1 tenths", "900719925474099.1", 0x1.9999999999999p+49},
        {"19 digits, rounded", "1234567890123456789", 0x1.12210f47de981p+60},
        {"20 digits, rounded", "12345678901234567890", 0x1.56a95319d63e1p+63},
        {"19 places", "0.0000000000000000001", 0x1.d83c94fb6d2acp-64},
        {"20 places", "0.00000000000000000001", 0x1.79ca10c924223p-67},
        {"white space and a sign before", " \t+320000.5", 0x1.388020000000p+18},
    });
}

// The exponent letter may be e, E, d or D. It counts only when at least one digit follows it and
// its optional sign; otherwise the number ends before the letter, so "1e+" gives 1.0. Because the
// sign must follow the letter directly, "1e 3" also reads 1.0. A zero mantissa stays zero, keeping
// its sign, under any exponent. Exponents past the range give ±infinity or ±0.0, even when their
// digits exceed any integer type.
TEST(ParseNumber, Exponents) {
    checkParse({
        {"e", "1e3", 1000.0},
        {"E", "1E3", 1000.0},
        {"d", "1d3", 1000.0},
        {"D", "1D3", 1000.0},
        {"letter without digits", "1e", 1.0},
        {"letter and sign without digits", "1e+", 1.0},
        {"letter and minus without digits", "2.5e-", 2.5},
        {"letter then another letter", "1ex", 1.0},
        {"letter then space then digits", "1e 3", 1.0},
        {"two exponent letters", "1ee3", 1.0},
        {"minus zero exponent", "1e-0", 1.0},
        {"leading zeros in the exponent", "1e0005", 100000.0},
        {"many leading zeros in the exponent", "1e000000000000000000000000000001", 10.0},
        {"negative exponent", "25e-2", 0.25},
        {"explicit plus", "1.5e+2", 150.0},
        {"point then exponent", "5.e1", 50.0},
        {"exponent after leading zeros", "0.0015d3", 1.5},
        {"overflow", "1e400", kInf},
        {"negative overflow", "-1e400", -kInf},
        {"underflow", "1e-400", 0.0},
        {"negative underflow", "-1e-400", -0.0},
        {"zero mantissa with a huge exponent", "0e999999", 0.0},
        {"negative zero mantissa with a huge exponent", "-0.000e999999", -0.0},
        {"exponent digits beyond any integer", "1e99999999999999999999999999999999", kInf},
        {"negative exponent digits beyond any integer", "1e-99999999999999999999999999999999", 0.0},
        {"exponent stops at the sign of a second exponent", "1e2e3", 100.0},
    });
}

// Full-width digits, point, plus and minus, the letters E, e, D and d, and the ideographic space
// U+3000 read like their ASCII forms and may be mixed with ASCII in one text. Every other
// full-width symbol ends the number. So do digits of other scripts, other spaces and other minus
// characters, or they give 0.0 when they come first. A space between sign and digits still ends
// the number in full-width form too.
TEST(ParseNumber, FullWidthFormsReadAsAscii) {
    checkParse({
        {"full-width amount", "１２３４．５", 1234.5},
        {"ideographic space then full-width digits", "\u3000８８", 88.0},
        {"full-width exponent letter E", "１．５Ｅ３", 1500.0},
        {"full-width rate", "０．０１５", 0.015},
        {"every full-width digit", "０１２３４５６７８９", 123456789.0},
        {"full-width plus", "＋７", 7.0},
        {"full-width minus", "－７", -7.0},
        {"full-width minus zero", "－０", -0.0},
        {"full-width point first", "．５", 0.5},
        {"full-width e", "７ｅ２", 700.0},
        {"full-width d", "７ｄ２", 700.0},
        {"full-width D", "７Ｄ２", 700.0},
        {"full-width exponent minus", "７e－２", 0.07},
        {"full-width exponent plus", "７e＋２", 700.0},
        {"ASCII and full-width mixed", "1２3．4", 123.4},
        {"two ideographic spaces", "\u3000\u3000７", 7.0},
        {"ideographic space inside the digits", "7\u30008", 7.0},
        {"full-width space before full-width sign", "\u3000－\u3000５", 0.0},
        {"full-width comma ends the number", "５，３", 5.0},
        {"full-width slash ends the number", "１／２", 1.0},
        {"full-width dollar ends the number", "5＄", 5.0},
        {"full-width dollar is no sign", "＄5", 0.0},
        {"yen sign ends the number", "5￥", 5.0},
        {"full-width tilde ends the number", "5～", 5.0},
        {"full-width macron ends the number", "5￣", 5.0},
        {"black star ends the number", "5★", 5.0},
        {"white star ends the number", "5☆", 5.0},
        {"full-width letter X ends the number", "5Ｘ", 5.0},
        {"ideographic full stop is no point", "5。5", 5.0},
        {"Arabic-Indic digit is no digit", "\u0663", 0.0},
        {"Devanagari digit is no digit", "\u096B", 0.0},
        {"no-break space is no white space", "\u00A05", 0.0},
        {"em space is no white space", "\u20035", 0.0},
        {"minus sign U+2212 is no sign", "\u22125", 0.0},
        {"small hyphen-minus is no sign", "\uFE635", 0.0},
    });
}

// Any byte sequence that is not exactly a full-width character ends the number where it starts.
// This covers a truncated sequence, a wrong lead or middle byte, an overlong form or an encoded
// surrogate. What was read before it stands, and a leading one gives 0.0. A byte-order mark is not
// skipped as white space either.
TEST(ParseNumber, InvalidUtf8EndsTheNumber) {
    checkParse({
        {"stray continuation byte first", "\x80" "5", 0.0},
        {"0xFF first", "\xFF" "5", 0.0},
        {"0xFF after digits", "5\xFF" "6", 5.0},
        {"full-width lead byte cut short at the end", "5\xEF\xBC", 5.0},
        {"full-width lead byte then a digit", "\xEF\xBC" "1", 0.0},
        {"full-width digit with a wrong lead byte", "\xEE\xBC\x91", 0.0},
        {"full-width digit with a broken middle byte", "\xEF\x3C\x91" "1", 0.0},
        {"overlong encoding of 1", "\xC0\xB1", 0.0},
        {"overlong encoding of a space", "\xC0\xA0" "5", 0.0},
        {"encoded surrogate", "\xED\xA0\x80" "5", 0.0},
        {"ideographic space cut short", "\xE3\x80" "5", 0.0},
        {"byte-order mark", "\xEF\xBB\xBF" "5", 0.0},
        {"valid full-width digit after ASCII", "1\xEF\xBC\x92", 12.0},
    });
}

// A halfway value takes the smaller magnitude, not the even neighbour.
TEST(ParseNumber, HalfwayValuesTakeTheSmallerMagnitude) {
    // Doubles between 2^53 and 2^54 are 2 apart. So 9007199254740993 = 2^53 + 1 lies halfway
    // between 2^53 and 2^53 + 2 and reads as 2^53, which ties-to-even also picks. 2^53 + 3 lies
    // between 2^53 + 2 and 2^53 + 4. Ties-to-even would take 2^53 + 4, whose last mantissa bit is
    // even, but the smaller 2^53 + 2 = 0x1.0000000000001p53 is expected. At 2^70 the spacing is
    // 2^18, so 2^70 + 3 * 2^17 is the same kind of tie.
    checkParse({
        {"2^53 + 1, even neighbour below", "9007199254740993", 0x1p53},
        {"2^53 + 3, even neighbour above", "9007199254740995", 0x1.0000000000001p53},
        {"negative 2^53 + 3", "-9007199254740995", -0x1.0000000000001p53},
        {"2^52 + 1.5, spacing 1", "4503599627370497.5", 4503599627370497.0},
        {"2^51 + 0.75, spacing one half", "2251799813685248.75", 2251799813685248.5},
        {"2^70 + 3 * 2^17, spacing 2^18", "1180591620717411696640", 0x1.0000000000001p70},
        {"just above a halfway value", "9007199254740995.00000001", 0x1.0000000000002p53},
        {"just below a halfway value", "9007199254740994.99999999", 0x1.0000000000001p53},
        {"halfway with the point moved by an exponent", "9007199254.740995e6", 0x1.0000000000001p53},
        {"halfway in full-width digits", "９００７１９９２５４７４０９９５", 0x1.0000000000001p53},
    });
}

TEST(ParseNumber, SubnormalsAndTheEndsOfTheRange) {
    // The 24-digit texts either side of 2^-1075 and either side of the midpoint between the
    // largest double and 2^1024 pin where results switch to zero and to infinity. A value just
    // above that upper midpoint gives infinity, not the largest double. The 307 leading zeros
    // after the point do not count against any digit limit.
    checkParse({
        {"smallest subnormal", "4.9406564584124654e-324", kMinSubnormal},
        {"just above half the smallest subnormal", "2.47032822920623272088285e-324", kMinSubnormal},
        {"just below half the smallest subnormal", "2.47032822920623272088284e-324", 0.0},
        {"negative value too small", "-2.4703282292062327e-324", -0.0},
        {"largest subnormal", "2.2250738585072009e-308", 0x0.fffffffffffffp-1022},
        {"smallest normal", "2.2250738585072014e-308", 0x1p-1022},
        {"a subnormal with three bits", "3.5e-323", 0x7p-1074},
        {"largest double", "1.7976931348623157e308", kMaxDouble},
        {"just below halfway to 2^1024", "1.79769313486231580793728e308", kMaxDouble},
        {"just above halfway to 2^1024", "1.79769313486231580793729e308", kInf},
        {"negative just above halfway to 2^1024", "-1.79769313486231580793729e308", -kInf},
        {"2^-1022 written with leading zeros", "0." + std::string(307, '0') + "22250738585072014", 0x1p-1022},
    });
}

// At most 24 significant digits count; the 25th rounds the 24th half up, carrying as far as
// needed, and later digits are ignored.
TEST(ParseNumber, TwentyFifthDigitRoundsHalfUp) {
    // Worked case: "9007199254740993.000000004" has 25 significant digits. The first 24 end
    // "...993.00000000" and the 25th is 4, so they stay as written, exactly 2^53 + 1, a halfway
    // value that reads as 2^53. The full text, though, lies just above that midpoint. In
    // "9999999999999999999999995" the 25th digit 5 carries through all 24 nines to 10^25.
    checkParse({
        // Exact value lies above the halfway point 2^53 + 1, the kept digits on it.
        {"25th digit 4 dropped onto a halfway value", "9007199254740993.000000004", 0x1p53},
        {"digits after the 25th ignored", "9007199254740993.00000000499999", 0x1p53},
        {"24 digits then 4 onto halfway 2^52 + 1.5", "4503599627370497.5000000049", 4503599627370497.0},
        // Exact value lies below halfway to 2^1024, the rounded digits above it.
        {"25th digit 9 rounds past halfway to 2^1024", "1.797693134862315807937289e308", kInf},
        {"25th digit 4 stays below halfway to 2^1024", "1.797693134862315807937284e308", kMaxDouble},
        // Exact value above half the smallest subnormal, the kept digits below it.
        {"25th digit 4 dropped below half the smallest subnormal", "2.470328229206232720882844e-324", 0.0},
        {"25th digit 5 rounds above half the smallest subnormal", "2.470328229206232720882845e-324", kMinSubnormal},
        {"carry through every digit", "9999999999999999999999995", 1e25},
        {"carry through every digit before the point", "999999999999999999999999.5", 1e24},
        {"carry after the point", "0.9999999999999999999999995", 1.0},
        {"carry then scaled to one", "9999999999999999999999995e-25", 1.0},
        {"dropped digits before the point count for the magnitude", "99999999999999999999999950", 1e26},
        {"dropped zeros before the point count for the magnitude", "1" + std::string(30, '0'), 1e30},
        {"leading zeros are not significant", "0.000000000000000000009007199254740993000000004e36", 0x1p53},
    });
}

// The exponent's digits stop growing at 5201 and then count from where the kept digits stand.
TEST(ParseNumber, ExponentCappedAt5201) {
    // Runs of 5300 and 6000 zeros place the significant digit where the capped exponent can or
    // cannot bring it back into range.
    const std::string zeros5300(5300, '0');
    const std::string zeros6000(6000, '0');
    // Worked cases: in "0.<5300 zeros>1e99999" the digit stands at 10^-5301, and the exponent
    // capped to 5201 moves it to 10^-100. With 6000 zeros it lands at 10^-800, which is zero.
    // Likewise "1" and 5300 zeros times 10^-5201 is 10^99, while with 6000 zeros it is 10^799,
    // which is infinity.
    checkParse({
        {"5200 is the largest exponent taken as written", "1e5200", kInf},
        {"point after 5300 zeros, huge exponent", "0." + zeros5300 + "1e99999", 1e-100},
        {"point after 6000 zeros, huge exponent", "0." + zeros6000 + "1e99999", 0.0},
        {"5300 zeros before the point, huge negative exponent", "1" + zeros5300 + "e-99999", 1e99},
        {"6000 zeros before the point, huge negative exponent", "1" + zeros6000 + "e-99999", kInf},
        {"negative, exponent just above the cap", "-0." + zeros5300 + "1e5202", -1e-100},
        {"exponent 5201 exactly", "0." + zeros5300 + "1e5201", 1e-100},
        {"capped exponent still overflows a short mantissa", "0.1e5202", kInf},
        {"position -5201 is zero", "1e-5201", 0.0},
        {"zero mantissa of many digits", "0." + zeros6000 + "e99999", 0.0},
    });
}

// After the white space and one sign, the texts formatNumber writes for infinities read back as
// those infinities, and those of NaNs, whatever their sign, as the default NaN; every other text
// reads as a number.
TEST(ParseNumber, TextsOfInfinitiesAndNaNs) {
    // Only the exact marks "1.#INF", "1.#IND" and "1.#QNAN" are recognized, after white space and
    // one sign, with each character in either width. Anything else, such as another leading digit,
    // lower case, a cut-short word or a missing point, falls back to an ordinary reading that
    // stops at '#'. So "1.#X" gives 1.0, and "+-1.#INF" gives 0.0 as with any doubled sign.
    checkParse({
        {"infinity", "1.#INF", kInf},
        {"negative infinity", "-1.#INF", -kInf},
        {"plus sign", "+1.#INF", kInf},
        {"leading white space", " \t1.#INF", kInf},
        {"ideographic space", "\u30001.#INF", kInf},
        {"characters after are ignored", "1.#INFINITY", kInf},
        {"digits after are ignored", "-1.#INF5", -kInf},
        {"full-width infinity", "１．＃ＩＮＦ", kInf},
        {"full-width negative infinity", "－１．＃ＩＮＦ", -kInf},
        {"mixed widths", "1．#ＩNF", kInf},
        {"indefinite", "1.#IND", defaultNan()},
        {"negative indefinite", "-1.#IND", defaultNan()},
        {"quiet NaN", "1.#QNAN", defaultNan()},
        {"negative quiet NaN", "-1.#QNAN", defaultNan()},
        {"full-width quiet NaN", "１．＃ＱＮＡＮ", defaultNan()},
        {"full-width negative indefinite", "－１．＃ＩＮＤ", defaultNan()},
        {"other word after the mark", "1.#X", 1.0},
        {"another leading digit", "2.#INF", 2.0},
        {"two leading digits", "11.#INF", 11.0},
        {"leading zero", "01.#INF", 1.0},
        {"lower case", "1.#inf", 1.0},
        {"cut short", "1.#IN", 1.0},
        {"quiet NaN cut short", "1.#QNA", 1.0},
        {"no point", "1#INF", 1.0},
        {"a digit after the point", "1.0#INF", 1.0},
        {"space before the mark", "1. #INF", 1.0},
        {"two signs", "+-1.#INF", 0.0},
        {"space between sign and text", "- 1.#INF", 0.0},
    });
}

// toSingle narrows to float by round to nearest, ties to even. 0x1.000001p0 is 1 + 2^-24, exactly
// halfway between 1 and 1 + 2^-23, and goes to 1, whose mantissa is even. 0x1.000003p0 lies
// halfway between 1 + 2^-23 and 1 + 2^-22 and goes up to the even 1 + 2^-22, which is 0x3F800002.
TEST(ToSingle, RoundsToNearestSingleTiesToEven) {
    struct Case {
        const char* name;
        double value;
        // The expected float as its bit pattern, so the sign of zero and the infinities are
        // checked exactly.
        std::uint32_t want;
    };
    // Tax and loan rates come first, then the rounding edges. Values beyond the float range become
    // infinity of the same sign, and values below half its smallest subnormal become zero of the
    // same sign.
    const Case cases[] = {
        {"deed tax 1.5 %", 0.015, 0x3C75C28F},
        {"deed tax 3 %", 0.03, 0x3CF5C28F},
        {"income tax 2 %", 0.02, 0x3CA3D70A},
        {"business tax 5.65 %", 0.0565, 0x3D676C8B},
        {"loan 40 %", 0.4, 0x3ECCCCCD},
        {"loan 60 %", 0.6, 0x3F19999A},
        {"negative zero", -0.0, 0x80000000},
        {"halfway above 1 goes to even 1", 0x1.000001p0, 0x3F800000},
        {"halfway above 1 + 2^-23 goes to even", 0x1.000003p0, 0x3F800002},
        {"just above halfway", 0x1.0000010000001p0, 0x3F800001},
        {"largest single", 0x1.fffffep127, 0x7F7FFFFF},
        {"halfway above the largest single", 0x1.ffffffp127, 0x7F800000},
        {"just below halfway above the largest single", 0x1.fffffefffffffp127, 0x7F7FFFFF},
        {"beyond the single range", 1e300, 0x7F800000},
        {"negative beyond the single range", -1e300, 0xFF800000},
        {"smallest subnormal single", 0x1p-149, 0x00000001},
        {"half the smallest subnormal single goes to even zero", 0x1p-150, 0x00000000},
        {"negative tiny", -1e-300, 0x80000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": toSingle(" + describe(c.value) + ")");
        // Both sides are compared as uint32 bit patterns and printed in hex on a mismatch.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(toSingle(c.value)), c.want) << std::hex << std::showbase
            << "got " << std::bit_cast<std::uint32_t>(toSingle(c.value)) << " want " << c.want;
    }
    // The exact values the fees multiply by.
    EXPECT_EQ(static_cast<double>(toSingle(0.015)), 0.014999999664723873138427734375);
    // These exact float values lie just below 0.015 and just above 0.6. That is why the fees in
    // NumberChain come out just under or just over their halves.
    EXPECT_EQ(static_cast<double>(toSingle(0.6)), 0.60000002384185791015625);
}

// A NaN narrows to the same bits on every CPU, whatever NaN the hardware itself would make.
TEST(ToSingle, NaNsKeepTheirSignAndLeadingPayloadAndComeBackQuiet) {
    struct Case {
        const char* name;
        std::uint64_t bits;
        std::uint32_t want;
    };
    // Each want is the double's sign, the top 23 bits of its 52-bit fraction, and the float's
    // quiet bit set. For example, 0xFFF4000000000000 has only fraction bit 50 set, which lands on
    // float bit 21 (0x200000). Adding the quiet bit 0x400000 and the sign gives 0xFFE00000.
    // Fraction bits below the top 23, like the 0x123 case, are dropped.
    const Case cases[] = {
        {"default NaN keeps its sign", testing::kDefaultNanBits, 0xFFC00000},
        {"positive quiet NaN", 0x7FF8000000000000, 0x7FC00000},
        {"payload's leading bits kept", 0x7FFAAAAAA0000000, 0x7FD55555},
        {"payload's trailing bits dropped", 0x7FF8000000000123, 0x7FC00000},
        {"signalling NaN comes back quiet", 0x7FF0000000000001, 0x7FC00000},
        {"negative signalling NaN keeps its payload", 0xFFF4000000000000, 0xFFE00000},
        {"mips's legacy default NaN", 0x7FF7FFFFFFFFFFFF, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": toSingle(" + describe(testing::fromBits(c.bits)) + ")");
        // NaNs never compare equal, so the result is checked only as bits.
        const auto got = std::bit_cast<std::uint32_t>(toSingle(testing::fromBits(c.bits)));
        EXPECT_EQ(got, c.want) << std::hex << std::showbase << "got " << got << " want " << c.want;
    }
}

// The wants follow |x| + 1e-12 rounded to double, truncated, and bumped by one when the remaining
// fraction is at least 0.5, with the sign copied back. For example, 0.4999999999995 + 1e-12 =
// 0.5000000000005 rounds to 1, while 0.4999999999985 stays 0. From 16384 up, doubles are 2^-38
// (about 3.6e-12) apart, so adding 1e-12 is lost in rounding. Below it they are 2^-39 apart, and
// the sum still moves.
TEST(RoundWhole, HalvesAwayFromZeroWithTheAllowance) {
    struct Case {
        const char* name;
        double value;
        double want;
    };
    // From 2^52 up every double is whole, and the allowance cannot change it. At
    // 4503599627370495.5 the spacing is 0.5, so the sum stays at the half and rounds up to 2^52.
    const Case cases[] = {
        {"half", 0.5, 1.0},
        {"two and a half", 2.5, 3.0},
        {"negative two and a half", -2.5, -3.0},
        {"negative half", -0.5, -1.0},
        {"one and a half", 1.5, 2.0},
        {"below a half by less than the allowance", 0.4999999999995, 1.0},
        {"below a half by more than the allowance", 0.4999999999985, 0.0},
        {"negative below a half by less than the allowance", -0.4999999999995, -1.0},
        {"allowance still counts below 16384", 8191.499999999999, 8192.0},
        {"allowance lost in the sum from 16384", 16384.499999999996, 16384.0},
        {"sum rounded to double reaches the half", 8192.499999999998, 8193.0},
        {"negative sum rounded to double reaches the half", -8192.499999999998, -8193.0},
        {"sum rounded to double reaches the half below 16384", 16383.499999999998, 16384.0},
        {"largest half below 2^52", 4503599627370495.5, 4503599627370496.0},
        {"2^52 unchanged", 0x1p52, 0x1p52},
        {"2^52 + 1 unchanged", 0x1.0000000000001p52, 0x1.0000000000001p52},
        {"largest double unchanged", kMaxDouble, kMaxDouble},
        {"whole number unchanged", 4500.0, 4500.0},
        {"just below a whole number", 4499.99989, 4500.0},
        {"fee just below a half", 1.4999999664723873, 1.0},
        {"negative fraction keeps the sign of zero", -0.4, -0.0},
        {"smallest subnormal", kMinSubnormal, 0.0},
        {"negative smallest subnormal", -kMinSubnormal, -0.0},
        {"zero", 0.0, 0.0},
        {"negative zero", -0.0, -0.0},
        {"infinity", kInf, kInf},
        {"negative infinity", -kInf, -kInf},
        {"default NaN unchanged", defaultNan(), defaultNan()},
        {"quiet NaN with a payload unchanged", testing::fromBits(0x7FF8000000000123), testing::fromBits(0x7FF8000000000123)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": roundWhole(" + describe(c.value) + ")");
        // sameBits keeps -0.0 apart from 0.0 and lets a NaN match its own payload.
        EXPECT_TRUE(sameBits(roundWhole(c.value), c.want));
    }
}

// True when a double returned from a function keeps a signalling NaN's bits. On 32-bit x86 a
// double comes back in an x87 register, and loading a signalling NaN there quiets it.
bool returnsSignallingNanUnchanged() {
    // Calling through a volatile function pointer stops the compiler inlining or folding the call,
    // so the value really crosses the platform's return convention.
    static double (*volatile identity)(double) = [](double value) { return value; };
    // Exponent all ones, quiet bit clear, payload 0x123: a signalling NaN.
    constexpr std::uint64_t kSignalling = 0x7FF0000000000123;
    return testing::bitsOf(identity(testing::fromBits(kSignalling))) == kSignalling;
}

TEST(RoundWhole, SignallingNanUnchanged) {
    // Skipping rather than failing, because where the return path itself quiets the NaN, no
    // roundWhole could return its bits.
    if (!returnsSignallingNanUnchanged())
        GTEST_SKIP() << "this platform's calling convention quiets a signalling NaN returned as a double";
    // A positive and a negative signalling NaN with different payloads.
    for (std::uint64_t bits : {0x7FF0000000000123u, 0xFFF4000000000000u}) {
        SCOPED_TRACE(describe(testing::fromBits(bits)));
        EXPECT_TRUE(sameBits(roundWhole(testing::fromBits(bits)), testing::fromBits(bits)));
    }
}

// Every text formatNumber writes fits a box: at most 20 characters of a fixed set.
void expectFitsABox(const std::string& text) {
    // The size counts bytes. The widest texts, a minus, 13 digits with a point and a
    // five-character exponent such as "-1.797693134862e+308", reach exactly 20.
    EXPECT_LE(text.size(), 20u) << text;
    // The set holds the digits, point, signs, the exponent letter and the letters of the #INF,
    // #IND and #QNAN marks.
    EXPECT_EQ(text.find_first_not_of("0123456789.-+e#INFDQA"), std::string::npos) << text;
}

// formatNumber rounds half up to 17 significant digits and then to 13. It drops trailing zeros and
// writes fixed form for decimal exponents -4 to 12. Otherwise it writes d.ddd then e± and at least
// three exponent digits. 9999999999999.5 rounds to 10^13, whose exponent 13 forces "1e+013".
// 1492202630.1485 is stored just below its decimal, so one rounding to 13 digits would end ...148.
// Its 17-digit form ends in a 5 at the 14th digit, however, and the second rounding goes up to
// ...149.
TEST(FormatNumber, ThirteenDigitsThroughSeventeen) {
    struct Case {
        const char* name;
        double value;
        const char* want;
    };
    // Negative zero prints "0". The default NaN prints "-1.#IND", and other NaNs print 1.#QNAN
    // with their own sign.
    const Case cases[] = {
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"one", 1.0, "1"},
        {"negative half", -0.5, "-0.5"},
        {"amount with a half", 1234.5, "1234.5"},
        {"negative amount", -1234.5678, "-1234.5678"},
        {"amount with three decimals", 123456.789, "123456.789"},
        {"0.1 + 0.2", 0.1 + 0.2, "0.3"},
        {"one third", 1.0 / 3, "0.3333333333333"},
        {"two thirds", 2.0 / 3, "0.6666666666667"},
        {"smallest fixed exponent", 0.0001, "0.0001"},
        {"largest exponent-form exponent below", 0.00001, "1e-005"},
        {"13 digits after four zeros", 0.00012345678901234, "0.0001234567890123"},
        {"13 digits before the point", 1234567890123.0, "1234567890123"},
        {"14 digits", 12345678901234.0, "1.234567890123e+013"},
        {"rounds up to 10^13", 9999999999999.5, "1e+013"},
        {"10^13", 1e13, "1e+013"},
        {"10^15", 1e15, "1e+015"},
        {"2^53", 0x1p53, "9.007199254741e+015"},
        {"largest double", kMaxDouble, "1.797693134862e+308"},
        {"smallest subnormal", kMinSubnormal, "4.940656458412e-324"},
        {"infinity", kInf, "1.#INF"},
        {"default NaN", defaultNan(), "-1.#IND"},
        {"two roundings, not one", 1492202630.1485, "1492202630.149"},
        {"exact half at the 14th digit rounds up", 1234567890122.5, "1234567890123"},
        {"second rounding moves into the fixed range", 0.000099999999999995, "0.0001"},
        {"carry to a shorter text", 99999.99999999999, "100000"},
        {"10^21", 1e21, "1e+021"},
        {"three-digit exponent", 1e100, "1e+100"},
        {"three-digit negative exponent", 1e-100, "1e-100"},
        {"just below the fixed range", 0.0000999999999999, "9.99999999999e-005"},
        {"negative largest double, 20 characters", -kMaxDouble, "-1.797693134862e+308"},
        {"negative smallest normal, 20 characters", -0x1p-1022, "-2.225073858507e-308"},
        {"negative smallest subnormal", -kMinSubnormal, "-4.940656458412e-324"},
        {"negative 13 digits after four zeros", -0.00012345678901234, "-0.0001234567890123"},
        {"negative infinity", -kInf, "-1.#INF"},
        {"positive quiet NaN", testing::fromBits(0x7FF8000000000000), "1.#QNAN"},
        {"negative NaN with a payload", testing::fromBits(0xFFF8000000000001), "-1.#QNAN"},
        {"signalling NaN", testing::fromBits(0x7FF0000000000001), "1.#QNAN"},
        {"negative signalling NaN", testing::fromBits(0xFFF0000000000001), "-1.#QNAN"},
        {"whole amount", 52990.0, "52990"},
        {"negative whole amount", -52990.0, "-52990"},
        {"largest whole number in the fixed form", 9999999999999.0, "9999999999999"},
        {"negative 13 whole digits", -1234567890123.0, "-1234567890123"},
        {"fixed form of a large amount", 123456789012.34, "123456789012.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": formatNumber(" + describe(c.value) + ")");
        // Each text is checked for the exact expected string and then against the box limits.
        const std::string got = formatNumber(c.value);
        EXPECT_EQ(got, c.want);
        expectFitsABox(got);
    }
}

// The texts formatNumber writes, read back: 13 digits survive, the rest is lost.
TEST(ParseNumber, ReadsBackWhatFormatNumberWrites) {
    // The 14-digit amount comes back as 12345678901230.0, because its 14th digit was lost when
    // written.
    checkParse({
        {"exponent form of 10^15", "1e+015", 1e15},
        {"14-digit amount loses its last digit", "1.234567890123e+013", 12345678901230.0},
        {"three-digit negative exponent", "1e-005", 0.00001},
        {"infinity", "1.#INF", kInf},
        {"default NaN", "-1.#IND", defaultNan()},
    });
    // A second trip must not change the text: formatting what was read back gives the same 13
    // digits, even where the double read back differs from the original, as with 1/3.
    for (double value : {12345678901234.0, 1492202630.1485, 1.0 / 3, 0x1p53, kMaxDouble, 1e-300}) {
        SCOPED_TRACE(describe(value));
        const std::string shown = formatNumber(value);
        EXPECT_EQ(formatNumber(parseNumber(shown)), shown);
    }
}

// From a box's text through a single rate to the shown fee: products with a 64-bit significand,
// rounded to double, then to whole yuan, then to text.
TEST(NumberChain, SingleRateFeesComeOutBelowTheirHalves) {
    // One fee traced from the box's text through a float rate to the shown text, with the exact
    // intermediate product and whole value expected at each step.
    struct Case {
        const char* name;
        std::string_view text;
        double rate;
        double product;
        double whole;
        const char* shown;
    };
    // Worked case: 100 times float(0.015) gives 1.4999999664723873. Its fraction falls short of
    // 0.5 by far more than the 1e-12 allowance, so it shows "1" where the decimal 1.5 would give
    // 2. The float nearest 0.6 lies above 0.6, so 2.5 times it is 1.5000000596046448, which rounds
    // to 2.
    const Case cases[] = {
        {"deed tax 1.5 % of 100", "100", 0.015, 1.4999999664723873, 1.0, "1"},
        {"deed tax 1.5 % of 300", "300", 0.015, 4.499999899417162, 4.0, "4"},
        {"deed tax 1.5 % of 1000000", "1000000", 0.015, 14999.999664723873, 15000.0, "15000"},
        {"deed tax 3 % of 50", "50", 0.03, 1.4999999664723873, 1.0, "1"},
        {"income tax 2 % of 25", "25", 0.02, 0.4999999888241291, 0.0, "0"},
        {"income tax 2 % of -250", "-250", 0.02, -4.999999888241291, -5.0, "-5"},
        {"business tax of 1000", "1000", 0.0565, 56.49999901652336, 56.0, "56"},
        {"loan 40 % of full-width 125", "１２５", 0.4, 50.00000074505806, 50.0, "50"},
        {"loan 60 % of 2.5", "2.5", 0.6, 1.5000000596046448, 2.0, "2"},
        {"loan 40 % of 100000000", "100000000", 0.4, 40000000.59604645, 40000001.0, "40000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rate is narrowed with toSingle and widened back, so the product uses the float's
        // exact value rather than the decimal rate.
        const double rate = static_cast<double>(toSingle(c.rate));
        // The amount comes from parseNumber, so the full-width "１２５" case runs the same path as
        // ASCII text.
        const double product = detail::extendedProduct(parseNumber(c.text), rate);
        // Each step is checked on its own, so a mismatch shows whether the product, the whole-yuan
        // rounding or the text went wrong.
        EXPECT_TRUE(sameBits(product, c.product));
        EXPECT_TRUE(sameBits(roundWhole(product), c.whole));
        EXPECT_EQ(formatNumber(roundWhole(product)), c.shown);
    }
}

}  // namespace
}  // namespace feecalc
