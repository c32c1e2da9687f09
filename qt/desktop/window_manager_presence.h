// Whether an X11 window manager runs, and hearing when one starts or ends.
#pragma once

#include <xcb/xcb.h>

#include "qt/desktop/window_manager_message.h"

namespace feecalc::ui {

// The window an EWMH window manager names in the root's _NET_SUPPORTING_WM_CHECK while it runs,
// once that window exists and names itself the same way; XCB_WINDOW_NONE when no such window
// manager runs, or the one named ended and left the property behind. The program's connection
// hears the window's DestroyNotify (StructureNotify is selected on it), which is how it learns
// that the window manager has ended: the X server destroys its windows as it goes. A window
// manager that starts sets the root's property anew, which a connection that selected
// PropertyChange on the root (Qt's does) hears.
xcb_window_t watchWindowManager(const X11Window& x11, xcb_atom_t supportingWmCheck);

}  // namespace feecalc::ui
