// The window that keeps the calculator off the taskbar: the taskbar shows no button for a window
// that another window owns, and this owner, a tool window, is never shown.
#pragma once

#include <windows.h>

namespace feecalc::win32 {

// Makes the invisible owner (a WS_EX_TOOLWINDOW popup, never shown); nullptr if it cannot be made.
HWND createOwnerWindow(HINSTANCE instance);

}  // namespace feecalc::win32
