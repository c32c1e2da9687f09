// The deed-tax box 编辑框1, which takes whole numbers only from the keyboard.
#pragma once

#include <QString>

class QLineEdit;

namespace feecalc::ui {

// Returns the text of a whole number as the box keeps it: text read as a 64-bit whole number
// (leading white space skipped, one optional sign, then digits up to the first other character;
// no digits reads as 0; past the 64-bit range it stays at the limit), limited to -2147483648 ..
// 2147483647 and written in plain digits, the number 0 as the empty text.
//   wholeNumberText("  42")          -> "42"
//   wholeNumberText("1.9")           -> "1"
//   wholeNumberText("-0"), ("abc")   -> ""
//   wholeNumberText("4.5e+13")       -> "4"
//   wholeNumberText("99999999999")   -> "2147483647"
QString wholeNumberText(const QString& text);

// Makes box a whole-number box. Typed characters below code 32 pass, and of the others only "-"
// and "0" to "9"; the rest are dropped without a sound, text committed by an input method alike.
// The full-width digits and minus sign of an input method in full-width mode go in as ASCII:
//   commit "１２－３"   -> "12-3"
//   commit "7五-８1"    -> "7-81"
// Keys that type no character (Delete, the arrows) and Ctrl with a key (select all, paste) keep
// their usual meaning.
// Pasted text and setText are not filtered. When the box loses the focus (a context menu opening
// aside), its text becomes wholeNumberText of it with the caret where the selection began; a
// text that already has that form is left untouched.
void makeWholeNumberBox(QLineEdit& box);

}  // namespace feecalc::ui
