// The Windows program under Wine, under openbox on a virtual X server, driven by real X input: its
// keyboard order, the ways it ends and their exit codes, dragging by labels and the background,
// minimising and restoring, keeping off a panel's task list, and the fatal box of a program whose
// window description is broken. Wine hands the Windows exit code on to Linux cut to its low 8 bits,
// so a fatal end (-1) shows as 255. The program is named by FEECALC_WINDOWS_PROGRAM.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "calc/fee_boxes.h"
#include "tests/desktop/openbox_screen.h"
#include "tests/desktop/scenario_model.h"
#include "tests/desktop/scenario_player.h"
#include "window/control_table.h"
#include "window/window_title.h"

namespace {

using namespace std::chrono_literals;
using namespace feecalc::x11;
namespace scenarios = feecalc::scenarios;
using feecalc::ui::Kind;

// Wine's exit code of a Windows program that returned -1.
constexpr int kFatalExitCode = 255;

std::vector<std::string> netWmState(const Connection& x, xcb_window_t window) {
    std::vector<std::string> names;
    for (std::uint32_t atom : words(x.property(window, "_NET_WM_STATE"))) {
        xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(x.get(), xcb_get_atom_name(x.get(), atom), nullptr);
        if (name) {
            names.emplace_back(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
            std::free(name);
        }
    }
    return names;
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A point of the client area that no control covers: the window's own background.
Point backgroundPoint() {
    for (int y = 4; y < feecalc::ui::kClientHeight; y += 4)
        for (int x = 4; x < feecalc::ui::kClientWidth; x += 4) {
            const bool covered = std::any_of(
                feecalc::ui::kControlTable.begin(), feecalc::ui::kControlTable.end(), [&](const auto& row) {
                    return x >= row.left - 4 && x < row.left + row.width + 4 && y >= row.top - 4 &&
                           y < row.top + row.height + 4;
                });
            if (!covered)
                return {x, y};
        }
    ADD_FAILURE() << "no bare background in the window";
    return {0, 0};
}

class WineWindow : public testing::Test {
protected:
    void SetUp() override {
        if (windowsProgram().empty())
            GTEST_SKIP() << "no Windows program given: set FEECALC_WINDOWS_PROGRAM to feecalc.exe (x86_64)";
        shown = startWindowsProgram(screen, windowsProgram());
        ASSERT_TRUE(shown.process) << "the program's window did not show";
        desk.emplace(screen.screen(), screen.x(), shown.client);
        player.emplace(*desk, screen.scratch().root());
    }

    void TearDown() override {
        player.reset();
        desk.reset();
    }

    // Waits for the program to end by itself and returns how.
    Exit ending() {
        const Exit exit = shown.process->wait(60s);
        EXPECT_FALSE(exit.timedOut) << "the program did not end within 60 s";
        return exit;
    }

    OpenboxScreen screen{"feecalc-wine"};
    ShownProgram shown;
    std::optional<Desk> desk;
    std::optional<scenarios::ScenarioPlayer> player;
};

// From the first stop, a marker typed into every edit box reached, Tab after Tab: 30 presses lap
// the order back to 编辑框1; one Shift+Tab from there reaches 单选框2, which the space bar checks;
// the button then works out the 60 % loan of the marker in the assessed price. Every box must
// hold what the same keys give on the window in memory, which follows the window's keyboard order.
TEST_F(WineWindow, TabLapsTheThirtyStopsAndShiftTabGoesBackToTheLast) {
    scenarios::ModelWindow order;
    std::vector<scenarios::Step> steps;
    std::deque<std::string> markers;  // the steps hold views of them
    const auto marker = [&]() -> std::string_view { return markers.emplace_back(std::to_string(10 + markers.size())); };
    std::string_view stop = order.focusedControl();
    steps.push_back({scenarios::Action::Type, stop, marker()});
    int tabs = 0;
    for (int lap = 0; lap < 30; ++lap) {
        stop = order.order().stopAfter(order, stop, 1);
        ++tabs;
        const auto* row = std::find_if(feecalc::ui::kControlTable.begin(), feecalc::ui::kControlTable.end(),
                                       [&](const auto& r) { return r.name == stop; });
        if (row->kind == Kind::EditBox) {
            steps.push_back({scenarios::Action::TabAndType, stop, marker(), tabs});
            tabs = 0;
        }
    }
    EXPECT_EQ(stop, order.focusedControl()) << "30 stops lap the order";
    steps.push_back({scenarios::Action::ShiftTabsAndSpace, "单选框2", {}, 1});
    steps.push_back({scenarios::Action::Click, "按钮1"});
    for (const auto& row : feecalc::ui::kControlTable)
        if (row.kind == Kind::EditBox)
            steps.push_back({scenarios::Action::Read, row.name});
    const scenarios::Scenario lap{"KeyboardOrderLap", steps, {}};
    EXPECT_EQ(player->play(lap), scenarios::expectedReads(lap));
}

struct Ending {
    const char* name;
    std::function<void(const Connection&, const Desk&, xcb_window_t)> act;
};

const Ending kEndings[] = {
    {"Esc", [](const Connection&, const Desk& desk, xcb_window_t) { desk.xdotool({"key", "Escape"}); }},
    {"Alt+F4", [](const Connection&, const Desk& desk, xcb_window_t) { desk.xdotool({"key", "alt+F4"}); }},
    {"the close box (WM_DELETE_WINDOW)",
     [](const Connection& x, const Desk&, xcb_window_t client) { x.requestClose(client); }},
};

TEST(WineWindowEnding, EscAltF4AndTheCloseBoxEndWithZero) {
    if (windowsProgram().empty())
        GTEST_SKIP() << "no Windows program given: set FEECALC_WINDOWS_PROGRAM to feecalc.exe (x86_64)";
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        const OpenboxScreen screen("feecalc-wine-end");
        ShownProgram shown = startWindowsProgram(screen, windowsProgram());
        ASSERT_TRUE(shown.process);
        const Desk desk(screen.screen(), screen.x(), shown.client);
        // Something typed first: the program is past its start and has the keys.
        desk.xdotool({"type", "12"});
        ending.act(screen.x(), desk, shown.client);
        const Exit exit = shown.process->wait(60s);
        EXPECT_FALSE(exit.timedOut);
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.code, 0);
    }
}

// A press on a label (not a transparent one) or the bare background moves the window as its title
// bar does, by exactly the drag; one on an edit box or on the heading 房屋信息 does not.
TEST_F(WineWindow, ALabelOrTheBackgroundDragsTheWindowAndOtherControlsDoNot) {
    struct Drag {
        const char* where;
        Point from;  // in the client area
        bool moves;
    };
    const Drag drags[] = {
        {"the label 成交价格", feecalc::x11::controlCentre("标签11"), true},
        {"the background", backgroundPoint(), true},
        {"the edit box 编辑框9", feecalc::x11::controlCentre("编辑框9"), false},
        {"the transparent label 房屋信息", feecalc::x11::controlCentre("透明标签2"), false},
    };
    const Point by{60, 40}, firstStep{10, 10};
    Connection& x = screen.x();
    const auto moveTo = [&](Point p) { desk->xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)}); };
    // Whether the window follows the mouse to point, at where. openbox moves it on the motion that
    // comes after the move began, which Wine asks for only once it has seen the press: should the
    // window not follow at once, the mouse is stirred, a pixel aside and back, until it does.
    const auto follows = [&](Point point, Point where) {
        const auto deadline = Clock::now() + 20s;
        for (;;) {
            if (waitUntil([&] { return topLeft(x.geometry(shown.client)) == where; }, Clock::now() + 1s))
                return true;
            if (Clock::now() >= deadline)
                return false;
            moveTo(point + Point{1, 0});
            moveTo(point);
        }
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.where);
        const Point start = topLeft(x.geometry(shown.client));
        const Point from = start + drag.from;
        moveTo(from);
        desk->xdotool({"mousedown", "1"});
        // A first step, which the window follows once openbox moves it; the rest of the drag then
        // goes with it from where it started.
        moveTo(from + firstStep);
        if (drag.moves) {
            EXPECT_TRUE(follows(from + firstStep, start + firstStep)) << "the window did not follow the first step";
        }
        moveTo(from + by);
        const Point to = drag.moves ? start + by : start;
        if (drag.moves) {
            EXPECT_TRUE(follows(from + by, to)) << "the window did not follow the drag";
        }
        desk->xdotool({"mouseup", "1"});
        // Wine sees the move end only when it looks at the button again: keys wait in the program's
        // queue until then, so a copy made by keys comes after it; openbox then answers after the
        // moves the program asked for.
        player->readFocused(drag.moves ? "the focused box" : "编辑框9");
        EXPECT_TRUE(x.syncWithWindowManager(Clock::now() + 20s));
        EXPECT_TRUE(pointerIsFree(x));
        EXPECT_EQ(topLeft(x.geometry(shown.client)), to);
    }
}

