/*
 * Binds the window's check boxes, radio buttons and calculate button to short functions. These
 * clear the other option of a pair, show or hide the business-tax box, or run calculateFees.
 * handlerProblem checks the table against a control table, and runHandlers dispatches an event by
 * scanning it. Each function acts only through CalculatorWindow by control name, and setChecked
 * raises no event, so clearing an option does not set off that option's own handler.
 */
#include "window/handlers.h"

#include <algorithm>
#include <array>

#include "calc/fee_boxes.h"
#include "calc/fees.h"

namespace feecalc::ui {

namespace {
using namespace feecalc::names;

// The check-box pairs: a click on one option clears the other, whatever the click did.
void uncheckIncomeTaxDifference(CalculatorWindow& w, const EventArgs&) { w.setChecked(kIncomeTaxDifference, false); }
void uncheckIncomeTaxFull(CalculatorWindow& w, const EventArgs&) { w.setChecked(kIncomeTaxFull, false); }
void uncheckDeedTaxHigh(CalculatorWindow& w, const EventArgs&) { w.setChecked(kDeedTaxHigh, false); }
void uncheckDeedTaxLow(CalculatorWindow& w, const EventArgs&) { w.setChecked(kDeedTaxLow, false); }

// Five full years: no business tax, so its box goes away; under five years brings it back.
void fiveYears(CalculatorWindow& w, const EventArgs&) {
    // The box keeps its text while hidden, so showing it again in underFiveYears brings back
    // whatever it held.
    w.setControlVisible(kBusinessTax, false);
    w.setChecked(kUnderFiveYears, false);
}
void underFiveYears(CalculatorWindow& w, const EventArgs&) {
    w.setControlVisible(kBusinessTax, true);
    w.setChecked(kFiveYears, false);
}

// The loan pair: a click chooses, a right press takes the choice back.
void uncheckLoan60(CalculatorWindow& w, const EventArgs&) { w.setChecked(kLoan60, false); }
void uncheckLoan40(CalculatorWindow& w, const EventArgs&) { w.setChecked(kLoan40, false); }

void calculate(CalculatorWindow& w, const EventArgs&) { calculateFees(w); }

constexpr auto kClicked = ControlEvent::Clicked;
constexpr auto kRightPressed = ControlEvent::RightPressed;

// Clicked arrives after the control has changed its own state, so a click that unchecks
// kIncomeTaxFull still clears kIncomeTaxDifference, leaving both unchecked. The right-press rows
// clear the pressed loan option itself, and the press then goes on to the control. Each control
// and event pair has exactly one row here.
constexpr std::array kTable = {
    // control                event          function
    Handler{kIncomeTaxFull,       kClicked,      uncheckIncomeTaxDifference},
    Handler{kIncomeTaxDifference, kClicked,      uncheckIncomeTaxFull},
    Handler{kDeedTaxLow,          kClicked,      uncheckDeedTaxHigh},
    Handler{kDeedTaxHigh,         kClicked,      uncheckDeedTaxLow},
    Handler{kFiveYears,           kClicked,      fiveYears},
    Handler{kUnderFiveYears,      kClicked,      underFiveYears},
    Handler{kLoan40,              kClicked,      uncheckLoan60},
    Handler{kLoan60,              kClicked,      uncheckLoan40},
    Handler{kLoan40,              kRightPressed, uncheckLoan40},
    Handler{kLoan60,              kRightPressed, uncheckLoan60},
    Handler{"按钮1",              kClicked,      calculate},
};
}  // namespace

const std::span<const Handler> kHandlers = kTable;

std::optional<std::string> handlerProblem(std::span<const Handler> table, std::span<const ControlRow> controls) {
    for (const Handler& handler : table) {
        const auto row = std::find_if(controls.begin(), controls.end(),
                                      [&handler](const ControlRow& r) { return r.name == handler.control; });
        if (row == controls.end())
            return "a handler names no control " + std::string(handler.control);
        const bool isButton = row->kind == Kind::CheckBox || row->kind == Kind::RadioButton ||
                              row->kind == Kind::PushButton;
        // RightPressed rows are accepted on any kind, since that event is raised over every
        // control.
        if (handler.event == ControlEvent::Clicked && !isButton)
            return std::string(handler.control) + " has no clicked event";
    }
    return std::nullopt;
}

void runHandlers(CalculatorWindow& window, std::span<const Handler> table, std::string_view control,
                 ControlEvent event, const EventArgs& args) {
    // A linear scan by exact name; a control or event with no row runs nothing.
    for (const Handler& handler : table)
        if (handler.control == control && handler.event == event)
            handler.function(window, args);
}

}  // namespace feecalc::ui
