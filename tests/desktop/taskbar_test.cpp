// The real calculator under each window manager Debian ships that a clerk may run it on, and under
// UKUI's, with the panel that lists its windows, on a virtual X server: the keyboard focus at start, minimising and restoring as a panel or window list
// does, a window manager that ends while the window is being minimised or restored, clicks and drags on the
// window's background, and maximising the fixed window. What a panel or a
// window list shows is what EWMH gives it: the windows of _NET_CLIENT_LIST without
// _NET_WM_STATE_SKIP_TASKBAR; a panel restores one with _NET_ACTIVE_WINDOW, as wmctrl -a does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <signal.h>

#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace feecalc::x11;

// ICCCM's WM_STATE values; _NET_ACTIVE_WINDOW's source for a pager or panel.
constexpr std::uint32_t kNormalState = 1, kIconicState = 3;
constexpr std::uint32_t kFromPager = 2;

// A window manager as Debian installs it, started with its own defaults where they allow a test;
// what it needs in the home is written there first. Whether it answers
// _NET_REQUEST_FRAME_EXTENTS, which tells when it has caught up; whether it ends without a session
// bus, and so runs in a bus session of its own; what it is told through its environment; the
// WM_CLASS of a panel started with it, which is waited for before the program starts.
struct WindowManagerKind {
    const char* name;
    const char* program;
    std::vector<std::string> (*arguments)(const fs::path& home);
    bool answersFrameExtents;
    bool needsBus = false;
    std::vector<std::string> environment = {};
    const char* panel = nullptr;
};

// Debian's own rc.xml, from /etc/xdg, as the home holds none.
std::vector<std::string> openboxArguments(const fs::path&) { return {"--sm-disable"}; }

// Debian's defaults, but for the style's background, which fluxbox would otherwise set with
// fbsetbg, whose failure on Xvfb shows an xmessage window that takes the keyboard from the
// program's. The overlay goes where fluxbox looks by default: on a home without ~/.fluxbox, it
// copies its defaults there over any -rc file, and any overlay that file named is lost.
std::vector<std::string> fluxboxArguments(const fs::path& home) {
    fs::create_directory(home / ".fluxbox");
    std::ofstream(home / ".fluxbox" / "overlay") << "background: none\n";
    return {};
}

// IceWM with its own taskbar, as it starts by default.
std::vector<std::string> icewmArguments(const fs::path&) { return {}; }

// Xfce's window manager without its compositor, which Xvfb cannot serve, and without a session.
std::vector<std::string> xfwm4Arguments(const fs::path&) { return {"--compositor=off", "--sm-client-disable"}; }

#ifdef FEECALC_MARCO
// MATE's window manager without its compositor and without a session.
std::vector<std::string> marcoArguments(const fs::path&) { return {"--no-composite", "--sm-disable"}; }
#endif

#ifdef FEECALC_KWIN_X11
// KDE's window manager on X11, its compositing off (KWIN_COMPOSE=N below), as Xvfb has no GPU. It
// does not support _NET_REQUEST_FRAME_EXTENTS: the request goes unanswered.
std::vector<std::string> kwinArguments(const fs::path&) { return {}; }
#endif

#ifdef FEECALC_UKWM
// UKUI's desktop as far as windows go, in one bus session: its window manager (ukwm, a compositing
// manager of mutter's kin, told the session is X11's), its settings daemon and, where the release
// ships it (Debian 12, not 13), its panel. The session lasts as long as ukwm, as the row's window
// manager must.
std::vector<std::string> ukuiArguments(const fs::path&) {
    return {"-c", R"("$1" --sm-disable & wm=$!; shift; for companion; do "$companion" & done; wait "$wm")",
            "ukui-session", FEECALC_UKWM, FEECALC_UKUI_SETTINGS_DAEMON,
#ifdef FEECALC_UKUI_PANEL
            FEECALC_UKUI_PANEL,
#endif
    };
}
#ifdef FEECALC_UKUI_PANEL
constexpr const char* kUkuiPanel = "ukui-panel";
#else
constexpr const char* kUkuiPanel = nullptr;
#endif
#endif

