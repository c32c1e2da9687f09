// The real calculator on a virtual X server as one program among others on a desktop: a second
// start opens a second window that shares nothing with the first, a megabyte pasted into a box is
// calculated at once, a read-only home is no obstacle and a writable one stays empty, the input
// method named by QT_IM_MODULE is the one loaded, QT_SCALE_FACTOR scales the whole window, and
// Enter presses no button whichever desktop XDG_CURRENT_DESKTOP names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace feecalc::x11;

// Each test gives the program a home, runtime, cache, configuration, data, state and temporary
// folder of its own (Scratch::Folders::EveryXdgFolder).

TEST(Desktop, ASecondStartOpensASecondWindowThatSharesNothingWithTheFirst) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    Scratch scratch("feecalc-desktop", Scratch::Folders::EveryXdgFolder);
    Child first(FEECALC_PROGRAM, scratch.environment(screen.display()));
    const auto firstWindow = paintedWindow(x);
    ASSERT_TRUE(firstWindow.has_value());
    Child second(FEECALC_PROGRAM, scratch.environment(screen.display()));
    const auto secondWindow = paintedWindow(x);
    ASSERT_TRUE(secondWindow.has_value()) << "the second start opened no window";
    EXPECT_NE(*firstWindow, *secondWindow);
    EXPECT_NE(x.property(*firstWindow, "_NET_WM_PID"), x.property(*secondWindow, "_NET_WM_PID"));

    // Step 1: the second window lies over the first; a calculation there stays there.
    const Desk onSecond(screen, x, *secondWindow);
    onSecond.type("编辑框9", "320000");
    onSecond.click("按钮1");
    EXPECT_EQ(onSecond.read("编辑框6"), "3200");
    x.requestClose(*secondWindow);
    expectEndedWithZero(second.wait(20s));

    // Step 2: the first window, in the same place, lives on with its own empty deal price.
    const Desk onFirst(screen, x, *firstWindow);
    EXPECT_EQ(onFirst.place(), onSecond.place());
    onFirst.click("按钮1");
    EXPECT_EQ(onFirst.read("编辑框6"), "0");
    x.requestClose(*firstWindow);
    expectEndedWithZero(first.wait(20s));
    EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
}

TEST(Desktop, AMegabytePastedIntoABoxIsCalculatedWithinASecondAndClosingStillEndsWithZero) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    Scratch scratch("feecalc-desktop", Scratch::Folders::EveryXdgFolder);
    // A deal price of 320000 behind 1048570 leading noughts: only the whole megabyte gives an
    // agency fee of 3200.
    const fs::path pasted = scratch.root() / "megabyte.txt";
    std::ofstream(pasted) << std::string((1 << 20) - 6, '0') << "320000";
    Child program(FEECALC_PROGRAM, scratch.environment(screen.display()));
    const auto window = paintedWindow(x);
    ASSERT_TRUE(window.has_value());
    Desk desk(screen, x, *window);

    // Step 1: another program offers the megabyte on the clipboard; Ctrl+V pastes it.
    Child offer(FEECALC_XCLIP, displayEnvironment(screen.display()),
                {"-selection", "clipboard", "-quiet", "-in", pasted.string()});
    ASSERT_TRUE(waitUntil([&] { return x.selectionOwner("CLIPBOARD") != XCB_NONE; }, Clock::now() + 10s))
        << "xclip never offered the text";
    desk.click("编辑框9");
    desk.xdotool({"key", "ctrl+v"});
    // The copy below is answered only once the paste has been handled.
    desk.type("编辑框16", "30");
    ASSERT_EQ(desk.read("编辑框16"), "30");

    // Step 2: the press of 计算 until its result can be copied, less the same clicks and copy
    // where the program has nothing to work out: what remains is the program's own time.
    const auto timed = [](auto&& action) {
        const auto start = Clock::now();
        action();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    };
    const auto tools = timed([&] {
        desk.click("标签11");
        EXPECT_EQ(desk.read("编辑框16"), "30");
    });
    const auto answered = timed([&] {
        desk.click("按钮1");
        EXPECT_EQ(desk.read("编辑框6"), "3200");
    });
    const auto calculation = answered - tools;
    EXPECT_LT(calculation.count(), 1000) << "the calculation took " << calculation.count() << " ms beyond the "
                                         << tools.count() << " ms of the tools";
    RecordProperty("calculate_ms", static_cast<int>(calculation.count()));
    EXPECT_EQ(desk.read("编辑框14"), "3200");

    x.requestClose(*window);
    expectEndedWithZero(program.wait(20s));
}

