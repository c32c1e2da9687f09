#include "qt/desktop/window_manager_presence.h"

#include <cstdlib>

namespace feecalc::ui {

xcb_window_t watchWindowManager(const X11Window& x11, xcb_atom_t supportingWmCheck) {
    const auto named = readWords(x11.connection, x11.root, supportingWmCheck);
    if (named.size() != 1)
        return XCB_WINDOW_NONE;
    const xcb_window_t check = named[0];
    // Selecting first and checking after leaves no moment in which the window could end unheard.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(x11.connection, check, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(x11.connection, selected)) {
        std::free(error);  // gone already
        return XCB_WINDOW_NONE;
    }
    const auto self = readWords(x11.connection, check, supportingWmCheck);
    return self.size() == 1 && self[0] == check ? check : xcb_window_t{XCB_WINDOW_NONE};
}

}  // namespace feecalc::ui
