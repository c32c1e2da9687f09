// The life of the calculator process once its application object exists.
#pragma once

#include "window/window_description.h"

namespace feecalc::ui {

// Runs start-up steps 2 to 5 and the event loop, on an existing application object:
//   2. makes the window description ready: checks it (descriptionProblem);
//   3. resets the floating-point environment (resetFloatingPoint: round to nearest, every
//      exception masked);
//   4. builds the window with every control in its initial state, keeps it off the taskbar and
//      shows it;
//   5. runs the event loop until the window is closed.
// Returns the exit code: 0 after the window is closed, kFatalExitCode (255) after a fatal error
// (a description with a problem, a window Qt cannot create, memory that cannot be obtained),
// which is first shown in the error box; the window is then never shown or is gone.
int runCalculator(const WindowDescription& description = kCalculatorWindow);

}  // namespace feecalc::ui