// The failures this test has had so far, to tell one case's from the cases' before.
int failuresSoFar() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    for (int part = 0; part < result->total_part_count(); ++part)
        failures += result->GetTestPartResult(part).failed() ? 1 : 0;
    return failures;
}

// A failed case of the test below tells the step it had reached, what the boxes held, how the
// program ended with what it wrote on stderr, and what it left behind: it has failed only in full
// runs on busy machines, once in months, where nothing else can be asked afterwards.
std::string accountOfTheCase(const std::string& step, const std::vector<std::pair<std::string, std::string>>& boxes,
                             const Exit& exit, const std::vector<std::string>& left) {
    std::ostringstream account;
    account << "the case failed; its last step begun: " << step << "\nthe boxes read:";
    for (const auto& [box, text] : boxes)
        account << ' ' << box << "=\"" << text << '"';
    if (boxes.empty())
        account << " none";
    account << "\nthe program: ";
    if (exit.timedOut)
        account << "did not end within 20 s and was killed, ";
    if (exit.exited)
        account << "exit code " << exit.code;
    else
        account << "ended by signal " << exit.signal << " (" << strsignal(exit.signal) << ")";
    account << "\nits stderr: \"" << exit.standardError << "\"\nleft behind:";
    for (const std::string& path : left)
        account << "\n  " << path;
    if (left.empty())
        account << " nothing";
    return account.str();
}

TEST(Desktop, AReadOnlyHomeIsNoObstacleAndAWritableOneStaysEmpty) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    struct Case {
        const char* what;
        bool readOnly;
    } const cases[] = {{"read-only home and folders", true}, {"writable home and folders", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int failuresBefore = failuresSoFar();
        Scratch scratch("feecalc-desktop", Scratch::Folders::EveryXdgFolder);
        std::string program = FEECALC_PROGRAM;
        std::vector<std::string> arguments;
        if (c.readOnly) {
            // As root every folder is writable whatever its mode; the program runs as nobody.
            const uid_t user = geteuid() == 0 ? 65534 : geteuid();
            const fs::path copy = scratch.root() / "feecalc";
            fs::copy_file(program, copy);
            scratch.makeReadOnlyFor(user);
            if (geteuid() == 0) {
                arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", copy.string()};
                program = FEECALC_SETPRIV;
            }
        }
        Child calculator(program, scratch.environment(screen.display()), arguments);
        std::string step = "the window shown and painted";
        std::vector<std::pair<std::string, std::string>> boxes;
        const auto readBox = [&boxes](const Desk& desk, const char* box) {
            boxes.emplace_back(box, desk.read(box));
            return boxes.back().second;
        };
        [&] {
            const auto window = paintedWindow(x);
            ASSERT_TRUE(window.has_value());
            Desk desk(screen, x, *window);
            step = "a deal price typed, the 3 % deed tax chosen, 计算 pressed";
            desk.type("编辑框10", "300000");
            desk.click("选择框3");
            desk.click("按钮1");
            step = "the deed tax read";
            EXPECT_EQ(readBox(desk, "编辑框1"), "4500");
            step = "the deed tax copied by that reading, pasted into 编辑框11";
            desk.click("编辑框11");
            desk.xdotool({"key", "ctrl+v"});
            EXPECT_EQ(readBox(desk, "编辑框11"), "4500");
            step = "the window asked to close";
            x.requestClose(*window);
        }();
        const Exit exit = calculator.wait(20s);
        expectEndedWithZero(exit);
        // A read-only runtime folder is no use to Qt, which is given a private one instead: nothing
        // is said.
        EXPECT_EQ(exit.standardError, "");
        const std::vector<std::string> left = scratch.leftBehind();
        EXPECT_EQ(left, std::vector<std::string>{});
        if (failuresSoFar() > failuresBefore)
            ADD_FAILURE() << accountOfTheCase(step, boxes, exit, left);
    }
}

