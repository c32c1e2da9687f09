/*
 * Binds each row of a handler table to its named control. Clicked rows go through
 * QAbstractButton::clicked, with empty EventArgs. RightPressed rows share one RightPressFilter per
 * bindHandlers call, owned by the window. That filter runs every function bound to the pressed
 * control, in bind order, and then lets the press go on to the control.
 */
#include "qt/window/handler_binding.h"

#include <unordered_map>
#include <vector>

#include <QAbstractButton>
#include <QMouseEvent>
#include <QtGlobal>

#include "qt/window/main_window.h"
#include "qt/qt_compat.h"

namespace feecalc::ui {

namespace {
// Maps the Qt modifiers to the handler's key bits; Ctrl+Shift gives kCtrlKey | kShiftKey, and
// other modifiers are dropped.
std::uint8_t keysOf(Qt::KeyboardModifiers modifiers) {
    return static_cast<std::uint8_t>((modifiers & Qt::ControlModifier ? kCtrlKey : 0) |
                                     (modifiers & Qt::ShiftModifier ? kShiftKey : 0) |
                                     (modifiers & Qt::AltModifier ? kAltKey : 0));
}

// Sees a right press on a bound control before the control does, runs the control's handlers and
// lets the press go on.
class RightPressFilter : public QObject {
public:
    explicit RightPressFilter(MainWindow& window) : QObject(&window), window_(window) {}

    void bind(QWidget* control, HandlerFunction function) {
        // The filter goes on a control once; later functions for that control join its list.
        if (!handlers_.contains(control))
            control->installEventFilter(this);
        handlers_[control].push_back(function);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        // A double-click counts as a press, so the second press of a quick right double-click runs
        // the handlers again.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::RightButton)
            return false;
        const auto found = handlers_.find(watched);
        if (found == handlers_.end())
            return false;
        // The position is in the watched control's own coordinates.
        const QPoint at = positionOf(*press).toPoint();
        const EventArgs args{static_cast<std::uint16_t>(at.x()), static_cast<std::uint16_t>(at.y()),
                             keysOf(press->modifiers())};
        for (HandlerFunction function : found->second)
            function(window_, args);
        // Never takes the press, so the control still handles it.
        return false;
    }

private:
    MainWindow& window_;
    std::unordered_map<QObject*, std::vector<HandlerFunction>> handlers_;
};
}  // namespace

void bindHandlers(MainWindow& window, std::span<const Handler> table) {
    // Made only when the table has a RightPressed row; the window owns it.
    RightPressFilter* rightPresses = nullptr;
    for (const Handler& handler : table) {
        QWidget* control = window.control(handler.control);
        const HandlerFunction function = handler.function;
        auto* button = qobject_cast<QAbstractButton*>(control);
        // A missing control, or a Clicked row on something that is not a button, ends the program
        // before anything is bound.
        if (!control || (handler.event == ControlEvent::Clicked && !button))
            qFatal("cannot bind a handler to %.*s", static_cast<int>(handler.control.size()), handler.control.data());
        switch (handler.event) {
        case ControlEvent::Clicked:
            // With the window as context, the connection goes when the window does; function is
            // held by value.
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
