#include "ui/window/window_keys.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <QAbstractButton>
#include <QKeyEvent>

#include "ui/window/main_window.h"

namespace feecalc::ui {

namespace {
bool takesFocus(Kind kind) { return kind != Kind::Label && kind != Kind::TransparentLabel; }

struct Place {
    QWidget* widget;
    Kind kind;
};

class WindowKeys : public QObject {
public:
    WindowKeys(MainWindow& window, std::span<const ControlRow> rows) : QObject(&window), window_(window) {
        // Falling order of the table: the last row first.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            if (QWidget* widget = window.control(row->name))
                order_.push_back({widget, row->kind});
        heldPlace_ = order_.size();
        window.installEventFilter(this);
        for (const Place& place : order_)
            place.widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            return handleKey(*static_cast<QKeyEvent*>(event), watched);
        case QEvent::Show:
        case QEvent::WindowActivate:
            if (watched == &window_ && !window_.focusWidget())
                focusFirstStop();
            return false;
        case QEvent::Hide:
            holdFocusOf(static_cast<QWidget*>(watched));
            return false;
        case QEvent::FocusIn:
            if (watched != &window_)
                heldPlace_ = order_.size();
            return false;
        default:
            return false;
        }
    }

private:
    bool isStop(const Place& place) const {
        return takesFocus(place.kind) && place.widget->isVisibleTo(&window_) && place.widget->isEnabled();
    }

    // Returns the place of the focused control in the order, or order_.size() when none has it.
    std::size_t focusedPlace() const {
        const QWidget* focused = window_.focusWidget();
        if (!focused || !focused->hasFocus())
            return order_.size();
        return placeOf(focused);
    }

    // Returns the place of control in the order, or order_.size() when it is none of the controls.
    std::size_t placeOf(const QWidget* control) const {
        const auto found =
            std::find_if(order_.begin(), order_.end(), [control](const Place& p) { return p.widget == control; });
        return static_cast<std::size_t>(found - order_.begin());
    }

    // Returns the first control after (step +1) or before (step -1) place that passes test,
    // wrapping round and ending at place itself; nullptr when none does.
    template <typename Test>
    const Place* nextFrom(std::size_t place, int step, Test test) const {
        const auto count = static_cast<std::ptrdiff_t>(order_.size());
        for (std::ptrdiff_t i = 1; i <= count; ++i) {
            const std::ptrdiff_t wrapped = (static_cast<std::ptrdiff_t>(place) + step * i) % count;
            const auto at = static_cast<std::size_t>(wrapped < 0 ? wrapped + count : wrapped);
            if (test(order_[at]))
                return &order_[at];
        }
        return nullptr;
    }

    bool handleKey(const QKeyEvent& key, const QObject* target) {
        // Qt's theme for GNOME and its kin (chosen by XDG_CURRENT_DESKTOP) presses a focused button
        // with Return and Enter, whatever the modifiers, where its other themes leave them alone:
        // taken here, they press none on any desktop. Space still does.
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && qobject_cast<const QAbstractButton*>(target))
            return true;
        const auto modifiers = key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        const bool shiftTab =
            (key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab) && modifiers == Qt::ShiftModifier;
        if (shiftTab || (key.key() == Qt::Key_Tab && modifiers == Qt::NoModifier)) {
            tab(shiftTab ? -1 : 1);
            return true;
        }
        if (modifiers != Qt::NoModifier)
            return false;
        switch (key.key()) {
        case Qt::Key_Escape:
            window_.close();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
            return arrow(-1);
        case Qt::Key_Right:
        case Qt::Key_Down:
            return arrow(1);
        default:
            return false;
        }
    }

    // Qt passes the focus of a control it hides on to another one. The window holds the focus
    // instead, in the hidden control's place, so that Tab and Shift+Tab go on from there.
    void holdFocusOf(QWidget* control) {
        if (control == &window_ || !control->hasFocus() || !window_.isVisible())
            return;
        const std::size_t place = placeOf(control);
        window_.setFocus(Qt::OtherFocusReason);
        heldPlace_ = place;
    }

    void tab(int step) {
        std::size_t place = focusedPlace();
        if (place == order_.size() && window_.hasFocus())
            place = heldPlace_;
        if (place == order_.size())
            return;
        if (const Place* next = nextFrom(place, step, [this](const Place& p) { return isStop(p); }))
            next->widget->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    // Moves the loan choice when a radio button has the focus; other controls keep their arrows.
    bool arrow(int step) {
        const std::size_t place = focusedPlace();
        if (place == order_.size() || order_[place].kind != Kind::RadioButton)
            return false;
        const Place* target =
            nextFrom(place, step, [this](const Place& p) { return p.kind == Kind::RadioButton && isStop(p); });
        if (!target || target == &order_[place])
            return true;
        // A click checks the radio button and raises its clicked; its handler clears the other.
        auto* button = static_cast<QAbstractButton*>(target->widget);
        button->click();
        button->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    // Taken as the window shows, not only as it becomes active: keys that reach the window before
    // Qt has heard of its activation, as on a busy desktop right after start, go to the window's
    // focus widget, and with none they would be lost. Later activations need nothing here: Qt
    // keeps the window's focus widget over a deactivation and gives it the focus back. Under X a
    // press on a control of an inactive window reaches the control before the activation and
    // takes the focus first, as the click would after it.
    void focusFirstStop() {
        if (order_.empty())
            return;
        if (const Place* first = nextFrom(order_.size() - 1, 1, [this](const Place& p) { return isStop(p); }))
            first->widget->setFocus(Qt::ActiveWindowFocusReason);
    }

    MainWindow& window_;
    std::vector<Place> order_;
    std::size_t heldPlace_ = 0;  // while the window holds the focus for a hidden control
};
}  // namespace

void installWindowKeys(MainWindow& window, std::span<const ControlRow> rows) { new WindowKeys(window, rows); }

}  // namespace feecalc::ui
