// The floating-point environment the fee rules rely on.
#pragma once

namespace feecalc {

// Sets round to nearest (ties to even), masks every floating-point exception so nothing traps,
// and where an x87 unit exists sets it to a 64-bit significand. The program does this once at
// start-up; tests do it before they compute.
void resetFloatingPoint();

}  // namespace feecalc
