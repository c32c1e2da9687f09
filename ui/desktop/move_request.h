// Asking an X11 window manager to move the program's window, as EWMH's _NET_WM_MOVERESIZE words it.
#pragma once

#include <QPoint>

class QWidget;

namespace feecalc::ui {

// Asks an X11 window manager to move the window as if its title bar had been pressed at
// pressPoint, a point on the screen in Qt's coordinates, so that the point pressed stays under the
// mouse however far the mouse has gone since (QWindow::startSystemMove starts from where the mouse
// is now). The press's implicit pointer grab is given up, so that the window manager can take the
// pointer. Returns false, and asks nothing, where no window manager moves windows on request: off
// X11, or under one that does not list _NET_WM_MOVERESIZE among those it supports.
bool startSystemMoveFrom(QWidget& window, QPoint pressPoint);

// Ends a move asked for by startSystemMoveFrom. The window manager takes the pointer some time
// after it is asked to move the window; a release that comes before that reaches the program, and
// the window manager, which never sees it, would go on moving the window with the button up.
// EWMH's cancel ends such a move. Does nothing off X11.
void cancelSystemMove(QWidget& window);

}  // namespace feecalc::ui
