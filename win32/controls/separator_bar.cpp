/*
 * A window class that keeps one BarState per bar in GWLP_USERDATA, made at WM_NCCREATE from the
 * colour passed as the creation parameter and deleted at WM_NCDESTROY. The ghost is drawn by
 * inverting a half-tone pattern on the parent, and it is erased by inverting the same place again.
 * Each move therefore erases the ghost at ghostTop and then draws it at the new top. isTracking
 * and ghostTop check the class name before they read the user data.
 */
#include "win32/controls/separator_bar.h"

#include <algorithm>
#include <new>

#include <windowsx.h>

#include "win32/platform/callback_guard.h"

namespace feecalc::win32 {

namespace {
// tracking is true from startTracking until endTracking, the whole time a ghost is on the screen.
// ghostTop is where that ghost was last drawn, kept so that it can be inverted away.
struct BarState {
    COLORREF fill;
    bool tracking = false;
    int pressY = 0;     // the pointer's screen row at the press
    int startTop = 0;   // the bar's top in the parent's client area
    int ghostTop = 0;
};

BarState* stateOf(HWND bar) { return reinterpret_cast<BarState*>(GetWindowLongPtrW(bar, GWLP_USERDATA)); }

// Every other pixel, in a checkerboard: inverted twice, the picture comes back.
HBRUSH halftoneBrush() {
    static const HBRUSH brush = [] {
        const WORD rows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
        const HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
        const HBRUSH made = CreatePatternBrush(pattern);
        DeleteObject(pattern);
        return made;
    }();
    return brush;
}

// GetWindowRect gives screen coordinates. Both corners, the RECT read as two POINTs, are mapped
// into the parent's client area.
RECT placeInParent(HWND bar) {
    RECT place;
    GetWindowRect(bar, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(bar), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Inverts the ghost's pixels on the parent, over the children too (the DC clips none of them).
void invertGhost(HWND bar, int top) {
    const HWND parent = GetParent(bar);
    const RECT place = placeInParent(bar);
    if (const HDC dc = GetDCEx(parent, nullptr, DCX_CACHE)) {
        const HGDIOBJ old = SelectObject(dc, halftoneBrush());
        PatBlt(dc, place.left, top, place.right - place.left, place.bottom - place.top, PATINVERT);
        SelectObject(dc, old);
        ReleaseDC(parent, dc);
    }
}

// Rows of the press and of each move are compared in screen coordinates.
int screenRow(HWND bar, LPARAM clientPoint) {
    POINT point{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    ClientToScreen(bar, &point);
    return point.y;
}

void startTracking(HWND bar, BarState& state, LPARAM point) {
    state.tracking = true;
    state.pressY = screenRow(bar, point);
    state.startTop = placeInParent(bar).top;
    state.ghostTop = state.startTop;
    // The capture makes the moves and the release reach the bar even when the pointer is off it.
    SetCapture(bar);
    invertGhost(bar, state.ghostTop);
}

void follow(HWND bar, BarState& state, LPARAM point) {
    RECT client;
    GetClientRect(GetParent(bar), &client);
    const RECT place = placeInParent(bar);
    // Worked example: client height 400 and bar height 6 give a lowest top of 394. A bar starting
    // at 100, pressed at screen row 500 and moved to row 300, gives -100, which is clamped to 0.
    // The max keeps lowest at 0 or above when the bar is taller than the client area, so the
    // clamp's bounds stay in order.
    const int lowest = std::max(0, static_cast<int>(client.bottom - (place.bottom - place.top)));
    const int top = std::clamp(state.startTop + screenRow(bar, point) - state.pressY, 0, lowest);
    // No pair of inversions is drawn when the top is unchanged.
    if (top == state.ghostTop)
        return;
    invertGhost(bar, state.ghostTop);
    state.ghostTop = top;
    invertGhost(bar, state.ghostTop);
}

// Erases the ghost; the capture goes last, as its loss ends a tracking that is already over.
void endTracking(HWND bar, BarState& state) {
    // A second call returns here, for example the WM_CAPTURECHANGED that ReleaseCapture below
    // causes, so the ghost is not inverted back on.
    if (!state.tracking)
        return;
    state.tracking = false;
    invertGhost(bar, state.ghostTop);
    if (GetCapture() == bar)
        ReleaseCapture();
}

// The solid brush lives only for this paint. The raised edge is drawn over the fill, on the client
// rectangle's border.
void paint(HWND bar, const BarState& state) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(bar, &paint);
    RECT box;
    GetClientRect(bar, &box);
    const HBRUSH fill = CreateSolidBrush(state.fill);
    FillRect(dc, &box, fill);
    DeleteObject(fill);
    DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
    EndPaint(bar, &paint);
}

LRESULT handleMessage(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    BarState* state = stateOf(bar);
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The colour arrives as the integer createSeparatorBar put in lpCreateParams. Returning
        // FALSE from WM_NCCREATE makes the creation fail, so no bar exists without its state.
        auto* made = new (std::nothrow) BarState{static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(create->lpCreateParams))};
        if (!made)
            return FALSE;
        SetWindowLongPtrW(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
        break;
    }
    case WM_NCDESTROY:
        // The user data is cleared after the delete, so any message that follows sees a null
        // state, which every case below checks.
        delete state;
        SetWindowLongPtrW(bar, GWLP_USERDATA, 0);
        break;
    case WM_ERASEBKGND:
        return TRUE;  // WM_PAINT fills every pixel
    case WM_PAINT:
        if (state) {
            paint(bar, *state);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press starts nothing while this bar is tracking or any window holds the capture.
        if (state && !state->tracking && !GetCapture())
            startTracking(bar, *state, lParam);
        return 0;
    case WM_MOUSEMOVE:
        if (state && state->tracking)
            follow(bar, *state, lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (state)
            endTracking(bar, *state);
        return 0;
    case WM_KEYDOWN:
        // Esc is taken only while the bar tracks. Otherwise it goes to the default handling.
        if (wParam == VK_ESCAPE && state && state->tracking) {
            endTracking(bar, *state);
            return 0;
        }
        break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
    case WM_SHOWWINDOW:
        // WM_SHOWWINDOW ends tracking only when wParam is FALSE, which means the bar is being
        // hidden.
        if (state && (message != WM_SHOWWINDOW || !wParam))
            endTracking(bar, *state);
        break;
    default:
        break;
    }
    return DefWindowProcW(bar, message, wParam, lParam);
}

LRESULT CALLBACK separatorBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    return guardCallback([&] { return handleMessage(bar, message, wParam, lParam); });
}
}  // namespace

bool registerSeparatorBarClass(HINSTANCE instance) {
    WNDCLASSEXW bar{};
    bar.cbSize = sizeof bar;
    // CS_DBLCLKS turns a quick second press into WM_LBUTTONDBLCLK, which starts tracking like a
    // single press.
    bar.style = CS_DBLCLKS;
    bar.lpfnWndProc = separatorBarProc;
    bar.hInstance = instance;
    bar.hCursor = LoadCursorW(nullptr, IDC_SIZENS);
    bar.lpszClassName = kSeparatorBarClass;
    // If registration fails because the class already exists, that still counts as registered.
    return RegisterClassExW(&bar) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND createSeparatorBar(HWND parent, DWORD style, const RECT& place, COLORREF fill, UINT id, HINSTANCE instance) {
    // The fill colour travels as the creation parameter, where WM_NCCREATE reads it.
    return CreateWindowExW(0, kSeparatorBarClass, L"", style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           instance, reinterpret_cast<void*>(static_cast<UINT_PTR>(fill)));
}

bool isSeparatorBar(HWND window) {
    wchar_t name[64];
    // A class name that does not fit the 64-character buffer is cut short, so it cannot equal
    // kSeparatorBarClass.
    return window && GetClassNameW(window, name, 64) && lstrcmpW(name, kSeparatorBarClass) == 0;
}

bool isTracking(HWND bar) {
    const BarState* state = isSeparatorBar(bar) ? stateOf(bar) : nullptr;
    return state && state->tracking;
}

int ghostTop(HWND bar) {
    const BarState* state = isSeparatorBar(bar) ? stateOf(bar) : nullptr;
    if (state && state->tracking)
        return state->ghostTop;
    // When the bar is idle, or the window is not a bar, the result is the window's current top in
    // its parent.
    return placeInParent(bar).top;
}

}  // namespace feecalc::win32
