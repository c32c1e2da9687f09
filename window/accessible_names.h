// What a screen reader says for the window, its boxes, options and separator bars: each box and
// option takes the caption that stands beside it on screen, as data, one row per control.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "window/control_table.h"

namespace feecalc::ui {

// One control and the labels a screen reader reads for it. The name is the text of the caption
// labels, each trimmed, joined by a space; the description is the text of the description labels
// joined the same way. No caption label keeps the control's own text as its name (the button
// "计算"); no description label leaves the description empty.
struct AccessibleRow {
    std::string_view control;
    std::string_view caption[2];      // "" where there is no second label
    std::string_view description[2];  // the unit of an input, the heading "计算结果" of a result,
                                      // the question an option answers
};

// Every edit box, option and push button of the calculator window.
extern const std::span<const AccessibleRow> kAccessibleNames;

// A separator bar and the edge of the results frame it is, in words.
struct SeparatorName {
    std::string_view control;
    std::string_view name;
};

// The separator bars, each an edge of the results frame.
extern const std::span<const SeparatorName> kSeparatorNames;

// Returns a description of the first row of rows that names a control missing from controls, or
// a caption or description that is not a label of controls, of the first separator name that is
// not given to a separator bar of controls, or of the first control the keyboard reaches (an edit
// box, check box, radio button or push button) that no row names; nothing when all is well.
//   accessibleNameProblem(kAccessibleNames, kSeparatorNames, kControlTable)  -> nothing
//   accessibleNameProblem({{"编辑框9", {"编辑框10"}}}, {}, controls)          -> "编辑框10 is no label"
std::optional<std::string> accessibleNameProblem(std::span<const AccessibleRow> rows,
                                                 std::span<const SeparatorName> separators,
                                                 std::span<const ControlRow> controls);

// The screen-reader name of row's control: the texts of its caption labels in controls, each
// trimmed of white space, joined by a space; "" where it has none. Its description is the texts of
// the description labels, joined the same way. Requires accessibleNameProblem to be nothing for
// row; a label missing from controls is left out.
//   编辑框9  -> name "成交价格", description "元"
//   编辑框14 -> name "费用 约合", description "计算结果"
//   选择框1  -> name "全额 2%", description "个税征收比例"
//   单选框1  -> name "贷40%", description ""
std::string accessibleName(const AccessibleRow& row, std::span<const ControlRow> controls);
std::string accessibleDescription(const AccessibleRow& row, std::span<const ControlRow> controls);

}  // namespace feecalc::ui
