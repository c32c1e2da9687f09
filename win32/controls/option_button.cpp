/*
 * Two subclass procedures for BUTTON controls. rightPressProc tells the parent about a right press
 * with kRightPressedMessage before the control sees it. focusClickProc names, in focusChanging,
 * the radio button whose focus handling is running, and isFocusClick compares a button against
 * that name while a BN_CLICKED is being sent from inside that handling. Each procedure removes its
 * own subclass at WM_NCDESTROY.
 */
#include "win32/controls/option_button.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <commctrl.h>
#include <windowsx.h>

#include "win32/platform/callback_guard.h"

namespace feecalc::win32 {

namespace {
constexpr UINT_PTR kRightPressId = 1;
constexpr UINT_PTR kFocusClickId = 2;

HWND focusChanging = nullptr;  // the radio button inside its WM_SETFOCUS or WM_KILLFOCUS

// The client point is clamped into the 16-bit range of EventArgs: -5 becomes 0 and 70000 becomes
// 65535.
std::uint16_t coordinate(int value) {
    return static_cast<std::uint16_t>(std::clamp(value, 0, int{std::numeric_limits<std::uint16_t>::max()}));
}

// Ctrl and Shift come from the message's own key flags. Alt has no MK_ flag, so it is read from
// GetKeyState, whose negative result means the key is down.
feecalc::ui::EventArgs rightPressArgs(WPARAM keys, LPARAM point) {
    std::uint8_t held = 0;
    if (keys & MK_CONTROL)
        held |= feecalc::ui::kCtrlKey;
    if (keys & MK_SHIFT)
        held |= feecalc::ui::kShiftKey;
    if (GetKeyState(VK_MENU) < 0)
        held |= feecalc::ui::kAltKey;
    return {coordinate(GET_X_LPARAM(point)), coordinate(GET_Y_LPARAM(point)), held};
}

LRESULT CALLBACK rightPressProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    return guardCallback([&] {
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) {
            const feecalc::ui::EventArgs args = rightPressArgs(wParam, lParam);
            // The message is sent, not posted, so the parent handles it before DefSubclassProc
            // passes the press on, and args on this stack frame are still alive while the parent
            // reads it.
            SendMessageW(GetParent(control), kRightPressedMessage, reinterpret_cast<WPARAM>(control),
                         reinterpret_cast<LPARAM>(&args));
        } else if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(control, rightPressProc, kRightPressId);
        }
        return DefSubclassProc(control, message, wParam, lParam);
    });
}

LRESULT CALLBACK focusClickProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        // The previous value is saved and restored around the default handling, so a focus change
        // nested inside it cannot clear the mark of the button whose handler is still running.
        const HWND outer = focusChanging;
        focusChanging = button;
        const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
        focusChanging = outer;
        return result;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(button, focusClickProc, kFocusClickId);
    return DefSubclassProc(button, message, wParam, lParam);
}
}  // namespace

bool reportRightPresses(HWND control) { return SetWindowSubclass(control, rightPressProc, kRightPressId, 0); }

bool markFocusClicks(HWND radioButton) { return SetWindowSubclass(radioButton, focusClickProc, kFocusClickId, 0); }

// The null check stops a null button from matching focusChanging when no focus change is running.
bool isFocusClick(HWND button) { return button && button == focusChanging; }

}  // namespace feecalc::win32
