// A connection to an X server that looks at windows the way a desktop would: their places, their
// properties and pixels, the window manager's messages, a close request, the clipboard, and
// waits for a program or the window manager to catch up with the input. Plain xcb, for the tools
// scripts/run uses, the tests of the real program and the start-up benchmark.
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

// A connection to the X server that watches the windows mapped on its root. Each wait for an event
// sleeps until the server sends one, and drops the events it does not wait for. Throws std::runtime_error when it cannot connect.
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
    // is mapped before the deadline.
    std::optional<xcb_window_t> waitForMappedWindow(std::chrono::steady_clock::time_point deadline);
    // Returns the top-level window of process pid (_NET_WM_PID) once it is mapped and viewable,
    // whether that happened before the call or after; nothing if it is not before the deadline.
    std::optional<xcb_window_t> waitForWindowOf(int pid, std::chrono::steady_clock::time_point deadline);
    // Waits until the window has painted, and returns whether it has before the deadline: until
    // two far corners of its part on the screen no longer show the black of a bare screen (an X
    // server started with -br), which a window that has not painted yet shows. Qt paints a whole
    // window in one go.
    bool waitForPaint(xcb_window_t window, std::chrono::steady_clock::time_point deadline) const;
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
    // Asks the window to close as requestClose does, once, and waits until it is destroyed, as it
    // is when its program ends; returns whether it was before the deadline.
    bool closeWindow(xcb_window_t window, std::chrono::steady_clock::time_point deadline);
    // Returns once the program that owns window has handled every event that reached it before
    // the call, the input that other clients (xdotool) made before it among them; false if it
    // does not answer before the deadline. The program shows it by answering _NET_WM_PING twice
    // in a row: a Qt program answers a ping as it reads it from the server, and delivers every
    // event it read with it to its widgets before it reads again, so that its second answer comes
    // after those events were handled.
    bool syncWithProgram(xcb_window_t window, std::chrono::steady_clock::time_point deadline);
    // Returns once the window manager has handled every event and request that reached it before
    // the call; false if it does not answer before the deadline. It shows it by answering
    // _NET_REQUEST_FRAME_EXTENTS for a window of this connection, as EWMH asks.
    bool syncWithWindowManager(std::chrono::steady_clock::time_point deadline);
    // Sends a client message of that type about the window to the window manager, through the root
    // window, as a pager or a panel does (WM_CHANGE_STATE, _NET_ACTIVE_WINDOW ...).
    void askWindowManager(xcb_window_t window, const char* type, const std::array<std::uint32_t, 5>& data) const;

    // Returns the next event of that type that a client sent (SendEvent) to a window this
    // connection listens to, whole: the 32 bytes the server passed on; nothing if none comes
    // before the deadline.
    std::optional<std::array<std::uint8_t, 32>> waitForSentEvent(std::uint8_t type,
                                                                std::chrono::steady_clock::time_point deadline);

    // Returns every event of that type that a client sent to a window this connection listens to
    // and that reached the server before the call, whole, dropping the other events. On a
    // connection kept for it, this counts such events, as no wait has dropped them.
    std::vector<std::array<std::uint8_t, 32>> sentEventsSoFar(std::uint8_t type);

    // Drops every event that reached the server before the call, so that waits see later ones only.
    void dropEvents() { sentEventsSoFar(0); }
    // Waits for the next ReparentNotify that moves the window onto the root (onto) or off it
    // (!onto), as the root's listeners hear when a window manager frames a window or gives it
    // back; returns whether one came before the deadline.
    bool waitForReparent(xcb_window_t window, bool onto, std::chrono::steady_clock::time_point deadline);

    // The window that holds the named selection; XCB_NONE when nobody does.
    xcb_window_t selectionOwner(const char* selection) const;

    // Who holds the CLIPBOARD selection, and since when as the holder says (TIMESTAMP; nothing
    // where it does not say). A copy made by a client takes the selection anew at a later time, so
    // the holder tells a new copy from what was there before without taking the clipboard from
    // anyone: a program that pastes meanwhile still pastes what it holds.
    struct ClipboardHolder {
        xcb_window_t owner = XCB_NONE;
        std::optional<std::uint32_t> since;
        friend bool operator==(const ClipboardHolder&, const ClipboardHolder&) = default;
    };
    // Nothing when the holder does not say before the deadline, neither giving nor refusing.
    std::optional<ClipboardHolder> clipboardHolder(std::chrono::steady_clock::time_point deadline);
    // Waits until the CLIPBOARD selection is held other than before, by a new copy, then returns
    // its text as UTF-8; nothing if no new copy answers before the deadline.
    std::optional<std::string> clipboardTextAfter(const ClipboardHolder& before,
                                                  std::chrono::steady_clock::time_point deadline);

private:
    xcb_window_t requestor();
    // Asks the CLIPBOARD's holder to convert it to target into a property of the requestor and
    // waits for its answer: returns whether it answered before the deadline, with bytes the
    // property's raw bytes, or nothing where it refused.
    bool convertClipboard(const char* target, std::optional<std::vector<std::uint8_t>>& bytes,
                          std::chrono::steady_clock::time_point deadline);
    // Waits for the next event that matches, dropping the others; false at the deadline or when
    // the connection breaks. Asleep between two events: it wakes when the server sends one.
    template <typename Match>
    bool waitForEvent(Match match, std::chrono::steady_clock::time_point deadline);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t requestor_ = 0;
    std::uint32_t pings_ = 0;
};

}  // namespace feecalc::x11
