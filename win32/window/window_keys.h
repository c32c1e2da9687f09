// The keys the window takes before its controls, as the message loop sees them.
#pragma once

#include <optional>

#include <windows.h>

#include "window/keyboard_order.h"

namespace feecalc::win32 {

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// Ctrl, Shift and Alt as the keyboard state of the message being handled has them.
KeyModifiers heldModifiers();

// The window key a key press is: Tab, Left, Up, Right, Down and Esc with none of Ctrl, Shift and
// Alt held, Tab with Shift alone as Shift+Tab; nothing for any other key or combination.
//   windowKeyOf(VK_TAB, {.shift = true})  -> ShiftTab
//   windowKeyOf(VK_ESCAPE, {.shift = true}) -> nothing
std::optional<feecalc::ui::WindowKey> windowKeyOf(UINT virtualKey, KeyModifiers modifiers);

}  // namespace feecalc::win32
