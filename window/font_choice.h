// A control's font as data: its face, character height and weight; the control table names one per
// row and controlFont (fonts.h) turns it into a QFont.
#pragma once

#include <cstdint>

namespace feecalc::ui {

enum class Face : std::uint8_t {
    Gui,   // the toolkit's default font for dialogs and controls
    Song,  // "宋体", a Song-style serif face
    Hei,   // "黑体", a Hei-style sans face
};

// A face with its character height in pixels (the glyph cell without internal leading) and its
// weight, 400 or 700. The default GUI font has no height of its own: height 0.
struct FontChoice {
    Face face;
    int height;
    int weight;

    friend constexpr bool operator==(const FontChoice&, const FontChoice&) = default;
};

inline constexpr FontChoice kGuiFont{Face::Gui, 0, 400};

// The default GUI font as every toolkit draws it: the dialog font of the Chinese desktop the
// window was laid out for, 宋体 at 12 px and normal weight, whose Latin letters and digits are
// 6 px wide.
inline constexpr int kGuiFontHeight = 12;
constexpr FontChoice song(int height) { return {Face::Song, height, 400}; }
constexpr FontChoice songBold(int height) { return {Face::Song, height, 700}; }
constexpr FontChoice heiBold(int height) { return {Face::Hei, height, 700}; }

}  // namespace feecalc::ui
