/*
 * Builds the keyboard order from the control table and walks it to answer Tab, Shift+Tab and arrow
 * keys. The order is fixed at construction: the rows are reversed and labels are dropped. Whether
 * a control is a stop is asked of the window on every call, so hidden or disabled controls are
 * skipped without rebuilding. stopAfter and radioButtonAfter share one wrapping walk, and
 * handleWindowKey turns its answers into focus, click and close calls on the window.
 */
#include "window/keyboard_order.h"

#include <algorithm>
#include <cstddef>

namespace feecalc::ui {

namespace {
bool takesFocus(Kind kind) { return kind != Kind::Label && kind != Kind::TransparentLabel; }
}  // namespace

KeyboardOrder::KeyboardOrder(std::span<const ControlRow> rows) {
    // Reverse iteration gives the falling table order, last row first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (takesFocus(row->kind))
            order_.push_back({row->name, row->kind});
}

std::string_view KeyboardOrder::firstStop(const CalculatorWindow& window) const {
    const auto first = std::find_if(order_.begin(), order_.end(),
                                    [&window](const Stop& stop) { return window.isKeyboardStop(stop.name); });
    return first == order_.end() ? std::string_view() : first->name;
}

std::string_view KeyboardOrder::stopAfter(const CalculatorWindow& window, std::string_view from, int step) const {
    return after(window, from, step, false);
}

std::string_view KeyboardOrder::radioButtonAfter(const CalculatorWindow& window, std::string_view from,
                                                 int step) const {
    return after(window, from, step, true);
}

std::string_view KeyboardOrder::after(const CalculatorWindow& window, std::string_view from, int step,
                                      bool radioButtonsOnly) const {
    const auto place =
        std::find_if(order_.begin(), order_.end(), [from](const Stop& stop) { return stop.name == from; });
    // A radio-only walk started from a non-radio control finds nothing, which leaves the arrow key
    // to the control.
    if (place == order_.end() || (radioButtonsOnly && place->kind != Kind::RadioButton))
        return {};
    const auto count = static_cast<std::ptrdiff_t>(order_.size());
    const std::ptrdiff_t start = place - order_.begin();
    // The walk runs i up to count, so the last candidate is from itself, which is returned when it
    // is the only stop.
    for (std::ptrdiff_t i = 1; i <= count; ++i) {
        // The double modulo keeps the index non-negative for a negative step: with count 5, start
        // 0 and step -1, i 1 gives (-1 % 5 + 5) % 5 = 4.
        const Stop& stop = order_[static_cast<std::size_t>(((start + step * i) % count + count) % count)];
        if ((!radioButtonsOnly || stop.kind == Kind::RadioButton) && window.isKeyboardStop(stop.name))
            return stop.name;
    }
    return {};
}

bool handleWindowKey(CalculatorWindow& window, const KeyboardOrder& order, WindowKey key, std::string_view focus) {
    switch (key) {
    case WindowKey::Tab:
    case WindowKey::ShiftTab: {
        const std::string_view next = order.stopAfter(window, focus, key == WindowKey::Tab ? 1 : -1);
        if (!next.empty())
            window.focusControl(next);
        // Tab is taken even when no stop is found, so it never reaches the focused control.
        return true;
    }
    case WindowKey::Left:
    case WindowKey::Up:
    case WindowKey::Right:
    case WindowKey::Down: {
        const int step = key == WindowKey::Left || key == WindowKey::Up ? -1 : 1;
        const std::string_view target = order.radioButtonAfter(window, focus, step);
        if (target.empty())
            return false;  // not on a radio button: the control's own arrows
        // A lone radio button returns itself, so it is neither clicked nor refocused, but the key
        // is still taken.
        if (target != focus) {
            window.click(target);
            window.focusControl(target);
        }
        return true;
    }
    case WindowKey::Escape:
        window.requestClose();
        return true;
    }
    // Only reached for a key value outside the enumerators.
    return false;
}

}  // namespace feecalc::ui
