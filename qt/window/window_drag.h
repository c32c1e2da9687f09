// Moving the calculator window by its background and its labels, as by its title bar.
#pragma once

#include <span>

#include "window/control_table.h"

namespace feecalc::ui {

class MainWindow;

// A left press on the window's own background or on a label of rows (Kind::Label; transparent
// labels and every other control keep their usual handling) moves the window until the button is
// released; the label sees nothing of the press. On X11, and wherever the platform does not move
// windows itself, the move starts once the mouse has gone the desktop's drag distance
// (QStyleHints::startDragDistance) from the press with the button still down, so a click moves
// nothing, even one that slips a little; the window then moves by the whole way from the press,
// following the mouse to the screen's pixel (at a fractional scale too, where a window pixel is
// more than one of the screen's), and takes every key until the release: Esc puts it back where it
// was. On Wayland the compositor moves it (QWindow::startSystemMove), asked at the press, so that
// the window moves by the whole drag whatever point the compositor starts its move from.
void installWindowDrag(MainWindow& window, std::span<const ControlRow> rows);

}  // namespace feecalc::ui
