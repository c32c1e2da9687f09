// The handlers of the window description bound to the Qt window's controls.
#pragma once

#include <span>

#include "window/handlers.h"

namespace feecalc::ui {

class MainWindow;

// Binds every row of table to its control of window: Clicked rows to QAbstractButton::clicked,
// RightPressed rows to an event filter on the control that runs the handler before the control
// sees the press and lets the press go on. Requires handlerProblem(table, the rows the window was
// built from) to be nothing; a row that cannot be bound ends the program. May be called more
// than once; each binding runs in the order bound.
void bindHandlers(MainWindow& window, std::span<const Handler> table);

}  // namespace feecalc::ui
