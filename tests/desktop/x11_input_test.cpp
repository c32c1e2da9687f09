// The real calculator on a virtual X server, driven by real X input (xdotool): clicks at the
// controls' places, typed keys, Tab, Shift+Tab, the space bar and Esc. The results are read back
// as a clerk would copy them: a click into the box, Ctrl+A, Ctrl+C, and the X clipboard.
// The program is the one built here, or the command given after the test's own options, so that
// the same input checks a packaged program: an installed one, one in a chroot or one under qemu.
// It starts an Xvfb of its own, or with --on-this-display works on the X server DISPLAY names, as
// the package's autopkgtest runs it under xvfb-run (a screen of at least 1024x768 at 24 bits).
// Usage: x11_input_tests [GTEST_OPTIONS] [--on-this-display] [PROGRAM [ARGUMENT...]]
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"

namespace {

using namespace std::chrono_literals;
using namespace feecalc::x11;

// The command that starts the calculator; its program is named by an absolute path, not looked up.
std::vector<std::string> command{FEECALC_PROGRAM};
// Whether to use the X server DISPLAY names instead of starting one.
bool onThisDisplay = false;

VirtualScreen screenForTheTest() {
    if (!onThisDisplay)
        return VirtualScreen(1024, 768);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        throw std::runtime_error("--on-this-display, but DISPLAY names no X server");
    return VirtualScreen::given(display);
}

struct Expected {
    const char* box;
    const char* text;
};

TEST(RealInput, WorkedExamplesAAndBThenADragAndEscClosesWithZero) {
    const VirtualScreen screen = screenForTheTest();
    Connection x(screen.display());
    const char* home = std::getenv("TMPDIR");
    Child program(command.front(), programEnvironment(screen.display(), home ? home : "/tmp"),
                  {command.begin() + 1, command.end()});
    const auto window = paintedWindow(x);
    ASSERT_TRUE(window.has_value()) << "no window was mapped";
    const Desk input(screen, x, *window);

    // Step 1: example A. The inputs by clicks, typing and Tab along the keyboard order.
    input.type("编辑框9", "320000");
    input.xdotool({"key", "Tab", "type", "300000"});
    input.xdotool({"key", "Tab", "type", "200000"});
    input.type("编辑框16", "30");
    input.xdotool({"key", "Tab", "type", "90"});
    for (const char* option : {"选择框3", "选择框2", "选择框7", "单选框1", "按钮1"})
        input.click(option);
    const Expected exampleA[] = {
        {"编辑框1", "4500"}, {"编辑框4", "20000"},  {"编辑框3", "16950"},  {"编辑框2", "2700"},
        {"编辑框8", "540"},  {"编辑框7", "900"},    {"编辑框6", "3200"},   {"编辑框15", "120000"},
        {"编辑框13", "2400"}, {"编辑框5", "1200"},  {"编辑框12", "600"},   {"编辑框14", "52990"},
    };
    for (const Expected& e : exampleA)
        EXPECT_EQ(input.read(e.box), e.text) << "example A, " << e.box;

    // Step 2: example B. Each new option clears its partner; the Calculate button is reached from
    // 单选框2 with eleven presses of Shift+Tab and pressed with the space bar.
    for (const char* option : {"选择框4", "选择框1", "选择框8", "单选框2"})
        input.click(option);
    input.xdotool({"key", "--repeat", "11", "shift+Tab", "key", "space"});
    const Expected exampleB[] = {
        {"编辑框1", "9000"}, {"编辑框4", "6000"},  {"编辑框2", "2700"},   {"编辑框8", "540"},
        {"编辑框7", "900"},  {"编辑框6", "3200"},  {"编辑框15", "180000"}, {"编辑框13", "3600"},
        {"编辑框5", "1800"}, {"编辑框12", "900"},  {"编辑框14", "28640"},
    };
    for (const Expected& e : exampleB)
        EXPECT_EQ(input.read(e.box), e.text) << "example B, " << e.box;
    // 编辑框3 is hidden under 是; 否 shows it again with the 0 written into it.
    input.click("选择框7");
    EXPECT_EQ(input.read("编辑框3"), "0") << "example B, 编辑框3";

    // Step 3: a drag on the caption 成交价格 moves the window without a window manager. The window
    // follows each move before the next, as a hand that drags waits for it; a drag released before
    // the program has seen it go the drag distance moves nothing.
    const auto from = input.centreOf("标签11");
    input.xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"});
    for (const Point part : {Point{20, 15}, Point{40, 25}}) {
        input.xdotool({"mousemove", std::to_string(from.x + part.x), std::to_string(from.y + part.y)});
        waitUntil([&] { return topLeft(x.geometry(*window)) == input.place() + part; }, Clock::now() + 10s);
        EXPECT_EQ(topLeft(x.geometry(*window)), input.place() + part);
    }
    input.xdotool({"mouseup", "1"});

    // Step 4: Esc closes the window and the program ends with 0.
    input.xdotool({"key", "Escape"});
    expectEndedWithZero(program.wait(20s));
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int first = 1;
    if (argc > first && std::string_view(argv[first]) == "--on-this-display") {
        onThisDisplay = true;
        ++first;
    }
    if (argc > first)
        command.assign(argv + first, argv + argc);
    return RUN_ALL_TESTS();
}
