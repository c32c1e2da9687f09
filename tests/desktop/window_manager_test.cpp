// The real calculator under a real window manager (openbox) on a virtual X server, dragged by real
// X input (xdotool). A left press on a label or the bare background moves the window once the mouse
// has gone the drag distance; the window follows the mouse itself, by configure requests the window
// manager carries out on its frame, and holds the keyboard until the release, so that Esc puts it
// back. Here the frame must follow the mouse, and the client area must keep its size inside it.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/openbox_screen.h"
#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace feecalc::x11;

// _NET_ACTIVE_WINDOW's source: a pager or panel.
constexpr std::uint32_t kFromPager = 2;

// Real X input on one display, and the client window's place as the server has it while the
// window manager moves the frame around it.
class Mover {
public:
    Mover(const VirtualScreen& screen, Connection& x, xcb_window_t client)
        : display_(screen.display()), x_(x), client_(client) {}

    void xdotool(const std::vector<std::string>& arguments) const { feecalc::x11::xdotool(display_, arguments); }
    void moveTo(Point p) const { xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}); }

    Point place() const { return topLeft(x_.geometry(client_)); }

    // Waits until the client's top-left is at where, or the deadline passes; returns its place.
    Point waitFor(Point where, Clock::time_point deadline) const {
        waitUntil([&] { return place() == where; }, deadline);
        return place();
    }

    // Waits until the program has handled the input so far and the window manager what the
    // program asked of it meanwhile; then the window is where that input leaves it. Reports a
    // failure and returns false when either stops answering.
    bool catchUp() const {
        const auto deadline = Clock::now() + 10s;
        const bool program = x_.syncWithProgram(client_, deadline);
        EXPECT_TRUE(program) << "the program did not answer _NET_WM_PING";
        const bool windowManager = program && x_.syncWithWindowManager(deadline);
        EXPECT_TRUE(!program || windowManager) << "the window manager did not answer _NET_REQUEST_FRAME_EXTENTS";
        return windowManager;
    }

    // Moves the mouse to the point and returns where the window is once it has followed: the
    // program has seen the motion and the window manager has moved the frame as asked. Should the
    // window not be there yet, the mouse is stirred once more.
    Point follow(Point to, Point where) const {
        moveTo(to);
        if (!catchUp())
            return place();
        if (place() != where) {
            moveTo(to + Point{1, 0});
            moveTo(to);
            catchUp();
        }
        return place();
    }

    // A drag: the button pressed at press, the mouse moved along path (each point counted from the
    // press), with a check at each point that the window, which was at start, followed the mouse
    // (moves) or stayed; with escape, Esc before the release must put it back. Returns where the
    // window is after the release, or nothing when the program or the window manager stopped
    // answering.
    std::optional<Point> drag(Point start, Point press, const std::vector<Point>& path, bool moves, bool escape) const {
        xdotool({"mousemove", std::to_string(press.x), std::to_string(press.y), "mousedown", "1"});
        for (const Point& way : path) {
            if (moves) {
                EXPECT_EQ(follow(press + way, start + way), start + way) << "the mouse " << way << " from the press";
                continue;
            }
            moveTo(press + way);
            if (!catchUp())
                return std::nullopt;
            EXPECT_EQ(place(), start) << "the mouse " << way << " from the press";
        }
        if (escape) {
            xdotool({"key", "Escape"});
            if (!catchUp())
                return std::nullopt;
            EXPECT_EQ(place(), start) << "Esc did not put the window back";
        }
        xdotool({"mouseup", "1"});
        if (!catchUp())
            return std::nullopt;
        return place();
    }

private:
    std::string display_;
    Connection& x_;
    xcb_window_t client_;
};

// A virtual screen with openbox on it, and the program in openbox's frame once it has painted.
class WindowManager : public ::testing::Test {
protected:
    WindowManager() : WindowManager(1024, 768) {}
    WindowManager(int width, int height) : screen(width, height) {}

