/*
 * Each newer user32 function is looked up once, and its pointer is kept in a function-local
 * static. Each call uses the function when it exists and otherwise takes the fallback.
 */
#include "win32/platform/dynamic_calls.h"

namespace feecalc::win32 {

namespace {
// Looks a function of user32 up by name; nullptr where this Windows has none.
template <typename Function>
Function* userCall(const char* name) {
    // user32 is found among the loaded modules, not loaded here, and its handle is kept after the
    // first lookup.
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    // GetProcAddress returns a generic function pointer; the name says which type it has.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForWindowCall = UINT WINAPI(HWND);
using AdjustWindowRectExForDpiCall = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiCall = int WINAPI(int, UINT);

int screenDpi() {
    const HDC screen = GetDC(nullptr);
    // If there is no screen DC, or its value is not positive, the result is 96.
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}
}  // namespace

int dpiForWindow(HWND window) {
    static GetDpiForWindowCall* const call = userCall<GetDpiForWindowCall>("GetDpiForWindow");
    // A result of 0 means an invalid window, and that case falls back to the screen's DPI.
    if (call)
        if (const UINT dpi = call(window); dpi > 0)
            return static_cast<int>(dpi);
    return screenDpi();
}

RECT outerRectForClient(const RECT& client, DWORD style, DWORD exStyle, int dpi) {
    static AdjustWindowRectExForDpiCall* const call =
        userCall<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    RECT outer = client;
    if (call && call(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        return outer;
    // outer is reset to client before the fallback, so a failed per-DPI call leaves nothing of its
    // own in the result.
    outer = client;
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    return outer;
}

int systemMetricForDpi(int index, int dpi) {
    static GetSystemMetricsForDpiCall* const call = userCall<GetSystemMetricsForDpiCall>("GetSystemMetricsForDpi");
    // The fallback ignores dpi and gives the metric at the system's DPI.
    if (call)
        return call(index, static_cast<UINT>(dpi));
    return GetSystemMetrics(index);
}

}  // namespace feecalc::win32
