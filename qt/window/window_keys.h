// The keys the calculator window handles itself, before the focused control sees them, and the
// focus it gives when it is activated.
#pragma once

#include <span>

#include "window/control_table.h"

namespace feecalc::ui {

class MainWindow;

// Watches every key press for window or one of its controls (rows, the table it was built from).
// The keyboard stops are the edit boxes, check boxes, radio buttons, the push button and the
// separator bars that are visible and enabled, in falling order of the table. A key counts only
// without Ctrl, Shift and Alt, Shift+Tab, Return and Enter aside (other modifiers, such as the
// logo key, do not count); every other key goes on to the control.
//   Tab, Shift+Tab  the next or previous stop after the focused control's place in the order,
//                   wrapping round, whether or not that control is itself a stop; a control
//                   hidden while it has the focus leaves the focus with the window, in its
//                   place; nothing when no control has the focus
//   Left/Up, Right/Down on a radio button
//                   the previous or next radio button that is a stop, wrapping round; if it is
//                   another one, it is clicked (checked, its clicked raised, and so the other
//                   cleared by the handlers) and given the focus
//   Esc             closes the window as its close box does
//   Return, Enter   nothing on a push, check or radio button, with or without modifiers (some
//                   platform themes would press it); the other controls see them as usual
// On the first activation the focus goes to the first stop (编辑框1); on every later one back to
// the control that had it when the window was deactivated.
void installWindowKeys(MainWindow& window, std::span<const ControlRow> rows);

}  // namespace feecalc::ui