// Minimised as a pager asks (WM_CHANGE_STATE), the window goes; a panel's _NET_ACTIVE_WINDOW brings
// it back where it was. While it shows, it asks panels to leave it off their task lists.
TEST_F(WineWindow, MinimisedAndRestoredItStaysWhereItWasAndKeepsOffTheTaskList) {
    Connection& x = screen.x();
    const auto shownState = netWmState(x, shown.client);
    std::cout << "_NET_WM_STATE while shown:";
    for (const auto& name : shownState)
        std::cout << ' ' << name;
    std::cout << '\n';
    EXPECT_TRUE(has(shownState, "_NET_WM_STATE_SKIP_TASKBAR")) << "a panel lists the window while it shows";

    const Point before = topLeft(x.geometry(shown.client));
    desk->xdotool({"windowminimize", std::to_string(shown.client)});
    ASSERT_TRUE(waitUntil([&] { return !viewable(x, shown.client); }, Clock::now() + 20s)) << "it did not minimise";
    const auto minimisedState = netWmState(x, shown.client);
    std::cout << "_NET_WM_STATE while minimised:";
    for (const auto& name : minimisedState)
        std::cout << ' ' << name;
    std::cout << '\n';
    EXPECT_TRUE(has(minimisedState, "_NET_WM_STATE_HIDDEN"));

    x.askWindowManager(shown.client, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0, 0, 0});
    ASSERT_TRUE(waitUntil([&] { return viewable(x, shown.client); }, Clock::now() + 20s)) << "it did not come back";
    EXPECT_EQ(topLeft(x.geometry(shown.client)), before);
    // Still the clerk's window: the keys reach its boxes, once it is active again (Wine hears of
    // that after openbox says so, and gives the focus back to its control as it does).
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto active = words(x.property(x.root(), "_NET_ACTIVE_WINDOW"));
            return active.size() == 1 && active[0] == shown.client;
        },
        Clock::now() + 20s));
    player->readFocused("the focused box");
    desk->type(feecalc::names::kDealPrice, "5");
    EXPECT_EQ(player->read(feecalc::names::kDealPrice), "5");
}

