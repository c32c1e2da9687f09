// What the tests of the real program on a virtual X server share: folders of the program's own
// with the environment it starts in, waiting for its window to paint, the checks of a clean end,
// and real X input (xdotool) aimed at the controls by the control table, with boxes read back
// through the X clipboard. Failures are reported to GoogleTest.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

#include "tests/desktop/x11_session.h"

namespace feecalc::x11 {

using Clock = std::chrono::steady_clock;

// What a client of the display needs to reach it: DISPLAY (left unset when empty), and the X
// cookie file XAUTHORITY names, if any.
std::vector<std::string> displayEnvironment(const std::string& display);

// The environment of every start of the program here: its display as above and its home, only the
// system's programs on PATH, the C locale in UTF-8, and a session bus address where nothing
// answers, so that no bus of a session outside the test is reached.
std::vector<std::string> programEnvironment(const std::string& display, const std::string& home);

// A folder of the test's own under the temporary folder, named from prefix, holding the program's
// home and runtime folder (mode 0700, as Qt asks of it); with EveryXdgFolder also its cache,
// configuration, data, state and temporary folders, and the root open to others so that a program
// run as another user (makeReadOnlyFor) reaches them. Removed with all it holds when destroyed.
class Scratch {
public:
    enum class Folders { HomeAndRuntime, EveryXdgFolder };
    struct Folder {
        const char* name;
        const char* variable;  // the environment variable that points the program at it
    };

    explicit Scratch(std::string_view prefix, Folders folders = Folders::HomeAndRuntime);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path runtime() const { return root_ / "run"; }

    // programEnvironment with each folder's variable pointing at it.
    std::vector<std::string> environment(const std::string& display = "") const;
    // Everything found under the folders, to see that the program wrote nothing.
    std::vector<std::string> leftBehind() const;
    // Gives every folder to uid and makes it read-only: r-x for its owner, nothing for others.
    void makeReadOnlyFor(uid_t uid) const;

private:
    std::filesystem::path root_;
    std::span<const Folder> folders_;
};

// The 32-bit items of a property's raw bytes.
std::vector<std::uint32_t> words(const std::vector<std::uint8_t>& bytes);

// The next window mapped on the root within 30 s, once it has painted; nothing, with the failure
// reported, when none is mapped or it is not painted within 30 s more.
std::optional<xcb_window_t> paintedWindow(Connection& x);

// Whether the window is mapped and all its ancestors are: what shows on screen.
bool viewable(const Connection& x, xcb_window_t window);

// The first window in the subtree of window, window itself first, that matches.
std::optional<xcb_window_t> windowIn(const Connection& x, xcb_window_t window,
                                     const std::function<bool(xcb_window_t)>& matches);

// The window of process pid (_NET_WM_PID) in the subtree of window: a window manager reparents the
// program's window into a frame of its own, and the frame is what is mapped on the root.
std::optional<xcb_window_t> windowOfProcess(const Connection& x, xcb_window_t window, pid_t pid);

// The program a test under a window manager runs: built, the one built beside the test, or another
// build of it (a sanitizer build) named by FEECALC_PROGRAM; and the environment it starts in there:
// scratch's, on Qt's X11 platform, with a sanitizer build's settings passed on.
std::string programUnderTest(const char* built);
std::vector<std::string> programUnderTestEnvironment(const Scratch& scratch, const std::string& display);

// Checks that the program ended by itself with 0, not by a signal nor killed for taking too long.
void expectEndedWithZero(const Exit& exit);

struct Point {
    int x, y;
    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend std::ostream& operator<<(std::ostream& out, Point p) { return out << '(' << p.x << ", " << p.y << ')'; }
};

inline Point topLeft(const Geometry& g) { return {g.x, g.y}; }

// The centre of a control of the control table, named as there, in its window's coordinates; with
// a scale, where a window drawn for a higher DPI has put it (its place and size times the scale).
Point controlCentre(std::string_view name, double scale = 1);

// Polls the condition every 2 ms until it holds or the deadline passes; returns whether it held.
bool waitUntil(const std::function<bool()>& condition, Clock::time_point deadline);

// Maps a window of its own and waits until a window manager manages it (gives it WM_STATE), then
// destroys it; returns whether one did before the deadline. A window manager names itself on the
// root before it manages windows, and openbox drops a window mapped in between for good.
bool waitUntilManaging(Connection& x, Clock::time_point deadline);

// Whether no client holds the pointer, as a move that goes on after the release would.
bool pointerIsFree(const Connection& x);

// Whether nobody holds the keyboard: the test can take it, and gives it back at once.
bool keyboardIsFree(const Connection& x);

// Waits until no client holds the pointer; returns whether none did before the deadline. A window
// manager that grabs the button to raise or focus on a click (openbox, xfwm4) holds the pointer,
// frozen, until it lets the press go on to the window, while keys sent meanwhile arrive at once:
// keys meant to follow a click wait for this, as they would reach the window before the click.
bool waitUntilPointerIsFree(const Connection& x, Clock::time_point deadline);

// Runs xdotool with the arguments on the display and waits for it to succeed.
void xdotool(const std::string& display, const std::vector<std::string>& arguments);

// Real X input on one display, aimed at the controls of a window from where that window was when
// the desk was set up. A box is read as a clerk copies it: a click into it, Ctrl+A, Ctrl+C, and
// the X clipboard, where the copy is told from what was there before by the time it was made.
// Before a box is read, the program has handled all the input before (a paste among it).
class Desk {
public:
    // scale: the window's DPI over 96, for a window that scales its controls' places by it.
    Desk(const VirtualScreen& screen, Connection& x, xcb_window_t window, double scale = 1);

    void xdotool(const std::vector<std::string>& arguments) const;
    const std::string& display() const { return display_; }
    Connection& connection() const { return x_; }
    xcb_window_t window() const { return window_; }
    // The window's top-left on the screen.
    Point place() const { return place_; }
    // The centre of a control on the screen.
    Point centreOf(std::string_view name) const { return place_ + controlCentre(name, scale_); }
    void click(std::string_view name) const;
    // Clicks into the box and types the text.
    void type(std::string_view name, const std::string& text) const;
    // The text of a box that is not empty, copied through the clipboard.
    std::string read(std::string_view name) const;

private:
    std::string display_;
    Connection& x_;
    xcb_window_t window_;
    Point place_;
    double scale_;
};

}  // namespace feecalc::x11
