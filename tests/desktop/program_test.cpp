// The real program on a virtual X server without a window manager, started by the test: where its
// window opens, what a desktop learns about it, and how the process ends.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"
#include "window/window_title.h"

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

// An X authority file with one cookie that fits any display of this machine, as xauth writes it:
// each field a 16-bit big-endian length and its bytes, after the family (FamilyWild).
void writeCookieFile(const std::filesystem::path& path) {
    const auto field = [](std::string bytes) {
        return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xff)} + bytes;
    };
    std::string cookie(16, '\0');
    for (char& byte : cookie)
        byte = static_cast<char>(std::rand());
    std::ofstream(path, std::ios::binary) << std::string("\xff\xff", 2) << field("") << field("")
                                          << field("MIT-MAGIC-COOKIE-1") << field(cookie);
}

// Where no display can be used, the line says what the program knows of why: an X server that is
// there but refuses the connection is told apart from one that is not there, and a Wayland socket
// in a runtime folder where others may write, which another user may have put there for the
// program to connect to, is not used.
TEST(Program, SaysWhatIsKnownOfADisplayItCannotUse) {
    Scratch scratch("feecalc-home");
    std::vector<std::string> environment;
    for (const std::string& variable : scratch.environment())
        if (!variable.starts_with("XAUTHORITY=") && !variable.starts_with("XDG_RUNTIME_DIR="))
            environment.push_back(variable);

    // Step 1: an X server that asks for a cookie the program does not have.
    const std::filesystem::path cookies = scratch.root() / "cookies";
    writeCookieFile(cookies);
    {
        VirtualScreen screen(640, 480, VirtualScreen::Reset::Never, cookies.string());
        auto withDisplay = environment;
        withDisplay.push_back("DISPLAY=" + screen.display());
        withDisplay.push_back("XDG_RUNTIME_DIR=" + scratch.runtime().string());
        Child program(FEECALC_PROGRAM, withDisplay);
        const Exit exit = program.wait(20s);
        EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
        EXPECT_EQ(exit.code, 255);
        // Xlib, under Qt, writes the server's reason first ("Authorization required, ...").
        const std::string line = "cannot open a display: the X server at " + screen.display() + " refused the connection\n";
        EXPECT_TRUE(exit.standardError.ends_with(line)) << exit.standardError;
    }

    // Step 2: a socket named wayland-0 in a runtime folder open to all, and no X display.
    const std::filesystem::path open = scratch.root() / "open";
    std::filesystem::create_directory(open);
    std::filesystem::permissions(open, std::filesystem::perms::all, std::filesystem::perm_options::replace);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (open / "wayland-0").c_str(), sizeof address.sun_path - 1);
    const int planted = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_EQ(bind(planted, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(planted, 8), 0);
    auto withPlantedSocket = environment;
    withPlantedSocket.push_back("XDG_RUNTIME_DIR=" + open.string());
    withPlantedSocket.push_back("WAYLAND_DISPLAY=wayland-0");
    Child program(FEECALC_PROGRAM, withPlantedSocket);
    const Exit exit = program.wait(20s);
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.code, 255);
    EXPECT_EQ(exit.standardError, "cannot open a display: DISPLAY is not set, and the Wayland socket wayland-0 in " +
                                      open.string() + " is not used, as others may write to that folder\n");
    EXPECT_LT(accept4(planted, nullptr, nullptr, SOCK_CLOEXEC), 0) << "the program connected to the planted socket";
    close(planted);
    EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
}

// Whether Qt in process pid holds a connection to its X server, seen without connecting to the
// server: Qt reads its connection on a thread of its own, named after its class, which it starts
// once it has connected.
bool qtConnected(pid_t pid) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "QXcbEventQueue")
            return true;
    }
    return false;
}

// Xvfb, like most X servers, starts afresh when its last client leaves, and a connection made
// meanwhile fails. The program must never leave the server without a client on its way up: each
// start is the first client of a new server, and the test connects only once the program holds a
// connection of its own, lest the test's keep the server from starting afresh.
TEST(Program, StartsEveryTimeOnAnXServerThatResetsWhenItsLastClientLeaves) {
    constexpr int kStarts = 20;
    int failed = 0;
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        VirtualScreen screen(1024, 768, VirtualScreen::Reset::WhenLastClientLeaves);
        Scratch scratch("feecalc-reset");
        Child program(FEECALC_PROGRAM, scratch.environment(screen.display()));
        waitUntil([&] { return qtConnected(program.pid()) || program.endsWithin(0ms); }, Clock::now() + 30s);
        if (!qtConnected(program.pid())) {
            const Exit exit = program.wait(1s);
            ADD_FAILURE() << (exit.timedOut ? "not connected to the X server within 30 s"
                                            : "ended before it was connected: " + exit.standardError);
            ++failed;
            continue;
        }
        Connection x(screen.display());
        const auto window = x.waitForWindowOf(program.pid(), Clock::now() + 30s);
        ASSERT_TRUE(window.has_value()) << "no window was mapped";
        x.requestClose(*window);
        expectEndedWithZero(program.wait(20s));
    }
    RecordProperty("failed_starts", failed);
}

}  // namespace
