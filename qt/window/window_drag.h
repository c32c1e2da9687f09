// Moving the calculator window by its background and its labels, as by its title bar.
#pragma once

#include <span>

#include "window/control_table.h"

namespace feecalc::ui {

class MainWindow;

// A left press on the window's own background or on a label of rows (Kind::Label; transparent
// labels and every other control keep their usual handling) moves the window until the button is
// released; the label sees nothing of the press. The move starts once the mouse has gone the
// desktop's drag distance (QStyleHints::startDragDistance) from the press with the button still
// down, so a click moves nothing, even one that slips a little; the window then moves by the whole
// way from the press. On X11, and wherever the platform does not move windows itself, the window
// follows the mouse and holds the keyboard until the release, and Esc puts it back where it was;
// on Wayland the compositor moves it (QWindow::startSystemMove).
void installWindowDrag(MainWindow& window, std::span<const ControlRow> rows);

}  // namespace feecalc::ui
