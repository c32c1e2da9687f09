/*
 * Centres the outer window on a work area along each axis and keeps it inside, using the shared
 * centring and clamping, and finds the primary monitor's work area.
 */
#include "win32/window/window_place.h"

#include "window/window_place.h"

namespace feecalc::win32 {

namespace {
LONG placeAlong(LONG size, LONG low, LONG high) {
    return ui::keptInside(ui::centredAlong(size, low, high), size, low, high);
}
}  // namespace

POINT windowPlace(SIZE outer, const RECT& workArea) {
    return {placeAlong(outer.cx, workArea.left, workArea.right), placeAlong(outer.cy, workArea.top, workArea.bottom)};
}

RECT primaryWorkArea() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The primary monitor contains the point 0,0; if its info cannot be read, the full screen is
    // narrowed by SPI_GETWORKAREA.
    if (GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return monitor.rcWork;
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

}  // namespace feecalc::win32
