// Requests to an X11 window manager about the program's own window, as EWMH words them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <xcb/xcb.h>

class QWidget;

namespace feecalc::ui {

// The program's X connection and a top-level window's X window and root; empty (connection
// nullptr) where the program does not run on X11.
struct X11Window {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_window_t root = XCB_WINDOW_NONE;
};

// Creates the native window if there is none yet.
X11Window x11Window(QWidget& window);

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// The 32-bit items of a window's property (atoms, cardinals, window ids), empty when it is not
// set or not of 32-bit items.
std::vector<std::uint32_t> readWords(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

// The source a client message of EWMH names: an application, not a pager or a panel (2), which
// a window manager may heed on other terms.
inline constexpr std::uint32_t kFromApplication = 1;

// Sends an event to the window manager through the root window, as ICCCM and EWMH have a client
// tell it of a change to a window that is managed; not flushed. The X protocol carries every
// event in 32 bytes and xcb_send_event copies 32 whatever the event's own size (an UnmapNotify is
// 16): the bytes past the event go as zeros, never as whatever memory follows it.
void sendToWindowManager(const X11Window& window, const void* event, std::size_t size);
template <typename Event>
void sendToWindowManager(const X11Window& window, const Event& event) {
    static_assert(sizeof(Event) <= 32 && std::is_trivially_copyable_v<Event>, "an X event fits in 32 bytes");
    sendToWindowManager(window, &event, sizeof event);
}

// Sends a client message of that type about the window to the window manager, through the root
// window, and flushes it: how EWMH has a client ask for a change to a window that is managed.
void askWindowManager(const X11Window& window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data);

}  // namespace feecalc::ui
