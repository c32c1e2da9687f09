/*
 * Turns a left press into a window move by sending the window a caption press at the current
 * cursor position, either directly or from a subclass procedure installed on labels.
 */
#include "win32/window/window_drag.h"

#include <commctrl.h>

namespace feecalc::win32 {

namespace {
constexpr UINT_PTR kSubclassId = 4;

LRESULT CALLBACK labelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        startWindowMove(GetAncestor(label, GA_ROOT));
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(label, labelProc, kSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(label, message, wParam, lParam);
}
}  // namespace

void startWindowMove(HWND window) {
    POINT pointer;
    if (!GetCursorPos(&pointer))
        return;
    // Capture is released first so the system's move loop can take the mouse.
    ReleaseCapture();
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pointer.x, pointer.y));
}

bool moveWindowByLabel(HWND label) { return SetWindowSubclass(label, labelProc, kSubclassId, 0); }

}  // namespace feecalc::win32
