// The pointer's first button as the X server has it now.
#pragma once

#include <optional>

class QWidget;

namespace feecalc::ui {

// Whether the pointer's first (left) button is held now, as the X server says; nothing off X11.
// Qt knows the buttons only from the presses and releases it was sent, and a release that went to
// another client, such as a window manager busy with the click, is never among them.
std::optional<bool> leftButtonHeld(QWidget& window);

}  // namespace feecalc::ui
