/*
 * Marks a top-level window with _NET_WM_STATE_SKIP_TASKBAR through Qt's XCB connection, before it
 * is first mapped. Each atom is interned with a blocking round trip; if either cannot be had, the
 * window is left untouched.
 */
#include "ui/taskbar.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace feecalc::ui {

namespace {
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed request gives no reply, so the name maps to XCB_ATOM_NONE, which keepOffTaskbar
    // takes as a reason to give up.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // The reply is allocated by xcb and belongs to the caller; free also accepts the null of a
    // failed request.
    std::free(reply);
    return atom;
}
}  // namespace

void keepOffTaskbar(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    // winId() creates the native window if it does not exist yet, so the property has a window to
    // go on.
    const auto native = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    // APPEND adds the one 32-bit atom after any states already on the window instead of replacing
    // them.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, native, state, XCB_ATOM_ATOM, 32, 1, &skipTaskbar);
}

}  // namespace feecalc::ui