// Qt looks into the runtime folder while it starts; where XDG_RUNTIME_DIR names none it can use, it
// would warn and make a folder that stays behind.
TEST(Desktop, WithoutAUsableRuntimeFolderNothingIsSaidAndNothingIsLeftOnDisk) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    enum class Runtime { Unset, Missing, AFile, OpenToOthers, AnotherUsers };
    struct Case {
        const char* what;
        Runtime runtime;
        bool display;
    } const cases[] = {
        {"unset", Runtime::Unset, true},
        {"a folder that does not exist", Runtime::Missing, true},
        {"a plain file", Runtime::AFile, true},
        {"a folder of mode 0755", Runtime::OpenToOthers, true},
        {"a folder of another user", Runtime::AnotherUsers, true},
        {"unset, and no display", Runtime::Unset, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only root can give a folder away.
        if (c.runtime == Runtime::AnotherUsers && geteuid() != 0)
            continue;
        Scratch scratch("feecalc-runtime", Scratch::Folders::EveryXdgFolder);
        std::vector<std::string> environment;
        for (const std::string& variable : scratch.environment(c.display ? screen.display() : ""))
            if (!variable.starts_with("XDG_RUNTIME_DIR="))
                environment.push_back(variable);
        const fs::path missing = scratch.root() / "missing";
        const fs::path file = scratch.root() / "file";
        switch (c.runtime) {
        case Runtime::Unset:
            break;
        case Runtime::Missing:
            environment.push_back("XDG_RUNTIME_DIR=" + missing.string());
            break;
        case Runtime::AFile:
            std::ofstream(file) << "";
            environment.push_back("XDG_RUNTIME_DIR=" + file.string());
            break;
        case Runtime::OpenToOthers:
            fs::permissions(scratch.runtime(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
            environment.push_back("XDG_RUNTIME_DIR=" + scratch.runtime().string());
            break;
        case Runtime::AnotherUsers:
            ASSERT_EQ(chown(scratch.runtime().c_str(), 65534, 65534), 0);
            environment.push_back("XDG_RUNTIME_DIR=" + scratch.runtime().string());
            break;
        }
        Child program(FEECALC_PROGRAM, environment);
        Exit exit;
        if (c.display) {
            const auto window = paintedWindow(x);
            ASSERT_TRUE(window.has_value());
            x.requestClose(*window);
            exit = program.wait(20s);
            expectEndedWithZero(exit);
            EXPECT_EQ(exit.standardError, "");
        } else {
            exit = program.wait(20s);
            EXPECT_EQ(exit.code, 255);
            EXPECT_EQ(exit.standardError, "cannot open a display: DISPLAY is not set\n");
        }
        EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(missing));
    }
}

TEST(Desktop, TheInputMethodNamedByQtImModuleIsTheOneLoaded) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    const std::string plugins = "/platforminputcontexts/";
    struct Case {
        const char* module;
        const char* library;
    } const cases[] = {
        {"fcitx5", "libfcitx5platforminputcontextplugin.so"},
        {"ibus", "libibusplatforminputcontextplugin.so"},
        {"compose", "libcomposeplatforminputcontextplugin.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        Scratch scratch("feecalc-desktop", Scratch::Folders::EveryXdgFolder);
        auto environment = scratch.environment(screen.display());
        environment.push_back(std::string("QT_IM_MODULE=") + c.module);
        environment.push_back("QT_DEBUG_PLUGINS=1");
        Child program(FEECALC_PROGRAM, environment);
        const auto window = paintedWindow(x);
        ASSERT_TRUE(window.has_value());
        x.requestClose(*window);
        const Exit exit = program.wait(20s);
        expectEndedWithZero(exit);
        // Qt tells each library it loads: Qt 6 as "/…/platforminputcontexts/lib….so" loaded library,
        // Qt 5 as loaded library "/…/platforminputcontexts/lib….so".
        const std::string& said = exit.standardError;
        std::vector<std::string> loaded;
        for (std::size_t at = said.find(plugins); at != std::string::npos; at = said.find(plugins, at + 1)) {
            const std::size_t end = said.find('"', at);
            const std::size_t start = said.rfind('"', at);
            constexpr std::string_view kLoadedAfter = "\" loaded library";
            constexpr std::string_view kLoadedBefore = "loaded library \"";
            if (end == std::string::npos)
                break;
            const bool after = said.compare(end, kLoadedAfter.size(), kLoadedAfter) == 0;
            const bool before = start != std::string::npos && start + 1 >= kLoadedBefore.size() &&
                                said.compare(start + 1 - kLoadedBefore.size(), kLoadedBefore.size(), kLoadedBefore) == 0;
            if (after || before)
                loaded.push_back(said.substr(at + plugins.size(), end - at - plugins.size()));
        }
        // The module named comes first; where its daemon does not answer (no IBus here), Qt falls
        // back to its compose module.
        ASSERT_FALSE(loaded.empty()) << "no input method was loaded";
        EXPECT_EQ(loaded.front(), c.library);
        for (std::size_t i = 1; i < loaded.size(); ++i)
            EXPECT_EQ(loaded[i], "libcomposeplatforminputcontextplugin.so");
    }
}

TEST(Desktop, QtScaleFactorScalesTheWholeWindowCentredOnTheScreen) {
    VirtualScreen screen(1600, 1200);
    Connection x(screen.display());
    for (const double scale : {1.5, 2.0}) {
        SCOPED_TRACE(scale);
        Scratch scratch("feecalc-desktop", Scratch::Folders::EveryXdgFolder);
        auto environment = scratch.environment(screen.display());
        environment.push_back("QT_SCALE_FACTOR=" + std::to_string(scale));
        Child program(FEECALC_PROGRAM, environment);
        const auto window = paintedWindow(x);
        ASSERT_TRUE(window.has_value());
        const Geometry place = x.geometry(*window);
        EXPECT_EQ(place.width, std::lround(544 * scale));
        EXPECT_EQ(place.height, std::lround(512 * scale));
        // Centred for the outer size of a dialog frame, in the screen's scaled pixels.
        EXPECT_NEAR(place.x, std::trunc((1600 / scale - 551) / 2) * scale, 2);
        EXPECT_NEAR(place.y, std::trunc((1200 / scale - 537) / 2) * scale, 2);
        // The grey bar on the right of the results frame, where the scaled layout puts it.
        EXPECT_EQ(x.pixel(*window, int((528 + 4) * scale), int((32 + 156) * scale)), 0x808080u);
        EXPECT_NE(x.pixel(*window, int((528 + 4) * scale), int(360 * scale)), 0x808080u) << "below the bar";
        x.requestClose(*window);
        expectEndedWithZero(program.wait(20s));
    }
}

// Qt's platform theme for GNOME and the desktops it counts as GNOME's kin lists Return and keypad
// Enter among the keys that press a focused button; its other themes list Space alone.
TEST(Desktop, EnterPressesNoButtonAndMovesNoFocusWhicheverDesktopQtIsToldOf) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    const char* const desktops[] = {nullptr, "GNOME", "ubuntu:GNOME", "XFCE", "LXDE", "MATE", "X-Cinnamon", "KDE"};
    for (const char* desktop : desktops) {
        SCOPED_TRACE(desktop ? desktop : "XDG_CURRENT_DESKTOP unset");
        Scratch scratch("feecalc-desktop", Scratch::Folders::EveryXdgFolder);
        auto environment = scratch.environment(screen.display());
        if (desktop)
            environment.push_back(std::string("XDG_CURRENT_DESKTOP=") + desktop);
        Child program(FEECALC_PROGRAM, environment);
        const auto window = paintedWindow(x);
        ASSERT_TRUE(window.has_value());
        const Desk desk(screen, x, *window);
        desk.type("编辑框10", "100000");

        // Each key in turn, from a total's box that holds a 7 alone, through three stops.
        for (const std::string key : {"Return", "KP_Enter", "shift+Return"}) {
            SCOPED_TRACE(key);
            desk.click("编辑框14");
            desk.xdotool({"key", "ctrl+a", "type", "7"});
            // Step 1: on 计算, reached by Tab from the total's box. Shift+Tab goes back to that box
            // only if the focus stayed, and the 9 lands behind the 7 only if nothing was worked out.
            desk.xdotool({"key", "Tab", key, "shift+Tab", "End", "type", "9"});
            EXPECT_EQ(desk.read("编辑框14"), "79") << "on 计算";
            // Step 2: on the check box 选择框7 (under five years: business tax due) and the radio
            // button 单选框1 (a loan of 40%), then back to 计算, which Space presses. The total is
            // the sale notarial fee alone only if neither option was chosen and the focus stayed.
            desk.xdotool({"key", "Tab", "Tab", key, "key", "--repeat", "9", "Tab", "key", key, "key", "--repeat",
                          "10", "shift+Tab", "key", "space"});
            EXPECT_EQ(desk.read("编辑框14"), "300") << "on 选择框7 and 单选框1, then Space on 计算";
        }
        x.requestClose(*window);
        expectEndedWithZero(program.wait(20s));
    }
}

}  // namespace
