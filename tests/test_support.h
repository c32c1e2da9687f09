// Helpers shared by the library's tests: doubles compared by their bits and shown in hex and
// decimal, so negative zero and NaN payloads count.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace feecalc::testing {

inline constexpr std::uint64_t kDefaultNanBits = 0xFFF8000000000000u;

inline std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
inline double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
inline double defaultNan() { return fromBits(kDefaultNanBits); }

// Returns "0x3ff0000000000000 (0x1p+0, 1)": the bits, the hex float and the shortest decimal
// that reads back exactly.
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

}  // namespace feecalc::testing
