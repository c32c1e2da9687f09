// Moving the calculator window by its background and its labels, as by its title bar.
#pragma once

#include <span>

#include "ui/window/control_table.h"

namespace feecalc::ui {

class MainWindow;

// A left press on the window's own background or on a label of rows (Kind::Label; transparent
// labels and every other control keep their usual handling) moves the window until the button is
// released; the label sees nothing of the press. The move starts once the mouse has gone the
// desktop's drag distance (QStyleHints::startDragDistance) from the press with the button still
// down, so a click moves nothing, even one that slips a little; the window then moves by the whole
// way from the press. On X11 the window manager is asked first, with
// EWMH's _NET_WM_MOVERESIZE from the point pressed (startSystemMoveFrom); where that is not
// offered (off X11, or no window manager that moves windows on request), the platform's own move
// (QWindow::startSystemMove, as on Wayland); where that refuses too, as without a window manager
// or offscreen, the window follows the mouse itself.
void installWindowDrag(MainWindow& window, std::span<const ControlRow> rows);

}  // namespace feecalc::ui
