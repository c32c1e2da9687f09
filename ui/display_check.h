// Finding out, before Qt starts, whether a display can be opened at all.
#pragma once

#include <optional>
#include <string>

namespace feecalc::ui {

// Makes Qt use its X11 platform unless QT_QPA_PLATFORM names another: the window places itself
// on the screen and keeps off the taskbar, which X11 lets a program do.
void chooseX11UnlessTold();

// Returns why the X11 platform cannot open its display, or nothing when it can or when another
// platform is chosen. Qt's X11 platform aborts the process when it finds no display, so the
// program asks first. Opens and closes one X connection.
//   DISPLAY unset          -> "DISPLAY is not set"
//   DISPLAY=:99, no server -> "no X server answers at :99"
std::optional<std::string> displayProblem();

// Until the application object is built, turns a fatal message of Qt (a platform plugin that
// cannot start) into the one line "cannot open a display: ..." on stderr and exit code 255,
// instead of an abort; the line gives the first warning Qt gave on the way, which says why. Call
// stopWatchingStartUp() once the application object exists: the warnings held back until then
// go out as Qt would have written them.
void watchStartUp();
void stopWatchingStartUp();

}  // namespace feecalc::ui
