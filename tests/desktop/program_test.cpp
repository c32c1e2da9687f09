// The real program on a virtual X server without a window manager, started by the test: where its
// window opens, what a desktop learns about it, and how the process ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"
#include "ui/window/window_title.h"

namespace {

using namespace std::chrono_literals;
using namespace feecalc::x11;

TEST(Program, OpensCentredFixedAndOffTheTaskbarThenEndsWithZeroWhenClosed) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    // A home and runtime folder of the program's own, to see that it writes nothing.
    Scratch scratch("feecalc-home");
    Child program(FEECALC_PROGRAM, scratch.environment(screen.display()));

    const auto window = x.waitForMappedWindow(Clock::now() + 30s);
    ASSERT_TRUE(window.has_value()) << "no window was mapped";

    // Step 1: place and client size. Without a window manager there is no frame, so the
    // outer top-left of a 551 x 537 dialog is the client's top-left.
    const Geometry geometry = x.geometry(*window);
    EXPECT_EQ(geometry.x, 236);
    EXPECT_EQ(geometry.y, 115);
    EXPECT_EQ(geometry.width, 544);
    EXPECT_EQ(geometry.height, 512);

    // Step 2: what the window tells a desktop.
    const auto title = x.property(*window, "_NET_WM_NAME");
    EXPECT_EQ(std::string(title.begin(), title.end()), feecalc::ui::kWindowTitle);

    const auto states = words(x.property(*window, "_NET_WM_STATE"));
    EXPECT_NE(std::find(states.begin(), states.end(), x.atom("_NET_WM_STATE_SKIP_TASKBAR")), states.end());

    const auto sizeHints = words(x.property(*window, "WM_NORMAL_HINTS"));
    ASSERT_GE(sizeHints.size(), 9u);
    constexpr std::uint32_t kMinSize = 16, kMaxSize = 32;
    EXPECT_EQ(sizeHints[0] & (kMinSize | kMaxSize), kMinSize | kMaxSize);
    EXPECT_EQ(std::vector<std::uint32_t>(sizeHints.begin() + 5, sizeHints.begin() + 9),
              (std::vector<std::uint32_t>{544, 512, 544, 512}));

    const auto motif = words(x.property(*window, "_MOTIF_WM_HINTS"));
    ASSERT_GE(motif.size(), 3u);
    constexpr std::uint32_t kAll = 1, kMinimize = 8, kMaximize = 16, kClose = 32, kMaximizeBox = 64;
    EXPECT_EQ(motif[1] & (kAll | kMinimize | kMaximize | kClose), kMinimize | kClose);
    EXPECT_EQ(motif[2] & (kAll | kMaximizeBox), 0u);

    std::vector<std::uint32_t> iconSizes;
    const auto icon = words(x.property(*window, "_NET_WM_ICON"));
    for (std::size_t i = 0; i + 1 < icon.size(); i += 2 + std::size_t{icon[i]} * icon[i + 1])
        iconSizes.push_back(icon[i]);
    for (std::uint32_t size : {16u, 32u, 48u})
        EXPECT_NE(std::find(iconSizes.begin(), iconSizes.end(), size), iconSizes.end()) << size;

    // Step 3: the button face shows once the window has painted.
    EXPECT_TRUE(x.waitForPaint(*window, Clock::now() + 30s)) << "the window stayed blank";

    // Step 4: the close box ends the process with 0, leaving nothing behind.
    x.requestClose(*window);
    const Exit exit = program.wait(20s);
    expectEndedWithZero(exit);
    EXPECT_EQ(exit.standardError, "");
    EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
}

TEST(Program, WithoutADisplayItSaysSoOnOneLineAndEndsWith255) {
    struct Case {
        const char* what;
        std::vector<std::string> extraEnvironment;
        const char* reason;  // after "cannot open a display: "
    } const cases[] = {
        {"DISPLAY not set", {}, "DISPLAY is not set"},
        {"DISPLAY not set, X11 asked for", {"QT_QPA_PLATFORM=xcb"}, "DISPLAY is not set"},
        {"no server at the display", {"DISPLAY=:4093"}, "no X server answers at :4093"},
        {"not a display name", {"DISPLAY=nowhere"}, "\"nowhere\" is not a display name"},
        {"neither an X server nor a Wayland compositor", {"DISPLAY=:4093", "WAYLAND_DISPLAY=feecalc-nowhere"},
         "no X server answers at :4093, and no Wayland compositor answers at feecalc-nowhere"},
        {"a platform plugin that does not exist", {"QT_QPA_PLATFORM=nosuchplatform"},
         "Could not find the Qt platform plugin \"nosuchplatform\" in \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch("feecalc-home");
        auto environment = scratch.environment();
        environment.insert(environment.end(), c.extraEnvironment.begin(), c.extraEnvironment.end());
        Child program(FEECALC_PROGRAM, environment);
        const Exit exit = program.wait(20s);
        EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
        EXPECT_EQ(exit.code, 255);
        EXPECT_EQ(exit.standardError, std::string("cannot open a display: ") + c.reason + "\n");
        EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
    }
}

// The window of process pid among the windows on the root, once it is mapped.
std::optional<xcb_window_t> mappedWindowOf(const Connection& x, pid_t pid, Clock::time_point deadline) {
    for (;; std::this_thread::sleep_for(5ms)) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr);
        std::optional<xcb_window_t> found;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const xcb_window_t window = xcb_query_tree_children(tree)[i];
            const auto owner = words(x.property(window, "_NET_WM_PID"));
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window), nullptr);
            if (owner == std::vector<std::uint32_t>{static_cast<std::uint32_t>(pid)} && attributes &&
                attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                found = window;
            std::free(attributes);
        }
        std::free(tree);
        if (found || Clock::now() >= deadline)
            return found;
    }
}

// Xvfb, like most X servers, starts afresh when its last client leaves, and a connection made
// meanwhile fails. The program must never leave the server without a client on its way up: each
// start is the first client of a new server, and the test connects only once the program has had
// time to hold a connection of its own.
TEST(Program, StartsEveryTimeOnAnXServerThatResetsWhenItsLastClientLeaves) {
    constexpr int kStarts = 20;
    int failed = 0;
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        VirtualScreen screen(1024, 768, VirtualScreen::Reset::WhenLastClientLeaves);
        Scratch scratch("feecalc-reset");
        Child program(FEECALC_PROGRAM, scratch.environment(screen.display()));
        if (program.endsWithin(300ms)) {
            ADD_FAILURE() << "ended at once: " << program.wait(1s).standardError;
            ++failed;
            continue;
        }
        Connection x(screen.display());
        const auto window = mappedWindowOf(x, program.pid(), Clock::now() + 20s);
        ASSERT_TRUE(window.has_value()) << "no window was mapped";
        x.requestClose(*window);
        expectEndedWithZero(program.wait(20s));
    }
    RecordProperty("failed_starts", failed);
}

}  // namespace
