/*
 * Walks names::kSheetNames and matches each entry against the control table by exact name,
 * reporting the first that is missing or of the wrong kind, or nothing.
 */
#include "window/calculation_names.h"

#include <algorithm>

#include "calc/fee_boxes.h"

namespace feecalc::ui {

std::optional<std::string> calculationNameProblem(std::span<const ControlRow> controls) {
    for (const names::SheetName& sheetName : names::kSheetNames) {
        const std::string name(sheetName.name);
        const auto row = std::find_if(controls.begin(), controls.end(),
                                      [&sheetName](const ControlRow& r) { return r.name == sheetName.name; });
        if (row == controls.end())
            return "the calculation names no control " + name;
        // A role for which names::isBox holds needs an edit box; every other role needs a check
        // box or a radio button.
        if (names::isBox(sheetName.role) && row->kind != Kind::EditBox)
            return "the calculation's box " + name + " is no edit box";
        if (!names::isBox(sheetName.role) && row->kind != Kind::CheckBox && row->kind != Kind::RadioButton)
            return "the calculation's option " + name + " is no check box or radio button";
    }
    return std::nullopt;
}

}  // namespace feecalc::ui