// The desktops' own window managers (marco, kwin_x11, UKUI's ukwm) are rows only where the
// configuration found them: CI runs the four above, which the tests require.
const WindowManagerKind kWindowManagers[] = {
    {"openbox", FEECALC_OPENBOX, openboxArguments, true},
    {"fluxbox", FEECALC_FLUXBOX, fluxboxArguments, false},
    {"icewm", FEECALC_ICEWM, icewmArguments, true},
    {"xfwm4", FEECALC_XFWM4, xfwm4Arguments, true, true},
#ifdef FEECALC_MARCO
    {"marco", FEECALC_MARCO, marcoArguments, true, true},
#endif
#ifdef FEECALC_KWIN_X11
    {"kwin_x11", FEECALC_KWIN_X11, kwinArguments, false, true, {"KWIN_COMPOSE=N"}},
#endif
#ifdef FEECALC_UKWM
    {"ukwm", "/bin/sh", ukuiArguments, true, true, {"XDG_SESSION_TYPE=x11"}, kUkuiPanel},
#endif
};

// The window the running window manager names as its own (_NET_SUPPORTING_WM_CHECK), or none:
// one that ended leaves the root's property naming a window that is gone.
std::optional<xcb_window_t> windowManagerCheck(const Connection& x) {
    const auto check = words(x.property(x.root(), "_NET_SUPPORTING_WM_CHECK"));
    if (check.size() != 1)
        return std::nullopt;
    const auto self = words(x.property(check[0], "_NET_SUPPORTING_WM_CHECK"));
    return self.size() == 1 && self[0] == check[0] ? std::optional(check[0]) : std::nullopt;
}

// The viewable window of process pid, framed or not; 0 if there is none. Qt's group leader, never
// mapped, carries the process's id too.
xcb_window_t shownWindowOf(const Connection& x, pid_t pid) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr);
    xcb_window_t shown = 0;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && shown == 0; ++i) {
        const xcb_window_t top = xcb_query_tree_children(tree)[i];
        if (!viewable(x, top))
            continue;
        if (const auto found = windowOfProcess(x, top, pid); found && viewable(x, *found))
            shown = *found;
    }
    std::free(tree);
    return shown;
}

// One row of pixels of a window, as 0xRRGGBB; of the root, what the screen shows there.
std::vector<std::uint32_t> pixelRow(const Connection& x, xcb_window_t window, int left, int top, int width) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x.get(),
        xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(width), 1, ~0u),
        nullptr);
    std::vector<std::uint32_t> row;
    if (image && xcb_get_image_data_length(image) >= width * 4) {  // 24-bit depth comes as 32 bits a pixel
        row.resize(static_cast<std::size_t>(width));
        std::memcpy(row.data(), xcb_get_image_data(image), row.size() * 4);
        for (std::uint32_t& value : row)
            value &= 0xffffff;
    }
    std::free(image);
    return row;
}

// Whether the screen shows the window where it is. Viewable is not enough: a compositing window
// manager (ukwm) keeps a minimised window mapped, below a window of its own, and paints nothing of
// it. So every 16th row of what the window painted must be what the screen shows there, as far as
// the window lies on the screen.
bool onScreen(const Connection& x, xcb_window_t window) {
    if (!viewable(x, window))
        return false;
    const Geometry place = x.geometry(window), screen = x.geometry(x.root());
    const int left = std::max(0, -place.x), right = std::min(place.width, screen.width - place.x);
    const int bottom = std::min(place.height, screen.height - place.y);
    if (left >= right || std::max(0, -place.y) >= bottom)
        return false;
    for (int top = std::max(0, -place.y); top < bottom && left < right; top += 16) {
        const auto painted = pixelRow(x, window, left, top, right - left);
        if (painted.empty() || painted != pixelRow(x, x.root(), place.x + left, place.y + top, right - left))
            return false;
    }
    return true;
}

// What a desktop sees of the window.
struct Seen {
    std::uint32_t wmState = 0;
    bool skipsTaskbar = false;
    bool hidden = false;  // _NET_WM_STATE_HIDDEN
    bool viewable = false;
    bool onScreen = false;
    // In _NET_CLIENT_LIST and in a frame: the root keeps the list of a window manager that ended
    // until the next one writes its own, and all these window managers frame what they hold.
    bool managed = false;
    Point place;  // the window's own corner on the root