// The X window carries the Win32 title, line end included.
TEST_F(WineWindow, TheXWindowIsNamedByTheWholeTitle) {
    const auto name = screen.x().property(shown.client, "_NET_WM_NAME");
    EXPECT_EQ(std::string(name.begin(), name.end()), feecalc::ui::kWindowTitle);
}

// The OK button of a message box, on the screen: the one button, in the middle of the bottom row.
// Going up the middle column from the bottom edge, the first pixel other than the box's face is
// the button's lower edge.
Point okButton(const Connection& x, xcb_window_t box) {
    const Geometry size = x.geometry(box);
    const int middle = size.width / 2;
    const std::uint32_t face = x.pixel(box, middle, size.height - 2);
    for (int y = size.height - 3; y > size.height / 2; --y)
        if (x.pixel(box, middle, y) != face)
            return Point{size.x, size.y} + Point{middle, y - 6};
    ADD_FAILURE() << "no button at the bottom of the box";
    return {size.x + middle, size.y + size.height - 12};
}

struct Dismissal {
    const char* name;
    std::function<void(const std::string& display, const Connection&, xcb_window_t box)> act;
};

const Dismissal kDismissals[] = {
    {"Enter", [](const std::string& display, const Connection&, xcb_window_t) { xdotool(display, {"key", "Return"}); }},
    {"a click on OK",
     [](const std::string& display, const Connection& x, xcb_window_t box) {
         const Point ok = okButton(x, box);
         xdotool(display, {"mousemove", std::to_string(ok.x), std::to_string(ok.y), "click", "1"});
     }},
};

// A program whose window description is broken shows only the error box (the error icon, one OK
// button) and ends with the fatal exit code once the box is dismissed.
TEST(WineFatalBox, TheBrokenDescriptionShowsTheErrorBoxAndEndsWith255) {
    const std::string broken = brokenWindowsProgram();
    if (broken.empty())
        GTEST_SKIP() << "no Windows program given: set FEECALC_WINDOWS_PROGRAM to feecalc.exe (x86_64)";
    for (const Dismissal& dismissal : kDismissals) {
        SCOPED_TRACE(dismissal.name);
        const OpenboxScreen screen("feecalc-wine-fatal");
        auto process = startUnderWine(screen, broken);
        const std::string program = std::filesystem::path(broken).filename().string();
        const auto box = waitForWindowOfClass(screen.x(), program, Clock::now() + 60s);
        ASSERT_TRUE(box.has_value()) << "no box showed: " << process->wait(0ms).standardError;
        const auto name = screen.x().property(box->client, "_NET_WM_NAME");
        EXPECT_FALSE(std::string(name.begin(), name.end()).starts_with(feecalc::ui::kWindowTitleWords))
            << "the calculator's window showed";
        // The error icon is a red disc; Wine paints the box's face first and the icon after it.
        const Geometry size = screen.x().geometry(box->client);
        const auto redPixels = [&] {
            const auto pixels = screen.x().pixels(box->client, size.width, size.height);
            return std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) {
                return ((p >> 16) & 0xff) > 0xb0 && ((p >> 8) & 0xff) < 0x60 && (p & 0xff) < 0x60;
            });
        };
        waitUntil([&] { return redPixels() > 100; }, Clock::now() + 20s);
        EXPECT_GT(redPixels(), 100) << "no error icon in the box";
        dismissal.act(screen.screen().display(), screen.x(), box->client);
        const Exit exit = process->wait(60s);
        EXPECT_FALSE(exit.timedOut) << "the box was not dismissed";
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.code, kFatalExitCode);
    }
}

}  // namespace
