/*
 * Restores the default floating-point environment, then sets round-to-nearest explicitly.
 */
#include "calc/float_env.h"

#include <cfenv>

namespace feecalc {

void resetFloatingPoint() {
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);
}

}  // namespace feecalc
