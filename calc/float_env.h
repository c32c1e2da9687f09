// The floating-point environment the program runs in.
#pragma once

namespace feecalc {

// Sets the default environment: round to nearest (ties to even) and every floating-point
// exception masked, so nothing traps. The fee arithmetic itself is done in integers and needs
// neither; the hardware conversions of the number texts take the rounding from here. The
// program does this once at start-up; tests do it before they compute.
void resetFloatingPoint();

}  // namespace feecalc
