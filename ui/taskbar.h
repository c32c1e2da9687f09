// Keeping the calculator off the taskbar.
#pragma once

class QWidget;

namespace feecalc::ui {

// Asks the desktop to show no taskbar button for a top-level window. On X11 this creates the
// native window and sets _NET_WM_STATE_SKIP_TASKBAR on it before it is first mapped; Qt keeps the
// states it finds there when it maps the window. Elsewhere it does nothing.
void keepOffTaskbar(QWidget& window);

}  // namespace feecalc::ui
