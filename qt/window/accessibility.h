// The window's screen-reader names and roles given to the Qt window's widgets.
#pragma once

#include <span>

#include "window/accessible_names.h"

namespace feecalc::ui {

class MainWindow;

// Makes Qt report the calculator's own kinds of widget as what they are: the loan options as radio
// buttons, the separator bars as separators, the window as a frame (Qt would say check box, filler,
// filler). Qt keeps the first accessible object it makes for a widget, and Qt 6.8 makes the
// window's as soon as its title is set, so this runs before the first widget exists: the
// application object calls it. Calling it again changes nothing.
void installAccessibleFactory();

// Gives the controls of window their accessible names and descriptions (accessibleName and
// accessibleDescription of each row, against controls, the rows the window was built from), and
// makes each caption label the buddy of its control, which a screen reader sees as a labelled-by
// relation. A control without a caption keeps its own text as its name (the button "计算").
// Requires accessibleNameProblem(rows, separators, controls) to be nothing; a control or label the
// window does not have ends the program. The separator bars are named by separators; the window
// is named by its title without the carriage return and line feed that end it.
void applyAccessibleNames(MainWindow& window, std::span<const ControlRow> controls,
                          std::span<const AccessibleRow> rows, std::span<const SeparatorName> separators);

}  // namespace feecalc::ui