    // Starts openbox, then whatever before starts (a panel), then the program with the settings
    // added to its environment, and activates it.
    void start(const std::function<void()>& before = {}, const std::vector<std::string>& settings = {}) {
        const fs::path config = scratch.root() / "rc.xml";
        std::ofstream(config) << kOpenboxConfig;
        openbox.emplace(FEECALC_OPENBOX, scratch.environment(screen.display()),
                        std::vector<std::string>{"--sm-disable", "--config-file", config.string()});
        ASSERT_TRUE(waitForWindowManager(x, Clock::now() + 20s))
            << "openbox did not take the screen: " << openbox->wait(0ms).standardError;
        ASSERT_TRUE(waitUntilManaging(x, Clock::now() + 20s)) << "openbox managed no window";
        if (before) {
            ASSERT_NO_FATAL_FAILURE(before());
        }

        auto environment = programUnderTestEnvironment(scratch, screen.display());
        environment.insert(environment.end(), settings.begin(), settings.end());
        program.emplace(programUnderTest(FEECALC_PROGRAM), environment);
        const auto mapped = Clock::now() + 30s;
        while (client == 0) {
            const auto window = x.waitForMappedWindow(mapped);
            ASSERT_TRUE(window.has_value()) << "no frame holding the program's window was mapped";
            if (const auto inside = windowOfProcess(x, *window, program->pid())) {
                frame = *window;
                client = *inside;
            }
        }
        ASSERT_NE(frame, client) << "the window manager left the window without a frame";
        ASSERT_TRUE(x.waitForPaint(client, Clock::now() + 30s)) << "the window stayed blank";
        // The window in front with the keyboard focus, as a clerk has it, whatever openbox makes of
        // a new window; the keys typed in the tests go to it wherever the mouse is.
        x.askWindowManager(client, "_NET_ACTIVE_WINDOW", {kFromPager, XCB_CURRENT_TIME, 0, 0, 0});
        auto active = [&] {
            const auto window = words(x.property(x.root(), "_NET_ACTIVE_WINDOW"));
            return window.size() == 1 && window[0] == client;
        };
        ASSERT_TRUE(waitUntil(active, Clock::now() + 10s)) << "openbox did not give the window the focus";
    }

    // The close box, asked once, ends the program with 0 within 20 s; a close that goes unheeded
    // is a failure, not something to ask again.
    void closeAndExpectZero() {
        x.requestClose(client);
        const Exit exit = program->wait(20s);
        EXPECT_FALSE(exit.timedOut) << "the program did not heed the close box within 20 s";
        expectEndedWithZero(exit);
        EXPECT_EQ(exit.standardError, "");
    }

    VirtualScreen screen;
    // A home, a runtime folder and the window manager's configuration, removed afterwards.
    Scratch scratch{"feecalc-wm"};
    Connection x{screen.display()};
    std::optional<Child> openbox;
    std::optional<Child> program;
    xcb_window_t frame = 0, client = 0;
};

