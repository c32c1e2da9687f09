// Exact powers of ten for the fast paths of the number conversions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "calc/detail/uint128.h"

namespace feecalc::detail {

// base^0 .. base^(Count - 1), exactly; requires the last of them to be below 2^128.
template <std::size_t Count>
constexpr std::array<u128, Count> powersOf(u128 base) {
    std::array<u128, Count> powers{};
    u128 power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= base;
    }
    return powers;
}

// 10^0 .. 10^38, every power of ten below 2^128.
inline constexpr std::array<u128, 39> kPowersOf10 = powersOf<39>(10);

// 5^0 .. 5^27, every power of five below 2^64.
inline constexpr std::array<u128, 28> kPowersOf5 = powersOf<28>(5);

// 10^0 .. 10^22, every power of ten a double holds exactly.
inline constexpr std::array<double, 23> kExactDoublePowersOf10 = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

}  // namespace feecalc::detail
