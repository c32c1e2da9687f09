#include "qt/desktop/screen_pixel_move.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace feecalc::ui {

namespace {

// _NET_MOVERESIZE_WINDOW's first word: the gravity in the low byte, then which of x, y, width and
// height are given, then the source. Static gravity makes x and y the place of the window's inside
// itself, whatever gravity its WM_NORMAL_HINTS give, which Qt sets for its own requests.
constexpr std::uint32_t kXGiven = 1u << 8, kYGiven = 1u << 9;
constexpr int kSourceShift = 12;
constexpr std::uint32_t kMoveInsideFlags =
    XCB_GRAVITY_STATIC | kXGiven | kYGiven | (kFromApplication << kSourceShift);

// Whether a client holds the root's SubstructureRedirect, as a window manager does while it runs.
bool windowManagerRuns(const X11Window& x11) {
    xcb_get_window_attributes_reply_t* root = xcb_get_window_attributes_reply(
        x11.connection, xcb_get_window_attributes(x11.connection, x11.root), nullptr);
    const bool runs = root && (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    std::free(root);
    return runs;
}

}  // namespace

std::optional<ScreenPixelMove> ScreenPixelMove::start(QWidget& window) {
    const X11Window x11 = x11Window(window);
    if (!x11.connection)
        return std::nullopt;
    // With no window manager, a configure request of the window is carried out as it is asked.
    xcb_atom_t moveResize = XCB_ATOM_NONE;
    if (windowManagerRuns(x11)) {
        moveResize = internAtom(x11.connection, "_NET_MOVERESIZE_WINDOW");
        const auto supported = readWords(x11.connection, x11.root, internAtom(x11.connection, "_NET_SUPPORTED"));
        if (moveResize == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), moveResize) == supported.end())
            return std::nullopt;
    }
    xcb_translate_coordinates_reply_t* inside = xcb_translate_coordinates_reply(
        x11.connection, xcb_translate_coordinates(x11.connection, x11.window, x11.root, 0, 0), nullptr);
    if (!inside)
        return std::nullopt;
    const QPoint start(inside->dst_x, inside->dst_y);
    std::free(inside);
    return ScreenPixelMove(x11, start, moveResize);
}

void ScreenPixelMove::moveBy(QPoint way) const {
    const QPoint place = start_ + way;
    const auto x = static_cast<std::uint32_t>(place.x()), y = static_cast<std::uint32_t>(place.y());
    if (moveResize_ == XCB_ATOM_NONE) {
        const std::uint32_t values[] = {x, y};
        xcb_configure_window(x11_.connection, x11_.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(x11_.connection);
    } else {
        askWindowManager(x11_, moveResize_, {kMoveInsideFlags, x, y, 0, 0});
    }
}

}  // namespace feecalc::ui