    // On screen, and no panel lists it.
    bool shown() const { return wmState == kNormalState && skipsTaskbar && onScreen && managed; }
    // On the screen while no window manager runs, with the states a window manager that starts
    // then takes it with.
    bool shownUnmanaged() const { return skipsTaskbar && !hidden && onScreen; }
    // Minimised, and every panel lists it.
    bool listed() const { return wmState == kIconicState && !skipsTaskbar && !onScreen && managed; }

    friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
        return out << "WM_STATE " << s.wmState << (s.skipsTaskbar ? ", skips the taskbar" : ", on the taskbar")
                   << (s.hidden ? ", hidden" : "")
                   << (s.viewable ? ", viewable" : ", not viewable")
                   << (s.onScreen ? ", on the screen" : ", not on the screen")
                   << (s.managed ? ", held by the window manager" : ", not held by the window manager") << ", at "
                   << s.place;
    }
};

bool framed(const Connection& x, xcb_window_t window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), window), nullptr);
    const bool result = tree && tree->parent != x.root();
    std::free(tree);
    return result;
}

Seen seen(const Connection& x, xcb_window_t client) {
    const auto state = words(x.property(client, "WM_STATE"));
    const auto states = words(x.property(client, "_NET_WM_STATE"));
    const auto clients = words(x.property(x.root(), "_NET_CLIENT_LIST"));
    const auto has = [&](const char* name) {
        return std::find(states.begin(), states.end(), x.atom(name)) != states.end();
    };
    return {state.empty() ? 0 : state[0], has("_NET_WM_STATE_SKIP_TASKBAR"), has("_NET_WM_STATE_HIDDEN"),
            viewable(x, client), onScreen(x, client), std::find(clients.begin(), clients.end(), client) != clients.end() && framed(x, client),
            topLeft(x.geometry(client))};
}

class Taskbar : public ::testing::TestWithParam<WindowManagerKind> {
protected:
    // Starts the window manager and waits until it runs.
    void startWindowManager() {
        const WindowManagerKind& kind = GetParam();
        std::vector<std::string> arguments = kind.arguments(scratch.home());
        if (kind.needsBus)
            arguments.insert(arguments.begin(), {"--", kind.program});
        auto environment = scratch.environment(screen.display());
        // GTK's accessibility bridge would start a bus of its own that outlives the session's.
        environment.push_back("NO_AT_BRIDGE=1");
        environment.insert(environment.end(), kind.environment.begin(), kind.environment.end());
        windowManager.emplace(kind.needsBus ? FEECALC_DBUS_RUN_SESSION : kind.program, environment, arguments);
        ASSERT_TRUE(waitUntil([&] { return windowManagerCheck(x).has_value(); }, Clock::now() + 20s))
            << kind.name << " did not take the screen: " << windowManager->wait(0ms).standardError;
        ASSERT_TRUE(waitUntilManaging(x, Clock::now() + 20s)) << kind.name << " managed no window";
        if (kind.panel) {
            ASSERT_TRUE(waitUntil([&] { return managesClientOfClass(kind.panel); }, Clock::now() + 30s))
                << kind.panel << " did not start: " << windowManager->wait(0ms).standardError;
        }
    }

    // Whether the window manager holds a window of that WM_CLASS instance name (the first of the
    // two strings, each ending in a zero byte).
    bool managesClientOfClass(const char* name) const {
        for (const xcb_window_t window : words(x.property(x.root(), "_NET_CLIENT_LIST"))) {
            const auto found = x.property(window, "WM_CLASS");
            if (std::string(found.begin(), std::find(found.begin(), found.end(), 0)) == name)
                return true;
        }
        return false;
    }

    // Has the X server end the window manager's connection, as when it dies, and gives its
    // process up to 10 s to end by itself: a bus session it runs in ends with it. Not wait(), which
    // would kill it at once. What the program sees is the connection's end; a process still
    // tidying up after that (fluxbox once was, on a busy machine) and what it leaves running (the
    // bus's services) are ended when windowManager is replaced or destroyed.
    void endWindowManager() {
        const auto check = windowManagerCheck(x);
        ASSERT_TRUE(check.has_value()) << "the window manager ended by itself";
        xcb_kill_client(x.get(), *check);
        xcb_flush(x.get());
        if (!windowManager->endsWithin(10s))
            RecordProperty("window_manager_outlived_its_connection", GetParam().name);
    }

