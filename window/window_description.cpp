/*
 * Binds the calculator window's four tables into one description and checks a description in a
 * fixed order, returning only the first problem. The controls are checked first, because every
 * later check reads names of them.
 */
#include "window/window_description.h"

#include "window/calculation_names.h"

namespace feecalc::ui {

const WindowDescription kCalculatorWindow{kControlTable, kHandlers, kAccessibleNames, kSeparatorNames};

std::optional<std::string> descriptionProblem(const WindowDescription& description) {
    if (auto problem = tableProblem(description.controls))
        return problem;
    if (auto problem = calculationNameProblem(description.controls))
        return problem;
    if (auto problem = handlerProblem(description.handlers, description.controls))
        return problem;
    return accessibleNameProblem(description.names, description.separatorNames, description.controls);
}

}  // namespace feecalc::ui
