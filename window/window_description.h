// Everything the calculator window is built from, as data: its controls, the handlers bound to
// them and the names a screen reader reads for them. The others name controls of the first.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "window/accessible_names.h"
#include "window/control_table.h"
#include "window/handlers.h"

namespace feecalc::ui {

struct WindowDescription {
    std::span<const ControlRow> controls;
    std::span<const Handler> handlers = {};
    std::span<const AccessibleRow> names = {};
    std::span<const SeparatorName> separatorNames = {};
};

// The calculator window: kControlTable, kHandlers, kAccessibleNames and kSeparatorNames.
extern const WindowDescription kCalculatorWindow;

// Returns a description of the first problem of a window description, or nothing for a sound one:
// the problem of its controls (tableProblem), else of the names the calculation reads and writes
// in them (calculationNameProblem), else of its handlers (handlerProblem), else of its names
// (accessibleNameProblem).
//   descriptionProblem(kCalculatorWindow)                  -> nothing
//   descriptionProblem(handlers with a row for "按钮2")    -> "a handler names no control 按钮2"
std::optional<std::string> descriptionProblem(const WindowDescription& description);

}  // namespace feecalc::ui
