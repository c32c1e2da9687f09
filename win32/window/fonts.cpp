/*
 * logFontOf turns a FontChoice and a DPI into a LOGFONTW. ControlFonts makes an HFONT from that on
 * the first request for each choice and DPI pair and keeps it in a vector. It owns every handle
 * until keepOnly, clear or its destructor deletes them.
 */
#include "win32/window/fonts.h"

#include <algorithm>
#include <cwchar>

namespace feecalc::win32 {

namespace {
using feecalc::ui::Face;

// The faces by the names a Chinese Windows gives them; the default GUI font of the Chinese
// desktop the window was laid out for is 宋体.
const wchar_t* faceName(Face face) {
    switch (face) {
    case Face::Gui:
    case Face::Song: return L"宋体";
    case Face::Hei: return L"黑体";
    }
    return L"宋体";
}
}  // namespace

LOGFONTW logFontOf(feecalc::ui::FontChoice choice, DpiScale scale) {
    LOGFONTW font{};
    // The Gui face ignores choice.height and always uses kGuiFontHeight.
    const int height = choice.face == Face::Gui ? feecalc::ui::kGuiFontHeight : choice.height;
    // A negative lfHeight asks for the character height, not the cell height. For example, 14 at
    // 144 DPI gives -21.
    font.lfHeight = -scale.scale(height);
    font.lfWeight = choice.weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    // At most LF_FACESIZE - 1 characters are copied, and the zeroed LOGFONTW keeps the last one a
    // terminator.
    std::wcsncpy(font.lfFaceName, faceName(choice.face), LF_FACESIZE - 1);
    return font;
}

ControlFonts::~ControlFonts() { clear(); }

HFONT ControlFonts::fontOf(feecalc::ui::FontChoice choice, DpiScale scale) {
    // A linear search: an equal choice at the same DPI returns the handle already made.
    const auto made = std::find_if(fonts_.begin(), fonts_.end(), [&](const Made& m) {
        return m.choice == choice && m.dpi == scale.dpi;
    });
    if (made != fonts_.end())
        return made->font;
    const LOGFONTW font = logFontOf(choice, scale);
    const HFONT handle = CreateFontW(font.lfHeight, 0, 0, 0, font.lfWeight, FALSE, FALSE, FALSE, font.lfCharSet,
                                     font.lfOutPrecision, font.lfClipPrecision, font.lfQuality,
                                     font.lfPitchAndFamily, font.lfFaceName);
    // A failed creation is not stored, so the next request for it tries again.
    if (handle)
        fonts_.push_back({choice, scale.dpi, handle});
    return handle;
}

void ControlFonts::keepOnly(DpiScale scale) {
    // stable_partition moves the fonts of the current DPI to the front, in their order, and leaves
    // the stale ones behind them. Those are deleted, then erased from the vector.
    const auto stale = std::stable_partition(fonts_.begin(), fonts_.end(),
                                             [&scale](const Made& made) { return made.dpi == scale.dpi; });
    for (auto made = stale; made != fonts_.end(); ++made)
        DeleteObject(made->font);
    fonts_.erase(stale, fonts_.end());
}

void ControlFonts::clear() {
    for (const Made& made : fonts_)
        DeleteObject(made.font);
    fonts_.clear();
}

}  // namespace feecalc::win32