TEST_F(WindowManager, ALabelOrBackgroundDragMovesTheFramedWindowAndOtherControlsDoNotDrag) {
    ASSERT_NO_FATAL_FAILURE(start());

    // Step 1: the frame around the 544x512 client, as wide as the window manager says its edges
    // are. Where openbox put it is recorded for the log only.
    const Geometry firstClient = x.geometry(client), firstFrame = x.geometry(frame);
    std::ostringstream placement;
    placement << "frame " << firstFrame.width << 'x' << firstFrame.height << " at " << topLeft(firstFrame)
              << ", client at " << topLeft(firstClient);
    SCOPED_TRACE(placement.str());
    RecordProperty("frame_placement", placement.str());
    EXPECT_EQ(firstClient.width, 544);
    EXPECT_EQ(firstClient.height, 512);
    const auto extents = words(x.property(client, "_NET_FRAME_EXTENTS"));
    ASSERT_EQ(extents.size(), 4u) << "the window manager did not say how wide its frame is";
    const Point inset{firstClient.x - firstFrame.x, firstClient.y - firstFrame.y};
    EXPECT_EQ(inset, (Point{static_cast<int>(extents[0]), static_cast<int>(extents[2])}));
    EXPECT_EQ(firstFrame.width, 544 + static_cast<int>(extents[0] + extents[1]));
    EXPECT_EQ(firstFrame.height, 512 + static_cast<int>(extents[2] + extents[3]));

    // Step 2: drags in order, each from where the last one left the window. Esc while the window
    // moves puts it back and ends the move; it does not reach the window's own keys, where it
    // would close it.
    struct Drag {
        const char* what;
        const char* control;  // nullptr: a point of the background
        Point point;          // of the background, in the client area
        Point travel;         // of the mouse while the button is down
        bool moves;
        bool escape;          // Esc pressed before the release: the window goes back
    } const drags[] = {
        {"标签11 成交价格, cancelled with Esc", "标签11", {}, {48, 32}, true, true},
        {"an edit box, 编辑框9", "编辑框9", {}, {40, 24}, false, false},
        {"标签11 成交价格", "标签11", {}, {40, 24}, true, false},
        {"a transparent label, 透明标签2 房屋信息", "透明标签2", {}, {40, 24}, false, false},
        {"the background below the options", nullptr, {200, 450}, {-64, 36}, true, false},
        {"the button, 按钮1", "按钮1", {}, {-30, -30}, false, false},
        {"the notice, 标签24", "标签24", {}, {24, -56}, true, false},
    };
    constexpr int kSteps = 4;
    const Mover mover(screen, x, client);
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        const Point start = mover.place();
        const Point press = start + (d.control ? controlCentre(d.control) : d.point);
        std::vector<Point> path;
        for (int step = 1; step <= kSteps; ++step)
            path.push_back({d.travel.x * step / kSteps, d.travel.y * step / kSteps});
        const std::optional<Point> end = mover.drag(start, press, path, d.moves, d.escape);
        ASSERT_TRUE(end);
        ASSERT_TRUE(viewable(x, client)) << "the window is gone";
        EXPECT_EQ(*end, d.moves && !d.escape ? start + d.travel : start);
        // The frame moves with the client, around the same client area.
        const Geometry nowClient = x.geometry(client), nowFrame = x.geometry(frame);
        EXPECT_EQ((Point{nowClient.width, nowClient.height}), (Point{544, 512}));
        EXPECT_EQ((Point{nowFrame.width, nowFrame.height}), (Point{firstFrame.width, firstFrame.height}));
        EXPECT_EQ((Point{nowClient.x - nowFrame.x, nowClient.y - nowFrame.y}), inset);
    }

    // Step 3: the close box.
    closeAndExpectZero();
}

// A laptop's 1366x768 screen at a fractional scale (QT_SCALE_FACTOR), where a window pixel is not
// a whole number of screen pixels and a place in window pixels cannot reach every screen pixel:
// the window still follows the mouse to the screen pixel, by exactly the way from the press at
// every step, a pixel at a time too, and Esc puts it back on the pixel it left.
class ScaledWindowManager : public WindowManager, public ::testing::WithParamInterface<const char*> {
protected:
    ScaledWindowManager() : WindowManager(1366, 768) {}
};

