// The window's event handlers as data: one row per control and event, each naming a short
// function that acts on controls by name. Controls and events without a row do nothing beyond
// the control's own behaviour.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "window/calculator_window.h"
#include "window/control_table.h"

namespace feecalc::ui {

enum class ControlEvent : std::uint8_t {
    // A completed click or space-bar press on a check box, radio button or push button, after the
    // control has changed its own state. Never raised by setChecked or by a change of focus.
    Clicked,
    // The right button going down over any control, before the control sees the press, which
    // then goes on to the control.
    RightPressed,
};

// Modifier bits of a right press.
inline constexpr std::uint8_t kCtrlKey = 1;
inline constexpr std::uint8_t kShiftKey = 2;
inline constexpr std::uint8_t kAltKey = 4;

// What an event carries. Filled for RightPressed only: the pointer position from the control's
// top-left corner, and the Ctrl, Shift and Alt keys held, as kCtrlKey | kShiftKey | kAltKey.
struct EventArgs {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t keys = 0;
};

using HandlerFunction = void (*)(CalculatorWindow& window, const EventArgs& args);

struct Handler {
    std::string_view control;
    ControlEvent event;
    HandlerFunction function;
};

// The handlers of the calculator window.
extern const std::span<const Handler> kHandlers;

// Returns a description of the first row of table that cannot be bound to a window built from
// controls, or nothing when every row can: each row names a control, and a Clicked row names a
// check box, a radio button or the push button.
//   handlerProblem(kHandlers, kControlTable)                 -> nothing
//   handlerProblem({{"按钮2", Clicked, f}}, kControlTable)    -> "a handler names no control 按钮2"
//   handlerProblem({{"标签1", Clicked, f}}, kControlTable)    -> "标签1 has no clicked event"
std::optional<std::string> handlerProblem(std::span<const Handler> table, std::span<const ControlRow> controls);

// Runs the function of every row of table bound to control and event, in the order of the table.
// A toolkit's window calls it when a control raises one of the two events.
//   runHandlers(window, kHandlers, "按钮1", Clicked, {})  -> calculateFees(window)
void runHandlers(CalculatorWindow& window, std::span<const Handler> table, std::string_view control,
                 ControlEvent event, const EventArgs& args);

}  // namespace feecalc::ui
