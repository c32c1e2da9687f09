// The fonts of the window's controls.
#pragma once

#include <QFont>

#include "ui/control_table.h"

namespace feecalc::ui {

// Returns the font a control of the table is drawn with. The default GUI font is the
// application's font as it stands. A Song or Hei font asks for a family list: the Chinese face
// name first, its usual Latin name next, then faces of the same style that Debian ships, because
// fontconfig answers "宋体" alone with a Hei face. AR PL UMing CN comes before Noto Serif CJK SC
// for Song: like 宋体 its Latin letters are half as wide as a Chinese character, so captions such
// as "贷40%" fit their labels; like 宋体 it has no bold face and Qt emboldens it. WenQuanYi Zen Hei
// comes before Noto Sans CJK SC for Hei: it is the face Qt already loads for Chinese text in the
// default GUI font, so the notice line costs no second face at start-up. The character
// height becomes the pixel size: Qt's pixel size is the em height, the glyph cell without
// internal leading.
//   controlFont(song(14))    -> families 宋体, SimSun, AR PL UMing CN, Noto Serif CJK SC; 14 px, 400
//   controlFont(heiBold(14)) -> families 黑体, SimHei, WenQuanYi Zen Hei, Noto Sans CJK SC; 14 px, 700
QFont controlFont(const FontSpec& spec);

}  // namespace feecalc::ui
