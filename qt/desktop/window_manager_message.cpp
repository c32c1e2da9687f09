/*
 * Finds the program's X connection and a top-level window's X id and root, interns atoms and reads
 * 32-bit properties, waiting on each reply. It also sends events to the window manager through the
 * root. askWindowManager builds a 32-bit client message, hands it to sendToWindowManager, which
 * pads it to the 32 bytes the protocol carries, and then flushes. sendToWindowManager on its own
 * leaves the flush to its caller.
 */
#include "qt/desktop/window_manager_message.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QWidget>

#include "qt/qt_compat.h"

namespace feecalc::ui {

X11Window x11Window(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return {};
    const auto native = static_cast<xcb_window_t>(window.winId());
    // The geometry reply carries the window's root; a failed request gives a null reply, and so an
    // empty X11Window.
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, native), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    if (root == XCB_WINDOW_NONE)
        return {};
    return {connection, native, root};
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

std::vector<std::uint32_t> readWords(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    // Asks for at most 4096 32-bit units from offset 0, so a longer property comes back cut short;
    // only format 32 is kept, since the other formats pack 8- or 16-bit items.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    std::vector<std::uint32_t> items;
    if (reply && reply->format == 32) {
        const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        items.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

void sendToWindowManager(const X11Window& window, const void* event, std::size_t size) {
    char wire[32] = {};
    assert(size <= sizeof wire);
    std::memcpy(wire, event, size);
    xcb_send_event(window.connection, 0, window.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, wire);
}

void askWindowManager(const X11Window& window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the receiver read the data as five 32-bit words.
    message.format = 32;
    message.window = window.window;
    message.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        message.data.data32[i] = data[i];
    sendToWindowManager(window, message);
    xcb_flush(window.connection);
}

}  // namespace feecalc::ui
