// The floating-point environment the program runs in.
#pragma once

namespace feecalc {

// Sets the default environment: round to nearest (ties to even) and every floating-point
// exception masked, so nothing traps. The library's figures depend on neither: its roundings are
// worked out on integers, and its one hardware division is taken only when rounding to nearest.
// That division is inexact for most texts, though, and would trap with the inexact exception
// unmasked. The program does this once at start-up; tests do it before they compute.
void resetFloatingPoint();

}  // namespace feecalc
