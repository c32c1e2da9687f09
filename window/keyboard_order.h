// The keys the calculator window handles itself, before the focused control sees them, and the
// keyboard order they follow, for every toolkit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "window/calculator_window.h"
#include "window/control_table.h"

namespace feecalc::ui {

// The keys the window takes; a toolkit passes one only without Ctrl, Shift and Alt held, Shift+Tab
// aside, and lets every other key go on to the focused control.
enum class WindowKey : std::uint8_t { Tab, ShiftTab, Left, Up, Right, Down, Escape };

// The controls that take the keyboard focus (edit boxes, check boxes, radio buttons, the push
// button and the separator bars), in falling order of the control table: the last row first. A
// control of the order is a stop while the window says it is one (isKeyboardStop).
class KeyboardOrder {
public:
    explicit KeyboardOrder(std::span<const ControlRow> rows);

    // The first stop of the order; "" when no control is a stop.
    //   firstStop(calculator) -> "编辑框1"
    std::string_view firstStop(const CalculatorWindow& window) const;

    // The stop after (step 1) or before (step -1) the control named from, wrapping round, whether
    // or not from is a stop itself; from itself when it is the only stop; "" when from is not in
    // the order or no control is a stop.
    //   stopAfter(calculator, "编辑框2", 1)   -> "编辑框3", or "编辑框4" while 编辑框3 is hidden
    //   stopAfter(calculator, "编辑框1", -1)  -> "单选框2"
    std::string_view stopAfter(const CalculatorWindow& window, std::string_view from, int step) const;

    // The radio button that is a stop after (step 1) or before (step -1) the radio button from,
    // wrapping round; from itself when it is the only one; "" when from is no radio button.
    std::string_view radioButtonAfter(const CalculatorWindow& window, std::string_view from, int step) const;

private:
    std::string_view after(const CalculatorWindow& window, std::string_view from, int step,
                           bool radioButtonsOnly) const;

    struct Stop {
        std::string_view name;
        Kind kind;
    };
    std::vector<Stop> order_;
};

// Handles a window key with the focus in, or held for, the control named focus ("" for none):
//   Tab, ShiftTab   the focus goes to stopAfter(focus, 1 or -1); nothing when focus is ""
//   Left/Up, Right/Down
//                   with focus on a radio button: the radio button before or after it is clicked
//                   (so checked, its clicked raised, the other cleared by the handlers) and takes
//                   the focus; on any other control the key is not taken
//   Escape          the window is closed as by its close box
// Returns whether the key was taken; a key not taken goes on to the focused control.
bool handleWindowKey(CalculatorWindow& window, const KeyboardOrder& order, WindowKey key, std::string_view focus);

}  // namespace feecalc::ui
