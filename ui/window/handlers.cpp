/*
 * Binds the calculator window's controls to their reactions through a constant table of control
 * name, event and function. connectHandlers walks a table once. A clicked row becomes a Qt
 * connection to the control's QAbstractButton clicked signal. A right-press row goes to one shared
 * event filter, which runs every function bound to the pressed control in table order.
 * handlerProblem checks a table against the control rows and reports the first bad row as text.
 * connectHandlers instead stops the program with qFatal when a row cannot be bound.
 */
#include "ui/window/handlers.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include <QAbstractButton>
#include <QMouseEvent>
#include <QtGlobal>

#include "calc/fee_boxes.h"
#include "calc/fees.h"
#include "ui/window/main_window.h"

namespace feecalc::ui {

namespace {
using namespace feecalc::names;

// The three check-box pairs: a click on one option clears the other, whatever the click did.
void uncheckIncomeTaxDifference(MainWindow& w, const EventArgs&) { w.setChecked(kIncomeTaxDifference, false); }
void uncheckIncomeTaxFull(MainWindow& w, const EventArgs&) { w.setChecked(kIncomeTaxFull, false); }
void uncheckDeedTaxHigh(MainWindow& w, const EventArgs&) { w.setChecked(kDeedTaxHigh, false); }
void uncheckDeedTaxLow(MainWindow& w, const EventArgs&) { w.setChecked(kDeedTaxLow, false); }

// Five full years: no business tax, so its box goes away; under five years brings it back.
void fiveYears(MainWindow& w, const EventArgs&) {
    // Hiding the box leaves its checked state as it was; only underFiveYears shows it again.
    w.setControlVisible(kBusinessTax, false);
    w.setChecked(kUnderFiveYears, false);
}
void underFiveYears(MainWindow& w, const EventArgs&) {
    w.setControlVisible(kBusinessTax, true);
    w.setChecked(kFiveYears, false);
}

// The loan pair: a click chooses, a right press takes the choice back.
void uncheckLoan60(MainWindow& w, const EventArgs&) { w.setChecked(kLoan60, false); }
void uncheckLoan40(MainWindow& w, const EventArgs&) { w.setChecked(kLoan40, false); }

void calculate(MainWindow& w, const EventArgs&) { calculateFees(w); }

constexpr auto kClicked = ControlEvent::Clicked;
constexpr auto kRightPressed = ControlEvent::RightPressed;

// A control may have several rows, and each row becomes its own binding in table order. For
// example, a click on kLoan40 clears kLoan60, while a right press on kLoan40 clears kLoan40
// itself.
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

// Packs the three modifiers into one byte of flags. For example, Ctrl+Shift gives kCtrlKey |
// kShiftKey, and any other modifier, such as Meta, is dropped.
std::uint8_t keysOf(Qt::KeyboardModifiers modifiers) {
    return static_cast<std::uint8_t>((modifiers & Qt::ControlModifier ? kCtrlKey : 0) |
                                     (modifiers & Qt::ShiftModifier ? kShiftKey : 0) |
                                     (modifiers & Qt::AltModifier ? kAltKey : 0));
}

// Sees a right press on a bound control before the control does, runs the control's handlers and
// lets the press go on.
class RightPressFilter : public QObject {
public:
    // Parented to the window, so Qt deletes the filter along with the window.
    explicit RightPressFilter(MainWindow& window) : QObject(&window), window_(window) {}

    void bind(QWidget* control, HandlerFunction function) {
        // The filter is installed once per control; a later function for the same control is only
        // appended to its list.
        if (!handlers_.contains(control))
            control->installEventFilter(this);
        handlers_[control].push_back(function);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        // A double click arrives as a MouseButtonDblClick for its second press, so two quick right
        // presses run the handlers twice.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::RightButton)
            return false;
        const auto found = handlers_.find(watched);
        if (found == handlers_.end())
            return false;
        // The position is in the pressed control's own coordinates, not the window's.
        const QPoint at = press->position().toPoint();
        const EventArgs args{static_cast<std::uint16_t>(at.x()), static_cast<std::uint16_t>(at.y()),
                             keysOf(press->modifiers())};
        for (HandlerFunction function : found->second)
            function(window_, args);
        // Returning false lets the control still receive the press after the handlers have run.
        return false;
    }

private:
    MainWindow& window_;
    std::unordered_map<QObject*, std::vector<HandlerFunction>> handlers_;
};
}  // namespace

const std::span<const Handler> kHandlers = kTable;

// Returns the first problem in table order, or nullopt when every row passes. Right-press rows are
// accepted on any kind of control.
std::optional<std::string> handlerProblem(std::span<const Handler> table, std::span<const ControlRow> controls) {
    for (const Handler& handler : table) {
        const auto row = std::find_if(controls.begin(), controls.end(),
                                      [&handler](const ControlRow& r) { return r.name == handler.control; });
        if (row == controls.end())
            return "a handler names no control " + std::string(handler.control);
        // Only these three kinds have a clicked signal to connect to.
        const bool isButton = row->kind == Kind::CheckBox || row->kind == Kind::RadioButton ||
                              row->kind == Kind::PushButton;
        if (handler.event == ControlEvent::Clicked && !isButton)
            return std::string(handler.control) + " has no clicked event";
    }
    return std::nullopt;
}

void connectHandlers(MainWindow& window, std::span<const Handler> table) {
    // Created on the first right-press row only, so a table without such rows adds no filter, and
    // one filter serves all controls.
    RightPressFilter* rightPresses = nullptr;
    for (const Handler& handler : table) {
        QWidget* control = window.control(handler.control);
        const HandlerFunction function = handler.function;
        auto* button = qobject_cast<QAbstractButton*>(control);
        // qFatal ends the program; a missing control and a clicked row on a non-button are both
        // treated as fatal.
        if (!control || (handler.event == ControlEvent::Clicked && !button))
            qFatal("cannot bind a handler to %.*s", static_cast<int>(handler.control.size()), handler.control.data());
        switch (handler.event) {
        case ControlEvent::Clicked:
            // The window is the connection's context, so the connection goes away with the window;
            // function is captured by value, the window by reference.
            QObject::connect(button, &QAbstractButton::clicked, &window,
                             [&window, function] { function(window, EventArgs{}); });
            break;
        case ControlEvent::RightPressed:
            if (!rightPresses)
                rightPresses = new RightPressFilter(window);
            rightPresses->bind(control, function);
            break;
        }
    }
}

}  // namespace feecalc::ui
