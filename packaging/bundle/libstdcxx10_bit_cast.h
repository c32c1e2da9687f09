// Forced into every source of the bundle's build (-include), which Debian 11's clang 13 compiles
// against GCC 10's C++ library: that library has <bit> without std::bit_cast (GCC 11 added it), and
// GCC 10 itself knows neither bit_cast nor `using enum`. clang's built-in is the same constant
// expression a newer library's std::bit_cast is made of, so the figures are bit for bit the same.
#pragma once
#include <bit>
#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
