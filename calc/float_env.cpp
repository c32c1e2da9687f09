#include "calc/float_env.h"

#include <cfenv>

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
#include <fpu_control.h>
#endif

namespace feecalc {

void resetFloatingPoint() {
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
    // Extended precision, round to nearest, all exceptions masked.
    fpu_control_t word = _FPU_DEFAULT;
    _FPU_SETCW(word);
#endif
}

}  // namespace feecalc
