/*
 * Computes where the window opens: centred on a span, then clamped inside it.
 */
#include "window/window_place.h"

#include <algorithm>

namespace feecalc::ui {

int centredAlong(int size, int low, int high) { return low + (high - low - size) / 2; }

int keptInside(int start, int size, int low, int high) { return std::max(low, std::min(start, high - size)); }

}  // namespace feecalc::ui
