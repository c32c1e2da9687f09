// Helpers shared by the tests: doubles compared by their bits and shown in hex and decimal, so
// negative zero and NaN payloads count; the names of every box and option, for tests that visit
// them all.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "calc/detail/double_bits.h"
#include "calc/fee_boxes.h"

namespace feecalc::testing {

using detail::defaultNan;
using detail::kDefaultNanBits;

inline std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
inline double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Returns "0x3ff0000000000000 (0x1p+0, 1)": the bits, the hex float and the decimal of 17
// significant digits, trailing zeros dropped, which reads back exactly.
inline std::string describe(double value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "0x%016llx (%a, %.17g)",
                  static_cast<unsigned long long>(bitsOf(value)), value, value);
    return buffer;
}

// Passes when got and want have the same bits.
inline ::testing::AssertionResult sameBits(double got, double want) {
    if (bitsOf(got) == bitsOf(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(got) << "\n  want " << describe(want);
}

// Every box and every option of the sheet, the boxes in the order of their numbers (编辑框1 first).
inline constexpr auto kAllBoxes = names::namesWith<names::Role::Input, names::Role::Fee, names::Role::Result>();
inline constexpr auto kAllOptions = names::namesWith<names::Role::Option>();

}  // namespace feecalc::testing
