// The calls newer than Windows 7 that the window uses for per-monitor DPI, looked up in user32 at
// run time so that one program runs from Windows 7 to 11; where a call is missing, each falls
// back to what Windows 7 offers: the one system DPI of the screen.
#pragma once

#include <windows.h>

namespace feecalc::win32 {

// The DPI of the monitor window is on (GetDpiForWindow, Windows 10 1607); else the screen's
// (GetDeviceCaps LOGPIXELSY).
int dpiForWindow(HWND window);

// The outer rectangle of a window whose client area is client, at dpi
// (AdjustWindowRectExForDpi); else at the system's metrics (AdjustWindowRectEx).
RECT outerRectForClient(const RECT& client, DWORD style, DWORD exStyle, int dpi);

// A system metric (an icon's size ...) at dpi (GetSystemMetricsForDpi); else at the system's.
int systemMetricForDpi(int index, int dpi);

}  // namespace feecalc::win32
