// Each kind of control of the table as the platform's own control: its window class and styles.
#pragma once

#include <windows.h>

#include "window/control_table.h"

namespace feecalc::win32 {

struct ControlClass {
    const wchar_t* className;
    DWORD style;    // beside WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, which every control has
    DWORD exStyle;
};

// Returns the class and styles of a kind:
//   EditBox           EDIT, sunken (WS_EX_CLIENTEDGE), left aligned, scrolling as one types
//   Label             STATIC, one line, no wrap, left aligned, vertically centred, no & prefix;
//                     SS_NOTIFY, so that a press reaches it (the window then moves, window_drag.h)
//   TransparentLabel  the same, WS_EX_TRANSPARENT: painted after what lies beneath it
//   CheckBox          BUTTON, BS_AUTOCHECKBOX
//   RadioButton       BUTTON, BS_AUTORADIOBUTTON; no WS_GROUP anywhere, so both form one group
//   PushButton        BUTTON, BS_PUSHBUTTON, never the default button
//   SeparatorBar      the program's own class (separator_bar.h)
// Every kind the keyboard reaches has WS_TABSTOP.
ControlClass controlClassOf(feecalc::ui::Kind kind);

// Whether a control of kind takes the keyboard focus (while it is visible and enabled).
bool takesFocus(feecalc::ui::Kind kind);

}  // namespace feecalc::win32
