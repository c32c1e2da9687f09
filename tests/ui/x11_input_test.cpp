// The real calculator on a virtual X server, driven by real X input (xdotool): clicks at the
// controls' places, typed keys, Tab, Shift+Tab, the space bar and Esc. The results are read back
// as a clerk would copy them: a click into the box, Ctrl+A, Ctrl+C, and the X clipboard.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ui/control_table.h"
#include "x11_session.h"

namespace {

using namespace std::chrono_literals;
using feecalc::x11::Child;
using feecalc::x11::Connection;
using feecalc::x11::Exit;
using feecalc::x11::VirtualScreen;

class RealInput {
public:
    RealInput(VirtualScreen& screen, Connection& x, xcb_window_t window)
        : display_(screen.display()), x_(x), place_(x.geometry(window)) {}

    // Runs xdotool with arguments and waits for it.
    void xdotool(const std::vector<std::string>& arguments) {
        Child tool("/usr/bin/xdotool", {"DISPLAY=" + display_}, arguments);
        const Exit exit = tool.wait(30s);
        ASSERT_TRUE(exit.exited && exit.code == 0) << "xdotool failed: " << exit.standardError;
    }

    // The screen point at the centre of a control, from the control table.
    std::vector<std::string> centreOf(std::string_view name) const {
        for (const feecalc::ui::ControlRow& row : feecalc::ui::kControlTable)
            if (row.name == name)
                return {std::to_string(place_.x + row.left + row.width / 2),
                        std::to_string(place_.y + row.top + row.height / 2)};
        ADD_FAILURE() << "no control " << name;
        return {"0", "0"};
    }

    void click(std::string_view name) {
        const auto point = centreOf(name);
        xdotool({"mousemove", point[0], point[1], "click", "1"});
    }
    void type(std::string_view name, const std::string& text) {
        click(name);
        xdotool({"type", "--delay", "5", text});
    }

    // The text of a box, copied through the clipboard.
    std::string read(std::string_view name) {
        x_.takeClipboard();
        click(name);
        xdotool({"key", "ctrl+a", "ctrl+c"});
        const auto text = x_.clipboardText(std::chrono::steady_clock::now() + 10s);
        EXPECT_TRUE(text.has_value()) << "nothing was copied from " << name;
        return text.value_or("(nothing)");
    }

    feecalc::x11::Geometry place() const { return place_; }
    void movedBy(int dx, int dy) {
        place_.x += dx;
        place_.y += dy;
    }

private:
    std::string display_;
    Connection& x_;
    feecalc::x11::Geometry place_;
};

struct Expected {
    const char* box;
    const char* text;
};

TEST(RealInput, WorkedExamplesAAndBThenADragAndEscClosesWithZero) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    const char* home = std::getenv("TMPDIR");
    Child program(FEECALC_PROGRAM, {"DISPLAY=" + screen.display(), "HOME=" + std::string(home ? home : "/tmp"),
                                    "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8",
                                    "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"});
    const auto window = x.waitForMappedWindow(std::chrono::steady_clock::now() + 30s);
    ASSERT_TRUE(window.has_value()) << "no window was mapped";
    const auto painted = std::chrono::steady_clock::now() + 10s;
    while (x.pixel(*window, 2, 2) == 0 && std::chrono::steady_clock::now() < painted)
        std::this_thread::sleep_for(1ms);
    RealInput input(screen, x, *window);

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

    // Step 3: a drag on the caption 成交价格 moves the window without a window manager.
    const auto from = input.centreOf("标签11");
    const int toX = std::stoi(from[0]) + 40, toY = std::stoi(from[1]) + 25;
    input.xdotool({"mousemove", from[0], from[1], "mousedown", "1", "mousemove", std::to_string(toX - 20),
                   std::to_string(toY - 10), "mousemove", std::to_string(toX), std::to_string(toY), "mouseup", "1"});
    const auto moved = std::chrono::steady_clock::now() + 10s;
    while (x.geometry(*window).x == input.place().x && std::chrono::steady_clock::now() < moved)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(x.geometry(*window).x, input.place().x + 40);
    EXPECT_EQ(x.geometry(*window).y, input.place().y + 25);

    // Step 4: Esc closes the window and the program ends with 0.
    input.xdotool({"key", "Escape"});
    const Exit exit = program.wait(20s);
    EXPECT_FALSE(exit.timedOut);
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
    EXPECT_EQ(exit.code, 0);
}

}  // namespace
