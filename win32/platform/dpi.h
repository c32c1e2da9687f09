// Sizes are written at 96 DPI, the resolution the window was laid out for; this turns them into
// the pixels of the monitor the window is on, in one place.
#pragma once

#include <windows.h>

namespace feecalc::win32 {

inline constexpr int kLayoutDpi = USER_DEFAULT_SCREEN_DPI;  // 96

// A monitor's resolution and the sizes of the layout at it.
struct DpiScale {
    int dpi = kLayoutDpi;

    // Returns a size or place of the layout at this DPI, rounded to the nearest pixel (halves away
    // from zero), as MulDiv rounds.
    //   DpiScale{96}.scale(145)  -> 145
    //   DpiScale{144}.scale(145) -> 218   217.5 rounded up
    //   DpiScale{120}.scale(-12) -> -15
    int scale(int layoutPixels) const { return MulDiv(layoutPixels, dpi, kLayoutDpi); }

    RECT scale(const RECT& r) const { return {scale(r.left), scale(r.top), scale(r.right), scale(r.bottom)}; }
};

}  // namespace feecalc::win32
