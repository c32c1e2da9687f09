// A connection to an X server that looks at windows the way a desktop would: their places, their
// properties and pixels, the window manager's messages, a close request and the clipboard. Plain
// xcb, for close_window, the tests of the real program and the start-up benchmark.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace feecalc::x11 {

struct Geometry {
    int x, y, width, height;
};

// A connection to the X server that watches the windows mapped on its root. Throws
// std::runtime_error when it cannot connect.
class Connection {
public:
    explicit Connection(const std::string& display);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(const char* name) const;

    // Returns the next top-level window mapped since the connection was made, or nothing if none
    // is mapped before the deadline. Polls without sleeping longer than 0.2 ms at a time.
    std::optional<xcb_window_t> waitForMappedWindow(std::chrono::steady_clock::time_point deadline);
    // Returns the window's place on the screen and its size.
    Geometry geometry(xcb_window_t window) const;
    // Returns the raw bytes of a property, empty when it is not set.
    std::vector<std::uint8_t> property(xcb_window_t window, const char* name) const;
    // Returns the pixel at (x, y) of the window as 0xRRGGBB.
    std::uint32_t pixel(xcb_window_t window, int x, int y) const;
    // Returns every pixel of the window's top-left width x height as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> pixels(xcb_window_t window, int width, int height) const;
    // Asks the window to close as the close box of a desktop does (WM_DELETE_WINDOW).
    void requestClose(xcb_window_t window) const;
    // Sends a client message of that type about the window to the window manager, through the root
    // window, as a pager or a panel does (WM_CHANGE_STATE, _NET_ACTIVE_WINDOW ...).
    void askWindowManager(xcb_window_t window, const char* type, const std::array<std::uint32_t, 5>& data) const;

    // Makes a window of this connection the owner of the CLIPBOARD selection, so that a copy made
    // afterwards by another client can be told from what was there before.
    void takeClipboard();
    // Waits until another client owns the CLIPBOARD selection, then returns its text as UTF-8;
    // nothing if no other owner answers before the deadline.
    std::optional<std::string> clipboardText(std::chrono::steady_clock::time_point deadline);

private:
    xcb_window_t requestor();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t requestor_ = 0;
};

}  // namespace feecalc::x11
