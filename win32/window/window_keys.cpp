/*
 * Reads the modifier state and maps a virtual key plus modifiers to the window keys the shared
 * keyboard code handles.
 */
#include "win32/window/window_keys.h"

namespace feecalc::win32 {

using feecalc::ui::WindowKey;

KeyModifiers heldModifiers() {
    // GetKeyState is negative while the key is down, as of the message being processed.
    return {GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_MENU) < 0};
}

std::optional<WindowKey> windowKeyOf(UINT virtualKey, KeyModifiers modifiers) {
    // Shift+Tab is checked before the modifier test, which would otherwise reject it.
    if (virtualKey == VK_TAB && modifiers.shift && !modifiers.ctrl && !modifiers.alt)
        return WindowKey::ShiftTab;
    if (modifiers.ctrl || modifiers.shift || modifiers.alt)
        return std::nullopt;
    switch (virtualKey) {
    case VK_TAB: return WindowKey::Tab;
    case VK_LEFT: return WindowKey::Left;
    case VK_UP: return WindowKey::Up;
    case VK_RIGHT: return WindowKey::Right;
    case VK_DOWN: return WindowKey::Down;
    case VK_ESCAPE: return WindowKey::Escape;
    default: return std::nullopt;
    }
}

}  // namespace feecalc::win32
