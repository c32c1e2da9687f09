// toSingle and roundWhole; parseNumber and formatNumber have files of their own.

#include <cmath>

#include "calc/numbers.h"

namespace feecalc {

namespace {
// The double nearest to 1e-12, bit pattern 0x3D719799812DEA11.
constexpr double kRoundingAllowance = 1e-12;
}  // namespace

float toSingle(double value) { return static_cast<float>(value); }

double roundWhole(double value) {
    if (value == 0 || std::isnan(value)) return value;
    bool negative = std::signbit(value);
    double sum = std::fabs(value) + kRoundingAllowance;
    double whole = std::trunc(sum);
    double fraction = std::isinf(sum) ? 0.0 : sum - whole;
    double result = fraction >= 0.5 ? whole + 1 : whole;
    return negative ? -result : result;
}

}  // namespace feecalc
