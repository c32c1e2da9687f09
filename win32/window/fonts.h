// The controls' fonts: each face, pixel height and weight of the control table made once per DPI
// with CreateFontW and kept until the window goes or the DPI changes.
#pragma once

#include <utility>
#include <vector>

#include <windows.h>

#include "win32/platform/dpi.h"
#include "window/font_choice.h"

namespace feecalc::win32 {

// The LOGFONT a control's font is made from: the face by name ("宋体" for the default GUI font and
// Song, "黑体" for Hei), the character height as a negative lfHeight in pixels at the DPI (the
// default GUI font kGuiFontHeight), the weight, and the default character set, output and clip
// precision, proof quality and default pitch.
//   logFontOf(song(14), DpiScale{96})      -> lfHeight -14, lfWeight 400, lfFaceName "宋体"
//   logFontOf(heiBold(14), DpiScale{144})  -> lfHeight -21, lfWeight 700, lfFaceName "黑体"
//   logFontOf(kGuiFont, DpiScale{96})      -> lfHeight -12, lfWeight 400, lfFaceName "宋体"
LOGFONTW logFontOf(feecalc::ui::FontChoice choice, DpiScale scale);

class ControlFonts {
public:
    ControlFonts() = default;
    ControlFonts(const ControlFonts&) = delete;
    ControlFonts& operator=(const ControlFonts&) = delete;
    ~ControlFonts();

    // The font of choice at scale, made on the first request; nullptr if it cannot be made.
    HFONT fontOf(feecalc::ui::FontChoice choice, DpiScale scale);

    // Deletes every font made for a DPI other than scale's, once the controls hold none of them.
    void keepOnly(DpiScale scale);

    // Deletes every font made; the controls must hold none of them any more.
    void clear();

private:
    struct Made {
        feecalc::ui::FontChoice choice;
        int dpi;
        HFONT font;
    };
    std::vector<Made> fonts_;
};

}  // namespace feecalc::win32
