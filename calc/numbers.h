// Number texts of the calculator: how a box's text becomes a double, how a double becomes the
// text a box shows, how amounts are rounded to whole yuan and how rates are narrowed.
// Pure functions: no state, no errors, no dependence on the locale or on the rounding mode a
// caller has set. Their roundings are worked out on integers; the one hardware operation that
// rounds, parseNumber's division on a fast path, is taken only while the mode rounds to nearest.
#pragma once

#include <string>
#include <string_view>

namespace feecalc {

// Reads the text of a box as a number. Any bytes are accepted; never fails.
// Full-width forms (U+FF01..U+FF5D but U+FF04, and U+3000 as a space) read as their ASCII twins.
// Skips white space, takes one optional sign, a decimal mantissa and an optional exponent
// introduced by e, E, d or D; reading stops quietly at the first character that does not
// continue the number. At most 24 significant digits count: the 25th rounds the 24th half up.
// The exponent stops growing at 5201. The result is the nearest double, and a value exactly
// halfway between two doubles takes the one of smaller magnitude. The sign is applied last.
// After the white space and the sign, "1.#INF" reads as an infinity and "1.#IND" or "1.#QNAN"
// as the default NaN: the text formatNumber writes for an infinity reads back as that infinity,
// and the text of any NaN as the default NaN, whatever the sign and payload it was written from.
//   parseNumber("")          -> +0     no number at all
//   parseNumber("-")         -> +0     a sign alone is no number
//   parseNumber("-0")        -> -0
//   parseNumber("12.50元")   -> 12.5   stops at the first foreign character
//   parseNumber("１２")      -> 12     full-width digits read as ASCII
//   parseNumber("1d3")       -> 1000
//   parseNumber("1e")        -> 1      an exponent needs a digit
//   parseNumber("9007199254740993") -> 9007199254740992   halfway: smaller magnitude
//   parseNumber("1e400")     -> +inf
//   parseNumber("1.#INF")    -> +inf
//   parseNumber("-1.#IND")   -> default NaN (sign bit set)
//   parseNumber("1.#QNAN")   -> default NaN    the sign bit set all the same
//   parseNumber("2.#INF")    -> 2      only "1.#INF" names an infinity
double parseNumber(std::string_view text);

// Returns value rounded to single precision, ties to even; beyond the single range an infinity
// of its sign. The rates are narrowed this way, as the figures clerks know depend on it.
// A NaN keeps its sign and the 22 leading bits of its payload below the quiet bit, and comes back
// with the quiet bit set, on every CPU.
//   toSingle(0.015)       -> 0x3C75C28F (0.014999999664723873...)
//   toSingle(0.4)         -> 0x3ECCCCCD (0.4000000059604644...)
//   toSingle(default NaN) -> 0xFFC00000
//   toSingle(bits 0x7FF0000000000001) -> 0x7FC00000   a signalling NaN comes back quiet
float toSingle(double value);

// Rounds an amount to whole yuan, halves away from zero, after adding 1e-12 (the double nearest
// to it) to the magnitude; the sum is rounded to a double once.
// Zero of either sign, NaN and the infinities come back unchanged; so does any magnitude of 2^52
// or more.
//   roundWhole(2.5)               -> 3
//   roundWhole(-2.5)              -> -3
//   roundWhole(0.4999999999995)   -> 1      within the allowance of a half
//   roundWhole(0.4999999999985)   -> 0
//   roundWhole(16384.499999999996)-> 16384  the allowance is lost in the sum here
//   roundWhole(-0.0)              -> -0
double roundWhole(double value);

// Returns the text a box shows for value: at most 20 ASCII characters, the general notation of
// 13 significant digits. The exact decimal expansion is first rounded to 17 significant digits,
// half up on the 18th; that is rounded to 13 digits, half up on the 14th. Decimal exponents below
// -4 or from 13 up use the exponent form with at least three exponent digits; trailing zeros
// after the point go, and the point with them. Infinities and NaNs have fixed texts.
//   formatNumber(-0.0)            -> "0"
//   formatNumber(1234.5)          -> "1234.5"
//   formatNumber(1.0 / 3)         -> "0.3333333333333"
//   formatNumber(0.00001)         -> "1e-005"
//   formatNumber(12345678901234)  -> "1.234567890123e+013"
//   formatNumber(1492202630.1485) -> "1492202630.149"   two roundings, not one
//   formatNumber(+inf)            -> "1.#INF"    and -inf -> "-1.#INF"
//   formatNumber(default NaN)     -> "-1.#IND"   any other NaN -> "1.#QNAN" or "-1.#QNAN"
std::string formatNumber(double value);

}  // namespace feecalc
