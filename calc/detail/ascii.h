// The ASCII character classes the box texts are read with. std::isdigit and std::isspace follow
// the locale; these never do.
#pragma once

namespace feecalc::detail {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Space, tab, line feed, vertical tab, form feed and carriage return: the C locale's white space.
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace feecalc::detail
