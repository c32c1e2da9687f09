// The calculator window's title, kept here alone: the window sets it, a screen reader hears its
// words, the manual pages quote them (packaging/CMakeLists.txt reads them from this file when it
// configures), and the tests check the window and the screen reader against it.
#pragma once

#include <string_view>

namespace feecalc::ui {

// The window's title, UTF-8; the carriage return and line feed that end it belong to it. Plain
// text before them, with no quote or backslash, so that the manual pages can quote it as it is.
inline constexpr std::string_view kWindowTitle = "二手房过户税费计算器（岫澜专用）\r\n";

// The title's words without its line end, which is what a screen reader says for the window.
inline constexpr std::string_view kWindowTitleWords = kWindowTitle.substr(0, kWindowTitle.find("\r\n"));

}  // namespace feecalc::ui
