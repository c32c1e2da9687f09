// Waits until a program has shown its window on a virtual X server and painted it, then prints the
// window's id; scripts/run takes its screenshot then. The server must show black where nothing is
// painted (Xvfb -br), as a window that has not painted yet shows what lies under it.
// Usage: painted_window PID     (the display comes from DISPLAY)
// Exits 1, saying why, when the process ends first or the window is not painted within 60 s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <string>

#include "tools/x11_connection.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Whether the process has ended: gone, or a zombie that its parent has not waited for yet.
bool ended(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t name = line.rfind(')');
    return name == std::string::npos || line.compare(name + 1, 2, " Z") == 0;
}
}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (argc != 2 || !display) {
        std::fprintf(stderr, "usage: DISPLAY=:N painted_window PID\n");
        return 2;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    try {
        feecalc::x11::Connection x(display);
        const auto deadline = Clock::now() + 60s;
        // Looked for in short spells, so that a program that ends first is seen to end.
        std::optional<xcb_window_t> window;
        while (!window && !ended(pid) && Clock::now() < deadline)
            window = x.waitForWindowOf(static_cast<int>(pid), std::min(deadline, Clock::now() + 100ms));
        if (!window) {
            std::fprintf(stderr, "painted_window: process %ld %s\n", pid,
                         ended(pid) ? "ended before it showed a window" : "showed no window within 60 s");
            return 1;
        }
        if (!x.waitForPaint(*window, deadline)) {
            std::fprintf(stderr, "painted_window: the window of process %ld was not painted within 60 s\n", pid);
            return 1;
        }
        std::printf("%lu\n", static_cast<unsigned long>(*window));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "painted_window: %s\n", error.what());
        return 1;
    }
    return 0;
}
