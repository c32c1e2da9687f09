// What a screen reader says for the window, its boxes, options and separator bars: each box and
// option takes the caption that stands beside it on screen, as data, one row per control.
#pragma once

#include <span>
#include <string_view>

namespace feecalc::ui {

class MainWindow;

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

// The seventeen edit boxes, the eight options and the button.
extern const std::span<const AccessibleRow> kAccessibleNames;

// A separator bar and the edge of the results frame it is, in words.
struct SeparatorName {
    std::string_view control;
    std::string_view name;
};

// The four separator bars.
extern const std::span<const SeparatorName> kSeparatorNames;

// Gives the controls of window their accessible names and descriptions from the texts of the
// labels each row names, and makes each caption label the buddy of its control, which a screen
// reader sees as a labelled-by relation. Rows naming a control or a label the window does not
// have are skipped. The loan options, which Qt would report as check boxes, report the
// radio-button role; the separator bars report the separator role and are named by
// kSeparatorNames; the window reports the window (frame) role and is named by its title without
// the carriage return and line feed that end it.
//   编辑框9  -> name "成交价格", description "元"
//   编辑框14 -> name "费用 约合", description "计算结果"
//   选择框1  -> name "全额 2%", description "个税征收比例"
//   单选框1  -> name "贷40%", description ""
void applyAccessibleNames(MainWindow& window, std::span<const AccessibleRow> rows = kAccessibleNames);

}  // namespace feecalc::ui
