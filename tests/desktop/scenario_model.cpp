/*
 * Works out the texts a scenario's Read steps must give by playing its steps on a ModelWindow.
 * ModelWindow is a calculator window held in memory: box texts and option states live in a
 * MemorySheet, a set of hidden controls decides keyboard stops, and a KeyboardOrder steps the
 * focus. Clicks change the options first and then run the window's handler table, so handlers see
 * the new state. Moving the focus out of the deed-tax box rewrites its text through
 * wholeNumberText.
 */
#include "tests/desktop/scenario_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "calc/fee_boxes.h"
#include "calc/whole_number.h"
#include "window/control_table.h"
#include "window/handlers.h"

namespace feecalc::scenarios {

namespace {

using ui::Kind;

// Linear search of the control table; an unknown name gives null.
const ui::ControlRow* rowNamed(std::string_view name) {
    for (const ui::ControlRow& row : ui::kControlTable)
        if (row.name == name)
            return &row;
    return nullptr;
}

// An unknown name fails the test and counts as a Label, so click() ignores it.
Kind kindOf(std::string_view name) {
    const ui::ControlRow* row = rowNamed(name);
    if (row == nullptr)
        ADD_FAILURE() << "no control " << name;
    return row ? row->kind : Kind::Label;
}

// The deed-tax box takes only a sign and digits from the keyboard: a character of several UTF-8
// bytes is none of them.
std::string typedInto(std::string_view box, std::string_view text) {
    // Other boxes take the text unchanged; in the deed-tax box "0a0.7" keeps "007".
    if (box != names::kDeedTax)
        return std::string(text);
    std::string kept;
    for (char c : text)
        if (c == '-' || (c >= '0' && c <= '9'))
            kept += c;
    return kept;
}

}  // namespace

// firstStop is given the window itself, so it can consult isKeyboardStop, which reads hidden_,
// already empty here.
ModelWindow::ModelWindow() : order_(ui::kControlTable) { focus_ = order_.firstStop(*this); }

std::string ModelWindow::readText(std::string_view box) const { return sheet_.readText(box); }
void ModelWindow::writeText(std::string_view box, std::string_view text) { sheet_.writeText(box, text); }
bool ModelWindow::isChecked(std::string_view option) const { return sheet_.isChecked(option); }
void ModelWindow::setChecked(std::string_view option, bool checked) { sheet_.setChecked(option, checked); }

void ModelWindow::setControlVisible(std::string_view control, bool visible) {
    if (visible) {
        if (const auto place = hidden_.find(control); place != hidden_.end())
            hidden_.erase(place);
    } else {
        // The set keeps one entry however often a control is hidden.
        hidden_.emplace(control);
    }
}

bool ModelWindow::isKeyboardStop(std::string_view control) const {
    const ui::ControlRow* row = rowNamed(control);
    // Labels, hidden controls and names not in the table are never stops.
    return row && row->kind != Kind::Label && row->kind != Kind::TransparentLabel && !hidden_.contains(control);
}

void ModelWindow::focusControl(std::string_view control) {
    // Refocusing the box that has the focus leaves the deed-tax text untidied.
    if (focus_ == control)
        return;
    // The tidy happens before the focus moves, so any step that moves the focus sees the
    // whole-number form.
    if (focus_ == names::kDeedTax)
        writeText(names::kDeedTax, wholeNumberText(readText(names::kDeedTax)));
    focus_ = control;
}

void ModelWindow::click(std::string_view control) {
    switch (kindOf(control)) {
    case Kind::CheckBox:
        setChecked(control, !isChecked(control));
        break;
    case Kind::RadioButton:
        // The two radio buttons are one group: checking one clears every other.
        for (const ui::ControlRow& row : ui::kControlTable)
            if (row.kind == Kind::RadioButton)
                setChecked(row.name, row.name == control);
        break;
    case Kind::PushButton:
        break;
    default:
        // Kinds other than these run no handlers.
        return;
    }
    ui::runHandlers(*this, ui::kHandlers, control, ui::ControlEvent::Clicked, {});
}

std::vector<std::string> expectedReads(const Scenario& scenario) {
    ModelWindow window;
    std::vector<std::string> reads;
    // A box that is not empty is reported, but the text still replaces its contents.
    const auto fillEmpty = [&](const Step& step, const std::string& text) {
        EXPECT_EQ(window.readText(step.control), "") << "the text would go into " << step.control
                                                     << " where the click leaves the caret";
        window.writeText(step.control, text);
    };
    for (const Step& step : scenario.steps) {
        SCOPED_TRACE(std::string(step.control));
        switch (step.action) {
        case Action::Type:
            // Plain typing goes to the focused control; the step only checks that it is the named
            // one.
            EXPECT_EQ(window.focusedControl(), step.control);
            fillEmpty(step, typedInto(step.control, step.text));
            break;
        case Action::ClickAndType:
            window.focusControl(step.control);
            fillEmpty(step, typedInto(step.control, step.text));
            break;
        case Action::TabAndType: {
            // Tab into a box selects its text, which the typing replaces.
            const std::string_view from = window.focusedControl();
            std::string_view reached = from;
            // A presses of 0 still sends one Tab.
            for (int i = 0; i < std::max(step.presses, 1); ++i)
                reached = window.order().stopAfter(window, reached, 1);
            EXPECT_EQ(reached, step.control) << "Tab from " << from;
            window.focusControl(reached);
            // No emptiness check here, since the Tab selected the text.
            window.writeText(reached, typedInto(reached, step.text));
            break;
        }
        case Action::Paste:
            window.focusControl(step.control);
            // Pasted text skips typedInto, so the deed-tax box keeps letters and points until it
            // loses the focus.
            fillEmpty(step, std::string(step.text));
            break;
        case Action::Click:
            // The press gives the focus, the release clicks.
            if (window.isKeyboardStop(step.control))
                window.focusControl(step.control);
            window.click(step.control);
            break;
        case Action::RightPress:
            // Only the handlers run: no focus change and no check state toggled.
            ui::runHandlers(window, ui::kHandlers, step.control, ui::ControlEvent::RightPressed, {});
            break;
        case Action::ShiftTabsAndSpace:
            for (int i = 0; i < step.presses; ++i)
                window.focusControl(window.order().stopAfter(window, window.focusedControl(), -1));
            EXPECT_EQ(window.focusedControl(), step.control) << step.presses << " presses of Shift+Tab";
            window.click(window.focusedControl());
            break;
        case Action::Read:
            // Focusing first mirrors the player's click into the box, which tidies a deed-tax box
            // being left.
            window.focusControl(step.control);
            reads.push_back(window.readText(step.control));
            break;
        }
    }
    return reads;
}

}  // namespace feecalc::scenarios
