// Running the real calculator on a virtual X server: the server itself, the program as a child
// process, and an X connection that looks at the program's window the way a desktop would.
// Shared by the program tests and the start-up benchmark.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace feecalc::x11 {

// An Xvfb server on a display number it picks itself (-displayfd), so that several can run at
// once. Stopped when destroyed. Throws std::runtime_error when it cannot start.
class VirtualScreen {
public:
    // Whether the server starts afresh each time its last client leaves, as Xvfb and most X
    // servers do by default, or never (-noreset).
    enum class Reset { Never, WhenLastClientLeaves };

    VirtualScreen(int width, int height, Reset reset = Reset::Never);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Exit {
    bool exited = false;   // ended by exit(), not by a signal
    int code = -1;         // exit code when exited
    int signal = 0;        // the signal that ended it otherwise
    bool timedOut = false; // killed because it did not end in time
    std::string standardError;
    long peakResidentKb = 0;
};

// A child process with its own environment (only the variables given) and its standard error
// captured. Killed when destroyed if it is still running.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& environment,
          const std::vector<std::string>& arguments = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Waits up to timeout for the process to end, without reaping it: wait still gives its exit.
    bool endsWithin(std::chrono::milliseconds timeout) const;
    // Waits for the end of the process, killing it after timeout.
    Exit wait(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int errorPipe_ = -1;
};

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