    void TearDown() override {
        if (windowManager && windowManagerCheck(x))
            endWindowManager();
    }

    // Starts the window manager, then the program, and waits until its window is painted in the
    // window manager's frame; nothing activates it.
    void start() {
        ASSERT_NO_FATAL_FAILURE(startWindowManager());
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }

    // Starts the program under the running window manager, and waits as start() does.
    void startProgram() {
        program.emplace(programUnderTest(FEECALC_PROGRAM), programUnderTestEnvironment(scratch, screen.display()));
        // Window managers map their frame and the window inside it in either order.
        ASSERT_TRUE(waitUntil(
            [&] {
                client = shownWindowOf(x, program->pid());
                return client != 0;
            },
            Clock::now() + 30s))
            << "the program's window was not shown: " << program->wait(0ms).standardError;
        ASSERT_TRUE(x.waitForPaint(client, Clock::now() + 30s)) << "the window stayed blank";
        ASSERT_TRUE(waitToSee(&Seen::shown)) << seen(x, client);
        // The withdrawals the program sends from here on.
        withdrawals.emplace(screen.display());
    }

    // Waits up to 10 s until the desktop sees the window so; returns whether it did.
    bool waitToSee(bool (Seen::*state)() const) {
        return waitUntil([&] { return (seen(x, client).*state)(); }, Clock::now() + 10s);
    }

    // Whether the X server gives the keyboard to the window.
    bool hasKeyboard() const {
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr);
        const bool result = focus && focus->focus == client;
        std::free(focus);
        return result;
    }

    // Drags the window by its press point (on the screen) by travel, in four steps each of which
    // the window follows before the next, as a hand that drags waits for it, then releases it.
    void drag(const Desk& desk, Point press, Point travel) {
        const Point start = topLeft(x.geometry(client));
        desk.xdotool({"mousemove", std::to_string(press.x), std::to_string(press.y), "mousedown", "1"});
        for (int step = 1; step <= 4; ++step) {
            const Point part{travel.x * step / 4, travel.y * step / 4};
            desk.xdotool({"mousemove", std::to_string(press.x + part.x), std::to_string(press.y + part.y)});
            EXPECT_TRUE(waitUntil([&] { return topLeft(x.geometry(client)) == start + part; }, Clock::now() + 10s))
                << "step " << step << ": the window is at " << topLeft(x.geometry(client)) << ", not "
                << start + part;
        }
        desk.xdotool({"mouseup", "1"});
    }

    void minimise() { x.askWindowManager(client, "WM_CHANGE_STATE", {kIconicState, 0, 0, 0, 0}); }
    void restore() { x.askWindowManager(client, "_NET_ACTIVE_WINDOW", {kFromPager, XCB_CURRENT_TIME, 0, 0, 0}); }

    // How many times the program has withdrawn the window since the last call: the synthetic
    // UnmapNotify each withdrawal sends the window manager. Before counting, the program and the
    // window manager answer in turn, so that a withdrawal that answers another is counted; a
    // window manager that does not answer _NET_REQUEST_FRAME_EXTENTS (fluxbox, kwin_x11) is given
    // the time of the program's answers instead.
    int withdrawalsSinceLast() {
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(x.syncWithProgram(client, Clock::now() + 10s)) << "the program did not answer _NET_WM_PING";
            if (GetParam().answersFrameExtents) {
                EXPECT_TRUE(x.syncWithWindowManager(Clock::now() + 10s)) << "the window manager did not answer";
            }
        }
        int count = 0;
        for (const auto& event : withdrawals->sentEventsSoFar(XCB_UNMAP_NOTIFY)) {
            std::uint32_t window = 0;
            std::memcpy(&window, event.data() + 8, sizeof window);
            count += window == client;
        }
        return count;
    }

    void closeAndExpectZero() {
        x.requestClose(client);
        const Exit exit = program->wait(20s);
        EXPECT_FALSE(exit.timedOut) << "the program did not heed the close box within 20 s";
        expectEndedWithZero(exit);
    }

    VirtualScreen screen{1024, 768};
    Scratch scratch{"feecalc-taskbar"};
    Connection x{screen.display()};
    std::optional<Connection> withdrawals;
    std::optional<Child> windowManager;
    std::optional<Child> program;
    xcb_window_t client = 0;
};

