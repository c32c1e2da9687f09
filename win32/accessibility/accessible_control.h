// What a screen reader hears for a control or the window. Each answers WM_GETOBJECT for
// OBJID_CLIENT with an object of its own that hands everything to the system's standard object
// (CreateStdAccessibleObject) except its name, its description and, where the standard object
// says the wrong thing, its role. The annotation service (IAccPropServices) would do the same
// with less code, but Wine has it as a stub that nobody hears.
#pragma once

#include <string>

#include <windows.h>

namespace feecalc::win32 {

struct AccessibleText {
    std::wstring name;
    std::wstring description;
    LONG role = 0;  // a ROLE_SYSTEM_ value; 0 keeps the standard object's role
};

// Returns the answer to WM_GETOBJECT (wParam, lParam) for window: its own object for
// OBJID_CLIENT, 0 for any other object (the caller then lets DefWindowProc answer).
LRESULT accessibleObjectResult(HWND window, WPARAM wParam, LPARAM lParam, const AccessibleText& text);

// Subclasses control so that it answers WM_GETOBJECT with text, held until it is destroyed.
// False if the subclass could not be installed.
bool giveAccessibleText(HWND control, AccessibleText text);

}  // namespace feecalc::win32
