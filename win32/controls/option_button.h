// What the options and the push button need beyond the BUTTON control's own behaviour.
#pragma once

#include <windows.h>

#include "window/handlers.h"

namespace feecalc::win32 {

// The message a control sends its parent for a right press, before the control sees the press:
// wParam is the control, lParam points to the EventArgs (place in the control, kCtrlKey,
// kShiftKey, kAltKey). Sent, so the arguments live until the parent returns.
inline constexpr UINT kRightPressedMessage = WM_APP + 1;

// Subclasses a control so that WM_RBUTTONDOWN and WM_RBUTTONDBLCLK are told to its parent with
// kRightPressedMessage first and then go on to the control. False if it could not be installed.
bool reportRightPresses(HWND control);

// A BUTTON radio button tells its parent BN_CLICKED while it takes the focus unchecked (in its
// WM_SETFOCUS, as the dialog manager's arrow keys expect); that is no click. Subclasses a radio
// button so that isFocusClick tells such a notification from a click. False if it could not be
// installed.
bool markFocusClicks(HWND radioButton);

// Whether a BN_CLICKED from button is being sent while it gains or loses the focus.
bool isFocusClick(HWND button);

}  // namespace feecalc::win32