TEST_P(ScaledWindowManager, ADragMovesTheWindowByExactlyTheMousesWayInScreenPixels) {
    ASSERT_NO_FATAL_FAILURE(start({}, {std::string("QT_SCALE_FACTOR=") + GetParam()}));
    // The scale the window is drawn at, which a screen too small for it may make less than asked.
    const Geometry first = x.geometry(client);
    const double scale = first.width / 544.0;
    std::ostringstream drawn;
    drawn << "client " << first.width << 'x' << first.height << " at " << topLeft(first);
    SCOPED_TRACE(drawn.str());
    RecordProperty("client_placement", drawn.str());
    ASSERT_GT(scale, 1.0) << "the window is not scaled";

    struct Drag {
        const char* what;
        const char* control;      // nullptr: a point of the background
        Point point;              // of the background, in window pixels
        std::vector<Point> path;  // of the mouse from the press, in screen pixels, the button down
        bool moves;
        bool escape;              // Esc pressed before the release: the window goes back
    } const drags[] = {
        {"标签11 成交价格, a click that slips a pixel", "标签11", {}, {{1, 0}, {1, 1}}, false, false},
        {"标签11 成交价格, 37 px, then a pixel at a time, then 100 px", "标签11", {},
         {{37, 0}, {38, 0}, {38, 1}, {39, 1}, {100, 0}}, true, false},
        {"the background below the options, diagonally by odd amounts", nullptr, {200, 450},
         {{-21, 17}, {-43, -35}, {-63, -41}}, true, false},
        {"the notice, 标签24, cancelled with Esc", "标签24", {}, {{55, -23}, {101, -37}}, true, true},
    };
    const Mover mover(screen, x, client);
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        const Point start = mover.place();
        const Point inside = d.control ? controlCentre(d.control, scale)
                                       : Point{static_cast<int>(std::lround(d.point.x * scale)),
                                               static_cast<int>(std::lround(d.point.y * scale))};
        const std::optional<Point> end = mover.drag(start, start + inside, d.path, d.moves, d.escape);
        ASSERT_TRUE(end);
        ASSERT_TRUE(viewable(x, client)) << "the window is gone";
        EXPECT_EQ(*end, d.moves && !d.escape ? start + d.path.back() : start);
        const Geometry now = x.geometry(client);
        EXPECT_EQ((Point{now.width, now.height}), (Point{first.width, first.height})) << "the window changed size";
    }
    closeAndExpectZero();
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindowManager, ::testing::Values("1.25", "1.5"),
                         [](const auto& info) {
                             std::string name = std::string("at") + info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// tint2, a panel from Debian, alone on a bar at the bottom: one button for each window of the
// desktop that does not skip the taskbar, filled with kTaskColour, which nothing else on the bar
// has; a left click on a minimised window's button restores it. The backgrounds (each begins at
// "rounded") come before the lines that name them by number: tint2 looks a background up as it
// reads such a line, and one named before it is defined left the panel with another (Debian 12)
// or crashed tint2 as it started (Debian testing).
constexpr std::uint32_t kTaskColour = 0xc08040;
constexpr const char* kPanelConfig = R"(rounded = 0
border_width = 0
background_color = #102030 100
rounded = 0
border_width = 0
background_color = #c08040 100
panel_items = T
panel_size = 100% 30
panel_position = bottom center horizontal
panel_background_id = 1
disable_transparency = 1
autohide = 0
wm_menu = 0
taskbar_mode = single_desktop
taskbar_name = 0
task_icon = 1
task_text = 1
task_tooltip = 0
task_maximum_size = 200 30
task_background_id = 2
task_active_background_id = 2
task_iconified_background_id = 2
task_font_color = #ffffff 100
mouse_left = toggle_iconify
)";

// ICCCM's WM_STATE values.
constexpr std::uint32_t kNormalState = 1, kIconicState = 3;

// The panel's window, once tint2 has mapped it.
std::optional<xcb_window_t> panelWindow(const Connection& x, Clock::time_point deadline) {
    std::optional<xcb_window_t> panel;
    waitUntil(
        [&] {
            for (const std::uint32_t window : words(x.property(x.root(), "_NET_CLIENT_LIST"))) {
                const auto name = x.property(window, "WM_NAME");
                if (std::string(name.begin(), name.end()) == "tint2" && viewable(x, window)) {
                    panel = window;
                    return true;
                }
            }
            return false;
        },
        deadline);
    return panel;
}

// Where the panel shows task buttons: how many pixels, and the middle of the area they cover.
struct TaskButtons {
    int pixels = 0;
    Point middle{0, 0};
};

TaskButtons taskButtons(const Connection& x, xcb_window_t panel) {
    const Geometry bar = x.geometry(panel);
    const auto image = x.pixels(panel, bar.width, bar.height);
    TaskButtons found;
    Point low{bar.width, bar.height}, high{-1, -1};
    for (int y = 0; y < bar.height && !image.empty(); ++y)
        for (int x0 = 0; x0 < bar.width; ++x0)
            if (image[static_cast<std::size_t>(y * bar.width + x0)] == kTaskColour) {
                ++found.pixels;
                low = {std::min(low.x, x0), std::min(low.y, y)};
                high = {std::max(high.x, x0), std::max(high.y, y)};
            }
    found.middle = {bar.x + (low.x + high.x) / 2, bar.y + (low.y + high.y) / 2};
    return found;
}

// What a desktop sees of the window: WM_STATE, whether it skips the taskbar and is hidden, and
// whether the panel shows a button.
struct Seen {
    std::uint32_t wmState = 0;
    bool skipsTaskbar = false;
    bool hidden = false;
    bool viewable = false;
    bool onPanel = false;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
        return out << "WM_STATE " << s.wmState << (s.skipsTaskbar ? ", skips the taskbar" : ", on the taskbar")
                   << (s.hidden ? ", hidden" : "") << (s.viewable ? ", viewable" : ", not viewable")
                   << (s.onPanel ? ", a button on the panel" : ", no button on the panel");
    }
};

