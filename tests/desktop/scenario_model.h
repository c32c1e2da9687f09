// What the Read steps of a scenario must give, worked out without a window: the steps played on a
// calculator window held in memory, whose boxes and options are a MemorySheet, whose clicks and
// right presses run the window's own handler table, whose Tab follows the keyboard order, whose
// deed-tax box filters typed keys and tidies its text as it loses the focus, and whose button runs
// calculateFees.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calc/memory_sheet.h"
#include "tests/desktop/scenarios.h"
#include "window/calculator_window.h"
#include "window/keyboard_order.h"

namespace feecalc::scenarios {

// The calculator window in memory, as it opens: every box empty, every option clear, every control
// shown, the focus in the first stop.
class ModelWindow : public ui::CalculatorWindow {
public:
    ModelWindow();

    std::string readText(std::string_view box) const override;
    void writeText(std::string_view box, std::string_view text) override;
    bool isChecked(std::string_view option) const override;
    void setChecked(std::string_view option, bool checked) override;
    void setControlVisible(std::string_view control, bool visible) override;
    bool isKeyboardStop(std::string_view control) const override;
    std::string_view focusedControl() const override { return focus_; }
    // The deed-tax box losing the focus puts its text into its whole-number form.
    void focusControl(std::string_view control) override;
    void click(std::string_view control) override;
    void requestClose() override {}

    const ui::KeyboardOrder& order() const { return order_; }

private:
    MemorySheet sheet_;
    std::set<std::string, std::less<>> hidden_;
    std::string focus_;
    ui::KeyboardOrder order_;
};

// Returns the texts the scenario's Read steps must give, in their order. A step that cannot be
// played as written (a Tab that reaches another control than the one named, typing into a box that
// is not empty, where the caret's place would depend on the font) is reported to GoogleTest.
std::vector<std::string> expectedReads(const Scenario& scenario);

}  // namespace feecalc::scenarios
