// The window's tables spell their names and captions in UTF-8; Qt takes them as QString.
#pragma once

#include <string_view>

#include <QString>

namespace feecalc::ui {

// Returns the UTF-8 text as a QString; bytes that are not UTF-8 become U+FFFD.
//   qtText("计算") -> u"计算"
inline QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace feecalc::ui
