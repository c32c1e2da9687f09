// The deed-tax box takes whole numbers only from the keyboard, and gives its text the form of a
// whole number when it loses the focus.
#pragma once

#include <windows.h>

namespace feecalc::win32 {

// Subclasses an EDIT control so that:
//  - a typed character below code 32 (Backspace, Ctrl+A, Ctrl+V ...) does its usual editing; of
//    the others only '-' and '0' to '9' are taken (their full-width twins as the ASCII ones, as an
//    input method in full-width mode types them), and the rest are dropped without a sound;
//  - on losing the focus its text becomes wholeNumberText(text) where that differs, with the
//    caret where the selection began and scrolled into view; a text already in that form is
//    left untouched.
// Pasted text and text set from code are not filtered. Returns false if the subclass could not be
// installed.
bool makeWholeNumberBox(HWND edit);

}  // namespace feecalc::win32
