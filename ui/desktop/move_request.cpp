#include "ui/desktop/move_request.h"

#include <algorithm>
#include <cstdint>

#include <QWidget>

#include "ui/desktop/window_manager_message.h"

namespace feecalc::ui {

namespace {

// _NET_WM_MOVERESIZE's actions.
constexpr std::uint32_t kMove = 8, kCancel = 11;

// Whether a window manager runs that moves windows on request: it lists the request among those
// it supports.
bool windowManagerMoves(const X11Window& x11, xcb_atom_t moveResize) {
    const auto supported = readWords(x11.connection, x11.root, internAtom(x11.connection, "_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), moveResize) != supported.end();
}

}  // namespace

bool startSystemMoveFrom(QWidget& window, QPoint pressPoint) {
    const X11Window x11 = x11Window(window);
    if (!x11.connection)
        return false;
    const xcb_atom_t moveResize = internAtom(x11.connection, "_NET_WM_MOVERESIZE");
    if (!windowManagerMoves(x11, moveResize))
        return false;
    const QPoint native = (QPointF(pressPoint) * window.devicePixelRatioF()).toPoint();
    // The press's implicit grab must go, or the window manager cannot take the pointer.
    xcb_ungrab_pointer(x11.connection, XCB_CURRENT_TIME);
    askWindowManager(x11, moveResize,
                     {static_cast<std::uint32_t>(native.x()), static_cast<std::uint32_t>(native.y()), kMove,
                      XCB_BUTTON_INDEX_1, kFromApplication});
    return true;
}

void cancelSystemMove(QWidget& window) {
    if (const X11Window x11 = x11Window(window); x11.connection)
        askWindowManager(x11, internAtom(x11.connection, "_NET_WM_MOVERESIZE"), {0, 0, kCancel, 0, kFromApplication});
}

}  // namespace feecalc::ui
