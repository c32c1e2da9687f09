// The form the deed-tax box gives its text when it loses the focus.
#pragma once

#include <string>
#include <string_view>

namespace feecalc {

// Returns the text of a whole number as the deed-tax box keeps it: text (UTF-8) read as a 64-bit
// whole number (leading ASCII white space skipped, one optional sign, then ASCII digits up to the
// first other character; no digits reads as 0; past the 64-bit range it stays at the limit),
// limited to -2147483648 .. 2147483647 and written in plain digits, the number 0 as the empty text.
//   wholeNumberText("  42")          -> "42"
//   wholeNumberText("1.9")           -> "1"
//   wholeNumberText("-0"), ("abc")   -> ""
//   wholeNumberText("4.5e+13")       -> "4"
//   wholeNumberText("99999999999")   -> "2147483647"
//   wholeNumberText("１２")          -> ""      full-width digits are no digits here
std::string wholeNumberText(std::string_view text);

}  // namespace feecalc
