// The separator bars: a window class of the program's own. A bar is filled with its colour and has
// a raised 1-pixel edge (highlight on the top and left, shadow on the bottom and right), shows the
// north-south size cursor, and takes the keyboard focus without drawing a focus mark.
//
// A left press, while no window holds the mouse capture, starts tracking: the bar takes the
// capture and a ghost of its size, an inverting half-tone pattern, is drawn over it on the parent
// window. The ghost follows the mouse up and down only, its top kept between the top of the
// parent's client area and the client height less the bar's height. Releasing the left button,
// Esc (the window's keys pass it on with WM_CANCELMODE), a right press or losing the capture
// erase the ghost and end the tracking. The bar itself never moves.
#pragma once

#include <windows.h>

namespace feecalc::win32 {

inline constexpr wchar_t kSeparatorBarClass[] = L"FeecalcSeparatorBar";

// Registers the class in instance; true when it is registered (also when it already was).
bool registerSeparatorBarClass(HINSTANCE instance);

// Makes a bar, a child of parent, filled with fill: styles are the caller's (WS_CHILD ...).
HWND createSeparatorBar(HWND parent, DWORD style, const RECT& place, COLORREF fill, UINT id, HINSTANCE instance);

// Whether window is a separator bar, and whether it is tracking the mouse now.
bool isSeparatorBar(HWND window);
bool isTracking(HWND bar);

// The top of the ghost in the parent's client area while bar tracks; the bar's own top when idle.
int ghostTop(HWND bar);

}  // namespace feecalc::win32
