// A virtual X screen with openbox on it, and a build of the calculator started there: the Qt
// program, or the Windows program under Wine (wine64, in a Wine prefix of the build tree's own made
// by scripts/lib/wine-prefix.sh). A Wine window under no window manager takes no typed keys, so the
// tests that drive both programs alike drive both under openbox. Failures are reported to GoogleTest.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"

namespace feecalc::x11 {

// The Windows program to drive: FEECALC_WINDOWS_PROGRAM from the environment, else the one the
// build was configured with; "" when none is given.
std::string windowsProgram();

// The test-only Windows program whose window description is broken: FEECALC_WINDOWS_BROKEN_PROGRAM
// from the environment, else feecalc_broken_description.exe beside the Windows program.
std::string brokenWindowsProgram();

// Openbox's configuration here: no snapping to screen edges or other windows (resistance 0), so
// that a frame follows the mouse to the pixel; no key or mouse bindings, so that every move is one
// a program asked for and every key goes to the program.
extern const char* const kOpenboxConfig;

// Waits until a window manager has taken the screen and says that it moves windows on request, as
// a fully started openbox does.
bool waitForWindowManager(const Connection& x, Clock::time_point deadline);

class OpenboxScreen {
public:
    // Starts Xvfb and openbox, and waits until openbox manages windows.
    explicit OpenboxScreen(std::string_view name, int width = 1024, int height = 768);
    ~OpenboxScreen();
    OpenboxScreen(const OpenboxScreen&) = delete;
    OpenboxScreen& operator=(const OpenboxScreen&) = delete;

    const VirtualScreen& screen() const { return screen_; }
    Connection& x() const { return *x_; }
    const Scratch& scratch() const { return scratch_; }

private:
    Scratch scratch_;
    VirtualScreen screen_;
    std::unique_ptr<Connection> x_;
    std::unique_ptr<Child> openbox_;
};

// A program on the screen and its window: the client window the program made, in openbox's frame.
struct ShownProgram {
    std::unique_ptr<Child> process;
    xcb_window_t frame = XCB_NONE;
    xcb_window_t client = XCB_NONE;
};

// Starts the Qt program, with extraEnvironment ("NAME=value") added to the tests' own, and waits
// for its window.
ShownProgram startQtProgram(const OpenboxScreen& screen, const std::string& program,
                            const std::vector<std::string>& extraEnvironment = {});

// Starts a Windows program under Wine and waits for its calculator window, as long as a start under
// load takes (a minute), in the prefix made for dpi (LogPixels: 96, 144 or 192, those the build makes
// prefixes for, tests/desktop/CMakeLists.txt); the prefix is made first where it is missing.
ShownProgram startWindowsProgram(const OpenboxScreen& screen, const std::string& program, int dpi = 96);

// Starts a Windows program under Wine, and returns it without waiting for any window.
std::unique_ptr<Child> startUnderWine(const OpenboxScreen& screen, const std::string& program, int dpi = 96);

// The next window openbox frames whose client is named (_NET_WM_NAME) beginning with title, once it
// has painted; the frame and the client. Nothing, with the failure reported, by the deadline.
std::optional<ShownProgram> waitForWindowNamed(Connection& x, std::string_view title, Clock::time_point deadline);

// The same for a window whose WM_CLASS instance is instance (Wine: the .exe's file name).
std::optional<ShownProgram> waitForWindowOfClass(Connection& x, std::string_view instance, Clock::time_point deadline);

}  // namespace feecalc::x11
