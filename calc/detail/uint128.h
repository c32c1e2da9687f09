// The 128-bit unsigned integer of GCC and Clang, named once so pedantic builds stay quiet.
#pragma once

namespace feecalc::detail {
__extension__ typedef unsigned __int128 u128;
}  // namespace feecalc::detail
