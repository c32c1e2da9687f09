// Choosing Qt's platform before it starts, and one clear line when no display can be opened.
#pragma once

namespace feecalc::ui {

// Unless QT_QPA_PLATFORM names a platform, asks Qt for X11, which lets the window centre itself
// and keep off the taskbar; when a Wayland display is named too (WAYLAND_DISPLAY or
// WAYLAND_SOCKET), Wayland follows as Qt's second choice, taken only where no X display opens.
// Nothing connects to a display here: Qt's own connection is the test, so that an X server that
// resets when its last client leaves is never left without one between a check and Qt.
//   DISPLAY=:0                      -> "xcb"
//   DISPLAY=:0 WAYLAND_DISPLAY=w-0  -> "xcb;wayland"
//   QT_QPA_PLATFORM=offscreen       -> left as it is
void choosePlatform();

// Until the application object is built, turns a fatal message of Qt (no platform plugin could
// start) into the one line "cannot open a display: ..." on stderr and exit code 255, instead of
// an abort, through endWithFatalLine, which also removes the private runtime folder. The line
// says why for each platform tried, joined by ", and ":
//   DISPLAY unset                   -> "DISPLAY is not set"
//   DISPLAY=:99, no server          -> "no X server answers at :99"
//   DISPLAY=:0, the server refuses  -> "the X server at :0 refused the connection"
//   DISPLAY=host:0, neither known   -> "the X server at host:0 could not be reached or refused the
//                                       connection"
//   WAYLAND_DISPLAY=w-9, nothing    -> "no Wayland compositor answers at w-9"
//   WAYLAND_DISPLAY=w-9, hangs up   -> "the Wayland compositor at w-9 hung up"
//   another platform                -> the first warning Qt gave on the way
// followed by why a Wayland socket was not used, where one was refused (refusedWaylandSocket).
// Qt's warnings are held back meanwhile. Where Qt ends the process itself before then, with
// exit() or, on Wayland, with _exit() right after its line that the connection broke (a display
// that took the connection and then hung up), the warnings held go out as Qt formats them, then
// the same kind of line ("the X server at :99 hung up"), and the exit code is 255 too.
// Call stopWatchingStartUp() once the application object exists (again is harmless): where Qt
// took Wayland and the compositor has hung up on its connection meanwhile (Qt 6.4 goes on with a
// fake screen, and its first window would crash), the start ends there as above, with "the
// Wayland compositor at w-9 hung up"; otherwise the warnings held back until then go out as Qt
// would have written them. From then on, Qt's line that
// a display's connection broke ends the process at once with 255 (the line written, the private
// runtime folder removed), where Qt would have ended it next with exit(1) or _exit(); unless
// QT_WAYLAND_RECONNECT asks Qt to reconnect to the compositor. Qt's lines that isHarmlessQtLine
// knows go nowhere.
void watchStartUp();
void stopWatchingStartUp();

}  // namespace feecalc::ui
