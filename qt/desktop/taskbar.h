// Keeping the calculator off the taskbar while it is on screen, and on it while it is minimised.
#pragma once

class QWidget;

namespace feecalc::ui {

// Asks the desktop to show no taskbar button for a top-level window while it is shown, and to
// show one while it is minimised, so that a clerk can restore it from the taskbar; once restored
// it leaves the taskbar again. On X11 this creates the native window and sets
// _NET_WM_STATE_SKIP_TASKBAR on it before it is first mapped (Qt keeps the states it finds there
// when it maps the window), then follows the window manager's WM_STATE; it asks for the keyboard
// focus once the window is mapped, which some window managers give no window that skips the
// taskbar, and shows the window again, off the taskbar and wholly on the screen, when the window
// manager that held it ends, whatever it was doing. Elsewhere it does nothing. Call it once,
// before the window is first shown.
void keepOffTaskbar(QWidget& window);

}  // namespace feecalc::ui
