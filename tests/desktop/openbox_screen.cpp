/*
 * Runs openbox as window manager on a virtual screen and starts the calculator under it, either as
 * a Qt program or, through a Wine prefix script, as a Windows build. OpenboxScreen owns the
 * scratch folder, the screen, the X connection and the openbox process; the start functions need
 * one already constructed. Each start waits for a newly mapped frame whose client window matches
 * by title or class and has painted. It then asks openbox to activate that client, so keys typed
 * later reach it.
 */
#include "tests/desktop/openbox_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "window/window_title.h"

namespace feecalc::x11 {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// No edge resistance, focus given to new windows and never following the pointer, and a single
// desktop: windows land where asked, and the keyboard focus moves only when a test moves it.
const char* const kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <theme><name>Clearlooks</name></theme>
  <desktops><number>1</number></desktops>
</openbox_config>
)";

namespace {

// _NET_ACTIVE_WINDOW's source: a pager or panel.
constexpr std::uint32_t kFromPager = 2;

// An empty value counts as unset, so both give the default.
std::string fromEnvironment(const char* variable, const char* otherwise) {
    const char* value = std::getenv(variable);
    return value && *value ? value : otherwise;
}

// A view over the property's bytes, valid only while the vector lives.
std::string_view textOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The next window openbox frames with a client that matches, once it has painted.
std::optional<ShownProgram> waitForClient(Connection& x, const std::function<bool(xcb_window_t)>& matches,
                                          std::string_view described, Clock::time_point deadline) {
    // Frames whose client does not match, such as another program's window, are skipped and the
    // wait goes on until the deadline.
    for (;;) {
        const auto frame = x.waitForMappedWindow(deadline);
        if (!frame) {
            ADD_FAILURE() << "no window " << described << " was mapped in time";
            return std::nullopt;
        }
        if (const auto client = windowIn(x, *frame, matches)) {
            if (!x.waitForPaint(*client, deadline)) {
                ADD_FAILURE() << "the window " << described << " stayed blank";
                return std::nullopt;
            }
            ShownProgram shown;
            shown.frame = *frame;
            shown.client = *client;
            return shown;
        }
    }
}

// Gives the window the keyboard focus as a panel does, and waits until openbox says it has it.
bool activate(Connection& x, xcb_window_t client) {
    // Activation counts only once the root's _NET_ACTIVE_WINDOW holds exactly this one client.
    x.askWindowManager(client, "_NET_ACTIVE_WINDOW", {kFromPager, XCB_CURRENT_TIME, 0, 0, 0});
    return waitUntil(
        [&] {
            const auto window = words(x.property(x.root(), "_NET_ACTIVE_WINDOW"));
            return window.size() == 1 && window[0] == client;
        },
        Clock::now() + 20s);
}

// Takes ownership of the process. When no window shows, the process's stderr goes into the failure
// and an empty ShownProgram is returned.
ShownProgram shownCalculator(const OpenboxScreen& screen, std::unique_ptr<Child> process) {
    auto shown = waitForWindowNamed(screen.x(), ui::kWindowTitleWords, Clock::now() + 60s);
    if (!shown) {
        ADD_FAILURE() << "the calculator's window did not show: " << process->wait(0ms).standardError;
        return {};
    }
    shown->process = std::move(process);
    EXPECT_TRUE(activate(screen.x(), shown->client)) << "openbox did not give the window the focus";
    return std::move(*shown);
}

}  // namespace

std::string windowsProgram() { return fromEnvironment("FEECALC_WINDOWS_PROGRAM", FEECALC_WINDOWS_PROGRAM_DEFAULT); }

// The environment variable wins. Otherwise the broken build is looked for in the folder of
// windowsProgram(), or is empty when that is empty.
std::string brokenWindowsProgram() {
    const std::string program = windowsProgram();
    const std::string beside =
        program.empty() ? "" : (fs::path(program).parent_path() / "feecalc_broken_description.exe").string();
    return fromEnvironment("FEECALC_WINDOWS_BROKEN_PROGRAM", beside.c_str());
}

// Openbox counts as ready once the root carries its check window and _NET_SUPPORTED lists
// _NET_WM_MOVERESIZE.
bool waitForWindowManager(const Connection& x, Clock::time_point deadline) {
    const xcb_atom_t moveResize = x.atom("_NET_WM_MOVERESIZE");
    return waitUntil(
        [&] {
            if (x.property(x.root(), "_NET_SUPPORTING_WM_CHECK").empty())
                return false;
            const auto supported = words(x.property(x.root(), "_NET_SUPPORTED"));
            return std::find(supported.begin(), supported.end(), moveResize) != supported.end();
        },
        deadline);
}

// The configuration file is written before openbox starts, since openbox reads it at start. A
// readiness failure is recorded but does not stop construction.
OpenboxScreen::OpenboxScreen(std::string_view name, int width, int height)
    : scratch_(name), screen_(width, height), x_(std::make_unique<Connection>(screen_.display())) {
    const fs::path config = scratch_.root() / "rc.xml";
    std::ofstream(config) << kOpenboxConfig;
    openbox_ = std::make_unique<Child>(FEECALC_OPENBOX, scratch_.environment(screen_.display()),
                                       std::vector<std::string>{"--sm-disable", "--config-file", config.string()});
    EXPECT_TRUE(waitForWindowManager(*x_, Clock::now() + 20s)) << "openbox did not take the screen";
    EXPECT_TRUE(waitUntilManaging(*x_, Clock::now() + 20s)) << "openbox managed no window";
}

OpenboxScreen::~OpenboxScreen() = default;

std::optional<ShownProgram> waitForWindowNamed(Connection& x, std::string_view title, Clock::time_point deadline) {
    return waitForClient(
        x, [&](xcb_window_t window) { return textOf(x.property(window, "_NET_WM_NAME")).starts_with(title); },
        "named " + std::string(title), deadline);
}

std::optional<ShownProgram> waitForWindowOfClass(Connection& x, std::string_view instance, Clock::time_point deadline) {
    return waitForClient(
        x,
        [&](xcb_window_t window) {
            const auto names = x.property(window, "WM_CLASS");
            // WM_CLASS holds the instance and the class, each ended by a NUL; only the part before
            // the first NUL, the instance, is compared.
            return !names.empty() && textOf(names).substr(0, textOf(names).find('\0')) == instance;
        },
        "of class " + std::string(instance), deadline);
}

ShownProgram startQtProgram(const OpenboxScreen& screen, const std::string& program,
                            const std::vector<std::string>& extraEnvironment) {
    // The extra variables are appended after the program-under-test environment.
    auto environment = programUnderTestEnvironment(screen.scratch(), screen.screen().display());
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    return shownCalculator(screen, std::make_unique<Child>(program, environment));
}

std::unique_ptr<Child> startUnderWine(const OpenboxScreen& screen, const std::string& program, int dpi) {
    // The prefix of each DPI beside the others, named as the build makes them.
    const std::string prefix = std::string(FEECALC_WINE_PREFIX) + "-" + std::to_string(dpi);
    return std::make_unique<Child>(FEECALC_WINE_PREFIX_SCRIPT, screen.scratch().environment(screen.screen().display()),
                                   std::vector<std::string>{"run", prefix, program});
}

// Unlike startUnderWine, this waits for the window and activates it.
ShownProgram startWindowsProgram(const OpenboxScreen& screen, const std::string& program, int dpi) {
    return shownCalculator(screen, startUnderWine(screen, program, dpi));
}

}  // namespace feecalc::x11
