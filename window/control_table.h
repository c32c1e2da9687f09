// The calculator window's controls as data: one row per control, in stacking order.
// The window, the FeeSheet name look-ups and the layout tests all read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "window/font_choice.h"

namespace feecalc::ui {

enum class Kind : std::uint8_t {
    EditBox,           // QLineEdit: white, sunken, left-aligned, no length limit
    Label,             // opaque button-face rectangle, one line, left and vertically centred
    TransparentLabel,  // a label that paints no background
    CheckBox,          // 16 px wide, so only the box shows; caption set all the same
    RadioButton,       // as the check box; both of the pair may be unchecked
    PushButton,        // neither default nor auto-default
    SeparatorBar,      // filled with its colour, raised 1-pixel edge, vertical-move cursor
};

// Text colour of a label, fill colour of a separator bar. None keeps the kind's default.
enum class Colour : std::uint8_t { None, Red, Magenta, LightBlue, Violet, DarkRed, Black, Grey };

struct Rgb {
    std::uint8_t red, green, blue;
};

// Returns the RGB triple of a colour; requires colour != Colour::None.
//   rgbOf(Colour::Violet) -> {144, 0, 255}
Rgb rgbOf(Colour colour);

// A row's place in its table is its order: the first row is the top of the stacking order, the
// last row the first keyboard stop.
struct ControlRow {
    std::string_view name;  // UTF-8, as the calculation spells it: "编辑框10"
    Kind kind;
    int left, top, width, height;  // pixels in the client area
    std::string_view text;         // UTF-8 caption; empty for boxes and bars
    FontChoice font;
    Colour colour;
};

inline constexpr int kControlCount = 70;
inline constexpr int kClientWidth = 544;
inline constexpr int kClientHeight = 512;

// The kControlCount rows, the top of the stacking order first.
extern const std::array<ControlRow, kControlCount> kControlTable;

// Checks a control table before a window is built from it. Returns a description of the first
// problem found, or nothing for a sound table: names are distinct and non-empty, every control
// lies inside the client area with a positive size, and a font of a named face has a positive
// height.
//   tableProblem(kControlTable)                  -> nothing
//   tableProblem(rows with "标签1" twice)         -> "two controls are named 标签1"
std::optional<std::string> tableProblem(std::span<const ControlRow> rows);

}  // namespace feecalc::ui
