// Asks a window to close the way a desktop's close box does (WM_DELETE_WINDOW), once, and waits
// until the window is destroyed, as it is when its program ends; scripts/run uses it on a virtual
// X server, where no window manager offers a close box. A request that goes unheeded is reported,
// not sent again.
// Usage: close_window WINDOW_ID     (decimal or 0x hex; the display comes from DISPLAY)
// Exits 1, saying so, when the window is still there 20 s after the request.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tools/x11_connection.h"

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (argc != 2 || !display) {
        std::fprintf(stderr, "usage: DISPLAY=:N close_window WINDOW_ID\n");
        return 2;
    }
    try {
        feecalc::x11::Connection x(display);
        const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
        if (!x.closeWindow(window, std::chrono::steady_clock::now() + std::chrono::seconds(20))) {
            std::fprintf(stderr, "close_window: window %s is still there 20 s after it was asked to close\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "close_window: %s\n", error.what());
        return 1;
    }
    return 0;
}
