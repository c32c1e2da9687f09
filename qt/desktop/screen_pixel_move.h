// Moving the program's own window on X11 by the X screen's pixels, which at a fractional scale
// are finer than Qt's window pixels.
#pragma once

#include <optional>

#include <QPoint>
#include <xcb/xcb.h>

#include "qt/desktop/window_manager_message.h"

class QWidget;

namespace feecalc::ui {

// A move of a top-level window from where its inside (the client area, not the frame) is on the
// screen when the move starts. Qt places a window in its own pixels, and at a scale of 1.5 a third
// of the screen's pixels lie between two of them, so a window moved through Qt follows the mouse a
// pixel off now and then; this move reaches every screen pixel.
class ScreenPixelMove {
public:
    // Starts a move of the window, or gives nothing where it cannot be done in screen pixels: off
    // X11, or under a window manager that does not take EWMH's _NET_MOVERESIZE_WINDOW.
    static std::optional<ScreenPixelMove> start(QWidget& window);

    // Puts the window's inside way screen pixels from where it was at the start, and flushes.
    //   moveBy({0, 0})  -> back where it was at the start
    void moveBy(QPoint way) const;

private:
    ScreenPixelMove(const X11Window& x11, QPoint start, xcb_atom_t moveResize)
        : x11_(x11), start_(start), moveResize_(moveResize) {}

    X11Window x11_;
    QPoint start_;           // of the inside on the root, in screen pixels
    xcb_atom_t moveResize_;  // _NET_MOVERESIZE_WINDOW; XCB_ATOM_NONE with no window manager
};

}  // namespace feecalc::ui
