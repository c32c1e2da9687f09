// The boxes and options the calculation reads and writes through the window (calc/fee_boxes.h),
// checked against the control table, so that a name the library spells differently from the
// window stops the program at start-up instead of leaving a figure unread or unwritten.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "window/control_table.h"

namespace feecalc::ui {

// Returns a description of the first row of names::kSheetNames that is no control of controls, or
// a control of the wrong kind: each box the calculation reads or writes must be an edit box, each
// option it reads a check box or a radio button. Nothing when every name is found as it should be.
//   calculationNameProblem(kControlTable)                   -> nothing
//   calculationNameProblem(a table without 编辑框14)         -> "the calculation names no control 编辑框14"
//   calculationNameProblem(a table where 选择框7 is a label) -> "the calculation's option 选择框7 is no check box or radio button"
std::optional<std::string> calculationNameProblem(std::span<const ControlRow> controls);

}  // namespace feecalc::ui
