// The calculator window as the handlers and the window's own keys see it, whatever toolkit draws
// it: its boxes and options through FeeSheet, and a few operations on its controls by name.
#pragma once

#include <string_view>

#include "calc/fees.h"

namespace feecalc::ui {

class CalculatorWindow : public FeeSheet {
public:
    // Sets an option's checked flag; setting the flag it has changes nothing. Raises no event.
    // A name that is no check box or radio button changes nothing.
    virtual void setChecked(std::string_view option, bool checked) = 0;

    // Shows or hides a control; it keeps its text and state. Raises no event. An unknown name
    // changes nothing.
    virtual void setControlVisible(std::string_view control, bool visible) = 0;

    // Whether the control can take the keyboard focus now: it takes the focus by its kind, and it
    // is visible and enabled. False for an unknown name.
    virtual bool isKeyboardStop(std::string_view control) const = 0;

    // The control that has the keyboard focus; "" when none of the window's controls has it.
    virtual std::string_view focusedControl() const = 0;

    // Gives the control the keyboard focus. An unknown name changes nothing.
    virtual void focusControl(std::string_view control) = 0;

    // Clicks a check box, radio button or push button as the user would: the control changes its
    // own state and raises its clicked event. Any other name changes nothing.
    virtual void click(std::string_view control) = 0;

    // Closes the window as its close box does.
    virtual void requestClose() = 0;
};

}  // namespace feecalc::ui
