// The deed-tax box 编辑框1, which takes whole numbers only from the keyboard.
#pragma once

class QLineEdit;

namespace feecalc::ui {

// Makes box a whole-number box. Typed characters below code 32 pass, and of the others only "-"
// and "0" to "9"; the rest are dropped without a sound, text committed by an input method alike.
// The full-width digits and minus sign of an input method in full-width mode go in as ASCII:
//   commit "１２－３"   -> "12-3"
//   commit "7五-８1"    -> "7-81"
// Keys that type no character (Delete, the arrows) and Ctrl with a key (select all, paste) keep
// their usual meaning.
// Pasted text and setText are not filtered. When the box loses the focus (a context menu opening
// aside), its text becomes wholeNumberText (calc/whole_number.h) of it with the caret where the
// selection began; a text that already has that form is left untouched.
void makeWholeNumberBox(QLineEdit& box);

}  // namespace feecalc::ui