// Keys a clerk types as soon as the window shows reach its first box without a click first: the
// window manager gives the new window the keyboard, though it skips the taskbar. Esc then ends the
// program with 0, as the close box does in the other tests.
TEST_P(Taskbar, TheWindowHasTheKeyboardAtStartAndEscEndsIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(); }, Clock::now() + 10s))
        << "the window did not get the keyboard focus";
    xdotool(screen.display(), {"type", "--delay", "5", "75"});
    const Desk desk(screen, x, client);
    EXPECT_EQ(desk.read("编辑框1"), "75");
    xdotool(screen.display(), {"key", "Escape"});
    const Exit exit = program->wait(20s);
    EXPECT_FALSE(exit.timedOut) << "the program did not heed Esc within 20 s";
    expectEndedWithZero(exit);
}

// Minimised, the window is listed; restored, it leaves the list, where it was, each time, also
// once it has been dragged (Qt then gives its place with Static gravity), and with the keyboard: a
// digit typed once it has the keyboard reaches the box that had the focus before. Each minimise is
// one withdrawal, however the window manager reports the window it takes back.
TEST_P(Taskbar, MinimisedTheWindowIsListedOnceAndRestoredItLeavesTheList) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE("minimise number " + std::to_string(time));
        if (time == 2) {
            const Desk desk(screen, x, client);
            drag(desk, desk.centreOf("标签11"), {48, 36});
            ASSERT_TRUE(waitUntilPointerIsFree(x, Clock::now() + 10s)) << "the pointer is held after the drag";
        }
        const Geometry before = x.geometry(client);
        minimise();
        ASSERT_TRUE(waitToSee(&Seen::listed)) << seen(x, client);
        EXPECT_EQ(withdrawalsSinceLast(), 1);
        EXPECT_TRUE(seen(x, client).listed()) << seen(x, client);
        restore();
        ASSERT_TRUE(waitToSee(&Seen::shown)) << seen(x, client);
        EXPECT_EQ(withdrawalsSinceLast(), 0);
        EXPECT_TRUE(seen(x, client).shown()) << seen(x, client);
        // openbox animates the restore: the frame travels from its icon's place to the window's.
        EXPECT_TRUE(waitUntil([&] { return topLeft(x.geometry(client)) == topLeft(before); }, Clock::now() + 10s))
            << "the window came back at " << topLeft(x.geometry(client)) << ", not " << topLeft(before);
        ASSERT_TRUE(waitUntil([&] { return hasKeyboard(); }, Clock::now() + 10s))
            << "the restored window did not get the keyboard";
        const std::string digit = std::to_string(time);
        xdotool(screen.display(), {"key", digit});
        // Reading selects the box's text, which the next digit then replaces.
        EXPECT_EQ(Desk(screen, x, client).read("编辑框1"), digit) << "the key did not reach the box";
    }
    closeAndExpectZero();
}

