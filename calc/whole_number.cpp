#include "calc/whole_number.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "calc/detail/ascii.h"

namespace feecalc {

using detail::isDigit;
using detail::isSpace;

std::string wholeNumberText(std::string_view text) {
    auto c = text.begin();
    while (c != text.end() && isSpace(*c))
        ++c;
    bool negative = false;
    if (c != text.end() && (*c == '-' || *c == '+'))
        negative = *c++ == '-';
    // Every magnitude past the 32-bit range ends at a limit, as it would from a 64-bit reading,
    // so the reading may stop growing at 2^40, where ten times it cannot overflow.
    constexpr std::int64_t kCeiling = std::int64_t{1} << 40;
    std::int64_t magnitude = 0;
    for (; c != text.end() && isDigit(*c); ++c)
        magnitude = std::min(kCeiling, magnitude * 10 + (*c - '0'));
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t value = std::clamp(negative ? -magnitude : magnitude, kLowest, kHighest);
    return value == 0 ? std::string() : std::to_string(value);
}

}  // namespace feecalc
