// Where a mouse press puts the keyboard focus on the window's buttons.
#pragma once

class QAbstractButton;

namespace feecalc::ui {

// Makes button take the focus from the keyboard and from a left press only: a right or middle
// press leaves the focus where it is, so a right press on an option or on the button changes
// nothing (the whole-number box keeps the focus and its text). Qt would otherwise hand the focus
// over on any press, before a filter on the button could see it.
void focusOnLeftPressOnly(QAbstractButton& button);

}  // namespace feecalc::ui