// The window manager ends at each step of a minimise, and of a restore: the window must not be
// lost. Once it has ended, the window is the program's to show, skipping the taskbar and not
// hidden; once a new one runs, the window is shown and off the taskbar, and minimises and restores
// again. A program that hears the window manager's restore only after the window manager has
// ended (paused until then here, as a busy program is) has asked the dead window manager for
// SKIP_TASKBAR, which no one answers. Each moment has a program of its own: each window manager
// that starts frames the window where the window is, lower by its title bar than the last frame.
TEST_P(Taskbar, AWindowManagerThatEndsWhileTheWindowIsMinimisedOrRestoredLosesNoWindow) {
    ASSERT_NO_FATAL_FAILURE(startWindowManager());
    struct Moment {
        const char* what;
        bool restoring;      // the window is listed first, then restored
        bool programPaused;  // from the request until the window manager has ended
        std::function<bool()> reached;
    } const moments[] = {
        {"as the minimise is asked", false, false, [] { return true; }},
        {"once WM_STATE says Iconic", false, false, [&] { return seen(x, client).wmState == kIconicState; }},
        {"once the window manager has given the window back to the root", false, false,
         [&] { return x.waitForReparent(client, true, Clock::now() + 10s); }},
        {"once the window is in a frame again", false, false,
         [&] {
             return x.waitForReparent(client, true, Clock::now() + 10s) &&
                    x.waitForReparent(client, false, Clock::now() + 10s);
         }},
        {"once it is listed again", false, false, [&] { return seen(x, client).listed(); }},
        {"as the restore is asked", true, false, [] { return true; }},
        {"once WM_STATE says Normal, before the program hears of it", true, true,
         [&] { return seen(x, client).wmState == kNormalState; }},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        ASSERT_NO_FATAL_FAILURE(startProgram());
        if (moment.restoring) {
            minimise();
            ASSERT_TRUE(waitToSee(&Seen::listed)) << seen(x, client);
        }
        x.dropEvents();
        if (moment.programPaused) {
            ASSERT_EQ(kill(-program->pid(), SIGSTOP), 0);
        }
        moment.restoring ? restore() : minimise();
        EXPECT_TRUE(waitUntil(moment.reached, Clock::now() + 10s)) << "not reached; " << seen(x, client);
        ASSERT_NO_FATAL_FAILURE(endWindowManager());
        if (moment.programPaused) {
            ASSERT_EQ(kill(-program->pid(), SIGCONT), 0);
        }
        ASSERT_TRUE(waitToSee(&Seen::shownUnmanaged)) << "no window manager: " << seen(x, client);
        ASSERT_NO_FATAL_FAILURE(startWindowManager());
        ASSERT_TRUE(waitToSee(&Seen::shown)) << "the window is lost or listed: " << seen(x, client);
        withdrawalsSinceLast();
        minimise();
        ASSERT_TRUE(waitToSee(&Seen::listed)) << seen(x, client);
        EXPECT_EQ(withdrawalsSinceLast(), 1);
        restore();
        ASSERT_TRUE(waitToSee(&Seen::shown)) << seen(x, client);
        closeAndExpectZero();
    }
}

// A click on a label or the bare background, held 0, 10 or 20 ms and slipping 0, 2 or 3 px before
// the release, moves nothing and leaves nothing holding the pointer: the window stays put as the
// mouse moves on, and a digit typed after it reaches 编辑框1, as the copy of the box shows. A real
// drag then moves the window by exactly the drag, and not a pixel more once released.
TEST_P(Taskbar, AClickThatSlipsMovesNothingAndADragMovesTheWindowByTheDragAlone) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto place = [&] { return topLeft(x.geometry(client)); };
    const auto catchUp = [&] {
        ASSERT_TRUE(x.syncWithProgram(client, Clock::now() + 10s)) << "the program did not answer _NET_WM_PING";
        if (GetParam().answersFrameExtents) {
            ASSERT_TRUE(x.syncWithWindowManager(Clock::now() + 10s)) << "the window manager did not answer";
        }
    };
    const Point start = place();
    const Desk desk(screen, x, client);
    desk.click("编辑框1");
    ASSERT_TRUE(waitUntil([&] { return hasKeyboard(); }, Clock::now() + 10s)) << "a click did not give the keyboard";
    struct Target {
        const char* what;
        const char* control;  // nullptr: a point of the background
        Point point;          // of the background, in the client area
    } const targets[] = {{"标签11", "标签11", {}}, {"the background", nullptr, {200, 450}}};
    const char* const holds[] = {nullptr, "0.01", "0.02"};  // seconds, for xdotool's sleep
    const Point slips[] = {{0, 0}, {2, 0}, {-1, 2}, {3, 0}, {0, -3}};
    char digit = '1';
    for (const Target& target : targets)
        for (const char* hold : holds)
            for (const Point slip : slips) {
                SCOPED_TRACE(std::string(target.what) + ", held " + (hold ? hold : "0") + " s, slipping " +
                             std::to_string(slip.x) + "," + std::to_string(slip.y));
                const Point press = start + (target.control ? controlCentre(target.control) : target.point);
                std::vector<std::string> input{"mousemove", std::to_string(press.x), std::to_string(press.y),
                                               "mousedown", "1"};
                if (hold)
                    input.insert(input.end(), {"sleep", hold});
                if (slip != Point{0, 0})
                    input.insert(input.end(),
                                 {"mousemove", std::to_string(press.x + slip.x), std::to_string(press.y + slip.y)});
                input.insert(input.end(), {"mouseup", "1"});
                desk.xdotool(input);
                EXPECT_TRUE(waitUntilPointerIsFree(x, Clock::now() + 10s)) << "the pointer is held after the click";
                const Point away = press + Point{40, 30};
                desk.xdotool({"mousemove", std::to_string(away.x), std::to_string(away.y), "key",
                              std::string(1, digit)});
                EXPECT_EQ(desk.read("编辑框1"), std::string(1, digit)) << "the key or the next click was lost";
                ASSERT_NO_FATAL_FAILURE(catchUp());
                EXPECT_EQ(place(), start) << "the window moved";
                EXPECT_TRUE(pointerIsFree(x)) << "the pointer is still held";
                digit = digit == '9' ? '1' : static_cast<char>(digit + 1);
            }

    const Point press = start + controlCentre("标签11"), travel{48, 36};
    drag(desk, press, travel);
    const Point beyond = press + travel + Point{-30, 20};
    desk.xdotool({"mousemove", std::to_string(beyond.x), std::to_string(beyond.y)});
    ASSERT_NO_FATAL_FAILURE(catchUp());
    EXPECT_EQ(place(), start + travel) << "the window followed the mouse after the release";
    EXPECT_TRUE(pointerIsFree(x)) << "the pointer is still held";
    const Desk moved(screen, x, client);
    moved.xdotool({"key", "5"});
    EXPECT_EQ(moved.read("编辑框1"), "5") << "the keyboard is still held";
    closeAndExpectZero();
}