Seen seen(const Connection& x, xcb_window_t client, xcb_window_t panel) {
    const auto state = words(x.property(client, "WM_STATE"));
    const auto states = words(x.property(client, "_NET_WM_STATE"));
    auto has = [&](const char* name) { return std::find(states.begin(), states.end(), x.atom(name)) != states.end(); };
    return {state.empty() ? 0 : state[0], has("_NET_WM_STATE_SKIP_TASKBAR"), has("_NET_WM_STATE_HIDDEN"),
            viewable(x, client), taskButtons(x, panel).pixels > 0};
}

// Waits until the desktop sees the window as wanted, or 10 s pass; returns what it saw last.
Seen waitToSee(const Connection& x, xcb_window_t client, xcb_window_t panel, const Seen& wanted) {
    Seen now;
    waitUntil([&] { return (now = seen(x, client, panel)) == wanted; }, Clock::now() + 10s);
    return now;
}

// The window keeps off the taskbar while it is shown. Minimised, it must be on the panel, so
// that a clerk can bring it back with the figures typed into it; restored, it leaves the panel.
// Minimising asks the window manager as the frame's minimise box and pagers do (WM_CHANGE_STATE);
// a restore comes from a panel as _NET_ACTIVE_WINDOW, sent here directly and by a click on the
// panel's button.
TEST_F(WindowManager, MinimisedTheWindowIsOnThePanelAndRestoredItLeavesIt) {
    std::optional<Child> tint2;
    xcb_window_t panel = 0;
    ASSERT_NO_FATAL_FAILURE(start([&] {
        const fs::path config = scratch.root() / "tint2rc";
        std::ofstream(config) << kPanelConfig;
        tint2.emplace(FEECALC_TINT2, scratch.environment(screen.display()),
                      std::vector<std::string>{"-c", config.string()});
        const auto found = panelWindow(x, Clock::now() + 20s);
        ASSERT_TRUE(found.has_value()) << "tint2 showed no panel: " << tint2->wait(0ms).standardError;
        panel = *found;
    }));
    const Seen shown{kNormalState, true, false, true, false};
    const Seen minimised{kIconicState, false, true, false, true};
    EXPECT_EQ(waitToSee(x, client, panel, shown), shown);
    const Desk desk(screen, x, client);
    desk.type("编辑框1", "42");
    const Mover mover(screen, x, client);
    const Point place = mover.place();

    struct Restore {
        const char* what;
        bool clickOnPanel;
    } const restores[] = {
        {"restored by _NET_ACTIVE_WINDOW", false},
        {"restored by a click on the panel's button", true},
    };
    for (const Restore& r : restores) {
        SCOPED_TRACE(r.what);
        x.askWindowManager(client, "WM_CHANGE_STATE", {kIconicState, 0, 0, 0, 0});
        ASSERT_EQ(waitToSee(x, client, panel, minimised), minimised);
        // Leaving the taskbar's skip list, the window withdraws with an UnmapNotify of its own to
        // the window manager. Every event goes out in 32 bytes and an UnmapNotify is 16: the rest
        // must be zeros, not whatever the program's memory held next to the event.
        const auto unmap = x.waitForSentEvent(XCB_UNMAP_NOTIFY, Clock::now() + 10s);
        ASSERT_TRUE(unmap.has_value()) << "the window sent the window manager no UnmapNotify";
        std::uint32_t unmapped = 0;
        std::memcpy(&unmapped, unmap->data() + 8, sizeof unmapped);
        EXPECT_EQ(unmapped, client);
        EXPECT_EQ(std::vector<std::uint8_t>(unmap->begin() + 16, unmap->end()), std::vector<std::uint8_t>(16, 0));
        if (r.clickOnPanel) {
            const Point button = taskButtons(x, panel).middle;
            desk.xdotool({"mousemove", std::to_string(button.x), std::to_string(button.y), "click", "1"});
        } else {
            x.askWindowManager(client, "_NET_ACTIVE_WINDOW", {kFromPager, XCB_CURRENT_TIME, 0, 0, 0});
        }
        ASSERT_EQ(waitToSee(x, client, panel, shown), shown);
        // openbox draws the way back from the panel's button first.
        EXPECT_EQ(mover.waitFor(place, Clock::now() + 5s), place) << "the window came back elsewhere";
    }
    EXPECT_EQ(desk.read("编辑框1"), "42") << "the figures typed before are lost, or the window takes no input";
    closeAndExpectZero();
}

}  // namespace
