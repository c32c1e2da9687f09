#include "qt/window/window_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include "qt/window/main_window.h"
#include "window/keyboard_order.h"

namespace feecalc::ui {

namespace {
class WindowKeys : public QObject {
public:
    WindowKeys(MainWindow& window, std::span<const ControlRow> rows)
        : QObject(&window), window_(window), order_(rows) {
        window.installEventFilter(this);
        for (const ControlRow& row : rows)
            if (QWidget* control = window.control(row.name); control && row.kind != Kind::Label &&
                                                               row.kind != Kind::TransparentLabel)
                control->installEventFilter(this);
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
            // A spontaneous hide is the whole window's, minimised: Qt hides its controls with it
            // and keeps its focus widget for the restore. Qt may not yet have heard that the
            // window lost the focus, so the focused control still has it then.
            if (!event->spontaneous())
                holdFocusOf(static_cast<QWidget*>(watched));
            return false;
        case QEvent::FocusIn:
            if (watched != &window_)
                window_.holdFocusFor({});
            return false;
        default:
            return false;
        }
    }

private:
    bool handleKey(const QKeyEvent& key, const QObject* target) {
        // Qt's theme for GNOME and its kin (chosen by XDG_CURRENT_DESKTOP) presses a focused button
        // with Return and Enter, whatever the modifiers, where its other themes leave them alone:
        // taken here, they press none on any desktop. Space still does.
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && qobject_cast<const QAbstractButton*>(target))
            return true;
        const auto modifiers = key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
        WindowKey windowKey;
        if (tab && modifiers == Qt::ShiftModifier)
            windowKey = WindowKey::ShiftTab;
        else if (modifiers != Qt::NoModifier)
            return false;
        else if (key.key() == Qt::Key_Tab)
            windowKey = WindowKey::Tab;
        else if (key.key() == Qt::Key_Escape)
            windowKey = WindowKey::Escape;
        else if (key.key() == Qt::Key_Left)
            windowKey = WindowKey::Left;
        else if (key.key() == Qt::Key_Up)
            windowKey = WindowKey::Up;
        else if (key.key() == Qt::Key_Right)
            windowKey = WindowKey::Right;
        else if (key.key() == Qt::Key_Down)
            windowKey = WindowKey::Down;
        else
            return false;
        return handleWindowKey(window_, order_, windowKey, window_.focusedControl());
    }

    // Qt passes the focus of a control it hides on to another one. The window holds the focus
    // instead, in the hidden control's place, so that Tab and Shift+Tab go on from there.
    void holdFocusOf(QWidget* control) {
        if (control == &window_ || !control->hasFocus() || !window_.isVisible())
            return;
        window_.holdFocusFor(window_.focusedControl());
    }

    // Taken as the window shows, not only as it becomes active: keys that reach the window before
    // Qt has heard of its activation, as on a busy desktop right after start, go to the window's
    // focus widget, and with none they would be lost. Later activations need nothing here: Qt
    // keeps the window's focus widget over a deactivation and gives it the focus back. Under X a
    // press on a control of an inactive window reaches the control before the activation and
    // takes the focus first, as the click would after it.
    void focusFirstStop() {
        if (const std::string_view first = order_.firstStop(window_); !first.empty())
            window_.control(first)->setFocus(Qt::ActiveWindowFocusReason);
    }

    MainWindow& window_;
    KeyboardOrder order_;
};
}  // namespace

void installWindowKeys(MainWindow& window, std::span<const ControlRow> rows) { new WindowKeys(window, rows); }

}  // namespace feecalc::ui
