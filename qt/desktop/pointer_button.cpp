/*
 * Asks the X server for the pointer's buttons through the window's X11 connection, instead of
 * relying on Qt's tracked state.
 */
#include "qt/desktop/pointer_button.h"

#include <cstdlib>

#include <xcb/xcb.h>

#include "qt/desktop/window_manager_message.h"

namespace feecalc::ui {

std::optional<bool> leftButtonHeld(QWidget& window) {
    const X11Window x11 = x11Window(window);
    if (!x11.connection)
        return std::nullopt;
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(x11.connection, xcb_query_pointer(x11.connection, x11.root), nullptr);
    if (!pointer)
        return std::nullopt;
    const bool held = (pointer->mask & XCB_BUTTON_MASK_1) != 0;
    // The reply is the caller's to free, once the mask is read.
    std::free(pointer);
    return held;
}

}  // namespace feecalc::ui
