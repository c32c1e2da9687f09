// Moving the window with a left press on its background or on a label, as its title bar does.
#pragma once

#include <windows.h>

namespace feecalc::win32 {

// Moves window with the mouse from where the pointer is now, exactly as a left press on its
// title bar does (WM_NCLBUTTONDOWN with HTCAPTION), until the button is released.
void startWindowMove(HWND window);

// Subclasses a label so that a left press (or double click) on it moves the window it belongs to;
// the label sees nothing of the press. False if the subclass could not be installed.
bool moveWindowByLabel(HWND label);

}  // namespace feecalc::win32