// A pager asks the window manager to maximise the window, then to fill the screen with it: the window
// keeps its one size, shown as before, whether the window manager refuses or the program takes the
// change back. Each request is followed by one for _NET_WM_STATE_ABOVE, which every window manager
// here carries out and shows in _NET_WM_STATE in turn: once it shows, the request before it has
// been handled, and the program has heard of it before it answers the ping that follows.
TEST_P(Taskbar, AMaximisedOrFullScreenWindowKeepsItsOneSize) {
    ASSERT_NO_FATAL_FAILURE(start());
    constexpr std::uint32_t kRemove = 0, kAdd = 1;
    const auto hasState = [&](const char* state) {
        const auto states = words(x.property(client, "_NET_WM_STATE"));
        return std::find(states.begin(), states.end(), x.atom(state)) != states.end();
    };
    // Sets _NET_WM_STATE_ABOVE as asked and waits until the window manager and then the program have
    // handled everything before.
    const auto catchUp = [&](std::uint32_t above) {
        x.askWindowManager(client, "_NET_WM_STATE", {above, x.atom("_NET_WM_STATE_ABOVE"), 0, kFromPager, 0});
        ASSERT_TRUE(waitUntil([&] { return hasState("_NET_WM_STATE_ABOVE") == (above == kAdd); }, Clock::now() + 10s))
            << "the window manager did not handle _NET_WM_STATE_ABOVE";
        ASSERT_TRUE(x.syncWithProgram(client, Clock::now() + 10s)) << "the program did not answer _NET_WM_PING";
    };
    const struct {
        const char* what;
        const char* first;
        const char* second;
    } requests[] = {
        {"maximised", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {"full screen", "_NET_WM_STATE_FULLSCREEN", nullptr},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.what);
        x.askWindowManager(client, "_NET_WM_STATE",
                           {kAdd, x.atom(request.first), request.second ? x.atom(request.second) : 0, kFromPager, 0});
        ASSERT_NO_FATAL_FAILURE(catchUp(kAdd));
        // What the program asked meanwhile is handled before the second change of ABOVE.
        ASSERT_NO_FATAL_FAILURE(catchUp(kRemove));
        const Geometry now = x.geometry(client);
        EXPECT_EQ((Point{now.width, now.height}), (Point{544, 512}));
        EXPECT_FALSE(hasState(request.first)) << request.first << " stayed";
        EXPECT_TRUE(seen(x, client).shown()) << seen(x, client);
    }
    closeAndExpectZero();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Taskbar, ::testing::ValuesIn(kWindowManagers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
