// The fonts of the window's controls.
#pragma once

#include <QFont>
#include <QStringList>

#include "window/font_choice.h"

namespace feecalc::ui {

// Returns the font a control of the table is drawn with. Every font asks for a family list: the
// Chinese face name first, its usual Latin name next, then faces of the same style that Debian
// ships, because fontconfig answers "宋体" alone with a Hei face. AR PL UMing CN comes before
// Noto Serif CJK SC for Song: like 宋体 its Latin letters are half as wide as a Chinese character,
// so captions such as "贷40%" and "1.5%" fit their labels; like 宋体 it has no bold face and Qt
// emboldens it. WenQuanYi Zen Hei comes before Noto Sans CJK SC for Hei: like 黑体 it has no bold
// face either. The character height becomes the pixel size: Qt's pixel size is the em height, the
// glyph cell without internal leading. Of each list the font names only the families installed,
// in the same order (all of them where none is): Qt would draw with the first installed one all
// the same, but looks up fallbacks for each one it lacks on the way.
// The default GUI font is the Song list at kGuiFontHeight, normal weight, drawn without
// antialiasing: AR PL UMing CN carries hand-made 12-pixel bitmaps, as 宋体 does, and Qt takes a
// face's bitmaps only for text it does not smooth; smoothed outlines come out grey and faint at
// that size. Every other font keeps Qt's smoothing; it draws captions only, so it takes no glyph
// from another face and is not hinted.
// On a Debian system with the three CJK font packages, which have neither 宋体 nor 黑体:
//   controlFont(song(14))    -> families AR PL UMing CN, Noto Serif CJK SC; 14 px, 400
//   controlFont(heiBold(14)) -> families WenQuanYi Zen Hei, Noto Sans CJK SC; 14 px, 700
//   controlFont(kGuiFont)    -> families AR PL UMing CN, Noto Serif CJK SC; 12 px, 400, no antialiasing
// Where 宋体 is installed, it leads the Song list.
QFont controlFont(const FontChoice& choice);

// The whole family list of a face, as described above, installed or not; controlFont names the
// installed part of it.
QStringList familiesOf(Face face);

// Makes controlFont(kGuiFont) the application's font, so that every control without a font of
// its own, and every dialog, draws with it. Call once the application object exists and before
// any window is built.
void useDefaultGuiFont();

}  // namespace feecalc::ui
