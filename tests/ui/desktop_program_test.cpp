// The real calculator on a virtual X server as one program among others on a desktop: a second
// start opens a second window that shares nothing with the first, a megabyte pasted into a box is
// calculated at once, a read-only home is no obstacle and a writable one stays empty, the input
// method named by QT_IM_MODULE is the one loaded, and QT_SCALE_FACTOR scales the whole window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ui/control_table.h"
#include "x11_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using feecalc::x11::Child;
using feecalc::x11::Connection;
using feecalc::x11::Exit;
using feecalc::x11::VirtualScreen;

// A home, runtime, cache, configuration, data, state and temporary folder of the program's own.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "feecalc-desktop-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        for (const char* folder : kFolders)
            fs::create_directory(root_ / folder);
        fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    }
    ~Scratch() {
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            chmod(entry.path().c_str(), 0700);
        fs::remove_all(root_);
    }

    const fs::path& root() const { return root_; }

    std::vector<std::string> environment(const std::string& display) const {
        return {"DISPLAY=" + display,
                "HOME=" + (root_ / "home").string(),
                "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
                "XDG_CACHE_HOME=" + (root_ / "cache").string(),
                "XDG_CONFIG_HOME=" + (root_ / "config").string(),
                "XDG_DATA_HOME=" + (root_ / "data").string(),
                "XDG_STATE_HOME=" + (root_ / "state").string(),
                "TMPDIR=" + (root_ / "tmp").string(),
                "PATH=/usr/bin:/bin",
                "LC_ALL=C.UTF-8",
                "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    }

    // Everything found under the folders.
    std::vector<std::string> leftBehind() const {
        std::vector<std::string> files;
        for (const char* folder : kFolders)
            for (const auto& entry : fs::recursive_directory_iterator(root_ / folder))
                files.push_back(entry.path().string());
        return files;
    }

    // Gives every folder to uid and makes it read-only: r-x for its owner, nothing for others.
    void makeReadOnlyFor(uid_t uid) const {
        for (const char* folder : kFolders) {
            const fs::path path = root_ / folder;
            ASSERT_EQ(chown(path.c_str(), uid, uid), 0);
            ASSERT_EQ(chmod(path.c_str(), 0500), 0);
        }
    }

private:
    static constexpr const char* kFolders[] = {"home", "run", "cache", "config", "data", "state", "tmp"};
    fs::path root_;
};

// Clicks, keys and the clipboard on one display, by the control table's places.
class Desk {
public:
    Desk(const VirtualScreen& screen, Connection& x, xcb_window_t window)
        : display_(screen.display()), x_(x), place_(x.geometry(window)) {}

    void xdotool(const std::vector<std::string>& arguments) {
        Child tool("/usr/bin/xdotool", {"DISPLAY=" + display_}, arguments);
        const Exit exit = tool.wait(30s);
        ASSERT_TRUE(exit.exited && exit.code == 0) << "xdotool failed: " << exit.standardError;
    }
    void click(std::string_view name) {
        for (const feecalc::ui::ControlRow& row : feecalc::ui::kControlTable)
            if (row.name == name) {
                xdotool({"mousemove", std::to_string(place_.x + row.left + row.width / 2),
                         std::to_string(place_.y + row.top + row.height / 2), "click", "1"});
                return;
            }
        ADD_FAILURE() << "no control " << name;
    }
    void type(std::string_view name, const std::string& text) {
        click(name);
        xdotool({"type", "--delay", "5", text});
    }
    // The text of a box that is not empty, copied through the clipboard.
    std::string read(std::string_view name) {
        x_.takeClipboard();
        click(name);
        xdotool({"key", "ctrl+a", "ctrl+c"});
        const auto text = x_.clipboardText(Clock::now() + 10s);
        EXPECT_TRUE(text.has_value()) << "nothing was copied from " << name;
        return text.value_or("(nothing)");
    }

private:
    std::string display_;
    Connection& x_;
    feecalc::x11::Geometry place_;
};

std::optional<xcb_window_t> painted(Connection& x) {
    const auto window = x.waitForMappedWindow(Clock::now() + 30s);
    if (!window)
        return window;
    const auto deadline = Clock::now() + 10s;
    while (x.pixel(*window, 2, 2) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return window;
}

void expectClean(const Exit& exit) {
    EXPECT_FALSE(exit.timedOut);
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
    EXPECT_EQ(exit.code, 0) << exit.standardError;
}

TEST(Desktop, ASecondStartOpensASecondWindowThatSharesNothingWithTheFirst) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    Scratch scratch;
    Child first(FEECALC_PROGRAM, scratch.environment(screen.display()));
    const auto firstWindow = painted(x);
    ASSERT_TRUE(firstWindow.has_value());
    Child second(FEECALC_PROGRAM, scratch.environment(screen.display()));
    const auto secondWindow = painted(x);
    ASSERT_TRUE(secondWindow.has_value()) << "the second start opened no window";
    EXPECT_NE(*firstWindow, *secondWindow);
    EXPECT_NE(x.property(*firstWindow, "_NET_WM_PID"), x.property(*secondWindow, "_NET_WM_PID"));

    // Step 1: the second window lies over the first; a calculation there stays there.
    Desk desk(screen, x, *secondWindow);
    desk.type("编辑框9", "320000");
    desk.click("按钮1");
    EXPECT_EQ(desk.read("编辑框6"), "3200");
    x.requestClose(*secondWindow);
    expectClean(second.wait(20s));

    // Step 2: the first window lives on with its own empty deal price.
    desk.click("按钮1");
    EXPECT_EQ(desk.read("编辑框6"), "0");
    x.requestClose(*firstWindow);
    expectClean(first.wait(20s));
    EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
}

TEST(Desktop, AMegabytePastedIntoABoxIsCalculatedWithinASecondAndClosingStillEndsWithZero) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    Scratch scratch;
    // A deal price of 320000 behind 1048570 leading noughts: only the whole megabyte gives an
    // agency fee of 3200.
    const fs::path pasted = scratch.root() / "megabyte.txt";
    std::ofstream(pasted) << std::string((1 << 20) - 6, '0') << "320000";
    Child program(FEECALC_PROGRAM, scratch.environment(screen.display()));
    const auto window = painted(x);
    ASSERT_TRUE(window.has_value());
    Desk desk(screen, x, *window);

    // Step 1: another program offers the megabyte on the clipboard; Ctrl+V pastes it.
    Child offer("/usr/bin/xclip", {"DISPLAY=" + screen.display()},
                {"-selection", "clipboard", "-quiet", "-in", pasted.string()});
    for (auto deadline = Clock::now() + 10s;; std::this_thread::sleep_for(5ms)) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            x.get(), xcb_get_selection_owner(x.get(), x.atom("CLIPBOARD")), nullptr);
        const bool offered = owner && owner->owner != XCB_NONE;
        std::free(owner);
        if (offered)
            break;
        ASSERT_LT(Clock::now(), deadline) << "xclip never offered the text";
    }
    desk.click("编辑框9");
    desk.xdotool({"key", "ctrl+v"});
    // The copy below is answered only once the paste has been handled.
    desk.type("编辑框16", "30");
    ASSERT_EQ(desk.read("编辑框16"), "30");

    // Step 2: the press of 计算 until its result can be copied.
    const auto pressed = Clock::now();
    desk.click("按钮1");
    EXPECT_EQ(desk.read("编辑框6"), "3200");
    const auto answered = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
    EXPECT_LT(answered.count(), 1000) << "the calculation took " << answered.count() << " ms";
    RecordProperty("calculate_ms", static_cast<int>(answered.count()));
    EXPECT_EQ(desk.read("编辑框14"), "3200");

    x.requestClose(*window);
    expectClean(program.wait(20s));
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
        Scratch scratch;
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
                program = "/usr/bin/setpriv";
            }
        }
        Child calculator(program, scratch.environment(screen.display()), arguments);
        const auto window = painted(x);
        ASSERT_TRUE(window.has_value());
        Desk desk(screen, x, *window);
        desk.type("编辑框10", "300000");
        desk.click("选择框3");
        desk.click("按钮1");
        EXPECT_EQ(desk.read("编辑框1"), "4500");
        desk.click("编辑框11");
        desk.xdotool({"key", "ctrl+v"});  // the copied 4500, pasted back
        EXPECT_EQ(desk.read("编辑框11"), "4500");
        x.requestClose(*window);
        const Exit exit = calculator.wait(20s);
        expectClean(exit);
        // Qt asks for a runtime folder of mode 0700 at start-up and warns of a read-only one; it
        // is the only thing said.
        std::istringstream lines(exit.standardError);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(c.readOnly && line.starts_with("QStandardPaths: ") && line.find("runtime directory") != std::string::npos)
                << line;
        }
        EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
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
        Scratch scratch;
        auto environment = scratch.environment(screen.display());
        environment.push_back(std::string("QT_IM_MODULE=") + c.module);
        environment.push_back("QT_DEBUG_PLUGINS=1");
        Child program(FEECALC_PROGRAM, environment);
        const auto window = painted(x);
        ASSERT_TRUE(window.has_value());
        x.requestClose(*window);
        const Exit exit = program.wait(20s);
        expectClean(exit);
        // Qt tells each library it loads: "/…/platforminputcontexts/lib….so" loaded library
        std::vector<std::string> loaded;
        for (std::size_t at = exit.standardError.find(plugins); at != std::string::npos;
             at = exit.standardError.find(plugins, at + 1)) {
            const std::size_t end = exit.standardError.find('"', at);
            constexpr std::string_view kLoaded = "\" loaded library";
            if (end != std::string::npos && exit.standardError.compare(end, kLoaded.size(), kLoaded) == 0)
                loaded.push_back(exit.standardError.substr(at + plugins.size(), end - at - plugins.size()));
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
        Scratch scratch;
        auto environment = scratch.environment(screen.display());
        environment.push_back("QT_SCALE_FACTOR=" + std::to_string(scale));
        Child program(FEECALC_PROGRAM, environment);
        const auto window = painted(x);
        ASSERT_TRUE(window.has_value());
        const feecalc::x11::Geometry place = x.geometry(*window);
        EXPECT_EQ(place.width, std::lround(544 * scale));
        EXPECT_EQ(place.height, std::lround(512 * scale));
        // Centred for the outer size of a dialog frame, in the screen's scaled pixels.
        EXPECT_NEAR(place.x, std::trunc((1600 / scale - 551) / 2) * scale, 2);
        EXPECT_NEAR(place.y, std::trunc((1200 / scale - 537) / 2) * scale, 2);
        // The grey bar on the right of the results frame, where the scaled layout puts it.
        EXPECT_EQ(x.pixel(*window, int((528 + 4) * scale), int((32 + 156) * scale)), 0x808080u);
        EXPECT_NE(x.pixel(*window, int((528 + 4) * scale), int(360 * scale)), 0x808080u) << "below the bar";
        x.requestClose(*window);
        expectClean(program.wait(20s));
    }
}

}  // namespace
