// The life of the calculator process on Windows.
#pragma once

#include <windows.h>

#include "win32/platform/callback_guard.h"
#include "window/window_description.h"

namespace feecalc::win32 {

// Runs the calculator, in order:
//   1. checks the window description (descriptionProblem);
//   2. resets the floating-point environment (resetFloatingPoint: round to nearest, every
//      exception masked), for the rest of the run;
//   3. builds the window with every control in its initial state and shows it;
//   4. runs the message loop until the window is closed (close box, Alt+F4, the system menu's
//      Close, Esc).
// Returns the exit code: 0 after the window is closed; kFatalExitCode (-1) after a fatal error
// (a description with a problem, a window that cannot be made, memory that cannot be obtained),
// told first in the error box (fatal_error.h); the window is then never shown or is gone.
int runCalculator(const feecalc::ui::WindowDescription& description = feecalc::ui::kCalculatorWindow);

}  // namespace feecalc::win32
