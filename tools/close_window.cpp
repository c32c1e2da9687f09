// Asks a window to close the way a desktop's close box does, by WM_DELETE_WINDOW; scripts/run uses
// it on a virtual X server, where no window manager offers a close box.
// Usage: close_window WINDOW_ID     (decimal or 0x hex; the display comes from DISPLAY)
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
        x.requestClose(static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "close_window: %s\n", error.what());
        return 1;
    }
    return 0;
}
